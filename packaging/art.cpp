#include "art.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ai/computer_turn.h"
#include "cycle/new_game.h"
#include "cycle/reset.h"
#include "host/scripted/png_shot.h"
#include "host/scripted/scripted_host.h"
#include "pc/graphics.h"
#include "pc/render.h"
#include "rules/capture.h"
#include "screen/board_screen.h"
#include "state/game_state.h"

namespace {

// Moves each side makes before the picture is taken: enough for a board that
// looks played, few enough that the opening is still recognisable.
constexpr int kRounds = 3;
// The side panels and the counters end above this row; the board lies below.
constexpr int kBelowPanels = 48;
constexpr int kBoardMargin = 4;

// The human's cell for a round: the legal move that turns the most discs, the
// first of equals in reading order, tried silently on the board and undone.
bool BestHumanMove(std::int16_t* bestX, std::int16_t* bestY) {
  int bestTurned = 0;
  const Board before = gState.board;
  CountDiscs();
  const int humanBefore = gState.humanCount;
  for (std::int16_t y = 1; y <= gState.boardSize; ++y) {
    for (std::int16_t x = 1; x <= gState.boardSize; ++x) {
      if (gState.board[CellIndex(x, y)] != kEmpty) continue;
      if (!CaptureFrom(x, y, kHuman, kComputer, false)) continue;
      CountDiscs();
      const int turned = gState.humanCount - humanBefore - 1;
      gState.board = before;
      if (turned > bestTurned) {
        bestTurned = turned;
        *bestX = x;
        *bestY = y;
      }
    }
  }
  CountDiscs();
  return bestTurned > 0;
}

double ToLinear(std::uint8_t value) {
  const double v = value / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

std::uint8_t ToSrgb(double linear) {
  const double l = std::clamp(linear, 0.0, 1.0);
  const double v = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(v * 255));
}

// How much of each source pixel goes into each of `to` new pixels along one
// axis of `from` pixels: the length of their overlap over the new pixel's width.
struct Footprint {
  int first;
  std::vector<double> weights;
};

std::vector<Footprint> AreaWeights(int from, int to) {
  const double step = static_cast<double>(from) / to;
  std::vector<Footprint> result(to);
  for (int i = 0; i < to; ++i) {
    const double begin = i * step;
    const double end = std::min((i + 1) * step, static_cast<double>(from));
    Footprint& footprint = result[i];
    footprint.first = static_cast<int>(begin);
    for (int j = footprint.first; j < end; ++j) {
      const double overlap = std::min(end, j + 1.0) - std::max(begin, static_cast<double>(j));
      footprint.weights.push_back(overlap / step);
    }
  }
  return result;
}

using Linear = std::array<double, 4>;  // premultiplied red, green, blue; alpha

}  // namespace

bool DrawArtScene(ScriptedHost* host) {
  RestartProgram(host);
  host->logDrawing = false;
  if (!NewGame()) return false;
  ShowScore();
  for (int round = 0; round < kRounds && !gState.gameOver; ++round) {
    std::int16_t x = 0;
    std::int16_t y = 0;
    if (!BestHumanMove(&x, &y)) break;
    CaptureFrom(x, y, kHuman, kComputer, true);
    ShowScore();
    ComputerTurn();
  }
  return true;
}

Picture CaptureScreen(int factor) {
  static std::uint32_t frame[kScreenWidth * kScreenHeight];
  RenderScreen(frame, 0);
  Picture picture;
  picture.width = kScreenWidth * factor;
  picture.height = kScreenHeight * factor;
  picture.channels = 3;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t rgb = frame[(y / factor) * kScreenWidth + x / factor];
      std::uint8_t* out = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 3];
      out[0] = static_cast<std::uint8_t>(rgb >> 16);
      out[1] = static_cast<std::uint8_t>(rgb >> 8);
      out[2] = static_cast<std::uint8_t>(rgb);
    }
  }
  return picture;
}

PixelRect BoardArea() {
  int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
  for (int y = kBelowPanels; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (gGraphics.pixel[y][x] == kBlack) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {0, kBelowPanels, kScreenWidth, kScreenHeight - kBelowPanels};
  left = std::max(0, left - kBoardMargin);
  top = std::max(kBelowPanels, top - kBoardMargin);
  right = std::min(kScreenWidth - 1, right + kBoardMargin);
  bottom = std::min(kScreenHeight - 1, bottom + kBoardMargin);
  return {left, top, right - left + 1, bottom - top + 1};
}

Picture IconOfBoard(int size) {
  const Picture screen = CaptureScreen(1);
  const PixelRect area = BoardArea();
  Picture board;
  board.width = area.width;
  board.height = area.height;
  board.channels = 3;
  for (int y = area.top; y < area.top + area.height; ++y) {
    const auto row =
        screen.pixels.begin() + (static_cast<std::size_t>(y) * screen.width + area.left) * 3;
    board.pixels.insert(board.pixels.end(), row, row + area.width * 3);
  }
  // The board is wider than high; keep its shape and centre it.
  const double fit =
      std::min(static_cast<double>(size) / area.width, static_cast<double>(size) / area.height);
  const int width = std::max(1, static_cast<int>(std::lround(area.width * fit)));
  const int height = std::max(1, static_cast<int>(std::lround(area.height * fit)));
  const Picture scaled = ScaleArea(board, width, height);
  Picture icon;
  icon.width = size;
  icon.height = size;
  icon.channels = 4;
  icon.pixels.assign(static_cast<std::size_t>(size) * size * 4, 0);
  const int left = (size - width) / 2;
  const int top = (size - height) / 2;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* in = &scaled.pixels[(static_cast<std::size_t>(y) * width + x) * 3];
      std::uint8_t* out = &icon.pixels[(static_cast<std::size_t>(top + y) * size + left + x) * 4];
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = 255;
    }
  }
  return icon;
}

bool DrawCornerScene(ScriptedHost* host) {
  RestartProgram(host);
  host->logDrawing = false;
  // As NewGame starts a game, with smaller cells (DrawBoard adds two pixels
  // to each) and only two discs.
  gState.cellWidth = static_cast<std::uint8_t>(2 * kCornerCellWidth - 2);
  gState.cellHeight = static_cast<std::uint8_t>(2 * kCornerCellHeight - 2);
  gState.board.fill(kEmpty);
  gState.gameOver = false;
  if (!OpenGraphics()) return false;
  gState.boardSize = 8;
  DrawBoard();
  PutPiece(true, kCornerHumanX, kCornerHumanY);
  PutPiece(false, kCornerComputerX, kCornerComputerY);
  return true;
}

Picture IconOfCorner(int size) {
  const Picture screen = CaptureScreen(1);
  // The board's edge a little in from the icon's: the outline of the first
  // cells and the raised edge above them, with black before them.
  constexpr int kEdge = 6;
  const int left = gState.boardOriginX - kEdge;
  const int top = gState.boardOriginY - kEdge;
  Picture twice;
  twice.width = 2 * size;
  twice.height = 2 * size;
  twice.channels = 3;
  for (int y = top; y < top + twice.height; ++y) {
    const auto row =
        screen.pixels.begin() + (static_cast<std::size_t>(y) * screen.width + left) * 3;
    twice.pixels.insert(twice.pixels.end(), row, row + twice.width * 3);
  }
  const Picture halved = ScaleArea(twice, size, size);
  Picture icon;
  icon.width = size;
  icon.height = size;
  icon.channels = 4;
  for (std::size_t i = 0; i < halved.pixels.size(); i += 3) {
    icon.pixels.insert(icon.pixels.end(), halved.pixels.begin() + i, halved.pixels.begin() + i + 3);
    icon.pixels.push_back(255);
  }
  return icon;
}

Picture ScaleArea(const Picture& source, int width, int height) {
  const int channels = source.channels;
  const std::vector<Footprint> across = AreaWeights(source.width, width);
  const std::vector<Footprint> down = AreaWeights(source.height, height);
  // Colour is averaged weighted by coverage, so a transparent pixel adds none.
  std::vector<Linear> linear(static_cast<std::size_t>(source.width) * source.height);
  for (std::size_t i = 0; i < linear.size(); ++i) {
    const std::uint8_t* in = &source.pixels[i * channels];
    const double alpha = channels == 4 ? in[3] / 255.0 : 1.0;
    linear[i] = {ToLinear(in[0]) * alpha, ToLinear(in[1]) * alpha, ToLinear(in[2]) * alpha, alpha};
  }
  std::vector<Linear> rows(static_cast<std::size_t>(width) * source.height, Linear{});
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < width; ++x) {
      Linear& sum = rows[static_cast<std::size_t>(y) * width + x];
      for (std::size_t k = 0; k < across[x].weights.size(); ++k) {
        const Linear& in = linear[static_cast<std::size_t>(y) * source.width + across[x].first + k];
        for (int c = 0; c < 4; ++c) sum[c] += in[c] * across[x].weights[k];
      }
    }
  }
  Picture result;
  result.width = width;
  result.height = height;
  result.channels = channels;
  result.pixels.resize(static_cast<std::size_t>(width) * height * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Linear sum{};
      for (std::size_t k = 0; k < down[y].weights.size(); ++k) {
        const Linear& in = rows[(down[y].first + k) * width + x];
        for (int c = 0; c < 4; ++c) sum[c] += in[c] * down[y].weights[k];
      }
      std::uint8_t* out = &result.pixels[(static_cast<std::size_t>(y) * width + x) * channels];
      const double alpha = sum[3];
      for (int c = 0; c < 3; ++c) out[c] = alpha > 0 ? ToSrgb(sum[c] / alpha) : 0;
      if (channels == 4)
        out[3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
    }
  }
  return result;
}

bool SavePicture(const char* path, const Picture& picture) {
  return SavePng(path, picture.pixels.data(), picture.width, picture.height, picture.channels);
}
