#include "platform/gtk/Runtime.h"

#include <exception>

#include "platform/gtk/MessageBox.h"
#include "platform/gtk/PopupWindows.h"
#include "platform/gtk/WebContext.h"

namespace ui::gtk {

namespace {
Runtime* current = nullptr;
}

Runtime::Runtime() : popups(std::make_unique<PopupWindows>()) { current = this; }

Runtime::~Runtime() {
  popups.reset();
  web.reset();
  if (current == this) current = nullptr;
}

WebContext& Runtime::Web() {
  if (!web) web = std::make_unique<WebContext>();
  return *web;
}

Runtime& TheRuntime() { return *current; }

void Guarded(const std::function<void()>& f) noexcept {
  try {
    f();
  } catch (const std::exception& e) {
    try {
      const char* app = g_get_application_name();
      ShowMessageDialog(app ? app : "", e.what(), MessageKind::Error);
    } catch (...) {
    }
  } catch (...) {
  }
}

}  // namespace ui::gtk
