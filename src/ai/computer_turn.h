// The computer's whole turn: search, decision, passes and the end of the game.
#pragma once

// Plays the computer's move (again while the human must pass), passes, or sets gameOver.
void ComputerTurn();
