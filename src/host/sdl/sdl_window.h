// The window: the 640 x 480 screen scaled by a whole factor, pixels kept
// crisp, letterboxed on black.
#pragma once

#include <cstdint>

// Makes the window, its renderer and the screen texture; the video subsystem
// must be up. False when any of them cannot be made. scale is the whole
// factor asked for (0: twice where the desktop has room); the largest that
// fits is taken where it does not.
bool CreateSdlWindow(int scale, bool fullscreen);
// Shows a new frame of 640 x 480 pixels, 0xRRGGBB.
void ShowSdlFrame(const std::uint32_t* rgb);
// Shows the last frame again (after the window was uncovered or resized).
void ReshowSdlFrame();
void ToggleSdlFullscreen();
// Call often: where a request for full screen or back was not carried out (no
// window manager), SDL is put right about the window's size.
void KeepSdlWindowSizeTrue();
// True once the window was destroyed from outside; the program should end as
// if it had been closed.
bool SdlWindowGone();
// The screen pixel under a point of the window (in the window's units, as
// mouse events give it); false in the black around the picture.
bool SdlWindowPointToScreen(int windowX, int windowY, int& screenX, int& screenY);
void DestroySdlWindow();
