// Keys for the game's window, sent with xdotool as a person would type them.
#pragma once

#include <string>
#include <vector>

// Presses and releases each key in turn (xdotool's key names: Up, Return, n,
// T...). False when xdotool could not be run or failed.
bool SendKeys(unsigned long window, const std::vector<std::string>& keys);
