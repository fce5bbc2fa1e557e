#pragma once
// A load that fails (nothing listening, no such host, a redirect loop, a failed secure
// connection, an error status with no body of the server's own) shows a page of ours in
// Chinese instead of WebKit's English one: what happened, the address, and a reload button
// linking to it. A load that was only stopped or replaced shows nothing. The page is loaded as
// the failed address's alternate content, so the view's address and history stay the failed
// load's, and the browser's handlers see that page complete as they saw WebKit's.
#include <webkit2/webkit2.h>

#include <string>

namespace ui::gtk {

// What a failure's GError does not say, gathered over the load that failed.
struct LoadFacts {
  int redirects = 0;        // followed before it failed
  bool tls = false;         // the certificate was refused
  unsigned httpStatus = 0;  // an error status refused for its empty body, 0 otherwise
  bool committed = false;   // the document came: a login refused later was not for it
  bool login = false;       // the document asked for a login that was not given
};

// Whether a failure gets a page of ours: not for a load that was stopped or replaced.
bool ShowsErrorPage(const GError* error, const LoadFacts& facts);
// The page's sentence on what happened.
std::string LoadErrorHeadline(const GError* error, const LoadFacts& facts);
std::string ErrorPageHtml(const std::string& address, const GError* error, const LoadFacts& facts);

// Gathers LoadFacts for each load of view from now on.
void TrackLoads(WebKitWebView* view);
// The main document's response had an error status and an empty body, and was refused for it
// (ui::ResponseVerdictOf): the failure that follows shows our page with that status.
void NoteEmptyErrorResponse(WebKitWebView* view, unsigned status);
// The login the current document's load asked for was refused (cancelled, or wrong too often):
// the failure that follows shows our page saying so. Nothing for a document already come.
void RefuseLogin(WebKitWebView* view);
// Shows our page for the failed load of failingUri in view, if it gets one; returns whether.
bool ShowErrorPage(WebKitWebView* view, const char* failingUri, const GError* error);
// The whole rule for views of no browser of the library (windows the pages opened).
void WatchLoadErrors(WebKitWebView* view);

}  // namespace ui::gtk
