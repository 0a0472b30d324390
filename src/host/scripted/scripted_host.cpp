#include "host/scripted/scripted_host.h"

#include "pc/keyboard.h"
#include "pc/mouse.h"

void ScriptedHost::AddChar(std::int64_t atMs, std::uint8_t character) {
  script.push_back({atMs * 1000, Input::kChar, character, 0, 0});
}

void ScriptedHost::AddScan(std::int64_t atMs, std::uint8_t scanCode) {
  script.push_back({atMs * 1000, Input::kScan, scanCode, 0, 0});
}

void ScriptedHost::AddClick(std::int64_t atMs, int x, int y) {
  script.push_back(
      {atMs * 1000, Input::kClick, 0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
}

void ScriptedHost::AddTap(std::int64_t atMs, int x, int y) {
  script.push_back(
      {atMs * 1000, Input::kTap, 0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
}

void ScriptedHost::AddText(std::int64_t atMs, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) AddChar(atMs++, static_cast<std::uint8_t>(*p));
}

void ScriptedHost::Release() {
  while (nextKey < script.size() && script[nextKey].atUs <= nowUs) {
    // Input has come: the player has not left, however long ago a poll last found nothing.
    idleSinceUs = -1;
    const ScriptedKey& key = script[nextKey++];
    switch (key.input) {
      case Input::kChar:
        PushCharKey(key.code);
        break;
      case Input::kScan:
        PushScanKey(key.code);
        break;
      case Input::kClick:
      case Input::kTap: {
        const bool kept = PushClick(key.x, key.y, key.input == Input::kTap);
        clicksKept += kept;
        OnClick(key.x, key.y, kept);
        break;
      }
    }
  }
}

void ScriptedHost::WaitUntil(std::int64_t timeUs) {
  if (timeUs > nowUs) {
    delayedUs += timeUs - nowUs;
    nowUs = timeUs;
  }
  Release();
}

void ScriptedHost::PumpEvents() {
  Release();
  if (KeyQueued() || ClickQueued() || nextKey < script.size()) {
    idleSinceUs = -1;
    return;
  }
  if (idleSinceUs < 0) {
    idleSinceUs = nowUs;
  } else if (nowUs - idleSinceUs >= idleLimitUs) {
    throw ScriptEnded{};
  }
}

void ScriptedHost::WaitForInput() {
  Release();
  if (KeyQueued() || ClickQueued()) return;
  if (nextKey >= script.size()) throw ScriptEnded{};
  if (script[nextKey].atUs > nowUs) nowUs = script[nextKey].atUs;
  Release();
}

void ScriptedHost::SetTone(std::uint16_t hz, std::int64_t atUs) {
  tones.push_back({atUs, hz});
}

void ScriptedHost::OnDraw(const DrawOp& op) {
  if (!logDrawing) return;
  draws.push_back({op, op.text != nullptr ? std::string(op.text) : std::string()});
}
