// The final score and the top-ten table kept in "DURIX.RES".
#pragma once

// Runs the results screen after a game and leaves the play-again answer in
// lastKey. False when the results file cannot be opened, created or written
// (the program must stop).
bool UpdateTopTen();
