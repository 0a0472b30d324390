// The host in a browser page: the game compiled to WebAssembly draws into a
// canvas, takes the page's keys, clicks and taps, sounds through an audio
// worklet and yields to the browser while it waits. The only code, with the
// page's scripts beside it, that talks to the browser.
#pragma once

#include "host/host_key.h"
#include "pc/host.h"

class Watch;

struct WebHostSettings {
  // The file the program keeps its table in (in the page's memory), and how
  // much of it counts; the page stores those bytes between visits.
  const char* storedFilePath = nullptr;
  int storedFileMaxBytes = 0;
  int storedFileEntryBytes = 1;
};

void ConfigureWebHost(const WebHostSettings& settings);
Host& WebHostInstance();

// The player's key or click, as the page took it now: held until the game's
// timeline reaches it (host/real_time_host.h). False for a key that is not
// the game's; nothing while a record is watched.
bool HoldWebKey(const TranslatedKey& key);
void HoldWebClick(int x, int y, bool byFinger);

// Waits (the page lives on) until the player presses the page's Play button,
// which also starts the sound: browsers allow it only after a gesture. The
// stored table is put into its file first. True when the player chose to
// watch the record the page opened instead.
bool WaitForPlay();

// Shows the fresh program's screen (after the records are reset) whole,
// before the program draws. watch: the record this run plays back, on the
// game's own clock shown at its pace (nullptr: the player's own run).
void StartProgramScreen(Watch* watch);

// The program has ended: its last text goes to the browser's console and to
// the page, whose last picture stays, with a button to start again.
void ShowProgramEnd(int status, const char* text);

// A record is open to watch (or put away): the page offers what goes with it.
void ShowRecordOpen(bool open);

// The record has played (or the player stopped it): the page offers it again
// or a game of the player's own. Never returns: the game has no way out of
// its waits but the end of the program, so the page starts the next run
// afresh (web_main.cpp: WebRunAgain) and this one's stack is left behind.
[[noreturn]] void ShowWatchEnd();
