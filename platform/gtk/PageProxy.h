#pragma once
// Automation objects of a web view and of its page, reached by name.
#include <webkit2/webkit2.h>

#include <memory>

#include "ui/Automation.h"

namespace ui::gtk {

// What the objects of one browser share; the browser clears view when it goes.
struct ViewLink {
  WebKitWebView* view = nullptr;
  // A navigation was requested and WebKit has not started it yet.
  bool pending = false;
  // The page's process has died and no page has come back yet: page objects fail at once.
  bool gone = false;
};

// The control's own object: "document", "LocationURL", "LocationName", "Busy"; it also
// answers for the in-place active object.
std::shared_ptr<AutomationObject> NewBrowserObject(std::shared_ptr<ViewLink> link);

// The current document's object, empty when there is none (nothing loaded yet, or the page
// cannot be reached).
OleVariant DocumentObject(const std::shared_ptr<ViewLink>& link);

}  // namespace ui::gtk
