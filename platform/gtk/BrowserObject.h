#pragma once
// The control's own automation object, as the browser's events name it.
#include <webkit2/webkit2.h>

#include <memory>

#include "ui/Automation.h"

namespace ui::gtk {

// What the object reads of its browser; the browser clears view when it goes.
struct ViewLink {
  WebKitWebView* view = nullptr;
  // A navigation was requested and WebKit has not started it yet.
  bool pending = false;
};

// "LocationURL", "LocationName" and "Busy" by name; it also answers for the in-place active
// object.
std::shared_ptr<AutomationObject> NewBrowserObject(std::shared_ptr<ViewLink> link);

}  // namespace ui::gtk
