#include "host/sdl/tone_wave.h"

#include <cmath>

#include "pc/speaker.h"

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
// Callbacks before the lead of the device over the clock is taken as normal.
constexpr std::int64_t kWarmUpCallbacks = 32;
// How far the clocks may drift apart (in ms) before the mapping is corrected.
constexpr std::int64_t kDriftLimitMs = 5;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The band-limited step's correction near an edge of the square wave, so high
// tones do not fold back into lower, wrong ones.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

void ToneWave::Start(int sampleRate) {
  rate = sampleRate;
  anchored = false;
  position = 0;
  correction = 0;
  callbacks = 0;
  increment = 0;
  asked = 0;
  voice = wanted.load(std::memory_order_relaxed);
  cone.Start(sampleRate);
}

void ToneWave::Reanchor() {
  anchored = false;
  position = 0;
  correction = 0;
  callbacks = 0;
}

bool ToneWave::TryPost(const Change& change) {
  const std::uint32_t w = written.load(std::memory_order_relaxed);
  if (w - taken.load(std::memory_order_acquire) >= kRingSize) return false;
  ring[w % kRingSize] = change;
  written.store(w + 1, std::memory_order_release);
  return true;
}

void ToneWave::Flush() {
  if (hasWaiting && TryPost(waiting)) hasWaiting = false;
}

void ToneWave::Post(std::int64_t atUs, std::uint16_t hz) {
  silent.store(false, std::memory_order_release);
  Flush();
  if (!hasWaiting && TryPost({atUs, hz})) return;
  waiting = {atUs, hz};
  hasWaiting = true;
}

std::int64_t ToneWave::SampleOf(std::int64_t atUs) const {
  return FloorDiv((atUs - anchorUs + kLatencyUs) * rate, kMicrosPerSecond) + correction;
}

void ToneWave::Apply(std::uint16_t hz) {
  asked = hz;
  if (voice == SpeakerVoice::kPc) {
    ApplyTimer(hz);
    return;
  }
  const double step = static_cast<double>(hz) / rate;
  // Above half the sample rate a tone cannot be rendered; the PC's speaker
  // was inaudible up there anyway.
  if (hz == 0 || step >= 0.5) {
    increment = 0;
    return;
  }
  if (increment == 0) phase = 0.25;  // start on a flat part of the wave
  increment = step;
}

// The timer sounds its own pitch, even above half the sample rate: the cone
// then moves to the middle of its two positions and stays there while it
// sounds, and the switching on and off is heard as clicks.
void ToneWave::ApplyTimer(std::uint16_t hz) {
  const double step = TimerHz(hz) / rate;
  if (step == 0) {
    increment = 0;
    return;
  }
  if (increment == 0) phase = 0;  // switched on: the timer's output goes high
  increment = step;
}

// The speaker's position: 0 when off, the timer's output (0 or 1) when on,
// its edges band-limited; through the cone.
std::int16_t ToneWave::NextConeSample(std::int16_t amplitude) {
  double place = 0;
  if (increment >= 0.5) {
    place = 0.5;
  } else if (increment > 0) {
    const bool high = phase < 0.5;
    const double falling = high ? phase + 0.5 : phase - 0.5;
    const double wave =
        (high ? 1.0 : -1.0) + PolyBlep(phase, increment) - PolyBlep(falling, increment);
    place = (wave + 1) / 2;
  } else if (cone.Still()) {
    cone.Rest();
    return 0;
  }
  phase += increment;
  phase -= std::floor(phase);
  const double value = cone.Step(place) * kConeGain * amplitude;
  return static_cast<std::int16_t>(std::fmax(-32767.0, std::fmin(32767.0, value)));
}

std::int16_t ToneWave::NextSample(std::int16_t amplitude) {
  if (voice == SpeakerVoice::kPc) return NextConeSample(amplitude);
  if (increment == 0) return 0;
  // The falling edge's position follows from the same comparison as the
  // level: phase + 0.5 may round up to 1.0 just below the edge, which would
  // put the edge's correction on the wrong side and double the sample.
  const bool high = phase < 0.5;
  double value = high ? 1.0 : -1.0;
  const double falling = high ? phase + 0.5 : phase - 0.5;
  value += PolyBlep(phase, increment) - PolyBlep(falling, increment);
  phase += increment;
  if (phase >= 1.0) phase -= 1.0;
  return static_cast<std::int16_t>(value * amplitude);
}

void ToneWave::TrackDrift(std::int64_t nowUs) {
  // The lead of the rendered samples over the clock stays the same while the
  // two clocks agree; when it wanders, the device's clock runs faster or
  // slower than the game's.
  const std::int64_t lead = position - FloorDiv((nowUs - anchorUs) * rate, kMicrosPerSecond);
  smoothedLead = callbacks == 0 ? lead * 16 : smoothedLead + (lead * 16 - smoothedLead) / 32;
  ++callbacks;
  if (callbacks == kWarmUpCallbacks) baselineLead = smoothedLead;
  if (callbacks <= kWarmUpCallbacks) return;
  // Only while silent with nothing pending, so no tone is shifted in its middle.
  const bool idle = increment == 0 && taken.load(std::memory_order_relaxed) ==
                                          written.load(std::memory_order_acquire);
  if (!idle) return;
  const std::int64_t drift = (smoothedLead - baselineLead) / 16;
  const std::int64_t limit = kDriftLimitMs * rate / 1000;
  if (drift - correction > limit || correction - drift > limit) correction = drift;
}

void ToneWave::Render(std::int16_t* out, int count, std::int64_t nowUs) {
  if (!anchored) {
    anchorUs = nowUs;
    anchored = true;
  }
  TrackDrift(nowUs);
  const SpeakerVoice v = wanted.load(std::memory_order_relaxed);
  if (v != voice) {
    voice = v;
    cone.Rest();
    increment = 0;
    Apply(asked);
  }
  const std::int16_t amplitude = level.load(std::memory_order_relaxed);
  int i = 0;
  while (i < count) {
    int end = count;
    for (;;) {
      const std::uint32_t t = taken.load(std::memory_order_relaxed);
      if (t == written.load(std::memory_order_acquire)) break;
      const Change& change = ring[t % kRingSize];
      const std::int64_t at = SampleOf(change.atUs);
      if (at > position + i) {
        if (at < position + count) end = static_cast<int>(at - position);
        break;
      }
      // Due now, or late (the game fell behind more than the latency): at once.
      if (at < position + i && lateNote != nullptr) lateNote(t, change.hz, position + i - at);
      Apply(change.hz);
      taken.store(t + 1, std::memory_order_release);
    }
    for (; i < end; ++i) out[i] = NextSample(amplitude);
  }
  position += count;
  silent.store(
      increment == 0 &&
          taken.load(std::memory_order_relaxed) == written.load(std::memory_order_acquire) &&
          (voice != SpeakerVoice::kPc || cone.Still()),
      std::memory_order_release);
}
