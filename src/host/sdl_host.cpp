#include "host/sdl_host.h"

#include <SDL.h>

// Placeholder until the real window lands.
namespace {
class PlaceholderHost : public Host {
 public:
  bool OpenWindow() override { return false; }
  std::int64_t NowUs() override { return static_cast<std::int64_t>(SDL_GetTicks64()) * 1000; }
  void WaitUntil(std::int64_t) override {}
  void PumpEvents() override {}
  void WaitForKey() override {}
  void SetTone(std::uint16_t, std::int64_t) override {}
};
PlaceholderHost host;
}  // namespace

Host& SdlHostInstance() { return host; }
void ShutdownSdlHost() {}
