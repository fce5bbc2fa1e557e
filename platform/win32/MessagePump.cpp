#include "platform/win32/MessagePump.h"

#include <algorithm>

#include "ui/platform/WindowCode.h"

#include "platform/win32/Win32.h"

namespace ui::win32 {

namespace {

TMsg ToTMsg(const MSG& m) {
  return {m.hwnd, m.message, m.wParam, m.lParam, m.time, int(m.pt.x), int(m.pt.y)};
}

}  // namespace

void MessagePump::AddSite(HWND window, InPlaceSite* site) {
  sites_.emplace_back(window, site);
}

void MessagePump::RemoveSite(InPlaceSite* site) {
  std::erase_if(sites_, [site](const auto& entry) { return entry.second == site; });
}

void MessagePump::FrameActivated(HWND frame, bool active) {
  // A site may go while another is told: work on a copy, checking each is still there.
  const auto sites = sites_;
  for (const auto& [window, site] : sites) {
    if (GetAncestor(window, GA_ROOT) != frame) continue;
    const auto still = [&](const auto& entry) { return entry.second == site; };
    if (std::find_if(sites_.begin(), sites_.end(), still) != sites_.end())
      site->FrameActivated(active);
  }
}

bool MessagePump::OfferToSite(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !msg.hwnd) return false;
  for (const auto& [window, site] : sites_)
    if (msg.hwnd == window || IsChild(window, msg.hwnd)) return site->TranslateKey(msg);
  return false;
}

bool MessagePump::PumpOne(bool wait) {
  MSG msg{};
  if (wait) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      quitCode_ = got == 0 ? int(msg.wParam) : 0;
      return false;
    }
  } else {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return true;
    if (msg.message == WM_QUIT) {
      quitCode_ = int(msg.wParam);
      PostQuitMessage(quitCode_);  // still for the loop that owns the quit
      return false;
    }
  }
  bool handled = false;
  if (filter_ && *filter_) {
    TMsg t = ToTMsg(msg);
    try {
      handled = (*filter_)(t);
    } catch (...) {
      ReportUncaught(std::current_exception());
      handled = false;
    }
    // The hook may rewrite the message before it is dispatched.
    msg.hwnd = static_cast<HWND>(t.hwnd);
    msg.message = t.message;
    msg.wParam = t.wParam;
    msg.lParam = t.lParam;
  }
  if (!handled && !OfferToSite(msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

void MessagePump::Run(const MessageFilter& filter) {
  const MessageFilter* outer = filter_;
  filter_ = &filter;
  while (PumpOne(true)) {
  }
  filter_ = outer;
}

void MessagePump::Quit() {
  PostQuitMessage(0);
}

void MessagePump::ProcessMessages() {
  MSG peek{};
  while (PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!PumpOne(false)) break;
  }
}

void MessagePump::RunUntil(std::shared_ptr<const bool> done) {
  while (!*done) {
    // A quit taken here belongs to the outer loop: put it back and leave.
    if (!PumpOne(true)) {
      PostQuitMessage(quitCode_);
      break;
    }
  }
}

void ReportUncaught(std::exception_ptr error) noexcept {
  RunWindowCode([&] { std::rethrow_exception(error); });
}

}  // namespace ui::win32
