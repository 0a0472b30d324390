#include "screen/stroke_font.h"

// Placeholder until the Hershey renderer lands.
void DrawStrokeText(int, int, const char*, int, std::uint8_t) {}
int StrokeTextWidth(const char*, int) { return 0; }
