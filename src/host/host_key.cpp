#include "host/host_key.h"

#include "pc/keyboard.h"

bool QueueTranslatedKey(const TranslatedKey& key) {
  if (key.action == KeyAction::kCharacter) return PushCharKey(key.code);
  if (key.action == KeyAction::kScanCode) return PushScanKey(key.code);
  return false;
}
