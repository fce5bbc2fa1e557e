#pragma once
// What a window's browser may load, decided here once for every engine. An engine reports each
// navigation it is about to make (PageNavigation) and applies the verdict it gets back; the
// rules are plain functions so that tests call them directly.
#include <cstdint>
#include <optional>

#include "ui/Automation.h"
#include "ui/Types.h"

namespace ui {

// A navigation as an engine asks about it or as the library asks the engine for it. What
// the engine does not have is left empty.
struct NavigationRequest {
  NavigationRequest() = default;
  explicit NavigationRequest(String address) : url(std::move(address)) {}
  String url;
  std::int32_t flags = 0;  // the control's navigation flags (navNoHistory...)
  String targetFrame;      // empty: the frame the navigation happens in
  OleBytes postData;       // empty: not a post
  String headers;          // extra request headers, "Name: value\r\n" lines
};

// What started a navigation, as far as the engine tells (Other where it does not).
enum class NavigationKind { Link, Form, BackForward, Reload, Script, Redirect, Other };

// A navigation the engine is about to make. topFrame: the page's own, not one of its frames'.
struct PageNavigation {
  NavigationRequest request;
  bool topFrame = true;
  NavigationKind kind = NavigationKind::Other;
};

enum class NavigationVerdict {
  Load,
  // Refused before any handler sees it: a walk back through the history to the placeholder.
  Placeholder,
  // The window's handler cancelled it.
  Cancelled,
  // The handler has seen it; no engine of ours loads the address (a hand-off such as
  // "client://", a scheme of another program).
  Unloadable,
  // The handler navigated or stopped this browser meanwhile: its own request took the place
  // of this one (or the handler destroyed the browser).
  Superseded,
};

// How a navigation the library asks for goes into the history.
enum class HistoryEntry { Add, ReplaceCurrent };

// "about:blank" is only ever the placeholder a window shows before its first page.
bool IsPlaceholder(const String& url);
// The placeholder is never reached again: a walk back to it is refused, and the first page
// the library loads over it takes its place in the history where the engine can do that.
bool WalksBackToPlaceholder(const PageNavigation& navigation);
HistoryEntry HistoryEntryFor(const String& current, const String& url);

// The address's scheme, lower-cased; empty when it has none.
String SchemeOf(const String& url);
// Whether an engine loads the address as a document: the web, local documents and the
// engine's own pages. Anything else (a hand-off, another program's scheme) is dropped after
// the handler has seen it, rather than ending in an error page or in another program.
bool LoadsInPlace(const String& url);
// A script the page runs in itself, no load: WebKit never asks about it, the Windows control
// does, and it goes ahead there.
bool RunsInPage(const String& url);

// The verdict once the handler has run (or without one when it need not run).
NavigationVerdict VerdictBeforeHandler(const PageNavigation& navigation);
NavigationVerdict VerdictAfterHandler(const PageNavigation& navigation, bool cancel,
                                      bool superseded);

// A response the engine is about to show.
struct PageResponse {
  bool typeShown = true;    // the engine displays its type
  bool attachment = false;  // sent as an attachment
  bool mainDocument = false;
  unsigned status = 0;                           // HTTP status, 0 for none
  std::optional<std::uint64_t> announcedLength;  // a Content-Length the server gave
};

enum class ResponseVerdict {
  Show,
  // Never downloaded: what cannot be shown in place is refused.
  Refuse,
  // An error status with an announced empty body: refused, for our own page to say what it was.
  RefuseEmptyError,
};

ResponseVerdict ResponseVerdictOf(const PageResponse& response);

// A page of ours a backend shows where the site's page died with its engine's process.
enum class CrashPageState { Loading, Shown };
enum class CrashPageVerdict {
  Ours,    // the crash page's own load: goes ahead unreported
  Reload,  // its reload button: the address that died loads again, as F5 loads it
  Site,    // anything else leaves the crash page and is the site's navigation again
};

CrashPageVerdict CrashPageVerdictOf(CrashPageState state, NavigationKind kind);

}  // namespace ui
