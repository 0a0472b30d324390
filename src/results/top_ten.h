// The final score and the top-ten table kept in "DURIX.RES".
#pragma once

// Runs the results screen and leaves the play-again answer in lastKey. False
// when the results file cannot be created or written (the program must stop).
bool UpdateTopTen();
