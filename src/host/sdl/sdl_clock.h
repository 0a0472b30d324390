// The host's clock in microseconds, from SDL's performance counter. Safe to
// call from any thread (the audio thread reads it too).
#pragma once

#include <cstdint>

std::int64_t SdlNowUs();
