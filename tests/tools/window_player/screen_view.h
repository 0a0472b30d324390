// What the game's screen shows, read from a screenshot: the discs, the
// cursor, the stroked texts above the board and the text console.
#pragma once

#include <cstdint>
#include <string>

#include "pc/console.h"
#include "state/board.h"
#include "x_screen.h"

// The board as the discs on the screen show it. False when a cell shows
// neither a disc nor the bare face (something else is drawn there).
bool ReadBoard(const Shot& shot, Board& board);

// The cells whose outline is light red, as the blinking cursor draws it:
// returns how many, and the last one found in (x, y).
int FindCursor(const Shot& shot, int& x, int& y);

// The area (x1, y1)-(x2, y2) shows exactly the white stroked text that the
// game's font draws at (textX, textY) on black; a null text: all black.
bool AreaShowsText(const Shot& shot, int x1, int y1, int x2, int y2, int textX, int textY,
                   const char* text);

// The message above the board.
enum class Message { kNone, kYouPass, kIPass, kGameComplete, kOther };
Message ReadMessage(const Shot& shot);
const char* MessageName(Message message);

// Both counters show exactly these numbers.
bool CountersShow(const Shot& shot, int human, int computer);

// The text console as the game should show it: characters and colours.
struct ConsoleGrid {
  ConsoleCell cell[kConsoleRows][kConsoleColumns] = {};
};
// Writes characters at a 1-based column and row, as the console does.
void PutText(ConsoleGrid& grid, int column, int row, const std::string& text, std::uint8_t color);

// Every pixel of the frame is that of the console grid (rendered with the
// console font at its place in the frame). skipColumn/skipRow (1-based, 0 for
// none) names a cell left out, where the text cursor blinks.
bool ConsoleShows(const Shot& shot, const ConsoleGrid& grid, int skipColumn = 0, int skipRow = 0);

// The console's characters as read from the frame, for messages: one line a
// row, '?' for a cell that matches no glyph.
std::string ReadConsoleText(const Shot& shot);
// The grid's characters in the same form.
std::string GridText(const ConsoleGrid& grid);
