// Where the 640 x 480 screen lies in the window's drawing area: scaled by the
// largest whole factor that fits (at least one), centred, black around. The
// window draws with it and maps the mouse back with it, so the two agree.
#pragma once

struct Letterbox {
  int factor;
  // The picture's top-left corner in output pixels; below zero when the
  // output is smaller than the screen and the picture is cut.
  int left;
  int top;
  // The picture's size: the screen's times the factor, or any size of its
  // shape where it is scaled smoothly (host/sharp_scale.h).
  int width;
  int height;
};

// The picture in an output (the renderer's drawing area) of this many pixels.
// largestFactor caps the factor (0: none), the picture still centred.
Letterbox FitLetterbox(int outputWidth, int outputHeight, int largestFactor = 0);

// The screen pixel under output pixel (x, y); false in the black around the
// picture and anywhere off it.
bool ScreenPixelAt(const Letterbox& box, int x, int y, int& screenX, int& screenY);

// A point in window units as output pixels: a high-density display draws a
// window with more pixels than its size in units, and events come in units.
void WindowPointToOutput(int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                         int& x, int& y);
