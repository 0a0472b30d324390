#include "play/play_game.h"

#include "screen/board_screen.h"

// Stand-in until the human turn lands: the counters, then straight to the end message.
void PlayGame() { ShowScore(); }
