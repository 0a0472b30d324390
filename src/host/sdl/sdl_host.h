// The real host: an SDL2 window, SDL audio for the speaker, the keyboard and the mouse.
#pragma once

#include <cstdint>

#include "host/sdl/sdl_speaker.h"
#include "host/sdl/sdl_window.h"
#include "host/watch.h"
#include "pc/host.h"

// How the window and the speaker start: the game as always unless the player
// asks otherwise. Set before the game opens its window.
struct SdlHostSettings {
  int scale = 0;  // whole factor of the 640 x 480 screen; 0: twice where the desktop has room
  bool fullscreen = false;
  bool muted = false;
  int volumePercent = kDefaultVolumePercent;
  SdlPresenter presenter = SdlPresenter::kAuto;
  // A window or full screen that is not a whole multiple of the screen is
  // filled sharply; kInteger keeps whole factors and black around.
  Scaling scaling = Scaling::kSharp;
  // Watching a record: the game's clock is the watch's, its input the
  // record's; the player's Space doubles the pace and Esc ends the watch.
  // When the record runs out, the program ends (status 0).
  Watch* watch = nullptr;
  // --speak: the game's words through the speech service, and F5 to F7 for
  // the window (src/host/sdl/sdl_speech.h).
  bool speak = false;
  // Called once, when the window is first up (a record's file is emptied
  // only then, so that a run without a window leaves an old one as it was).
  void (*windowOpened)() = nullptr;
};
void ConfigureSdlHost(const SdlHostSettings& settings);

// Makes the SDL host; lives for the whole program.
Host& SdlHostInstance();
// Releases the window and audio before the program ends.
void ShutdownSdlHost();

// For measuring: what showing frames has cost so far. Times in the real
// clock (SdlNowUs(), host/sdl/sdl_clock.h).
struct SdlFrameStats {
  std::int64_t firstFrameUs;  // when the first frame of the game's screen was shown; 0 before
  std::int64_t framesShown;
  std::int64_t slowestFrameUs;  // rendering, uploading and presenting one frame
  std::int64_t totalFrameUs;
};
SdlFrameStats SdlHostFrameStats();
