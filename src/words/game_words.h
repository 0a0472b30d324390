// The game in words: what a sighted player sees, said through the host as
// short plain sentences (Host::Say) and kept cell by cell (Host::CellWords),
// for a player who cannot see the screen. Cells are named by column letter
// A..H from the left and row 1..8 from the top: the game's (x, y) is the
// letter of x and the digit of y. Nothing here changes what the game does:
// no time passes, nothing is drawn, nothing is drawn from the random source.
//
// The sentences, as a listener hears them:
//   "New game. Your discs: D4, E5. Computer's discs: E4, D5."
//   "You play C4, turning 1 disc: D4."
//   "Computer plays F3, turning 2 discs: E4, E5."   (every disc turned, once,
//                                                    in the order it turned)
//   "You 4, computer 1."                            (the counters after a move)
//   "I pass !! Now your turn !", "Game complete"    (the game's messages as drawn)
//   "Final count: you 0, computer 64."              (what the table counts)
//   "D4, computer's disc", "D4, empty", "D4, your disc"   (the cursor's cell)
//   "your name : ", "Top ten's", "1. ann, 12", "Tray again (y/n) ? "
#pragma once

#include <cstdint>

#include "words/words_buffer.h"

// The board is drawn and the cursor set: every cell's words go to the host;
// the opening discs that follow are said together with the first counters.
void WordsGameBegins();
// PutPiece has set cell (x, y), which held `before`: a disc placed on an
// empty cell begins a move, one on a taken cell was turned by it.
void WordsDiscPut(bool isHuman, int x, int y, std::uint8_t before);
// The counters were redrawn: says the move (or the opening) that led there,
// then the counters.
void WordsCounters();
// One of the game's own messages, exactly as drawn.
void WordsMessage(const char* message);
// The game is over: "Game complete" and the counts the table scores.
void WordsGameComplete();
// The cursor has moved from (fromX, fromY) to the cursor cell.
void WordsCursorMoved(int fromX, int fromY);
// A line of the text screen, as written.
void WordsLine(const char* line);
// A place of the top-ten table as one line: "1. ann, 12" ("1. 12" without a name).
void WordsTablePlace(int place, const char* name, int nameLength, int score);

// The words of cell (x, y) as it stands: "D4, your disc".
void CellWordsOf(int x, int y, WordsBuffer& words);
