// A wait outside the game's timeline, for the rare moment the game waits on
// another program rather than on the player (another copy's save, say).
#pragma once

#include <cstdint>

// Sleeps ms milliseconds of real time (the other program runs in real time,
// whatever clock the host keeps), looking after the window first: keys
// queue, and closing the window ends the program as it always does. Nothing
// the game draws or sounds is timed by it.
void IdleMs(std::uint16_t ms);
