// The cues of the human turn and of a pass: cursor blink, click, rejection sweep, pass noise.
#pragma once
void BlinkCursor();
void ClickSound();
void ErrorSweep();
void PassNoise();
