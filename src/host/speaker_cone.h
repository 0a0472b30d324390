// The old PC's speaker: a small paper cone in the case, passing little below
// about 120 Hz and little above about 4-5 kHz. Its model, shared by the
// window's audio (host/sdl/tone_wave.cpp) and the page's worklet (which
// repeats it in JavaScript, held equal by a test): the timer's square wave,
// then a third-order Butterworth high-pass at 120 Hz and a third-order
// Butterworth low-pass at 4.3 kHz for the cone, and a gentle second-order
// high-pass at 20 Hz that keeps the output free of a standing offset. The
// high-passes are carried over by the bilinear transform, their corners
// prewarped to stay where they are at the device's rate; the low-pass, which
// that transform would make fall far too steeply towards half the rate, has
// its poles matched (z = e^(sT)) and numerators that keep the analogue
// magnitude at DC and at the corner (Vicanek's matched filters). From 50 Hz
// to 12 kHz the chain is within 0.25 dB of the analogue one at 44.1 and
// 48 kHz.
#pragma once

#include <cstdint>

// How the speaker sounds: the old PC's (the timer's pitch through the cone)
// or a clean square wave at the very hz the game asks for.
enum class SpeakerVoice : std::uint8_t { kPc, kClean };
constexpr SpeakerVoice kDefaultVoice = SpeakerVoice::kPc;

constexpr double kConeHighPassHz = 120;
constexpr double kConeLowPassHz = 4300;
constexpr double kConeDcBlockHz = 20;
// The cone's output for a timer output of 0 and 1 (the speaker's two
// positions) is this many times the clean wave's height, so that the disc
// tunes sound as loud through it as the clean ones do: every disc's tune
// rendered at 48 kHz in both voices, their A-weighted levels measured as
// tests/speaker_cone_test.cpp does (AWeightedDb, tests/speaker_sound.cpp), and
// the gain that makes them equal (2.2775 for this cone) kept to two decimals.
constexpr double kConeGain = 2.28;

// One second-order section, a0 = 1 (a first-order one has b2 = a2 = 0).
struct ConeSection {
  double b0, b1, b2, a1, a2;
};
// High-pass 120 Hz (first and second order), low-pass 4.3 kHz (first and
// second order), the 20 Hz blocker.
constexpr int kConeSections = 5;

struct ConeDesign {
  ConeSection sections[kConeSections];
};

// The sections for a device running at sampleRate.
ConeDesign DesignCone(int sampleRate);

// What the design does to a sine of hz at sampleRate, in dB, from its
// sections' own response H(e^jw); and what the analogue chain it stands for
// does.
double ConeResponseDb(double hz, int sampleRate);
double AnalogueConeResponseDb(double hz);

// The cone running: one sample in, one out. No allocation, no locks.
class SpeakerCone {
 public:
  void Start(int sampleRate);
  double Step(double in);
  // Forgets all motion (for a silent speaker whose tail has died away).
  void Rest();
  // Whether the tail has died away far below anything heard.
  bool Still() const;

 private:
  ConeDesign design{};
  double z1[kConeSections] = {};
  double z2[kConeSections] = {};
};
