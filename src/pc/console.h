// The text console: 80 x 25 cells of code page 437 characters with colours.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kConsoleColumns = 80;
constexpr int kConsoleRows = 25;
constexpr std::uint8_t kDefaultTextColor = 7;

struct ConsoleCell {
  std::uint8_t character;  // code page 437; 0 or 32 is blank
  std::uint8_t color;      // foreground, 0..15; the background is black
};

struct TextConsole {
  ConsoleCell cell[kConsoleRows][kConsoleColumns];
  int column;  // 1-based
  int row;     // 1-based
  std::uint8_t color;
  bool reading;  // a line is being read: the host shows a blinking cursor
};

extern TextConsole gConsole;

void ClearConsole();
void MoveConsoleCursor(int column, int row);
void SetConsoleColor(int color);
void WriteConsole(const char* text);
// Exactly count characters as they are, none of them taken as a line end
// (names from a file may hold any byte).
void WriteConsoleChars(const char* chars, int count);
// An integer in decimal, right-aligned in width (0: just the digits).
void WriteConsole(long value, int width);
void WriteConsoleLineEnd();

// Reads an edited line (echoed in the current colour; Backspace edits, Enter
// ends). Keeps at most maxLength characters in out (which holds maxLength + 1),
// dropping the rest and any pending scan code. Returns the length kept.
int ReadConsoleLine(char* out, int maxLength);

// Room for the whole console as text: up to three bytes of UTF-8 a cell, a line
// end a row, and the closing NUL.
constexpr std::size_t kConsoleTextBytes = kConsoleRows * (kConsoleColumns * 3 + 1) + 1;

// The console as plain text, one line per row, trailing blanks trimmed and
// control characters replaced; code page 437 turned into UTF-8. Writes at
// most size bytes including the terminating 0; returns the length.
int ConsoleAsText(char* out, int size);
