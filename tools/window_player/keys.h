// Keys and clicks for the game's window, sent with xdotool as a person would
// type and click.
#pragma once

#include <string>
#include <vector>

// Presses and releases each key in turn (xdotool's key names: Up, Return, n,
// T...). False when xdotool could not be run or failed.
bool SendKeys(unsigned long window, const std::vector<std::string>& keys);

// Moves the pointer to a point of the whole screen and clicks the left button
// there. False when xdotool could not be run or failed.
bool ClickAt(int rootX, int rootY);

// Resizes the window as a person dragging its corner would (xdotool windowsize).
bool ResizeWindow(unsigned long window, int width, int height);
