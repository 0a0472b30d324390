// The mouse with the old PC's spirit: hosts report left clicks in screen
// pixels (the 640 x 480 frame); the game says where it listens for them. A
// click that comes while the game does not listen is lost, and so are the
// clicks it has not taken when it stops listening: a click never waits for a
// later question. The keyboard's waits (pc/keyboard.h) look at it; it
// knows no keys.
#pragma once

#include <cstdint>

// From now on clicks are kept for the game.
void ListenForClicks();
// Clicks are no longer kept; those not taken are dropped.
void StopListening();
bool ListeningForClicks();

// For hosts: a left click on screen pixel (x, y), or a tap of a finger there
// (byFinger: a finger is broader than a pointer, and the game may take a tap
// near a target for it). False when it was dropped: the game does not listen,
// the point is off the screen or the queue is full.
bool PushClick(int x, int y, bool byFinger = false);

// True while a click waits; without asking the host for new ones.
bool ClickQueued();
// Takes the oldest click waiting. False, leaving x and y alone, when none waits.
bool TakeClick(std::int16_t& x, std::int16_t& y);
// The same, and whether a finger made it.
bool TakeClick(std::int16_t& x, std::int16_t& y, bool& byFinger);
// Drops whatever clicks wait, listening or not.
void DropClicks();
