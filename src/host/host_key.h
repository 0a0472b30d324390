// A key press as a host has translated it, in one shape for every host: a key
// for the game's keyboard queue, or one of the host's own keys that the game
// never sees.
#pragma once

#include <cstdint>

enum class KeyAction : std::uint8_t {
  kNone,        // nothing for anyone here (a key whose character comes as text,
                // or one the platform keeps: a browser's shortcuts)
  kCharacter,   // a key with a character: code
  kScanCode,    // an extended key by its scan code: code
  kFullscreen,  // full screen and back (F11, Alt+Enter)
  kMute,        // the speaker off and on (the window's F12)
};

struct TranslatedKey {
  KeyAction action;
  std::uint8_t code;
  bool operator==(const TranslatedKey&) const = default;
};

// Puts a key for the game into the keyboard queue. False for the host's own
// keys and for nothing, which the caller handles, and when the queue is full.
bool QueueTranslatedKey(const TranslatedKey& key);
