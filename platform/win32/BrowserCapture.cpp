// PrintWindow rather than a copy of the screen: the picture is of the window itself, whatever
// lies over it. PW_RENDERFULLCONTENT asks the compositor for the window's content as shown,
// which is the only way to get a page drawn by the GPU (canvas, WebGL) instead of black; a
// system without the flag fails the call and the plain client-area print follows, then a copy
// of the window's DC for a window that paints nothing when asked to print.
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

// Whether the window's outer rectangle is its client area (a child window without a frame):
// then printing the whole window starts at the client's first pixel.
bool Frameless(HWND window, const RECT& client) {
  RECT outer{};
  GetWindowRect(window, &outer);
  return outer.right - outer.left == client.right && outer.bottom - outer.top == client.bottom;
}

bool Draw(HWND window, const RECT& client, HDC into, CaptureWay way) {
  switch (way) {
    case CaptureWay::FullContent:
      return PrintWindow(window, into,
                         kRenderFullContent | (Frameless(window, client) ? 0 : PW_CLIENTONLY));
    case CaptureWay::ClientOnly:
      return PrintWindow(window, into, PW_CLIENTONLY);
    case CaptureWay::WindowDc: {
      const WindowDc from(window);
      return from.Get() &&
             BitBlt(into, 0, 0, client.right, client.bottom, from.Get(), 0, 0, SRCCOPY);
    }
  }
  return false;
}

// Every way starts from a blank bitmap: a print that fails may have drawn part of it, and one
// that draws nothing leaves it all 0 (GDI leaves the fourth byte 0, so even black is not).
bool Drawn(const DibSection& dib) {
  const std::uint32_t* end = dib.bits + std::size_t(dib.width) * dib.height;
  return std::any_of(static_cast<const std::uint32_t*>(dib.bits), end,
                     [](std::uint32_t p) { return p != 0; });
}

// The part of the window's client area that its parents show, in its client coordinates: a
// child placed partly outside its parent (the game window's browser, 3 pixels past each edge,
// which hides the control's border) is cut there on the screen, and so in the picture.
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
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&part), 2);
  return part;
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

Pixels Capture(HWND window, const CaptureWay* ways, std::size_t count) {
  RECT client{};
  if (!window || !GetClientRect(window, &client)) return {};
  const RECT part = ShownPart(window);
  if (IsRectEmpty(&part)) return {};
  DibSection dib = MakeBlankDib(client.right, client.bottom);
  if (!dib.bitmap) return {};
  MemoryDc memory(nullptr);
  if (!memory.Get()) return {};
  memory.Select(dib.bitmap.Get());
  bool ok = false;
  for (std::size_t i = 0; i < count; ++i) {
    std::memset(dib.bits, 0, std::size_t(dib.width) * dib.height * 4);
    ok = Draw(window, client, memory.Get(), ways[i]);
    GdiFlush();
    if (ok && Drawn(dib)) return Opaque(dib, part);
  }
  // A black page drawn by GDI leaves the fourth byte 0 too: the last way's word stands.
  return ok && count > 1 ? Opaque(dib, part) : Pixels{};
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
