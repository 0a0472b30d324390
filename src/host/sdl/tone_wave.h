// The speaker's sound: the old PC's timer and cone (host/speaker_cone.h), or
// a clean square wave at the very hz asked. The game thread posts tone changes stamped in its
// own time; the audio thread turns them into samples, each change at its own
// sample a fixed latency later, so an 8 ms tone lasts exactly 8 ms however the
// audio buffers fall. Between the two threads lies a ring of fixed size: no
// locks and no allocation on the audio thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/speaker_cone.h"

class ToneWave {
 public:
  // How far the sound runs behind the game's time: room for the game to fall
  // a little behind its deadlines and for the device's buffers.
  static constexpr std::int64_t kLatencyUs = 50'000;
  // The game's usual, modest loudness, and the loudest it may be made: a
  // square wave at full scale is harsh, on headphones above all.
  static constexpr std::int16_t kUsualAmplitude = 4000;
  static constexpr std::int16_t kLoudestAmplitude = 8000;
  static constexpr std::uint32_t kRingSize = 4096;

  // Before the audio thread runs.
  void Start(int sampleRate);

  // Any thread: the last samples rendered were silence with nothing pending
  // (the cone's tail died away too), so that holding the audio thread cuts
  // nothing.
  bool Silent() const { return silent.load(std::memory_order_acquire); }
  // While the audio thread is held (silent, between callbacks): the next
  // samples are tied to the clock afresh, as at the start, the time it was
  // held not counted.
  void Reanchor();
  // Game thread: the speaker sounds the tone the game asks as hz (0: silent)
  // from atUs on.
  void Post(std::int64_t atUs, std::uint16_t hz);
  // Game thread: hands over a change that found the ring full.
  void Flush();
  // Any thread: the height of the wave from the next samples on (0: mute).
  void SetAmplitude(std::int16_t amplitude) { level.store(amplitude, std::memory_order_relaxed); }
  // Any thread: how the speaker sounds from the next samples on; a tone under
  // way goes on in the new voice.
  void SetVoice(SpeakerVoice voice) { wanted.store(voice, std::memory_order_relaxed); }

  // Audio thread: the next count samples; nowUs is the time (in the game's
  // clock) at which the device asks for them.
  void Render(std::int16_t* out, int count, std::int64_t nowUs);

  // Audio thread, for the sound tests: told of each change that came after
  // its sample had passed (the game fell more than the latency behind), with
  // its number among the changes posted and how many samples late it sounds.
  using LateNote = void (*)(std::uint32_t index, std::uint16_t hz, std::int64_t lateSamples);
  void NoteLateChanges(LateNote note) { lateNote = note; }

 private:
  struct Change {
    std::int64_t atUs;
    std::uint16_t hz;
  };

  bool TryPost(const Change& change);
  std::int64_t SampleOf(std::int64_t atUs) const;
  void Apply(std::uint16_t hz);
  void ApplyTimer(std::uint16_t hz);
  std::int16_t NextSample(std::int16_t amplitude);
  std::int16_t NextConeSample(std::int16_t amplitude);
  void TrackDrift(std::int64_t nowUs);

  // Shared between the threads.
  Change ring[kRingSize];
  std::atomic<std::uint32_t> written{0};
  std::atomic<std::uint32_t> taken{0};
  std::atomic<std::int16_t> level{kUsualAmplitude};
  std::atomic<SpeakerVoice> wanted{kDefaultVoice};
  std::atomic<bool> silent{true};

  // Game thread only: the latest change when the ring was full. Intermediate
  // changes are lost, but the speaker still ends in the state the game set.
  Change waiting{};
  bool hasWaiting = false;

  // Audio thread only.
  LateNote lateNote = nullptr;
  int rate = 48000;
  bool anchored = false;
  std::int64_t anchorUs = 0;      // game time of sample 0
  std::int64_t position = 0;      // samples rendered so far
  std::int64_t correction = 0;    // samples, for the drift between the two clocks
  std::int64_t smoothedLead = 0;  // 1/16 samples
  std::int64_t baselineLead = 0;
  std::int64_t callbacks = 0;
  double phase = 0;      // of the square wave, 0..1
  double increment = 0;  // per sample; 0 when silent
  SpeakerVoice voice = kDefaultVoice;
  std::uint16_t asked = 0;  // the tone sounding, as the game asked it
  SpeakerCone cone;
};
