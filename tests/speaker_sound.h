// The speaker's sound for tests and tools: tone changes rendered by the
// window's ToneWave as a device keeping perfect time would ask for them, every
// disc's tune, and an A-weighted level to compare loudness by.
#pragma once

#include <cstdint>
#include <vector>

#include "host/speaker_cone.h"

struct SpeakerChange {
  std::int64_t atUs;
  std::uint16_t hz;
};

// The changes rendered from the first one's time until well after the last.
std::vector<std::int16_t> RenderSpeaker(const std::vector<SpeakerChange>& changes,
                                        SpeakerVoice voice, int rate);

// Every disc's tune the game plays (the cell's column x and row y, the
// random pitch t): five times x t 32 Hz and y t 256 Hz, 8 ms each, then 30 ms
// of silence.
std::vector<SpeakerChange> EveryDiscTune();

// The A-weighted level of the samples in dB (full scale 0 dB): their
// spectrum in windowed stretches, each frequency weighted as the ear hears it
// (the sound level meters' curve, IEC 61672).
double AWeightedDb(const std::vector<std::int16_t>& samples, int rate);
