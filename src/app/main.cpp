// Durix: the program. Everything it does is in the game library.
#include <cstdio>

#include "cycle/main_loop.h"
#include "host/sdl_host.h"
#include "screen/console.h"

int main() {
  SetHost(&SdlHostInstance());
  const int status = MainLoop();
  ShutdownSdlHost();
  if (status == 0) {
    // The table stayed on the old machine's screen; keep it in the terminal.
    static char text[kConsoleRows * (kConsoleColumns * 3 + 1) + 1];
    ConsoleAsText(text, sizeof text);
    std::fputs(text, stdout);
  }
  return status;
}
