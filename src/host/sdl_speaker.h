// The PC speaker on SDL audio. Without an audio device the game plays silently.
#pragma once

#include <cstdint>

// Opens the audio device once the video is up; failure leaves the speaker silent.
void OpenSdlSpeaker();
// The speaker sounds hz (0: silent) from atUs on, in the host's clock.
void SdlSpeakerTone(std::uint16_t hz, std::int64_t atUs);
// Hands over tone changes held back while the audio thread lagged.
void FlushSdlSpeaker();
void CloseSdlSpeaker();
