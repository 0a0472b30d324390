// Measures the window host on a real display (run it through
// scripts/measure-host, which provides one): how exact the delay is, how much
// CPU waiting costs, how soon the first frame shows and how much memory the
// program takes. Prints one line per figure.
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "cycle/new_game.h"
#include "host/sdl/sdl_clock.h"
#include "host/sdl/sdl_host.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/speaker.h"
#include "proc_status.h"
#include "screen/board_screen.h"
#include "screen/cues.h"
#include "state/game_state.h"

namespace {

double Seconds(std::int64_t us) {
  return static_cast<double>(us) / 1e6;
}

std::int64_t CpuUs() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

// How long the process had run when main began, from its start time in /proc.
double SecondsSinceProcessStart() {
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (f == nullptr) return 0;
  char line[1024] = {};
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  if (!read) return 0;
  const char* p = std::strrchr(line, ')');
  if (p == nullptr) return 0;
  unsigned long long startTicks = 0;
  // Field 22 (starttime); the text after ')' begins with field 3.
  if (std::sscanf(
          p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
          &startTicks) != 1) {
    return 0;
  }
  timespec boot;
  clock_gettime(CLOCK_BOOTTIME, &boot);
  return static_cast<double>(boot.tv_sec) + boot.tv_nsec / 1e9 -
         static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long StatusValue(const char* field) {
  return ProcStatusValue("/proc/self/status", field);
}

// A key typed by "the player" after the given time, from another thread.
void TypeKeyAfter(std::chrono::milliseconds delay) {
  std::thread([delay] {
    std::this_thread::sleep_for(delay);
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strcpy(event.text.text, "n");
    SDL_PushEvent(&event);
  }).detach();
}

}  // namespace

int main() {
  const double beforeMain = SecondsSinceProcessStart();
  Host& host = SdlHostInstance();
  SetHost(&host);
  const std::int64_t mainUs = SdlNowUs();
  if (!NewGame()) {
    std::fprintf(stderr, "measure_host: no window (is there a display?)\n");
    return 1;
  }
  const std::int64_t firstFrameUs = SdlHostFrameStats().firstFrameUs;

  SDL_RendererInfo info{};
  SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(1));
  const char* rendererName =
      renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "?";
  std::printf("video driver                   %s, renderer %s\n", SDL_GetCurrentVideoDriver(),
              rendererName);
  std::printf("audio driver                   %s\n",
              SDL_GetCurrentAudioDriver() != nullptr ? SDL_GetCurrentAudioDriver() : "(none)");
  std::printf("start to first frame           %.3f s (%.3f s from main)\n",
              beforeMain + Seconds(firstFrameUs - mainUs), Seconds(firstFrameUs - mainUs));

  std::int64_t t = SdlNowUs();
  for (int i = 0; i < 4000; ++i) DelayMs(1);
  std::printf("4000 x DelayMs(1)              %.3f s\n", Seconds(SdlNowUs() - t));

  t = SdlNowUs();
  for (int i = 0; i < 4000; ++i) SDL_Delay(1);
  std::printf("4000 x SDL_Delay(1)            %.3f s\n", Seconds(SdlNowUs() - t));

  // The tune of a disc with its screen change: 110 ms of delays.
  t = SdlNowUs();
  for (int i = 0; i < 20; ++i) PutPiece(true, 1 + i % 8, 1);
  std::printf("20 discs with tunes            %.3f s (2.200 s of delays)\n",
              Seconds(SdlNowUs() - t));

  // Waiting for a key ("Game complete", the results table).
  TypeKeyAfter(std::chrono::milliseconds(3000));
  std::int64_t cpu = CpuUs();
  t = SdlNowUs();
  GetKey();
  std::int64_t wall = SdlNowUs() - t;
  std::printf("CPU while waiting for a key    %.2f %% of %.2f s\n", 100.0 * (CpuUs() - cpu) / wall,
              Seconds(wall));

  // The same polling wait with nothing to show: what the delays cost.
  cpu = CpuUs();
  t = SdlNowUs();
  TypeKeyAfter(std::chrono::milliseconds(3000));
  while (!KeyWaiting()) {
    DelayMs(10);
    DelayMs(2);
  }
  GetKey();
  wall = SdlNowUs() - t;
  std::printf("CPU in delays of 10 and 2 ms   %.2f %% of %.2f s\n", 100.0 * (CpuUs() - cpu) / wall,
              Seconds(wall));

  // The polling wait of play: the cursor outline blinks red and white.
  cpu = CpuUs();
  t = SdlNowUs();
  TypeKeyAfter(std::chrono::milliseconds(3000));
  BlinkCursor();
  GetKey();
  wall = SdlNowUs() - t;
  std::printf("CPU while blinking the cursor  %.2f %% of %.2f s\n", 100.0 * (CpuUs() - cpu) / wall,
              Seconds(wall));

  const SdlFrameStats frames = SdlHostFrameStats();
  std::printf("frames shown                   %lld, %.2f ms each on average, slowest %.2f ms\n",
              static_cast<long long>(frames.framesShown),
              frames.framesShown > 0 ? frames.totalFrameUs / 1000.0 / frames.framesShown : 0.0,
              frames.slowestFrameUs / 1000.0);
  std::printf("peak memory (VmHWM)            %ld kB\n", StatusValue("VmHWM"));
  std::printf("threads                        %ld\n", StatusValue("Threads"));
  ShutdownSdlHost();
  return 0;
}
