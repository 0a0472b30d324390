// What SDL does not tell of a window on an X display: the size it really
// has, and whether another program destroyed it. Nothing happens for other
// video drivers.
#pragma once

struct SDL_Window;

// Puts the game's handlers of X errors in place. Called before SDL opens the
// display: SDL keeps the handler it found and puts it back when it closes
// the display, and only then closes its second connection to the server,
// whose errors (a wake-up sent to the window just destroyed) come in then.
void HandleX11Errors();
// Starts watching the window for the X server's word that it is gone.
void WatchX11Window(SDL_Window* window);
// The window's size on the X display; false where the display is not X.
bool RealX11WindowSize(SDL_Window* window, int& width, int& height);
// True once the X server reported the window gone (destroyed from outside).
bool X11WindowGone();
