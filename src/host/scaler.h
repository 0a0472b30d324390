// Scales the 640 x 480 frame by a whole factor into a 32-bit surface (the
// window's pixels), one changed rectangle at a time, at the letterbox place.
#pragma once

#include <cstdint>

#include "host/letterbox.h"
#include "pc/dirty_region.h"

// Past this factor the picture stops growing and the black around it grows
// instead: a frame never costs more than this many times the screen's pixels.
constexpr int kLargestFactor = 16;

struct PixelSurface {
  std::uint32_t* pixels;  // 0xRRGGBB, the top byte written as zero
  int width;
  int height;
  int pitch;  // pixels from one row to the next, at least width
};

// A window more than this many times the desktop's size (in either direction)
// gets no picture at all: only a resize from outside makes one, its middle,
// where the picture goes, lies off every display, and its pixels alone would
// cost gigabytes. The picture comes back once the window is smaller again.
constexpr int kOversizeFactor = 2;

// Whether a window of this size gets a picture on a desktop of this size (the
// bounds of every display together; 0 when unknown: any size does).
bool PictureFitsWindow(int windowWidth, int windowHeight, int desktopWidth, int desktopHeight);

// The most pixels a picture is ever drawn into: an 8K display's, about 130 MB
// of window surface. Whatever the desktop, a larger window (only a resize from
// outside makes one) gets no picture, so memory has one bound.
constexpr long kLargestPicturePixels = 7680L * 4320L;
bool PictureWithinBound(int windowWidth, int windowHeight);

// The letterbox of FitLetterbox with the factor at most largestFactor, the
// picture centred in what is then left over.
Letterbox PlaceScaledFrame(int surfaceWidth, int surfaceHeight, int largestFactor = kLargestFactor);

// Writes rect of rgb (the whole kScreenWidth x kScreenHeight frame, row by row)
// into the surface, every pixel a factor x factor block at the box's place,
// cut to the surface. Pixels outside the rectangle's blocks are left alone.
void ScaleFrameRect(const std::uint32_t* rgb, const ScreenRect& rect, const Letterbox& box,
                    const PixelSurface& surface);

// Paints the surface black outside the picture. The picture never moves while
// the surface keeps its size, so this is needed only when the size changes.
void FillLetterboxBorder(const Letterbox& box, const PixelSurface& surface);
