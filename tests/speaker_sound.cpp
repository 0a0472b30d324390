#include "speaker_sound.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>

#include "host/sdl/tone_wave.h"

std::vector<std::int16_t> RenderSpeaker(const std::vector<SpeakerChange>& changes,
                                        SpeakerVoice voice, int rate) {
  static ToneWave wave;  // large: its ring
  std::vector<std::int16_t> samples;
  if (changes.empty()) return samples;
  wave.SetVoice(voice);
  wave.Start(rate);
  wave.SetAmplitude(ToneWave::kUsualAmplitude);
  constexpr int kChunk = 512;
  std::int16_t chunk[kChunk];
  const std::int64_t startUs = changes.front().atUs;
  const std::int64_t endUs = changes.back().atUs + 4 * ToneWave::kLatencyUs;
  std::size_t next = 0;
  for (std::int64_t done = 0;; done += kChunk) {
    const std::int64_t nowUs = startUs + done * 1'000'000 / rate;
    if (nowUs > endUs) break;
    for (; next < changes.size() && changes[next].atUs <= nowUs + ToneWave::kLatencyUs; ++next) {
      wave.Post(changes[next].atUs, changes[next].hz);
    }
    wave.Render(chunk, kChunk, nowUs);
    samples.insert(samples.end(), chunk, chunk + kChunk);
  }
  return samples;
}

std::vector<SpeakerChange> EveryDiscTune() {
  std::vector<SpeakerChange> changes;
  std::int64_t at = 1'000'000;
  for (int t = 1; t <= 16; ++t) {
    for (int x = 1; x <= 8; ++x) {
      for (int y = 1; y <= 8; ++y) {
        for (int i = 0; i < 5; ++i) {
          changes.push_back({at, static_cast<std::uint16_t>(x * t * 32)});
          changes.push_back({at + 8'000, static_cast<std::uint16_t>(y * t * 256)});
          at += 16'000;
        }
        changes.push_back({at, 0});
        at += 30'000;
      }
    }
  }
  return changes;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// The A-weighting as a power factor, 0 dB at 1 kHz.
double AWeight(double f) {
  const double f2 = f * f;
  const double r = 12194.0 * 12194.0 * f2 * f2 /
                   ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
                    (f2 + 12194.0 * 12194.0));
  return r * r * std::pow(10.0, 2.0 / 10);
}

// An in-place radix-2 transform; twiddles[k] is e^(-2 pi i k / n) for k
// below n / 2, made once for all the blocks.
void Fft(std::vector<std::complex<double>>& a, const std::vector<std::complex<double>>& twiddles) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::size_t stride = n / len;
    for (std::size_t i = 0; i < n; i += len) {
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k];
        const std::complex<double> v = a[i + k + len / 2] * twiddles[k * stride];
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

}  // namespace

// Hann-windowed stretches, half overlapping. The window, the twiddles and the
// weights are the same for every stretch, so they are made once.
double AWeightedDb(const std::vector<std::int16_t>& samples, int rate) {
  constexpr std::size_t kSize = 8192;
  std::vector<double> window(kSize);
  double windowPower = 0;
  for (std::size_t i = 0; i < kSize; ++i) {
    window[i] = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / kSize);
    windowPower += window[i] * window[i];
  }
  std::vector<std::complex<double>> twiddles(kSize / 2);
  for (std::size_t k = 0; k < kSize / 2; ++k) {
    twiddles[k] = std::polar(1.0, -2 * kPi * static_cast<double>(k) / kSize);
  }
  std::vector<double> weights(kSize / 2);
  for (std::size_t k = 1; k < kSize / 2; ++k) {
    weights[k] = 2 * AWeight(static_cast<double>(k) * rate / kSize);
  }
  double power = 0;
  std::vector<std::complex<double>> block(kSize);
  for (std::size_t from = 0; from + kSize <= samples.size(); from += kSize / 2) {
    for (std::size_t i = 0; i < kSize; ++i) block[i] = window[i] * samples[from + i] / 32768.0;
    Fft(block, twiddles);
    for (std::size_t k = 1; k < kSize / 2; ++k) power += std::norm(block[k]) * weights[k];
  }
  const double blocks = std::floor((samples.size() - kSize) / (kSize / 2.0)) + 1;
  return 10 * std::log10(power / (blocks * windowPower * kSize));
}
