// The window: the 640 x 480 screen scaled by a whole factor, or sharply to the
// largest 4:3 size that fits, pixels kept crisp, letterboxed on black.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/sharp_scale.h"
#include "pc/dirty_region.h"

// How frames reach the window: through SDL's renderer (a GPU, or a software
// GL where there is none), or written straight into the window's own surface
// (shared memory under X), which costs next to nothing for a 640 x 480
// picture of 16 colours. kAuto takes the surface wherever its pixels are the
// frame's own format (0x00RRGGBB, as X and Wayland give it on any ordinary
// display), which the program asks for unless told otherwise.
enum class SdlPresenter { kAuto, kSurface, kRenderer };

// The icon the window will carry (for task bars and window switchers): size x
// size pixels, RGBA, row by row, bytes long; kept, not copied. Call before
// CreateSdlWindow; a picture of the wrong length is ignored.
void SetSdlWindowIcon(const unsigned char* rgba, std::size_t bytes, int size);
// Makes the window, its renderer and the screen texture; the video subsystem
// must be up. False when any of them cannot be made. scale is the whole
// factor asked for (0: twice where the desktop has room); the largest that
// fits is taken where it does not. scaling decides how the picture fills a
// window (or full screen) that is not a whole multiple of the screen.
bool CreateSdlWindow(int scale, bool fullscreen, SdlPresenter presenter, Scaling scaling);
// The way chosen (never kAuto once the window exists).
SdlPresenter SdlWindowPresenter();
// Shows a frame of 640 x 480 pixels, 0xRRGGBB, of which only the count
// rectangles changed since the last one (rects null: all of it). The frame
// must stay in place until the next: the window may show it again.
void ShowSdlFrame(const std::uint32_t* rgb, const ScreenRect* rects = nullptr, int count = 0);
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
