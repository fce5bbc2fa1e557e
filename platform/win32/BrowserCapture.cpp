// PrintWindow rather than a copy of the screen: the picture is of the window itself, whatever
// lies over it. PW_RENDERFULLCONTENT asks the compositor for the window's content as shown,
// which is the only way to get a page drawn by the GPU (canvas, WebGL) instead of black; a
// system without the flag fails the call or draws nothing, and the browser window's own
// client-area print follows (the window paints itself into the bitmap), then a copy of its DC
// for a window that paints nothing when asked to print.
#include "platform/win32/BrowserCapture.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/GdiObjects.h"

namespace ui::win32 {

namespace {

// winuser.h of older SDKs lacks it.
constexpr UINT kRenderFullContent = 0x2;

class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// The part of the window's client area that its parents show, on the screen: a child placed
// partly outside its parent (the game window's browser, 3 pixels past each edge, which hides
// the control's border) is cut there on the screen, and so in the picture.
RECT ShownPart(HWND window) {
  RECT part{};
  GetClientRect(window, &part);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&part), 2);
  for (HWND child = window; GetWindowLongW(child, GWL_STYLE) & WS_CHILD;) {
    const HWND parent = GetParent(child);
    RECT shown{};
    if (!parent || !GetClientRect(parent, &shown)) break;
    MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&shown), 2);
    if (!IntersectRect(&part, &part, &shown)) return RECT{};
    child = parent;
  }
  return part;
}

// What one way draws: the window asked, the bitmap's size, and where the part lies in it.
struct Source {
  HWND window = nullptr;
  int width = 0, height = 0;
  RECT part{};
};

Source SourceFor(HWND window, const RECT& shown, CaptureWay way) {
  Source source;
  RECT from{};
  if (way == CaptureWay::FullContent) {
    // The compositor's content is asked of the top-level window, the case the flag is made
    // for (a child's content is part of it), its outer rectangle from its top left.
    source.window = GetAncestor(window, GA_ROOT);
    if (!source.window || !GetWindowRect(source.window, &from)) return {};
  } else {
    source.window = window;
    if (!GetClientRect(window, &from)) return {};
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&from), 2);
  }
  source.width = from.right - from.left;
  source.height = from.bottom - from.top;
  const RECT whole{0, 0, source.width, source.height};
  source.part = shown;
  OffsetRect(&source.part, -from.left, -from.top);
  if (!IntersectRect(&source.part, &source.part, &whole)) return {};
  return source;
}

bool Draw(const Source& source, HDC into, CaptureWay way) {
  switch (way) {
    case CaptureWay::FullContent:
      return PrintWindow(source.window, into, kRenderFullContent);
    case CaptureWay::ClientOnly:
      return PrintWindow(source.window, into, PW_CLIENTONLY);
    case CaptureWay::WindowDc: {
      const WindowDc from(source.window);
      return from.Get() &&
             BitBlt(into, 0, 0, source.width, source.height, from.Get(), 0, 0, SRCCOPY);
    }
  }
  return false;
}

// Every way starts from a blank bitmap: a print that fails may have drawn part of it, and one
// that draws nothing leaves it all 0 (GDI leaves the fourth byte 0, so even black is not). A
// window's frame drawn around a client area left blank is nothing drawn either.
bool Drawn(const DibSection& dib, const RECT& part) {
  for (int y = part.top; y < part.bottom; ++y) {
    const std::uint32_t* row = dib.bits + std::size_t(y) * dib.width;
    if (std::any_of(row + part.left, row + part.right, [](std::uint32_t p) { return p != 0; }))
      return true;
  }
  return false;
}

Pixels Opaque(const DibSection& dib, const RECT& part) {
  Pixels picture{part.right - part.left, part.bottom - part.top, {}};
  picture.argb.resize(std::size_t(picture.width) * picture.height);
  // The DIB's B, G, R, x bytes are 0xxxRRGGBB in memory order.
  for (int y = 0; y < picture.height; ++y) {
    const std::uint32_t* from = dib.bits + std::size_t(part.top + y) * dib.width + part.left;
    std::transform(from, from + picture.width,
                   picture.argb.begin() + std::ptrdiff_t(y) * picture.width,
                   [](std::uint32_t p) { return p | 0xFF000000u; });
  }
  return picture;
}

// One way into a blank bitmap of its source's size; whether the way said it drew.
bool DrawInto(DibSection& dib, const Source& source, CaptureWay way) {
  if (!dib.bitmap || dib.width != source.width || dib.height != source.height)
    dib = MakeBlankDib(source.width, source.height);
  if (!dib.bitmap) return false;
  std::memset(dib.bits, 0, std::size_t(dib.width) * dib.height * 4);
  MemoryDc memory(nullptr);
  if (!memory.Get()) return false;
  memory.Select(dib.bitmap.Get());
  const bool ok = Draw(source, memory.Get(), way);
  GdiFlush();
  return ok;
}

Pixels Capture(HWND window, const CaptureWay* ways, std::size_t count) {
  if (!window || !IsWindow(window)) return {};
  const RECT shown = ShownPart(window);
  if (IsRectEmpty(&shown)) return {};
  DibSection dib;
  bool ok = false;
  Source source;
  for (std::size_t i = 0; i < count; ++i) {
    source = SourceFor(window, shown, ways[i]);
    ok = source.window && DrawInto(dib, source, ways[i]);
    if (ok && Drawn(dib, source.part)) return Opaque(dib, source.part);
  }
  // A black page drawn by GDI leaves the fourth byte 0 too: the last way's word stands.
  return ok && count > 1 ? Opaque(dib, source.part) : Pixels{};
}

}  // namespace

Pixels CaptureWindowPixels(HWND window) {
  static constexpr CaptureWay kWays[] = {CaptureWay::FullContent, CaptureWay::ClientOnly,
                                         CaptureWay::WindowDc};
  return Capture(window, kWays, std::size(kWays));
}

Pixels CaptureWindowPixels(HWND window, CaptureWay way) {
  return Capture(window, &way, 1);
}

}  // namespace ui::win32
