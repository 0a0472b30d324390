// The program's game cycle.
#pragma once

// Exit status of a results file that could not be created or written.
constexpr int kExitResultsFile = 2;

// Plays games while the answer is "y" or "Y". Returns the exit status: 0 when
// the player declines another game, 1 when the graphics screen cannot be
// opened, kExitResultsFile when the results file fails.
int MainLoop();
