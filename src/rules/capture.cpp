#include "rules/capture.h"

#include "screen/board_screen.h"
#include "state/game_state.h"

namespace {

// The parameters of one CaptureFrom call, which its walks read.
struct CaptureCall {
  std::int16_t x0;
  std::int16_t y0;
  std::uint8_t me;
  std::uint8_t opp;
};

int Distance(int a, int b) {
  return a > b ? a - b : b - a;
}

// Steps from (x, y) over opp discs. No bounds test: the empty border stops
// every walk. True when the line ends on a me disc more than one step from the
// start cell, that is with at least one opp disc between.
bool WalkLine(const CaptureCall& call, int d, int x, int y) {
  const Direction step = kDirectionTable[d];
  do {
    x += step.dx;
    y += step.dy;
  } while (gState.board[CellIndex(x, y)] == call.opp);
  return gState.board[CellIndex(x, y)] == call.me &&
         (Distance(call.x0, x) > 1 || Distance(call.y0, y) > 1);
}

void TakeCell(int x, int y, std::uint8_t me, bool draw) {
  if (gState.board[CellIndex(x, y)] == me) return;
  if (draw) {
    PutPiece(me == kHuman, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  } else {
    gState.board[CellIndex(x, y)] = me;
  }
}

}  // namespace

std::uint32_t captureCallCount = 0;

bool CaptureFrom(std::int16_t x, std::int16_t y, std::uint8_t me, std::uint8_t opp, bool draw) {
  ++captureCallCount;
  const CaptureCall call{x, y, me, opp};
  bool found = false;
  for (int d = 0; d < static_cast<int>(kDirectionTable.size()); ++d) {
    if (!WalkLine(call, d, x, y)) continue;
    TakeCell(x, y, me, draw);
    const std::int16_t nx = static_cast<std::int16_t>(x + kDirectionTable[d].dx);
    const std::int16_t ny = static_cast<std::int16_t>(y + kDirectionTable[d].dy);
    // The neighbour captures as if newly placed before it is turned itself.
    CaptureFrom(nx, ny, me, opp, draw);
    TakeCell(nx, ny, me, draw);
    found = true;
  }
  return found;
}
