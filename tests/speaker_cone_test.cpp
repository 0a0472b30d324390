// The old PC's speaker: the pitches of its timer, the response of its cone,
// and the loudness of the two voices.
#include "host/speaker_cone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/scripted/scripted_host.h"
#include "host/sdl/tone_wave.h"
#include "pc/speaker.h"
#include "speaker_sound.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The divisor the timer gets for each asked hz, worked out by hand.
struct Pitch {
  std::uint16_t hz;
  std::uint16_t divisor;
};
constexpr Pitch kPitches[] = {{19, 62798}, {100, 11931}, {440, 2711},           {3840, 310},
                              {30720, 38}, {65535, 18},  {kLowestToneHz, 62798}};

TEST(TimerPitch, SoundsTheTimersClockOverTheRoundedDownDivisor) {
  for (const Pitch& p : kPitches) {
    SCOPED_TRACE(p.hz);
    EXPECT_EQ(TimerDivisor(p.hz), p.divisor);
    EXPECT_DOUBLE_EQ(TimerHz(p.hz), 1'193'182.0 / p.divisor);
  }
  EXPECT_NEAR(TimerHz(440), 440.126, 0.001);
  EXPECT_NEAR(TimerHz(30720), 31'399.53, 0.01);
  // 18 Hz and less: the speaker stays as it was (a divisor would not fit).
  EXPECT_EQ(TimerHz(18), 0.0);
  EXPECT_EQ(TimerHz(0), 0.0);
}

// The host hears the asked hz, never the timer's: a transcript keeps the game's
// own figures.
TEST(TimerPitch, TheHostIsToldTheAskedHzAndEighteenChangesNothing) {
  ScriptedHost host;
  SetHost(&host);
  ResetTimeline();
  for (std::uint16_t hz : {18, 19, 100, 440, 3840, 30720, 65535}) ToneOn(hz);
  ToneOff();
  SetHost(nullptr);
  const std::uint16_t heard[] = {19, 100, 440, 3840, 30720, 65535, 0};
  ASSERT_EQ(host.tones.size(), std::size(heard));
  for (std::size_t i = 0; i < host.tones.size(); ++i) EXPECT_EQ(host.tones[i].hz, heard[i]);
}

// The pitch read from a rendered second: the mean period between the first
// and last rising zero crossings, each placed between its two samples.
double MeasuredHz(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, int rate) {
  double first = -1, last = -1;
  int cycles = -1;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      last = static_cast<double>(i - 1) + static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]);
      if (first < 0) first = last;
      ++cycles;
    }
  }
  return cycles > 0 ? cycles * rate / (last - first) : 0;
}

TEST(TimerPitch, TheWindowsSpeakerSoundsTheTimersPitch) {
  constexpr int kRate = 48000;
  for (std::uint16_t hz : {440, 3840}) {
    SCOPED_TRACE(hz);
    const std::vector<std::int16_t> pc =
        RenderSpeaker({{0, hz}, {2'000'000, 0}}, SpeakerVoice::kPc, kRate);
    const std::vector<std::int16_t> clean =
        RenderSpeaker({{0, hz}, {2'000'000, 0}}, SpeakerVoice::kClean, kRate);
    // The second second of the tone, the cone settled.
    EXPECT_NEAR(MeasuredHz(pc, kRate, 2 * kRate, kRate), TimerHz(hz), 0.01);
    EXPECT_NEAR(MeasuredHz(clean, kRate, 2 * kRate, kRate), hz, 0.01);
  }
}

// The cone's response to a steady sine of hz: its height after a second to
// settle, by correlation over a whole second (a whole number of cycles).
double SineResponseDb(double hz, int rate) {
  SpeakerCone cone;
  cone.Start(rate);
  for (int i = 0; i < rate; ++i) cone.Step(std::sin(2 * kPi * hz * i / rate));
  double a = 0, b = 0;
  for (int i = rate; i < 2 * rate; ++i) {
    const double phase = 2 * kPi * hz * i / rate;
    const double y = cone.Step(std::sin(phase));
    a += y * std::sin(phase);
    b += y * std::cos(phase);
  }
  return 20 * std::log10(2 * std::hypot(a, b) / rate);
}

TEST(SpeakerCone, SineTonesPassAsTheButterworthChainSays) {
  const double tones[] = {50,   63,   80,   100,  125,  160,  200,   250,  315,
                          400,  500,  630,  800,  1000, 1250, 1600,  2000, 2500,
                          3150, 4000, 4300, 5000, 6300, 8000, 10000, 12000};
  for (int rate : {48000, 44100}) {
    for (double hz : tones) {
      SCOPED_TRACE(testing::Message() << hz << " Hz at " << rate);
      const double heard = SineResponseDb(hz, rate);
      EXPECT_NEAR(heard, AnalogueConeResponseDb(hz), 0.5);
      // The design's closed form is what its sections do.
      EXPECT_NEAR(heard, ConeResponseDb(hz, rate), 0.01);
    }
  }
  // The corners where they belong, the pass band flat, the stop bands steep.
  for (int rate : {48000, 44100}) {
    EXPECT_NEAR(ConeResponseDb(kConeHighPassHz, rate), -3.0, 0.05);
    EXPECT_NEAR(ConeResponseDb(kConeLowPassHz, rate), -3.0, 0.05);
    EXPECT_NEAR(ConeResponseDb(1000, rate), 0.0, 0.05);
    EXPECT_LT(ConeResponseDb(50, rate), -20);
    EXPECT_LT(ConeResponseDb(10000, rate), -20);
  }
}

// At the other rates a device may run at, the cone is stable and follows the
// analogue chain to its corner; above, it keeps falling, as near the analogue
// one as the room below half the rate allows.
TEST(SpeakerCone, EveryRateGetsASensibleCone) {
  const struct {
    int rate;
    double aboveCornerDb;  // how far from the analogue chain above 4.3 kHz
  } rates[] = {{22050, 4.0}, {32000, 1.5},  {44100, 0.3},
               {48000, 0.2}, {88200, 0.02}, {96000, 0.02}};
  for (const auto& r : rates) {
    SCOPED_TRACE(r.rate);
    for (const ConeSection& s : DesignCone(r.rate).sections) {
      // Both poles of 1 + a1 z^-1 + a2 z^-2 inside the unit circle.
      EXPECT_LT(std::fabs(s.a2), 1.0);
      EXPECT_LT(std::fabs(s.a1), 1 + s.a2);
    }
    const double top = std::fmin(12000, 0.45 * r.rate);
    double previous = 0;
    for (double hz = 20; hz <= top; hz *= 1.01) {
      const double db = ConeResponseDb(hz, r.rate);
      EXPECT_NEAR(db, AnalogueConeResponseDb(hz), hz <= kConeLowPassHz ? 0.05 : r.aboveCornerDb)
          << hz;
      if (hz > 2000) {
        EXPECT_LT(db, previous) << hz;
      }
      previous = db;
    }
  }
}

TEST(SpeakerCone, AStandingOffsetDiesAway) {
  for (int rate : {48000, 44100}) {
    SpeakerCone cone;
    cone.Start(rate);
    double peak = 0;
    for (int i = 0; i < rate / 10; ++i) peak = std::fmax(peak, std::fabs(cone.Step(1.0)));
    EXPECT_GT(peak, 0.1);
    double tail = 0;
    for (int i = 0; i < 2 * rate; ++i) tail = std::fabs(cone.Step(1.0));
    EXPECT_LT(tail, 1e-6) << rate;
    // Switched off, the cone comes to rest.
    for (int i = 0; i < 10 * rate && !cone.Still(); ++i) cone.Step(0);
    EXPECT_TRUE(cone.Still());
  }
}

TEST(SpeakerCone, TheWindowsSpeakerFallsSilentAfterEveryTone) {
  // A tone above half the rate holds the cone at its middle: a click on, a
  // click off, silence between and after.
  const std::vector<std::int16_t> high =
      RenderSpeaker({{0, 30720}, {1'000'000, 0}, {3'000'000, 0}}, SpeakerVoice::kPc, 48000);
  const std::size_t latency = ToneWave::kLatencyUs * 48000 / 1'000'000;
  double onClick = 0;
  for (std::size_t i = latency; i < latency + 4800; ++i)
    onClick = std::fmax(onClick, std::abs(high[i]));
  EXPECT_GT(onClick, 100);
  // Half a second into the tone and after it: nothing.
  for (std::size_t i = latency + 24000; i < latency + 48000; ++i) ASSERT_EQ(high[i], 0) << i;
  for (std::size_t i = latency + 96000 + 24000; i < high.size(); ++i) ASSERT_EQ(high[i], 0) << i;
}

// The old PC's voice is as loud as the clean one over every disc's tune:
// their A-weighted levels agree.
TEST(SpeakerCone, TheTwoVoicesAreEquallyLoud) {
  const std::vector<SpeakerChange> tunes = EveryDiscTune();
  const double clean = AWeightedDb(RenderSpeaker(tunes, SpeakerVoice::kClean, 48000), 48000);
  const double pc = AWeightedDb(RenderSpeaker(tunes, SpeakerVoice::kPc, 48000), 48000);
  EXPECT_NEAR(pc, clean, 0.25);
  const double pc44 = AWeightedDb(RenderSpeaker(tunes, SpeakerVoice::kPc, 44100), 44100);
  EXPECT_NEAR(pc44, pc, 0.5);
}

}  // namespace
