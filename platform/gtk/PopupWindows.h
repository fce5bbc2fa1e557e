#pragma once
// Windows that pages open themselves (window.open, target=_blank): plain toplevels that the
// system does not manage, as the original control opened them on its own. A page that opens
// windows in a loop gets kMaxOpen of them; further requests are refused (window.open returns
// null) until one of them is closed.
#include <webkit2/webkit2.h>

#include <cstddef>
#include <list>
#include <memory>

namespace ui::gtk {

class PopupWindows {
 public:
  static constexpr std::size_t kMaxOpen = 8;

  PopupWindows();
  PopupWindows(const PopupWindows&) = delete;
  PopupWindows& operator=(const PopupWindows&) = delete;
  ~PopupWindows();

  // Answers the "create" signal of opener: a related view, shown in its own window once the
  // page is ready; nullptr (refused) while kMaxOpen are open, and for an address it could not
  // show (see NothingToShow).
  GtkWidget* Open(WebKitWebView* opener, WebKitNavigationAction* action);
  // Sends a view's own events (policy, "create") to the popup rules.
  void Watch(WebKitWebView* view);

 private:
  struct Popup;
  void Closed(Popup* popup);
  std::list<std::unique_ptr<Popup>> popups_;
};

}  // namespace ui::gtk
