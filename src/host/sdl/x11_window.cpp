#include "host/sdl/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

namespace {

Window watched = 0;
bool gone = false;
XErrorHandler previousHandler = nullptr;

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
         info.subsystem == SDL_SYSWM_X11;
}

// Xlib ends the program on any error it is told of. A request about our
// window once it has been destroyed from outside is no fault of the game:
// from then on errors are noted and the host ends as if the window had been
// closed. Any other error goes where it went before.
int OnXError(Display* display, XErrorEvent* error) {
  if (gone || (watched != 0 && error->resourceid == watched)) {
    gone = true;
    return 0;
  }
  // SDL answers other programs through their windows (a selection asked
  // for, a drop offered); one that is gone by the time the answer arrives is
  // their affair, not a reason to end the game. SDL also wakes its own wait
  // for events with an event sent to the game's window over its second
  // connection, which the server may take after the window was destroyed.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

// The connection to the X server is lost (the server ended, or the window's
// client was killed from outside): as good as a closed window, which ends the
// program with 0 and no word. Xlib would print and end with 1; it allows no
// return from here.
int OnXConnectionLost(Display* /*display*/) {
  _exit(0);
}

}  // namespace

void HandleX11Errors() {
  if (previousHandler != nullptr) return;
  previousHandler = XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXConnectionLost);
}

void WatchX11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return;
  watched = info.info.x11.window;
  gone = false;
}

bool RealX11WindowSize(SDL_Window* window, int& width, int& height) {
  SDL_SysWMinfo info;
  if (gone || !X11Info(window, info)) return false;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) {
    return false;
  }
  width = attributes.width;
  height = attributes.height;
  return true;
}

bool X11WindowGone() {
  return gone;
}
