#pragma once
// The page requests of one web view: each sent to the page as one script in a script world
// of our own, its answer handed to the library from the main loop when it comes. Nothing
// waits for a page: a page that never answers never answers, and a new document drops the
// answers still owed for the old one.
#include <webkit2/webkit2.h>

#include <memory>

#include "platform/gtk/GObjectPtr.h"
#include "ui/PageOperations.h"

namespace ui::gtk {

class PageRequests {
 public:
  explicit PageRequests(WebKitWebView* view);
  ~PageRequests();
  PageRequests(const PageRequests&) = delete;
  PageRequests& operator=(const PageRequests&) = delete;

  // A new document has been committed, or the page is gone.
  void NewDocument();
  void Style(const PageStyle& style, PageAnswerHandler done);
  // Runs code in the page's own script world, as the page's scripts see it.
  void Run(const String& code, PageAnswerHandler done);

 private:
  struct Owed;
  static void Answered(GObject* source, GAsyncResult* result, gpointer owed);
  WebKitWebView* view_;
  // Cancelled with each new document: WebKit then ends the old requests at once.
  GRef<GCancellable> document_;
};

}  // namespace ui::gtk
