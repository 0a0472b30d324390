#include "ai/computer_turn.h"

// Stand-in until the computer player lands: an empty step, so the human can
// fill the board alone.
void ComputerTurn() {}
