// Temporary: only the pass noise, until the other cues land beside it.
#include "cycle/random.h"
#include "screen/cues.h"
#include "screen/speaker.h"

// A burst of random tones whose range widens upwards as it goes on.
void PassNoise() {
  for (std::uint16_t t = 1; t <= 4000; ++t) {
    ToneOn(static_cast<std::uint16_t>(16 * NextRandom(t)));
    DelayMs(1);
  }
  ToneOff();
}
