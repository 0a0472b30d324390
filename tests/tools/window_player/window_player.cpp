// Plays Durix in its real window for the window tests: reads the board from
// screenshots, types with xdotool, and checks every move against the game's
// own capture rule, then the results table on the console and in the file.
//
//   window_player WINDOW-ID RUN-DIR OUT-DIR whole
//     a whole game, a name in a seeded table, "y", a fresh board, Esc, "n"
//   window_player WINDOW-ID RUN-DIR OUT-DIR abandon MOVES
//     MOVES moves, then Esc, the table, "n"
//   window_player WINDOW-ID RUN-DIR OUT-DIR mouse MOVES WIDTH HEIGHT
//     MOVES moves, every other one by a click on its cell (before the first,
//     the other buttons and the wheel there do nothing); the window resized
//     to WIDTH x HEIGHT and MOVES more alike (fewer if the game ends); Esc,
//     a click for "Game complete", clicks at the name prompt and at the
//     question (which must change nothing), the name, the table, "n"
//
// RUN-DIR is the game's working directory (DURIX.RES); OUT-DIR receives
// expected-stdout (what the program should print at its end) and, after a
// failure, the last screenshot. Exit status 0 when every check passed.
// WINDOW_PLAYER_BEFORE_END: a shell command run until it succeeds before the
// last "n".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "player.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: window_player WINDOW-ID RUN-DIR OUT-DIR whole\n"
               "       window_player WINDOW-ID RUN-DIR OUT-DIR abandon MOVES\n"
               "       window_player WINDOW-ID RUN-DIR OUT-DIR mouse MOVES WIDTH HEIGHT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return Usage();
  char* end = nullptr;
  const unsigned long window = std::strtoul(argv[1], &end, 0);
  if (end == argv[1] || *end != '\0') return Usage();
  const std::string mode = argv[4];
  int moves = 0;
  int width = 0;
  int height = 0;
  if (mode == "abandon") {
    if (argc != 6) return Usage();
    moves = std::atoi(argv[5]);
  } else if (mode == "mouse") {
    if (argc != 8) return Usage();
    moves = std::atoi(argv[5]);
    width = std::atoi(argv[6]);
    height = std::atoi(argv[7]);
  } else if (mode != "whole" || argc != 5) {
    return Usage();
  }

  XScreen screen;
  if (!screen.Open(window)) {
    std::fprintf(stderr, "FAIL: cannot open the display or window %s\n", argv[1]);
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  Player player(screen, window, argv[2], argv[3]);
  player.AwaitOpening();
  if (mode == "whole") {
    player.PlayToEnd();
    player.SeedResultsAroundScore();
    player.FinishGame("TestPlayer");
    player.Answer("y");
    player.AwaitOpening();
    player.Abandon();
    player.FinishGame("Quitter");
  } else if (mode == "mouse") {
    player.ClickEveryOtherMove();
    bool over = false;
    for (int i = 0; i < moves && !over; ++i) over = player.PlayMove();
    player.ResizeTo(width, height);
    for (int i = 0; i < moves && !over; ++i) over = player.PlayMove();
    // Now and then a game is won outright within a few moves.
    if (!over) player.Abandon();
    player.SeedResultsAroundScore();
    player.FinishGame("Clicker", true);
  } else {
    bool over = false;
    for (int i = 0; i < moves && !over; ++i) over = player.PlayMove();
    if (over) {
      std::fprintf(stderr, "FAIL: the game ended within %d moves\n", moves);
      return 1;
    }
    player.Abandon();
    player.FinishGame("Quitter");
  }
  // What the test must have before the last answer ends the program (the
  // sound it records, which a busy machine leaves behind the game).
  if (const char* command = std::getenv("WINDOW_PLAYER_BEFORE_END")) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::system(command) != 0) {
      // The test's own check tells what is missing; the game ends all the same.
      if (std::chrono::steady_clock::now() > limit) {
        std::fprintf(stderr, "waited 120 s for %s; going on\n", command);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  player.Answer("n");
  player.WriteExpectedOutput();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("player done: %d moves (%d by click) in %.1f s\n", player.moves(),
              player.movesByClick(), seconds);
  return 0;
}
