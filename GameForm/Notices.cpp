#include "GameForm/Notices.h"

#include <algorithm>
#include <cstdio>

#include "GameForm/NoticeRules.h"
#include "ui/System.h"

namespace gameform {

Notices::Notices(ui::TWebBrowser& page, ui::TTrayIcon& icon, PutAway& putAway)
    : page_(page), icon_(icon), putAway_(putAway) {
  page_.OnNotificationAllowed = [this](const ui::String& origin, bool top) {
    return Allowed(origin, top);
  };
  page_.OnNotificationShown = [this](const ui::PageNotice& notice) { Asked(notice); };
  page_.OnNotificationWithdrawn = [this](int id) { PageClosed(id); };
  // Heard before whatever else listens to the page's commits.
  committedBefore_ = page_.OnNavigateComplete2;
  page_.OnNavigateComplete2 = [this](ui::TObject* sender, const ui::OleVariant& pDisp,
                                     const ui::OleVariant& url) {
    if (pDisp == page_.ControlInterface()) TopDocumentCommitted(url.ToString());
    if (committedBefore_) committedBefore_(sender, pDisp, url);
  };
  icon_.OnNoticeClick = [this](int id) { Clicked(id); };
  icon_.OnNoticeClose = [this](int id) { ClosedOnDesktop(id); };
}

Notices::~Notices() {
  WithdrawAll();
  // The browser and the icon go after this: whatever they still report finds nobody.
  page_.OnNotificationAllowed = nullptr;
  page_.OnNotificationShown = nullptr;
  page_.OnNotificationWithdrawn = nullptr;
  page_.OnNavigateComplete2 = committedBefore_;
  icon_.OnNoticeClick = nullptr;
  icon_.OnNoticeClose = nullptr;
}

void Notices::HandedOver(const ui::String& url) {
  handedOver_ = true;
  TopDocumentCommitted(url);
}

void Notices::TopDocumentCommitted(const ui::String& url) {
  if (!handedOver_) return;  // the window's own placeholder
  const ui::String origin = OriginOf(url);
  if (!origin.empty() && std::find(granted_.begin(), granted_.end(), origin) == granted_.end())
    granted_.push_back(origin);
}

bool Notices::Allowed(const ui::String& origin, bool topDocument) const {
  return NoticesAllowed(granted_, origin, topDocument);
}

void Notices::Asked(const ui::PageNotice& notice) {
  // An engine that shows without asking first is held to the same rule.
  if (!Allowed(notice.origin, notice.topDocument)) {
    page_.NotificationClosed(notice.id);
    return;
  }
  // The one waiting never shows: the page hears it closed.
  if (waiting_) page_.NotificationClosed(waiting_->id);
  waiting_.reset();
  const std::uint32_t wait = NoticeWait(lastShownTick_, ui::GetTickCount());
  if (wait == 0) {
    waitTimer_.Stop();
    Show(notice);
    return;
  }
  waiting_ = notice;
  if (!waitTimer_.Pending()) waitTimer_.Start(wait, [this] { ShowWaiting(); });
}

void Notices::ShowWaiting() {
  if (!waiting_) return;
  const ui::PageNotice notice = std::move(*waiting_);
  waiting_.reset();
  Show(notice);
}

void Notices::Show(const ui::PageNotice& notice) {
  lastShownTick_ = ui::GetTickCount();
  const ui::DesktopNotice desktop{nextDesktopId_++, CutNoticeText(notice.title, kNoticeTitleChars),
                                  CutNoticeText(notice.body, kNoticeBodyChars)};
  const ui::String origin = OriginOf(notice.origin);
  const auto earlier = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) {
    return !notice.tag.empty() && s.tag == notice.tag && s.origin == origin;
  });
  const std::optional<Shown> replaced =
      earlier == shown_.end() ? std::nullopt : std::optional<Shown>(*earlier);
  if (replaced) shown_.erase(earlier);
  const bool ok = icon_.Notify(desktop, replaced ? replaced->desktopId : 0);
  if (replaced) {
    if (!ok) icon_.Withdraw(replaced->desktopId);
    page_.NotificationClosed(replaced->pageId);
  }
  if (ok) {
    shown_.push_back({desktop.id, notice.id, origin, notice.tag});
    return;
  }
  page_.NotificationClosed(notice.id);
  if (noServiceLogged_) return;
  noServiceLogged_ = true;
  std::fprintf(stderr,
               "talvor: notifications: the desktop has no notification service; the game "
               "page's notifications are not shown\n");
}

void Notices::PageClosed(int pageId) {
  if (waiting_ && waiting_->id == pageId) {
    waiting_.reset();
    waitTimer_.Stop();
    return;
  }
  const auto it = std::find_if(shown_.begin(), shown_.end(),
                               [pageId](const Shown& s) { return s.pageId == pageId; });
  if (it == shown_.end()) return;
  icon_.Withdraw(it->desktopId);
  shown_.erase(it);
}

std::vector<Notices::Shown>::iterator Notices::FindShown(int desktopId) {
  return std::find_if(shown_.begin(), shown_.end(),
                      [desktopId](const Shown& s) { return s.desktopId == desktopId; });
}

void Notices::Clicked(int desktopId) {
  const auto it = FindShown(desktopId);
  if (it == shown_.end()) return;
  const int pageId = it->pageId;
  putAway_.BringToPlayer();
  page_.NotificationClicked(pageId);
}

void Notices::ClosedOnDesktop(int desktopId) {
  const auto it = FindShown(desktopId);
  if (it == shown_.end()) return;
  const int pageId = it->pageId;
  shown_.erase(it);
  page_.NotificationClosed(pageId);
}

void Notices::WithdrawAll() {
  waitTimer_.Stop();
  waiting_.reset();
  const std::vector<Shown> shown = std::move(shown_);
  shown_.clear();
  for (const Shown& s : shown) icon_.Withdraw(s.desktopId);
}

}  // namespace gameform
