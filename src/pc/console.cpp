#include "pc/console.h"

#include <cstdio>
#include <cstring>

#include "pc/cp437.h"
#include "pc/dirty_region.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "pc/keyboard.h"

TextConsole gConsole = {{}, 1, 1, kDefaultTextColor, false};

namespace {

// The cells written since the screen was last marked changed: one box per
// write, however many characters it puts.
ScreenRect written = {0, 0, 0, 0};

void NoteWritten(const ScreenRect& r) {
  written = UnionRect(written, r);
}

// The echo of a line being edited, in words: the character typed or erased.
void SayEcho(std::uint8_t character, WordsKind kind) {
  if (!HasHost()) return;
  char utf8[4];
  utf8[Cp437ToUtf8(character, utf8)] = '\0';
  CurrentHost().Say(utf8, kind);
}

// While a line is read the host draws the cursor in its cell, so the cell it
// leaves and the one it reaches both change.
void NoteCursorCell() {
  if (gConsole.reading)
    NoteWritten(ConsoleCellsRect(gConsole.column, gConsole.row, gConsole.column, gConsole.row));
}

void MarkConsoleChanged() {
  MarkDirty(written);
  written = {0, 0, 0, 0};
  MarkScreenChanged();
}

void ScrollUp() {
  std::memmove(&gConsole.cell[0][0], &gConsole.cell[1][0],
               sizeof(ConsoleCell) * kConsoleColumns * (kConsoleRows - 1));
  for (int c = 0; c < kConsoleColumns; ++c)
    gConsole.cell[kConsoleRows - 1][c] = {' ', gConsole.color};
  NoteWritten(ConsoleRect());
}

void NextLine() {
  gConsole.column = 1;
  if (gConsole.row < kConsoleRows) {
    ++gConsole.row;
  } else {
    ScrollUp();
  }
}

void PutChar(std::uint8_t ch) {
  gConsole.cell[gConsole.row - 1][gConsole.column - 1] = {ch, gConsole.color};
  NoteWritten(ConsoleCellsRect(gConsole.column, gConsole.row, gConsole.column, gConsole.row));
  if (gConsole.column < kConsoleColumns) {
    ++gConsole.column;
  } else {
    NextLine();
  }
}

}  // namespace

void ClearConsole() {
  for (auto& row : gConsole.cell) {
    for (auto& cell : row) cell = {' ', gConsole.color};
  }
  gConsole.column = 1;
  gConsole.row = 1;
  NoteWritten(ConsoleRect());
  MarkConsoleChanged();
}

void CloseGraphics() {
  gScreenMode = ScreenMode::kText;
  gConsole.color = kDefaultTextColor;
  ClearConsole();
  // The black bands above and below the console replace the graphics too.
  MarkDirtyScreen();
}

void MoveConsoleCursor(int column, int row) {
  if (column < 1 || column > kConsoleColumns || row < 1 || row > kConsoleRows) return;
  gConsole.column = column;
  gConsole.row = row;
}

void SetConsoleColor(int color) {
  gConsole.color = static_cast<std::uint8_t>(color & 15);
}

void WriteConsole(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n') {
      NextLine();
    } else {
      PutChar(static_cast<std::uint8_t>(*p));
    }
  }
  MarkConsoleChanged();
}

void WriteConsoleChars(const char* chars, int count) {
  for (int i = 0; i < count; ++i) PutChar(static_cast<std::uint8_t>(chars[i]));
  MarkConsoleChanged();
}

void WriteConsole(long value, int width) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%*ld", width < 0 ? 0 : (width > 30 ? 30 : width), value);
  WriteConsole(digits);
}

void WriteConsoleLineEnd() {
  NextLine();
  MarkConsoleChanged();
}

int ReadConsoleLine(char* out, int maxLength) {
  // An extended key read before the line began (its 0 taken elsewhere) must
  // not end up in the name.
  DropPendingScanCode();
  // The line may be typed longer than is kept, as far as the row allows.
  char line[kConsoleColumns + 1];
  int length = 0;
  gConsole.reading = true;
  NoteCursorCell();
  MarkConsoleChanged();
  for (;;) {
    const std::uint8_t key = GetKey();
    if (key == 0) {
      GetKey();  // the scan code of an extended key: no meaning in a line
      continue;
    }
    if (key == kKeyEnter) break;
    if (key == kKeyBackspace) {
      if (length > 0) {
        --length;
        SayEcho(static_cast<std::uint8_t>(line[length]), WordsKind::kErased);
        NoteCursorCell();
        --gConsole.column;
        gConsole.cell[gConsole.row - 1][gConsole.column - 1] = {' ', gConsole.color};
        NoteCursorCell();
        MarkConsoleChanged();
      }
      continue;
    }
    if (key < 32 || key == 127) continue;  // other control keys edit nothing
    if (gConsole.column >= kConsoleColumns || length >= kConsoleColumns) continue;
    line[length++] = static_cast<char>(key);
    PutChar(key);
    SayEcho(key, WordsKind::kTyped);
    NoteCursorCell();
    MarkConsoleChanged();
  }
  NoteCursorCell();
  gConsole.reading = false;
  NextLine();
  MarkConsoleChanged();
  const int kept = length < maxLength ? length : (maxLength < 0 ? 0 : maxLength);
  std::memcpy(out, line, static_cast<std::size_t>(kept));
  out[kept] = '\0';
  return kept;
}

int ConsoleAsText(char* out, int size) {
  int used = 0;
  auto put = [&](const char* bytes, int n) {
    if (used + n >= size) return;
    std::memcpy(out + used, bytes, static_cast<std::size_t>(n));
    used += n;
  };
  for (int r = 0; r < kConsoleRows; ++r) {
    int last = kConsoleColumns - 1;
    while (last >= 0 &&
           (gConsole.cell[r][last].character == ' ' || gConsole.cell[r][last].character == 0))
      --last;
    for (int c = 0; c <= last; ++c) {
      char utf8[4];
      const int n = Cp437ToUtf8(gConsole.cell[r][c].character, utf8);
      put(utf8, n);
    }
    put("\n", 1);
  }
  // Blank rows at the bottom add nothing.
  while (used >= 2 && out[used - 1] == '\n' && out[used - 2] == '\n') --used;
  if (size > 0) out[used < size ? used : size - 1] = '\0';
  return used;
}
