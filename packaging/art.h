// Pictures of the game for the desktop: the menu icon (the board) and the
// screenshot for software centres, both drawn by the game's own code on the
// scripted host.
#pragma once

#include <cstdint>
#include <vector>

class ScriptedHost;

struct Picture {
  int width = 0;
  int height = 0;
  int channels = 4;                  // 3: RGB, 4: RGBA
  std::vector<std::uint8_t> pixels;  // row by row
};

struct PixelRect {
  int left;
  int top;
  int width;
  int height;
};

// Starts the program on host and plays the first few moves of a game, both
// sides through the game's own operations, leaving the board on the screen.
// False when the graphics screen cannot be opened.
bool DrawArtScene(ScriptedHost* host);

// The whole 640 x 480 screen, each game pixel as factor x factor pixels (RGB).
Picture CaptureScreen(int factor);

// The board on the graphics screen with a black margin: everything drawn below
// the side panels.
PixelRect BoardArea();

// The board scaled down to size x size (RGBA); the margins that make it
// square are transparent.
Picture IconOfBoard(int size);

// Icons up to this size show a corner of the board rather than all of it:
// shrunk whole, the cells would be three or four pixels and the grid uneven.
constexpr int kLargestCornerIcon = 64;
// The pitch of the cells in a corner icon, in its own pixels; the game's
// cells are 42 x 32 screen pixels.
constexpr int kCornerCellWidth = 16;
constexpr int kCornerCellHeight = 12;
// The cells of the corner scene that hold discs: the human's and the computer's.
constexpr int kCornerHumanX = 2, kCornerHumanY = 2;
constexpr int kCornerComputerX = 3, kCornerComputerY = 3;

// Starts the program on host and draws the board with cells of twice the
// corner icon's pitch, and the two discs on it, all through the game's own
// operations. False when the graphics screen cannot be opened.
bool DrawCornerScene(ScriptedHost* host);

// The top left corner of the board that DrawCornerScene drew, size x size
// (RGBA, opaque): drawn at twice the size and halved, so that every cell is
// kCornerCellWidth x kCornerCellHeight pixels and all grid lines are alike.
Picture IconOfCorner(int size);

// Scales an RGB(A) picture to width x height, each new pixel the average of
// the area it covers, in linear light so that thin lines fade as they should.
Picture ScaleArea(const Picture& source, int width, int height);

bool SavePicture(const char* path, const Picture& picture);
