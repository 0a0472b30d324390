// The host in a browser page: the game compiled to WebAssembly draws into a
// canvas, takes the page's keys, clicks and taps, sounds through an audio
// worklet and yields to the browser while it waits. The only code, with the
// page's scripts beside it, that talks to the browser.
#pragma once

#include "pc/host.h"

struct WebHostSettings {
  // The file the program keeps its table in (in the page's memory), and how
  // much of it counts; the page stores those bytes between visits.
  const char* storedFilePath = nullptr;
  int storedFileMaxBytes = 0;
  int storedFileRecordBytes = 1;
};

void ConfigureWebHost(const WebHostSettings& settings);
Host& WebHostInstance();

// Waits (the page lives on) until the player presses the page's Play button,
// which also starts the sound: browsers allow it only after a gesture. The
// stored table is put into its file first.
void WaitForPlay();

// Shows the fresh program's screen (after the records are reset) whole,
// before the program draws.
void StartProgramScreen();

// The program has ended: its last text goes to the browser's console and to
// the page, whose last picture stays, with a button to start again.
void ShowProgramEnd(int status, const char* text);
