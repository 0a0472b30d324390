// The human's key loop for one game; a click on a cell plays it as Enter there.
#pragma once

// Runs the game until the human presses Esc (lastKey 27) or the game is over (lastKey 13).
void PlayGame();
