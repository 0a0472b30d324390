// A host that is another host, and tells once when the window is first up:
// a record (--record) empties its file only then, so that a run without a
// window leaves an old record as it was.
#pragma once

#include "pc/host.h"

class OpenedWindowHost : public Host {
 public:
  OpenedWindowHost(Host& host, void (*opened)()) : host_(host), opened_(opened) {}

  bool OpenWindow() override {
    if (!host_.OpenWindow()) return false;
    if (opened_ != nullptr) {
      void (*const once)() = opened_;
      opened_ = nullptr;
      once();
    }
    return true;
  }
  std::int64_t NowUs() override { return host_.NowUs(); }
  void WaitUntil(std::int64_t timeUs) override { host_.WaitUntil(timeUs); }
  void PumpEvents() override { host_.PumpEvents(); }
  void WaitForInput() override { host_.WaitForInput(); }
  void SetTone(std::uint16_t hz, std::int64_t atUs) override { host_.SetTone(hz, atUs); }
  void FileWritten(const char* path) override { host_.FileWritten(path); }
  void OnDraw(const DrawOp& op) override { host_.OnDraw(op); }

 private:
  Host& host_;
  void (*opened_)();
};
