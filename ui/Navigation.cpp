#include "ui/Navigation.h"

#include <algorithm>

namespace ui {

namespace {

bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

bool IsPlaceholder(const String& url) {
  return url == "about:blank";
}

bool WalksBackToPlaceholder(const PageNavigation& navigation) {
  // A page that walks its history back to the placeholder would leave the window blank, with
  // F5 reloading the blank.
  return navigation.kind == NavigationKind::BackForward && IsPlaceholder(navigation.request.url);
}

HistoryEntry HistoryEntryFor(const String& current, const String& url) {
  return IsPlaceholder(current) && !IsPlaceholder(url) ? HistoryEntry::ReplaceCurrent
                                                       : HistoryEntry::Add;
}

String SchemeOf(const String& url) {
  // A letter, then letters, digits, "+", "-" and "." up to the colon.
  if (url.empty() || !IsAlpha(url[0])) return {};
  String scheme;
  for (char c : url) {
    if (c == ':') return scheme;
    if (!IsAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
    scheme += Lower(c);
  }
  return {};
}

bool LoadsInPlace(const String& url) {
  // res: is the Windows control's own error and cancel pages, which it navigates to itself.
  static const char* const kSchemes[] = {"http", "https", "about", "data", "file", "blob", "res"};
  const String scheme = SchemeOf(url);
  return std::any_of(std::begin(kSchemes), std::end(kSchemes),
                     [&](const char* ok) { return scheme == ok; });
}

bool RunsInPage(const String& url) {
  return SchemeOf(url) == "javascript";
}

NavigationVerdict VerdictBeforeHandler(const PageNavigation& navigation) {
  return WalksBackToPlaceholder(navigation) ? NavigationVerdict::Placeholder
                                            : NavigationVerdict::Load;
}

NavigationVerdict VerdictAfterHandler(const PageNavigation& navigation, bool cancel,
                                      bool superseded) {
  // The original control replaces a navigation by the one its handler asks for meanwhile.
  if (superseded) return NavigationVerdict::Superseded;
  if (cancel) return NavigationVerdict::Cancelled;
  const String& url = navigation.request.url;
  if (!LoadsInPlace(url) && !RunsInPage(url)) return NavigationVerdict::Unloadable;
  return NavigationVerdict::Load;
}

ResponseVerdict ResponseVerdictOf(const PageResponse& response) {
  if (!response.typeShown || response.attachment) return ResponseVerdict::Refuse;
  // Only a body announced as empty: one that runs to the end of the connection may be the
  // server's own page.
  if (response.mainDocument && response.status >= 400 && response.announcedLength == 0u)
    return ResponseVerdict::RefuseEmptyError;
  return ResponseVerdict::Show;
}

CrashPageVerdict CrashPageVerdictOf(CrashPageState state, NavigationKind kind) {
  const bool clicked = kind == NavigationKind::Link;
  if (state == CrashPageState::Loading && !clicked) return CrashPageVerdict::Ours;
  if (state == CrashPageState::Shown && clicked) return CrashPageVerdict::Reload;
  return CrashPageVerdict::Site;
}

}  // namespace ui
