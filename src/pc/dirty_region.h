// The parts of the screen that changed since a host last took them, so it can
// convert and show only those. Every drawing operation and console write adds
// the rectangle it touched when it marks the screen changed.
#pragma once

// A rectangle of screen pixels, half-open: x0 <= x < x1, y0 <= y < y1. Empty
// when x0 >= x1 or y0 >= y1.
struct ScreenRect {
  int x0;
  int y0;
  int x1;
  int y1;
};

// A few rectangles are enough for a frame's changes (a cursor, a disc, a
// message); when they run out the two that grow least together are merged.
constexpr int kDirtyRectSlots = 8;

struct DirtyRegion {
  ScreenRect rect[kDirtyRectSlots];
  int count;
};

extern DirtyRegion gDirtyRegion;

bool IsEmptyRect(const ScreenRect& r);
// The rectangle cut to the 640 x 480 screen.
ScreenRect ClipToScreen(ScreenRect r);
// The smallest rectangle holding both (an empty one adds nothing).
ScreenRect UnionRect(const ScreenRect& a, const ScreenRect& b);
bool RectContains(const ScreenRect& r, int x, int y);
// The rectangle between two corners given in either order, both included.
ScreenRect RectBetween(int xa, int ya, int xb, int yb);

// Adds a rectangle, cut to the screen.
void MarkDirty(const ScreenRect& r);
void MarkDirtyScreen();
// The changes since the last take; the record starts afresh.
DirtyRegion TakeDirtyRegion();
void ClearDirtyRegion();

// Console cells (1-based columns and rows, both corners included) in pixels.
ScreenRect ConsoleCellsRect(int firstColumn, int firstRow, int lastColumn, int lastRow);
// The 80 x 25 cells of the console.
ScreenRect ConsoleRect();
