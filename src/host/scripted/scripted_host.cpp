#include "host/scripted/scripted_host.h"

#include "pc/keyboard.h"
#include "pc/mouse.h"

void ScriptedHost::Add(std::int64_t atMs, InputKind kind, std::uint8_t code, int x, int y) {
  script.Add({{atMs, 0}, kind, code, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
}

void ScriptedHost::AddChar(std::int64_t atMs, std::uint8_t character) {
  Add(atMs, InputKind::kChar, character, 0, 0);
}

void ScriptedHost::AddScan(std::int64_t atMs, std::uint8_t scanCode) {
  Add(atMs, InputKind::kScan, scanCode, 0, 0);
}

void ScriptedHost::AddClick(std::int64_t atMs, int x, int y) {
  Add(atMs, InputKind::kClick, 0, x, y);
}

void ScriptedHost::AddTap(std::int64_t atMs, int x, int y) {
  Add(atMs, InputKind::kTap, 0, x, y);
}

void ScriptedHost::AddText(std::int64_t atMs, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) AddChar(atMs++, static_cast<std::uint8_t>(*p));
}

bool ScriptedHost::Release(InputMoment upTo) {
  TakenInput input;
  bool kept = false;
  bool any = false;
  while (script.ReleaseNext(upTo, input, kept)) {
    any = true;
    // Input has come: the player has not left, however long ago a poll last found nothing.
    idleSinceUs = -1;
    if (input.kind == InputKind::kClick || input.kind == InputKind::kTap) {
      clicksKept += kept;
      OnClick(input.x, input.y, kept);
    }
  }
  return any;
}

void ScriptedHost::WaitUntil(std::int64_t timeUs) {
  if (timeUs > nowUs) {
    delayedUs += timeUs - nowUs;
    nowUs = timeUs;
  }
  Release(DueMoment());
}

void ScriptedHost::PumpEvents() {
  Release(DueMoment());
  if (KeyQueued() || ClickQueued() || !script.Done()) {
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
  // What is due now, or else what comes next: one call delivers one moment's
  // input, as a real host delivers what came together.
  if (Release(DueMoment())) return;
  if (script.Done()) throw ScriptEnded{};
  // Nothing comes meanwhile: time runs on to the next input.
  const InputMoment next = script.NextMoment();
  if (next.ms * 1000 > nowUs) nowUs = next.ms * 1000;
  Release(next);
}

void ScriptedHost::SetTone(std::uint16_t hz, std::int64_t atUs) {
  tones.push_back({atUs, hz});
}

void ScriptedHost::CellWords(int column, int row, const char* text, bool cursor) {
  cellWords[(column - 1) * 8 + (row - 1)] = text;
  if (cursor) {
    cursorColumn = column;
    cursorRow = row;
  }
}

void ScriptedHost::OnDraw(const DrawOp& op) {
  if (!logDrawing) return;
  draws.push_back({op, op.text != nullptr ? std::string(op.text) : std::string()});
}
