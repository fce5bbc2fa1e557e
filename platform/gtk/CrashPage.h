#pragma once
// The page a web view shows in place of a page whose web process has died: what happened, the
// address that was shown, and a reload button. Nothing reloads by itself, so a page that kills
// its process on every load cannot make the client loop. It is a notice page (NoticePage.h).
#include <webkit2/webkit2.h>

#include <string>

namespace ui::gtk {

// The page's HTML for the address the view had (UTF-8; shortened, and escaped here).
std::string CrashPageHtml(const std::string& address, WebKitWebProcessTerminationReason reason);

// Shows the page in view, keeping address as the view's address so a reload of the view's
// address (F5 in the game window) loads that page again. The reload button links to address.
void ShowCrashPage(WebKitWebView* view, const std::string& address,
                   WebKitWebProcessTerminationReason reason);

// The plain rule for views of no browser of the library (windows the pages opened): the page
// is shown once per death, and not again if its own load dies.
void WatchCrashes(WebKitWebView* view);

}  // namespace ui::gtk
