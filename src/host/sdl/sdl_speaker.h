// The PC speaker on SDL audio. Without an audio device the game plays silently.
#pragma once

#include <cstdint>

#include "host/speaker_cone.h"

// The player's loudness: 50 is the game's usual level, 100 twice that.
constexpr int kDefaultVolumePercent = 50;

// Opens the audio device once the video is up; failure leaves the speaker silent.
void OpenSdlSpeaker();
// Loudness in percent (0..100) and muting; either may change at any time.
void SetSdlSpeakerVolume(int percent);
void SetSdlSpeakerMuted(bool muted);
void ToggleSdlSpeakerMute();
// How the speaker sounds (the old PC's voice unless told); at any time.
void SetSdlSpeakerVoice(SpeakerVoice voice);
// The speaker sounds hz (0: silent) from atUs on, in the host's clock.
void SdlSpeakerTone(std::uint16_t hz, std::int64_t atUs);
// Silent since long before nowUs (the host's real clock): the audio thread is
// held, so that a player who only thinks costs nothing; the next tone lets it
// go on. The sound tests' recorder (SDL's disk driver) is never held: its
// file is their timeline.
void RestSdlSpeakerIfSilent(std::int64_t nowUs);
// Hands over tone changes held back while the audio thread lagged.
void FlushSdlSpeaker();
void CloseSdlSpeaker();
