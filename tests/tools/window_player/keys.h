// Keys and clicks for the game's window, sent with xdotool as a person would
// type and click.
#pragma once

#include <string>
#include <vector>

// Presses and releases each key in turn (xdotool's key names: Up, Return, n,
// T...). False when xdotool could not be run or failed.
bool SendKeys(unsigned long window, const std::vector<std::string>& keys);

// Lets go of a key whose release never reached its window, so that the X
// server does not hold it down (and repeat it) for whatever comes next.
bool ReleaseKey(const std::string& key);

// Moves the pointer to a point of the whole screen and clicks a button there
// (xdotool's numbers: 1 left, 2 middle, 3 right, 4 and 5 the wheel). False
// when xdotool could not be run or failed.
bool ClickAt(int rootX, int rootY, int button = 1);

// Resizes the window as a person dragging its corner would (xdotool windowsize).
bool ResizeWindow(unsigned long window, int width, int height);
