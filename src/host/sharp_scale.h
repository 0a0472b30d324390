// The picture at a size that is not a whole multiple of the screen's: each
// screen pixel widened to the largest whole factor that fits (nearest
// neighbour), then that picture scaled smoothly to the final size. Edges stay
// crisp (only the one output pixel across a screen pixel's edge is blended)
// and no screen pixel comes out wider than another.
#pragma once

#include <cstdint>

#include "host/letterbox.h"
#include "host/scaler.h"
#include "pc/dirty_region.h"

// How the picture fills what is left of the window or screen.
enum class Scaling : std::uint8_t {
  kInteger,  // whole factors only, black around: every screen pixel a square block
  kSharp,    // the largest size of the screen's 4:3 shape that fits, sharp as above
};

// Where the picture goes: box.factor is the whole factor (the pre-scale of
// kSharp), box.width and box.height the final size. For kSharp the two agree
// exactly when the size is a whole multiple, and the picture is then the same
// as kInteger's.
Letterbox PlacePicture(int surfaceWidth, int surfaceHeight, Scaling scaling);

// The output pixels that rect of the screen touches in the box, cut to the
// surface: exact blocks for a whole factor; for a smooth size one screen pixel
// more on every side, whose blend with the rectangle's edge changes too.
ScreenRect OutputRectOf(const Letterbox& box, const ScreenRect& rect, int surfaceWidth,
                        int surfaceHeight);

// Writes the output pixels of OutputRectOf(box, rect, ...) from rgb (the whole
// frame), at either kind of box: ScaleFrameRect's blocks for a whole factor,
// the smooth scale otherwise.
void ScalePictureRect(const std::uint32_t* rgb, const ScreenRect& rect, const Letterbox& box,
                      const PixelSurface& surface);
