// The start of every game: the record reset, the graphics screen opened, the
// board and the opening position drawn.
#pragma once

// False when the graphics screen cannot be opened (the program then ends with 1).
bool NewGame();
