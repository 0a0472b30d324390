#include "host/sdl/sdl_window.h"

#include <SDL.h>

#include <cstring>

#include "host/letterbox.h"
#include "host/scaler.h"
#include "host/sdl/x11_window.h"
#include "host/sharp_scale.h"
#include "pc/render.h"

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
// The screen widened by a whole factor, scaled smoothly from there when the
// picture is not a whole multiple (kSharp through the renderer).
SDL_Texture* widened = nullptr;
int widenedFactor = 0;
Scaling scaling = Scaling::kSharp;
SDL_Cursor* arrow = nullptr;
SdlPresenter presenter = SdlPresenter::kRenderer;
// The frame last shown, for showing again; and the surface size the black
// border was painted for (0: paint it and the whole picture at the next frame).
const std::uint32_t* shownRgb = nullptr;
int paintedWidth = 0;
int paintedHeight = 0;
const unsigned char* iconRgba = nullptr;
int iconSize = 0;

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
  while (factor > 1 && (kScreenWidth * factor > usable.w || kScreenHeight * factor > usable.h)) {
    --factor;
  }
  return factor;
}

// The bounds of every display together, for telling a window of absurd size.
void DesktopSize(int& width, int& height) {
  width = 0;
  height = 0;
  SDL_Rect all = {0, 0, 0, 0};
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    if (all.w == 0) {
      all = bounds;
    } else {
      SDL_UnionRect(&all, &bounds, &all);
    }
  }
  width = all.w;
  height = all.h;
}

// False while the window is far larger than the desktop, or than any display
// there is: then nothing is drawn, and no pixels of that size are asked for.
bool PictureFits() {
  int width = 0;
  int height = 0;
  int desktopWidth = 0;
  int desktopHeight = 0;
  SDL_GetWindowSize(window, &width, &height);
  DesktopSize(desktopWidth, desktopHeight);
  return PictureFitsWindow(width, height, desktopWidth, desktopHeight) &&
         PictureWithinBound(width, height);
}

// Whole factors only, centred, black around: every screen pixel stays a
// square block. Worked out from the drawing area every time, so that full
// screen and any window size, asked for or not, come out right.
void Draw() {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return;
  const Letterbox box = PlacePicture(width, height, scaling);
  const SDL_Rect picture = {box.left, box.top, box.width, box.height};
  SDL_Texture* source = texture;
  const bool smooth = box.width != kScreenWidth * box.factor;
  // The screen's texture is always widened by nearest neighbour; only a
  // factor of one goes smoothly to the picture's size straight from it.
  SDL_SetTextureScaleMode(texture,
                          smooth && box.factor == 1 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  if (smooth && box.factor > 1) {
    // Widened by the whole factor, then smoothly to the picture's size.
    if (widened == nullptr || widenedFactor != box.factor) {
      if (widened != nullptr) SDL_DestroyTexture(widened);
      widened = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                  kScreenWidth * box.factor, kScreenHeight * box.factor);
      widenedFactor = box.factor;
      if (widened != nullptr) SDL_SetTextureScaleMode(widened, SDL_ScaleModeLinear);
    }
    if (widened != nullptr && SDL_SetRenderTarget(renderer, widened) == 0) {
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_SetRenderTarget(renderer, nullptr);
      source = widened;
    }
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, source, nullptr, &picture);
  SDL_RenderPresent(renderer);
}

// The window surface holds 0x00RRGGBB pixels, as the frame does, wherever
// the display's format is one of these.
bool SurfaceFitsFrame() {
  const Uint32 format = SDL_GetWindowPixelFormat(window);
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

bool CreateRenderer() {
  // No vsync: showing a frame must never hold up a delay.
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) return false;
  // No logical size: SDL would scale the picture its own way and rewrite
  // the mouse's coordinates to match; Draw places the picture instead.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                              kScreenWidth, kScreenHeight);
  if (texture == nullptr) return false;
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return true;
}

void SetIcon() {
  if (iconRgba == nullptr) return;
  // SDL copies the pixels into the window's property; the surface only lends them.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(iconRgba), iconSize, iconSize,
                                         32, iconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// The first frames of a renderer cost far more than later ones (shaders,
// buffers): pay for them now, with a black texture, rather than in the middle
// of the first tune.
void WarmUpRenderer() {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
  std::memset(pixels, 0, static_cast<std::size_t>(pitch) * kScreenHeight);
  SDL_UnlockTexture(texture);
  for (int i = 0; i < 3; ++i) {
    if (PictureFits()) Draw();
  }
}

void ShowOnSurface(const std::uint32_t* rgb, const ScreenRect* rects, int count) {
  if (!PictureFits()) {
    paintedWidth = 0;  // all of it, once the window is back to a sane size
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  const Letterbox box = PlacePicture(surface->w, surface->h, scaling);
  const bool whole = rects == nullptr || surface->w != paintedWidth || surface->h != paintedHeight;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const PixelSurface pixels = {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                               surface->pitch / 4};
  SDL_Rect changed[kFrameRectSlots];
  int changes = 0;
  if (whole) {
    FillLetterboxBorder(box, pixels);
    ScalePictureRect(rgb, {0, 0, kScreenWidth, kScreenHeight}, box, pixels);
    paintedWidth = surface->w;
    paintedHeight = surface->h;
  } else {
    for (int i = 0; i < count && changes < kFrameRectSlots; ++i) {
      ScalePictureRect(rgb, rects[i], box, pixels);
      const ScreenRect out = OutputRectOf(box, rects[i], surface->w, surface->h);
      if (IsEmptyRect(out)) continue;
      changed[changes++] = {out.x0, out.y0, out.x1 - out.x0, out.y1 - out.y0};
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(window);
  } else if (changes > 0) {
    SDL_UpdateWindowSurfaceRects(window, changed, changes);
  }
}

}  // namespace

bool CreateSdlWindow(int scale, bool fullscreen, SdlPresenter asked, Scaling asScaled) {
  const int factor = StartFactor(scale);
  scaling = asScaled;
  // The window's own surface straight from the display, never one that SDL
  // would emulate with a renderer of its own.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Hidden until it is ready: making a renderer may replace the window with
  // another of a different kind.
  window = SDL_CreateWindow(
      "Durix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * factor,
      kScreenHeight * factor,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (window == nullptr) return false;
  SetIcon();
  presenter = asked;
  if (presenter == SdlPresenter::kAuto) {
    presenter = SurfaceFitsFrame() ? SdlPresenter::kSurface : SdlPresenter::kRenderer;
  }
  if (presenter == SdlPresenter::kRenderer && !CreateRenderer()) {
    DestroySdlWindow();
    return false;
  }
  paintedWidth = 0;
  paintedHeight = 0;
  // The desktop's ordinary arrow, for clicking on the cells.
  arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  if (arrow != nullptr) SDL_SetCursor(arrow);
  SDL_ShowCursor(SDL_ENABLE);
  SDL_ShowWindow(window);
  WatchX11Window(window);
  CheckSizeSoon();  // a window that starts full screen is a request too
  if (presenter == SdlPresenter::kRenderer) WarmUpRenderer();
  return true;
}

void SetSdlWindowIcon(const unsigned char* rgba, std::size_t bytes, int size) {
  const bool whole =
      rgba != nullptr && size > 0 && bytes == static_cast<std::size_t>(size) * size * 4;
  iconRgba = whole ? rgba : nullptr;
  iconSize = whole ? size : 0;
}

SdlPresenter SdlWindowPresenter() {
  return presenter;
}

void ShowSdlFrame(const std::uint32_t* rgb, const ScreenRect* rects, int count) {
  if (window == nullptr) return;
  shownRgb = rgb;
  if (presenter == SdlPresenter::kSurface) {
    ShowOnSurface(rgb, rects, count);
    return;
  }
  if (texture == nullptr) return;
  constexpr int kPitch = kScreenWidth * static_cast<int>(sizeof(std::uint32_t));
  if (rects == nullptr) {
    SDL_UpdateTexture(texture, nullptr, rgb, kPitch);
  } else {
    for (int i = 0; i < count; ++i) {
      const ScreenRect r = ClipToScreen(rects[i]);
      if (IsEmptyRect(r)) continue;
      const SDL_Rect area = {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
      SDL_UpdateTexture(texture, &area, rgb + r.y0 * kScreenWidth + r.x0, kPitch);
    }
  }
  if (PictureFits()) Draw();
}

void ReshowSdlFrame() {
  if (presenter == SdlPresenter::kSurface) {
    if (shownRgb != nullptr) ShowOnSurface(shownRgb, nullptr, 0);
  } else if (texture != nullptr && PictureFits()) {
    Draw();
  }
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
  // No picture, nothing to click on.
  if (window == nullptr || !PictureFits()) return false;
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(window, &windowWidth, &windowHeight);
  int outputWidth = windowWidth;
  int outputHeight = windowHeight;
  if (presenter == SdlPresenter::kRenderer) {
    if (renderer == nullptr ||
        SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0)
      return false;
    WindowPointToOutput(windowWidth, windowHeight, outputWidth, outputHeight, windowX, windowY);
  }
  return ScreenPixelAt(PlacePicture(outputWidth, outputHeight, scaling), windowX, windowY, screenX,
                       screenY);
}

void DestroySdlWindow() {
  if (arrow != nullptr) SDL_FreeCursor(arrow);
  arrow = nullptr;
  if (widened != nullptr) SDL_DestroyTexture(widened);
  widened = nullptr;
  widenedFactor = 0;
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
}
