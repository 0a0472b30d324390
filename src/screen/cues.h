// The small cues of play: the blinking cursor, the click, the rejection sweep
// and the noise that goes with a pass message.
#pragma once

// Blinks the cursor cell's outline red and white until a key or a click waits.
// Returns at once, drawing nothing, when one already waits. Leaves the outline
// and the drawing colour white.
void BlinkCursor();

// A short click after a cursor move.
void ClickSound();

// A rising sweep from 240 to 480 Hz for a rejected key or move.
void ErrorSweep();

// About four seconds of random tones, widening upwards, for a pass.
void PassNoise();
