// The speaker's clean square wave: tone changes land at their own sample.
#include "host/sdl/tone_wave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr std::int64_t kStartUs = 1'000'000;  // game time of the first callback
constexpr std::int64_t kLatencySamples = ToneWave::kLatencyUs * kRate / 1'000'000;

// A speaker with the clean voice (the old PC's: tests/speaker_cone_test.cpp).
std::unique_ptr<ToneWave> CleanWave() {
  auto wave = std::make_unique<ToneWave>();
  wave->SetVoice(SpeakerVoice::kClean);
  return wave;
}

class ToneWaveTest : public ::testing::Test {
 protected:
  void SetUp() override { wave->Start(kRate); }

  // Plays total samples in callbacks of chunk samples, as a device whose clock
  // runs speed times as fast as the game's would ask for them.
  void Play(int total, int chunk, double speed = 1.0) {
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(chunk));
    for (int done = 0; done < total; done += chunk) {
      const double seconds = (static_cast<double>(played.size()) / kRate) / speed;
      wave->Render(buffer.data(), chunk, kStartUs + static_cast<std::int64_t>(seconds * 1e6));
      played.insert(played.end(), buffer.begin(), buffer.end());
    }
  }

  // Game time of a sample, as the game sees it before the latency.
  static std::int64_t UsOfSample(std::int64_t sample) {
    return kStartUs + sample * 1'000'000 / kRate;
  }

  int FirstSound(int from) const {
    for (int i = from; i < static_cast<int>(played.size()); ++i) {
      if (played[static_cast<std::size_t>(i)] != 0) return i;
    }
    return -1;
  }
  int LastSound() const {
    for (int i = static_cast<int>(played.size()) - 1; i >= 0; --i) {
      if (played[static_cast<std::size_t>(i)] != 0) return i;
    }
    return -1;
  }
  // Changes of sign between from and to (exclusive): two per period.
  int Edges(int from, int to) const {
    int edges = 0;
    int last = 0;
    for (int i = from; i < to; ++i) {
      const int s = played[static_cast<std::size_t>(i)];
      if (s == 0) continue;
      if (last != 0 && (s > 0) != (last > 0)) ++edges;
      last = s;
    }
    return edges;
  }

  std::unique_ptr<ToneWave> wave = CleanWave();
  std::vector<std::int16_t> played;
};

TEST_F(ToneWaveTest, AnEightMillisecondToneLastsExactlyEightMilliseconds) {
  for (int chunk : {512, 37}) {
    SCOPED_TRACE(chunk);
    wave->Start(kRate);
    played.clear();
    wave->Post(kStartUs + 10'000, 1000);
    wave->Post(kStartUs + 18'000, 0);
    Play(9600, chunk);
    const int start = 480 + static_cast<int>(kLatencySamples);  // 10 ms, then the latency
    EXPECT_EQ(FirstSound(0), start);
    EXPECT_EQ(LastSound(), start + 383);       // 8 ms of 48 samples
    EXPECT_EQ(Edges(start, start + 384), 16);  // 8 periods of 1000 Hz
    EXPECT_EQ(played[static_cast<std::size_t>(start)], ToneWave::kUsualAmplitude);
  }
}

TEST_F(ToneWaveTest, SwitchesDoNotDependOnHowTheDeviceCutsItsBuffers) {
  auto sweep = [](ToneWave& w) {
    for (int i = 0; i <= 30; ++i)
      w.Post(kStartUs + 5'000 + i * 1'000, static_cast<std::uint16_t>(240 + 8 * i));
    w.Post(kStartUs + 36'000, 0);
  };
  sweep(*wave);
  Play(9216, 512);
  const std::vector<std::int16_t> large = played;
  wave = CleanWave();
  wave->Start(kRate);
  played.clear();
  sweep(*wave);
  Play(9216, 29);
  played.resize(large.size());
  EXPECT_EQ(played, large);
  EXPECT_EQ(FirstSound(0), 240 + kLatencySamples);
  EXPECT_EQ(LastSound(), 240 + kLatencySamples + 31 * 48 - 1);
}

TEST_F(ToneWaveTest, EveryOneMillisecondStepIsHeard) {
  // Alternating 6 and 12 kHz, one millisecond each: 12 and 24 edges a step.
  for (int i = 0; i < 20; ++i) wave->Post(kStartUs + i * 1'000, i % 2 == 0 ? 6000 : 12000);
  wave->Post(kStartUs + 20'000, 0);
  Play(4096, 512);
  for (int i = 0; i < 20; ++i) {
    const int from = static_cast<int>(kLatencySamples) + i * 48;
    const int edges = Edges(from, from + 48);
    const int expected = i % 2 == 0 ? 12 : 24;
    EXPECT_GE(edges, expected - 1) << "step " << i;
    EXPECT_LE(edges, expected + 1) << "step " << i;
  }
}

TEST_F(ToneWaveTest, NoSampleGoesBeyondTheAmplitude) {
  // Tones whose edges fall exactly on samples (2400 Hz: every 10th) and some
  // that do not, from silence and from one another, as the disc tunes go.
  const std::uint16_t tones[] = {2400, 15360, 2400, 0, 1200, 9600, 1000, 0, 960, 7680, 320, 2560};
  std::int64_t at = kStartUs;
  for (std::uint16_t hz : tones) {
    wave->Post(at, hz);
    at += 8'000;
  }
  wave->Post(at, 0);
  Play(8192, 512);
  ASSERT_NE(FirstSound(0), -1);
  for (std::size_t i = 0; i < played.size(); ++i) {
    ASSERT_LE(std::abs(played[i]), ToneWave::kUsualAmplitude) << "sample " << i;
  }
}

TEST_F(ToneWaveTest, TheAmplitudeScalesTheWaveAndMutingKeepsItsTiming) {
  // A tone of 40 ms; one run at the loudest, one muted for its first two
  // callbacks, one at the usual level throughout.
  auto tone = [](ToneWave& w) {
    w.Post(kStartUs, 1000);
    w.Post(kStartUs + 40'000, 0);
  };
  tone(*wave);
  Play(6144, 512);
  const std::vector<std::int16_t> usual = played;

  for (std::int16_t amplitude : {ToneWave::kLoudestAmplitude, std::int16_t{0}}) {
    SCOPED_TRACE(amplitude);
    wave = CleanWave();
    wave->Start(kRate);
    wave->SetAmplitude(amplitude);
    played.clear();
    tone(*wave);
    Play(6144, 512);
    for (std::size_t i = 0; i < played.size(); ++i) {
      // Rounding of the edges' samples aside.
      ASSERT_NEAR(played[i], usual[i] * amplitude / ToneWave::kUsualAmplitude, 2) << "sample " << i;
    }
  }

  // Muted, then back on in the middle of the tone: the wave goes on where it
  // would have been, not from its start.
  wave = CleanWave();
  wave->Start(kRate);
  wave->SetAmplitude(0);
  played.clear();
  tone(*wave);
  Play(3072, 512);
  EXPECT_EQ(FirstSound(0), -1);
  wave->SetAmplitude(ToneWave::kUsualAmplitude);
  Play(3072, 512);
  for (std::size_t i = 3072; i < played.size(); ++i) {
    ASSERT_EQ(played[i], usual[i]) << "sample " << i;
  }
  EXPECT_NE(FirstSound(3072), -1);
}

TEST_F(ToneWaveTest, LateChangesSoundAtOnceAndTonesAboveHalfTheRateAreSilent) {
  wave->Post(kStartUs - 100'000, 1000);  // further behind than the latency covers
  wave->Post(kStartUs, 30000);
  Play(4096, 512);
  EXPECT_EQ(FirstSound(0), 0);
  EXPECT_EQ(LastSound(), kLatencySamples - 1);
}

TEST_F(ToneWaveTest, AFullRingStillEndsInTheLastState) {
  for (std::uint32_t i = 0; i < ToneWave::kRingSize; ++i) {
    wave->Post(kStartUs + i * 100, 1000);
  }
  wave->Post(kStartUs + ToneWave::kRingSize * 100 + 1'000, 0);  // finds the ring full
  Play(48000, 512);
  wave->Flush();
  const int from = static_cast<int>(played.size());
  Play(48000, 512);
  EXPECT_NE(FirstSound(0), -1);
  EXPECT_EQ(FirstSound(from), -1);
}

TEST_F(ToneWaveTest, KeepsTheLatencyWhenTheDeviceClockRunsFast) {
  // Twenty seconds of silence on a device 2 % fast, then a tone posted "now".
  const double speed = 1.02;
  Play(20 * kRate, 512, speed);
  const std::int64_t postedAtSample = static_cast<std::int64_t>(played.size());
  const std::int64_t nowUs =
      kStartUs + static_cast<std::int64_t>(postedAtSample / (kRate * speed) * 1e6);
  wave->Post(nowUs, 1000);
  wave->Post(nowUs + 8'000, 0);
  Play(kRate, 512, speed);
  const int start = FirstSound(0);
  ASSERT_GT(start, 0);
  // When the device plays that sample, in the game's time.
  const double heardUs = kStartUs + start / (kRate * speed) * 1e6;
  EXPECT_NEAR(heardUs - nowUs, ToneWave::kLatencyUs, 6'000 + 512 * 1e6 / kRate);
}

}  // namespace

// Held while silent (the audio thread stopped for seconds, its clock gone on),
// then let go by a tone: the wave says when it may be held, and after it the
// tone lands at its own time again, the latency after it, as at the start.
TEST(ToneWaveRest, SaysWhenSilentAndTiesItsClockAfreshAfterARest) {
  for (const SpeakerVoice voice : {SpeakerVoice::kClean, SpeakerVoice::kPc}) {
    SCOPED_TRACE(static_cast<int>(voice));
    ToneWave wave;
    wave.SetVoice(voice);
    wave.Start(kRate);
    std::vector<std::int16_t> buffer(480);
    std::int64_t nowUs = kStartUs;
    const auto render = [&](int callbacks) {
      for (int i = 0; i < callbacks; ++i, nowUs += 10'000) wave.Render(buffer.data(), 480, nowUs);
    };
    wave.Post(kStartUs + 5'000, 800);
    EXPECT_FALSE(wave.Silent());  // something pending
    render(5);
    EXPECT_FALSE(wave.Silent());  // sounding
    wave.Post(nowUs, 0);
    render(60);  // the latency, and the cone's tail
    EXPECT_TRUE(wave.Silent());

    // Three seconds held; then a tone 5 ms from now.
    nowUs += 3'000'000;
    wave.Reanchor();
    const std::int64_t toneUs = nowUs + 5'000;
    wave.Post(toneUs, 1000);
    std::vector<std::int16_t> after;
    for (int i = 0; i < 10; ++i, nowUs += 10'000) {
      wave.Render(buffer.data(), 480, nowUs);
      after.insert(after.end(), buffer.begin(), buffer.end());
    }
    int first = 0;
    while (first < static_cast<int>(after.size()) && after[static_cast<std::size_t>(first)] == 0)
      ++first;
    EXPECT_EQ(first, static_cast<int>((5'000 + ToneWave::kLatencyUs) * kRate / 1'000'000));
  }
}
