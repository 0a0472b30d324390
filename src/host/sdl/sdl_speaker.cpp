#include "host/sdl/sdl_speaker.h"

#include <SDL.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/sdl/sdl_clock.h"
#include "host/sdl/sdl_quiet.h"
#include "host/sdl/tone_wave.h"

namespace {

ToneWave wave;
SDL_AudioDeviceID device = 0;
int volumePercent = kDefaultVolumePercent;
static_assert(ToneWave::kLoudestAmplitude * kDefaultVolumePercent / 100 ==
              ToneWave::kUsualAmplitude);
bool muted = false;
int sampleRate = 0;
// Tone changes the game set before the device was open (never posted): the
// number of a posted change in the game's own count is its number in the
// ring plus these.
std::uint32_t unposted = 0;
// A speaker silent this long (the sound runs 50 ms behind, and the cone's tail
// dies away within some tenths of a second) may have its audio thread held
// once the wave says its last samples were silent: holding it cuts nothing.
constexpr std::int64_t kRestAfterUs = 300'000;
bool silent = true;
std::int64_t silentSinceUs = 0;
bool resting = false;
bool mayRest = false;
// With SDL's disk driver (the sound tests' recorder) a companion file beside
// its output lists the tone changes that reached the audio after their time,
// which the recording then holds cut short: the game's number of the change,
// its pitch and how late it sounded, in microseconds.
std::FILE* lateFile = nullptr;

void ApplyLoudness() {
  const int amplitude = muted ? 0 : ToneWave::kLoudestAmplitude * volumePercent / 100;
  wave.SetAmplitude(static_cast<std::int16_t>(amplitude));
}

void Callback(void* /*user*/, Uint8* stream, int bytes) {
  wave.Render(reinterpret_cast<std::int16_t*>(stream),
              bytes / static_cast<int>(sizeof(std::int16_t)), SdlNowUs());
}

// Audio thread. The disk driver's thread writes its own file anyway.
void NoteLate(std::uint32_t index, std::uint16_t hz, std::int64_t lateSamples) {
  std::fprintf(lateFile, "%" PRIu32 " %u %" PRId64 "\n", index + unposted, hz,
               lateSamples * 1'000'000 / sampleRate);
  std::fflush(lateFile);
}

void OpenLateFile() {
  const char* driver = SDL_GetCurrentAudioDriver();
  const char* recording = std::getenv("SDL_DISKAUDIOFILE");
  if (driver == nullptr || SDL_strcmp(driver, "disk") != 0 || recording == nullptr) return;
  lateFile = std::fopen((std::string(recording) + ".late").c_str(), "w");
  if (lateFile == nullptr) return;
  std::fprintf(lateFile, "# tone changes that reached the audio late: number, Hz, microseconds\n");
  std::fflush(lateFile);
  wave.NoteLateChanges(NoteLate);
}

}  // namespace

void OpenSdlSpeaker() {
  if (device != 0) return;
  // Audio libraries print their complaints (no sound card, no server) on
  // standard error; the game has nothing to say about a missing speaker.
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = Callback;
  SDL_AudioSpec have{};
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  wave.Start(have.freq);
  sampleRate = have.freq;
  OpenLateFile();
  const char* driver = SDL_GetCurrentAudioDriver();
  mayRest = driver == nullptr || SDL_strcmp(driver, "disk") != 0;
  SDL_PauseAudioDevice(device, 0);
}

void SetSdlSpeakerVolume(int percent) {
  volumePercent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
  ApplyLoudness();
}

void SetSdlSpeakerMuted(bool on) {
  muted = on;
  ApplyLoudness();
}

void ToggleSdlSpeakerMute() {
  SetSdlSpeakerMuted(!muted);
}

void SetSdlSpeakerVoice(SpeakerVoice voice) {
  wave.SetVoice(voice);
}

void RestSdlSpeakerIfSilent(std::int64_t nowUs) {
  if (device == 0 || resting || !mayRest || !silent || nowUs - silentSinceUs < kRestAfterUs ||
      !wave.Silent())
    return;
  // Held in SDL's lock, the audio thread waits without waking until let go.
  SDL_LockAudioDevice(device);
  resting = true;
}

void SdlSpeakerTone(std::uint16_t hz, std::int64_t atUs) {
  silent = hz == 0;
  if (silent) silentSinceUs = atUs;
  if (device != 0) {
    if (resting) {
      // The audio thread is held: its clock is set afresh before it runs.
      wave.Reanchor();
      resting = false;
      SDL_UnlockAudioDevice(device);
    }
    wave.Post(atUs, hz);
  } else {
    ++unposted;
  }
}

void FlushSdlSpeaker() {
  if (device != 0) wave.Flush();
}

void CloseSdlSpeaker() {
  if (device == 0) return;
  if (resting) SDL_UnlockAudioDevice(device);
  resting = false;
  SDL_CloseAudioDevice(device);
  device = 0;
  if (lateFile != nullptr) std::fclose(lateFile);
  lateFile = nullptr;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
