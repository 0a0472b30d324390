// A playing cell, for tests that list cells.
#pragma once

struct Cell {
  int x;
  int y;
  bool operator==(const Cell&) const = default;
};
