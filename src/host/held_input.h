// Keys and clicks a host has taken from its platform, each with the real time
// it came at, held until the game's timeline reaches that time. A game shown
// behind real time (asleep through a quiet stretch, then running the looks
// that fell due meanwhile) still gives each input the look it would have had
// on time: the first one at or after the moment it came.
#pragma once

#include <cstdint>

#include "pc/input_clock.h"

// Into the keyboard queue or the mouse: false when not kept (a full queue, a
// click the game does not listen for).
bool OfferInput(InputKind kind, std::uint8_t code, int x, int y);

class HeldInput {
 public:
  // More than a player types within a delay. A burst beyond it (a script's
  // keys all at once) sends what is held to the game at once, where the
  // keyboard keeps or drops each as it always did, so that nothing offered
  // goes unseen by the game or its record.
  static constexpr int kCapacity = 64;

  void Hold(std::int64_t realUs, InputKind kind, std::uint8_t code, int x = 0, int y = 0);
  bool Empty() const { return count == 0; }
  // The time the oldest held input came at; Empty() must be false.
  std::int64_t NextRealUs() const { return items[first].realUs; }
  // Offers, oldest first, every input that came at realUs or before.
  void ReleaseUpTo(std::int64_t realUs);
  void Clear() { count = 0; }

 private:
  struct Item {
    std::int64_t realUs;
    InputKind kind;
    std::uint8_t code;
    std::int16_t x;
    std::int16_t y;
  };
  Item items[kCapacity]{};
  int first = 0;
  int count = 0;
};
