#pragma once
// The game page's desktop notifications: who may show them (the game page's own top document,
// from the hand-off on), how often (one every few seconds, the newest waiting), what of them
// reaches the desktop (cut plain text), and what a click on one does (the game comes back).
#include <cstdint>
#include <optional>
#include <vector>

#include "GameForm/PutAway.h"
#include "ui/PageNotice.h"
#include "ui/Timer.h"
#include "ui/TrayIcon.h"
#include "ui/WebBrowser.h"

namespace gameform {

class Notices {
 public:
  // The game's browser, the window's notification-area icon and its put-away; all outlive this.
  Notices(ui::TWebBrowser& page, ui::TTrayIcon& icon, PutAway& putAway);
  Notices(const Notices&) = delete;
  Notices& operator=(const Notices&) = delete;
  ~Notices();

  // The hand-off: the game address's origin may show notifications from now on, and so may the
  // origins its top document goes on to load.
  void HandedOver(const ui::String& url);
  // The client ends: nothing of it stays on the desktop.
  void WithdrawAll();

 private:
  struct Shown {
    int desktopId;
    int pageId;
    ui::String origin, tag;
  };
  bool Allowed(const ui::String& origin, bool topDocument) const;
  void TopDocumentCommitted(const ui::String& url);
  void Asked(const ui::PageNotice& notice);
  void Show(const ui::PageNotice& notice);
  void ShowWaiting();
  void PageClosed(int pageId);
  void Clicked(int desktopId);
  void ClosedOnDesktop(int desktopId);
  std::vector<Shown>::iterator FindShown(int desktopId);

  ui::TWebBrowser& page_;
  ui::TNavigateComplete2Event committedBefore_;
  ui::TTrayIcon& icon_;
  PutAway& putAway_;
  bool handedOver_ = false;
  std::vector<ui::String> granted_;
  std::vector<Shown> shown_;
  // Asked for before its time: shown when the interval ends, unless a newer one replaces it.
  std::optional<ui::PageNotice> waiting_;
  ui::OneShotTimer waitTimer_;
  std::optional<std::uint32_t> lastShownTick_;
  int nextDesktopId_ = 1;
  // The one line saying the desktop has no notification service has been written.
  bool noServiceLogged_ = false;
};

}  // namespace gameform
