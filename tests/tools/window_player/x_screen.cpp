#include "x_screen.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>

namespace {

// The window may vanish at any moment (the game ends); Xlib's default handler
// would end this program for it.
bool xFailed = false;
int NoteXError(Display*, XErrorEvent*) {
  xFailed = true;
  return 0;
}

}  // namespace

XScreen::~XScreen() {
  DropShared();
  if (display != nullptr) XCloseDisplay(display);
}

bool XScreen::Open(unsigned long id) {
  display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XSetErrorHandler(NoteXError);
  window = static_cast<Window>(id);
  XWindowAttributes attributes;
  xFailed = false;
  const Status ok = XGetWindowAttributes(display, window, &attributes);
  XSync(display, False);
  useShared = XShmQueryExtension(display) == True;
  return ok != 0 && !xFailed;
}

void XScreen::DropShared() {
  if (sharedImage == nullptr) return;
  XShmDetach(display, &shared);
  XSync(display, False);
  XDestroyImage(sharedImage);
  shmdt(shared.shmaddr);
  sharedImage = nullptr;
}

XImage* XScreen::Fetch(const XWindowAttributes& attributes, int left, int top, int width,
                       int height) {
  if (sharedImage != nullptr && (sharedImage->width != width || sharedImage->height != height))
    DropShared();
  if (useShared && sharedImage == nullptr && !MakeShared(attributes, width, height)) {
    // No shared memory with this server (another machine, a locked-down
    // container): the slow way then.
    useShared = false;
    xFailed = false;
  }
  if (!useShared) return XGetImage(display, window, left, top, width, height, AllPlanes, ZPixmap);
  if (!XShmGetImage(display, window, sharedImage, left, top, AllPlanes)) return nullptr;
  return sharedImage;
}

bool XScreen::MakeShared(const XWindowAttributes& attributes, int width, int height) {
  sharedImage = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, nullptr,
                                &shared, width, height);
  if (sharedImage == nullptr) return false;
  shared.shmid = shmget(IPC_PRIVATE, sharedImage->bytes_per_line * height, IPC_CREAT | 0600);
  void* address = shared.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(shared.shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    if (shared.shmid >= 0) shmctl(shared.shmid, IPC_RMID, nullptr);
    XDestroyImage(sharedImage);
    sharedImage = nullptr;
    return false;
  }
  shared.shmaddr = sharedImage->data = static_cast<char*>(address);
  shared.readOnly = False;
  xFailed = false;
  XShmAttach(display, &shared);
  XSync(display, False);
  // Marked for removal at once: it goes when both sides have let go, even if
  // this program is killed.
  shmctl(shared.shmid, IPC_RMID, nullptr);
  if (xFailed) {
    XDestroyImage(sharedImage);
    shmdt(address);
    sharedImage = nullptr;
    return false;
  }
  return true;
}

void XScreen::Place(const XWindowAttributes& attributes, int& scale, int& left, int& top) {
  const int sx = attributes.width / kShotWidth;
  const int sy = attributes.height / kShotHeight;
  scale = sx < sy ? sx : sy;
  if (scale < 1) scale = 1;
  left = (attributes.width - kShotWidth * scale) / 2;
  top = (attributes.height - kShotHeight * scale) / 2;
}

bool XScreen::Size(int& width, int& height) {
  XWindowAttributes attributes;
  xFailed = false;
  if (XGetWindowAttributes(display, window, &attributes) == 0 || xFailed) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
}

bool XScreen::RootPoint(int x, int y, int& rootX, int& rootY) {
  XWindowAttributes attributes;
  xFailed = false;
  if (XGetWindowAttributes(display, window, &attributes) == 0 || xFailed) return false;
  int scale = 1, left = 0, top = 0;
  Place(attributes, scale, left, top);
  Window child;
  int windowX = 0, windowY = 0;
  if (!XTranslateCoordinates(display, window, attributes.root, 0, 0, &windowX, &windowY, &child))
    return false;
  XSync(display, False);
  if (xFailed) return false;
  rootX = windowX + left + x * scale + scale / 2;
  rootY = windowY + top + y * scale + scale / 2;
  return true;
}

bool XScreen::Grab(Shot& shot) {
  XWindowAttributes attributes;
  xFailed = false;
  if (XGetWindowAttributes(display, window, &attributes) == 0 || xFailed) return false;
  int scale = 1, left = 0, top = 0;
  Place(attributes, scale, left, top);
  const int width = kShotWidth * scale;
  const int height = kShotHeight * scale;
  if (left < 0 || top < 0) return false;
  XImage* image = Fetch(attributes, left, top, width, height);
  XSync(display, False);
  if (image == nullptr || xFailed) {
    if (image != nullptr && image != sharedImage) XDestroyImage(image);
    return false;
  }
  const int redShift = MaskShift(image->red_mask);
  const int greenShift = MaskShift(image->green_mask);
  const int blueShift = MaskShift(image->blue_mask);
  const bool direct = image->bits_per_pixel == 32;
  for (int y = 0; y < kShotHeight; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(image->data + y * scale * image->bytes_per_line);
    for (int x = 0; x < kShotWidth; ++x) {
      const unsigned long pixel = direct ? row[x * scale] : XGetPixel(image, x * scale, y * scale);
      const std::uint32_t red = (pixel & image->red_mask) >> redShift;
      const std::uint32_t green = (pixel & image->green_mask) >> greenShift;
      const std::uint32_t blue = (pixel & image->blue_mask) >> blueShift;
      shot.rgb[y * kShotWidth + x] = (red << 16) | (green << 8) | blue;
    }
  }
  if (image != sharedImage) XDestroyImage(image);
  return true;
}

bool XScreen::SavePpm(const Shot& shot, const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", kShotWidth, kShotHeight);
  for (const std::uint32_t pixel : shot.rgb) {
    const unsigned char bytes[3] = {static_cast<unsigned char>(pixel >> 16),
                                    static_cast<unsigned char>(pixel >> 8),
                                    static_cast<unsigned char>(pixel)};
    std::fwrite(bytes, 1, 3, file);
  }
  return std::fclose(file) == 0;
}
