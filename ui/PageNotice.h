#pragma once
// The two shapes a desktop notification takes on its way from a page to the desktop: window
// classes see them through TWebBrowser and TTrayIcon, backends through ui/platform/.
#include "ui/Types.h"

namespace ui {

// A notification a page asks to show, as its Notification API gives it.
struct PageNotice {
  int id = 0;
  String origin;  // of the document that shows it
  bool topDocument = true;
  String title, body, tag;
};

// A notification for the desktop to show.
struct DesktopNotice {
  int id = 0;  // the caller's, never 0
  String title, body;
};

}  // namespace ui
