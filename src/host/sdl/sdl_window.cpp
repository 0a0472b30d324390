#include "host/sdl/sdl_window.h"

#include <SDL.h>

#include "host/letterbox.h"
#include "host/sdl/x11_window.h"
#include "pc/render.h"

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
SDL_Cursor* arrow = nullptr;

// SDL takes a request for full screen (or back) as done at once and says so
// in the window's size; without a window manager nobody carries it out, and
// the picture would be placed for a size the window does not have. A while
// after each request the real size is compared with SDL's.
constexpr Uint32 kSizeCheckDelayMs = 500;
bool sizeCheckPending = false;
Uint32 sizeCheckAtMs = 0;

void CheckSizeSoon() {
  sizeCheckPending = true;
  sizeCheckAtMs = SDL_GetTicks() + kSizeCheckDelayMs;
}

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

// Whole factors only, centred, black around: every screen pixel stays a
// square block. Worked out from the drawing area every time, so that full
// screen and any window size, asked for or not, come out right.
void Draw() {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return;
  const Letterbox box = FitLetterbox(width, height);
  const SDL_Rect picture = {box.left, box.top, box.width, box.height};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, &picture);
  SDL_RenderPresent(renderer);
}

}  // namespace

bool CreateSdlWindow(int scale, bool fullscreen) {
  const int factor = StartFactor(scale);
  // Hidden until the renderer is ready: making one may replace the window
  // with another of a different kind.
  window = SDL_CreateWindow(
      "Durix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kFrameWidth * factor,
      kFrameHeight * factor,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (window == nullptr) return false;
  // No vsync: showing a frame must never hold up a delay.
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer != nullptr) {
    // No logical size: SDL would scale the picture its own way and rewrite
    // the mouse's coordinates to match; Draw places the picture instead.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                kFrameWidth, kFrameHeight);
  }
  if (texture == nullptr) {
    DestroySdlWindow();
    return false;
  }
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  // The desktop's ordinary arrow, for clicking on the cells.
  arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  if (arrow != nullptr) SDL_SetCursor(arrow);
  SDL_ShowCursor(SDL_ENABLE);
  SDL_ShowWindow(window);
  WatchX11Window(window);
  CheckSizeSoon();  // a window that starts full screen is a request too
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

void KeepSdlWindowSizeTrue() {
  if (!sizeCheckPending || !SDL_TICKS_PASSED(SDL_GetTicks(), sizeCheckAtMs)) return;
  sizeCheckPending = false;
  int realWidth = 0;
  int realHeight = 0;
  if (!RealX11WindowSize(window, realWidth, realHeight)) return;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (width == realWidth && height == realHeight) return;
  // Not as asked: the window stays as it is, and SDL is told its true size
  // (which also brings a size event, and with it a frame drawn to fit).
  SDL_SetWindowFullscreen(window, 0);
  SDL_SetWindowSize(window, realWidth, realHeight);
}

bool SdlWindowGone() {
  return X11WindowGone();
}

void ToggleSdlFullscreen() {
  if (window == nullptr) return;
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  CheckSizeSoon();
}

bool SdlWindowPointToScreen(int windowX, int windowY, int& screenX, int& screenY) {
  if (texture == nullptr) return false;
  int outputWidth = 0;
  int outputHeight = 0;
  if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0) return false;
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(window, &windowWidth, &windowHeight);
  WindowPointToOutput(windowWidth, windowHeight, outputWidth, outputHeight, windowX, windowY);
  return ScreenPixelAt(FitLetterbox(outputWidth, outputHeight), windowX, windowY, screenX, screenY);
}

void DestroySdlWindow() {
  if (arrow != nullptr) SDL_FreeCursor(arrow);
  arrow = nullptr;
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
}
