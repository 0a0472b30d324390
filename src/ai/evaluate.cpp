#include "ai/evaluate.h"

#include "state/game_state.h"
#include "state/random.h"

namespace {

int Cell(int x, int y) {
  return gState.board[CellIndex(x, y)];
}

bool OnEdgeLine(int v, int n) {
  return v == 1 || v == n;
}

bool OnRing(int x, int y, int n) {
  return OnEdgeLine(x, n) || OnEdgeLine(y, n);
}

// (2, 2), (N-1, 2), (N-1, N-1) and (2, N-1) while their corner is empty: a disc
// there hands the corner to the other side.
bool IsExposedDiagonal(int x, int y, int n) {
  if ((x != 2 && x != n - 1) || (y != 2 && y != n - 1)) return false;
  const int cornerX = x == 2 ? 1 : n;
  const int cornerY = y == 2 ? 1 : n;
  return Cell(cornerX, cornerY) == kEmpty;
}

// The second line is the set {2, N-1}, not the range between them.
bool OnSecondLine(int v, int n) {
  return v == 2 || v == n - 1;
}

int BoardSum(int n) {
  int sum = 0;
  for (int x = 1; x <= n; ++x) {
    for (int y = 1; y <= n; ++y) {
      const int cell = Cell(x, y);
      if (cell == kHuman) {
        sum -= 1;
      } else if (cell == kComputer) {
        sum += 1;
        if (OnRing(x, y, n)) sum += 5;
        if (IsExposedDiagonal(x, y, n)) sum -= 100;
      }
    }
  }
  return sum;
}

void AddPoints(Node& node, int points) {
  node.score = static_cast<std::int16_t>(node.score + points);
}

}  // namespace

void EvaluateEdgeMove(std::int16_t x, std::int16_t y, std::int16_t dx, std::int16_t dy,
                      std::uint8_t other, Node& node) {
  // Walk both ways along the edge over other's discs; the empty border ends every walk.
  int fx = x + dx;
  int fy = y + dy;
  while (Cell(fx, fy) == other) {
    fx += dx;
    fy += dy;
  }
  int bx = x - dx;
  int by = y - dy;
  while (Cell(bx, by) == other) {
    bx -= dx;
    by -= dy;
  }
  // One of the pairs is the move cell twice; the other is the border outside
  // and the inward neighbour, so this fires when the inward neighbour is empty.
  if ((Cell(x + dy, y) == kEmpty && Cell(x - dy, y) == kEmpty) ||
      (Cell(x, y + dx) == kEmpty && Cell(x, y - dx) == kEmpty)) {
    AddPoints(node, -10);
  }
  // The far ends of the two runs, or the move cell itself where a run is empty:
  // 3 means exactly one side of the move is bracketed by other's run.
  const int s = Cell(bx + dx, by + dy) + Cell(fx - dx, fy - dy);
  if (s == 2) AddPoints(node, 200);
  if (s == 3) AddPoints(node, -600);
  if (s == 4) AddPoints(node, 200);
}

void EvaluateMove(std::int16_t x, std::int16_t y, std::uint8_t /*mover*/, std::uint8_t other) {
  const int n = gState.boardSize;
  AppendNode(x, y);
  Node& node = PoolNode(nodeCount);
  AddPoints(node, BoardSum(n));
  // Quirk: the move term judges the cell for whoever moved, yet the score is the
  // computer's: a human reply into a corner counts +800 for the computer.
  if (IsExposedDiagonal(x, y, n)) {
    AddPoints(node, -100);
  } else if (!OnEdgeLine(x, n) && !OnEdgeLine(y, n)) {
    AddPoints(node, 1);
  } else if (x * y == 1 || x * y == n || x * y == n * n) {
    AddPoints(node, 800);  // on the ring the product test holds exactly for the four corners
  } else if (OnEdgeLine(x, n)) {
    EvaluateEdgeMove(x, y, 0, 1, other, node);
  } else {
    EvaluateEdgeMove(x, y, 1, 0, other, node);
  }
  if (OnSecondLine(x, n) || OnSecondLine(y, n)) AddPoints(node, -50);
  AddPoints(node, NextRandom(5));
}
