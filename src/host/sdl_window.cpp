#include "host/sdl_window.h"

#include <SDL.h>

#include "screen/render.h"

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;

// The factor asked for (twice the screen unless told otherwise) where the
// desktop has room, else the largest whole factor that fits, at least one.
int StartFactor(int asked) {
  int factor = asked > 0 ? asked : 2;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return asked > 0 ? asked : 1;
  while (factor > 1 && (kFrameWidth * factor > usable.w || kFrameHeight * factor > usable.h)) {
    --factor;
  }
  return factor;
}

void Draw() {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

}  // namespace

bool CreateSdlWindow(int scale, bool fullscreen) {
  const int factor = StartFactor(scale);
  // Hidden until the renderer is ready: making one may replace the window
  // with another of a different kind.
  window = SDL_CreateWindow("Durix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            kFrameWidth * factor, kFrameHeight * factor,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN |
                                (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (window == nullptr) return false;
  // No vsync: showing a frame must never hold up a delay.
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer != nullptr) {
    // Whole factors only, centred, black around: every screen pixel stays a square block.
    SDL_RenderSetLogicalSize(renderer, kFrameWidth, kFrameHeight);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                kFrameWidth, kFrameHeight);
  }
  if (texture == nullptr) {
    DestroySdlWindow();
    return false;
  }
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  SDL_ShowWindow(window);
  // The first frames cost far more than later ones (shaders, buffers): pay
  // for them now rather than in the middle of the game's first tune.
  static const std::uint32_t black[kFrameWidth * kFrameHeight] = {};
  for (int i = 0; i < 3; ++i) ShowSdlFrame(black);
  return true;
}

void ShowSdlFrame(const std::uint32_t* rgb) {
  if (texture == nullptr) return;
  SDL_UpdateTexture(texture, nullptr, rgb, kFrameWidth * static_cast<int>(sizeof(std::uint32_t)));
  Draw();
}

void ReshowSdlFrame() {
  if (texture != nullptr) Draw();
}

void ToggleSdlFullscreen() {
  if (window == nullptr) return;
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void DestroySdlWindow() {
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
}
