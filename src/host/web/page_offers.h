// What the page offers around the game besides the controls a touch player
// needs for it (page_controls.h): the record of the games played, kept and
// shared once a game is over, and a recorded game's own controls while it
// plays back. The page shows exactly the offers given and hides the rest;
// this is the one place that decides them (the page's script repeats the
// values, held equal by tests/web_page_constants_test.cpp).
#pragma once

#include "host/web/page_controls.h"

// Where the page's program is.
enum class PageRun : int {
  kWaiting = 0,    // before Play (or Watch)
  kPlaying = 1,    // a player's own run
  kWatching = 2,   // a record plays back
  kWatchOver = 3,  // the record has played (or the watch was stopped)
  kEnded = 4,      // a player's own run has ended
};

// Bits of what the page offers.
enum PageOffer : int {
  kOfferNothing = 0,
  kOfferShare = 1,        // "Share this game" and "Download the record"
  kOfferOpenRecord = 2,   // "Open a record" (never while a run is under way)
  kOfferTable = 4,        // the table's download and load (the browser's storage)
  kOfferFaster = 8,       // the watch at twice the pace
  kOfferStop = 16,        // the watch ends
  kOfferWatchAgain = 32,  // the same record from its start
  kOfferPlayOwn = 64,     // a game of the player's own instead
};

// Bits of where the run stands, sent with the offers (PageOffers::Flow): what
// the player's keys, taps and the page's next-step control do.
enum PageFlow : int {
  kFlowNothing = 0,
  kFlowKeys = 128,      // the game takes the player's keys and taps (a run of the player's)
  kFlowContinue = 256,  // "Game complete": a key or a tap goes on ("Continue")
  kFlowWatch = 512,     // a record plays back: Space goes faster, Esc stops
  kFlowBoard = 1024,    // the game's board is on the screen (not the console's text)
};

// Follows the game's controls through a player's run: a game is over (its
// record worth keeping) from the moment it no longer takes moves (Esc is no
// longer offered) until the next one starts.
class PageOffers {
 public:
  void Start(PageRun run);
  // The controls the game wants now; while a record plays back the player
  // gets none of them, as the player's keys never reach that game (its games
  // are followed all the same).
  PageControls Controls(PageControls wanted);
  void End();
  // A record is open to watch (a link's, a file's): the next run may be a
  // watch, and until the player chooses a game of their own nothing offered
  // touches the browser's storage.
  void RecordOpen(bool open);
  bool RecordIsOpen() const { return recordOpen; }
  int Offers() const;
  int Flow() const;
  // "Game complete" stands (in a watch too): the game's final board is on
  // the screen until the name or the question.
  bool GameComplete() const { return gameOver && !asked; }
  bool PastGameComplete() const { return gameOver && asked; }
  PageRun Run() const { return run; }

 private:
  PageRun run = PageRun::kWaiting;
  bool gameSeen = false;
  bool gameOver = false;
  bool recordOpen = false;
  // The game over has gone on to the name or the question: "Game complete"
  // is past.
  bool asked = false;
};
