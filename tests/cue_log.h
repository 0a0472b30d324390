// Test helper: reads the speaker log back as the cues that made it.
#pragma once

#include <string>
#include <vector>

#include "host/scripted/scripted_host.h"

// Splits the log at every "off" and names each piece: "sweep" (240..480 Hz in
// steps of 8, 1 ms apart), "click" (100 Hz for 1 ms), "tune" (a disc's five
// pairs of tones); anything else as "other".
inline std::vector<std::string> CuesFromTones(const std::vector<ToneChange>& tones) {
  std::vector<std::string> cues;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    if (tones[i].hz != 0) continue;
    const std::size_t n = i - begin;
    bool sweep = n == 31;
    for (std::size_t k = 0; sweep && k < n; ++k) {
      sweep = tones[begin + k].hz == 240 + 8 * k &&
              tones[begin + k + 1].atUs - tones[begin + k].atUs == 1000;
    }
    const bool click =
        n == 1 && tones[begin].hz == 100 && tones[i].atUs - tones[begin].atUs == 1000;
    cues.push_back(sweep ? "sweep" : click ? "click" : n == 10 ? "tune" : "other");
    begin = i + 1;
  }
  if (begin != tones.size()) cues.push_back("unfinished");
  return cues;
}
