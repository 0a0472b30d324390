// What the page offers around the game besides the controls a touch player
// needs for it (page_controls.h): the record of the games played, kept and
// shared once a game is over, and a recorded game's own controls while it
// plays back. The page shows exactly the offers given and hides the rest.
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

// Follows the game's controls through a player's run: a game is over (its
// record worth keeping) from the moment it no longer takes moves (Esc is no
// longer offered) until the next one starts.
class PageOffers {
 public:
  void Start(PageRun run);
  // The controls the game wants now; while a record plays back the player
  // gets none of them, as the player's keys never reach that game.
  PageControls Controls(PageControls wanted);
  void End();
  int Offers() const;
  PageRun Run() const { return run; }

 private:
  PageRun run = PageRun::kWaiting;
  bool gameSeen = false;
  bool gameOver = false;
};
