#include "host/held_input.h"

#include "pc/keyboard.h"
#include "pc/mouse.h"

bool OfferInput(InputKind kind, std::uint8_t code, int x, int y) {
  switch (kind) {
    case InputKind::kChar:
      return PushCharKey(code);
    case InputKind::kScan:
      return PushScanKey(code);
    case InputKind::kClick:
    case InputKind::kTap:
      return PushClick(x, y, kind == InputKind::kTap);
  }
  return false;
}

void HeldInput::Hold(std::int64_t realUs, InputKind kind, std::uint8_t code, int x, int y) {
  if (count == kCapacity) ReleaseUpTo(items[(first + count - 1) % kCapacity].realUs);
  // A platform's clock may step back a little between threads; the order the
  // input came in is what counts.
  if (count > 0) {
    const std::int64_t last = items[(first + count - 1) % kCapacity].realUs;
    if (realUs < last) realUs = last;
  }
  items[(first + count) % kCapacity] = {realUs, kind, code, static_cast<std::int16_t>(x),
                                        static_cast<std::int16_t>(y)};
  ++count;
}

void HeldInput::ReleaseUpTo(std::int64_t realUs) {
  while (count > 0 && items[first].realUs <= realUs) {
    const Item item = items[first];
    first = (first + 1) % kCapacity;
    --count;
    OfferInput(item.kind, item.code, item.x, item.y);
  }
}
