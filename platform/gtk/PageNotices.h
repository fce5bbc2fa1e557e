#pragma once
// The page side of desktop notifications for one browser's view: WebKit's permission requests
// and the notifications its pages show, reported to the library.
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/gtk/GObjectPtr.h"
#include "ui/LifeToken.h"
#include "ui/platform/Platform.h"

namespace ui::gtk {

class OriginGrant;

class PageNotices {
 public:
  // fire runs a handler of the library when the library may hear it (WebKitBrowser::Fire).
  PageNotices(WebKitWebView* view, BrowserHost& host,
              std::function<void(std::function<void()>)> fire);
  PageNotices(const PageNotices&) = delete;
  PageNotices& operator=(const PageNotices&) = delete;
  ~PageNotices();

  // The view is about to load uri. For an origin the library allows and WebKit has not granted
  // yet, we get WebKit's permission first, without a question to the player (see OriginGrant),
  // and take go, which runs from the message loop once that is decided; false, go untaken,
  // when the load may go on now.
  bool Loading(const String& uri, std::function<void()> go);
  // A top document has been committed (after the library heard of it); the document learns
  // its permission, and asks for it itself where the origin's has not come yet.
  void Committed();
  // What the desktop did with notification id (BrowserHost::NotificationShown).
  void Clicked(int id);
  void Closed(int id);

 private:
  static gboolean OnPermission(WebKitWebView* view, WebKitPermissionRequest* request,
                               gpointer self);
  static gboolean OnShow(WebKitWebView* view, WebKitNotification* notification, gpointer self);
  static void OnClosed(WebKitNotification* notification, gpointer self);
  static void Granted(GObject* view, GAsyncResult* result, gpointer life);
  void Shown(const GRef<WebKitNotification>& notification, const String& origin);
  // Takes notification id out of those the page has shown; null when it is not one.
  GRef<WebKitNotification> Take(int id);

  WebKitWebView* view_;
  BrowserHost& host_;
  std::function<void(std::function<void()>)> fire_;
  std::map<int, GRef<WebKitNotification>> shown_;
  int nextId_ = 1;
  // The origin whose permission we asked WebKit for, until its request has come.
  String asking_;
  GRef<GCancellable> document_;  // our request of the current document
  std::unique_ptr<OriginGrant> pregrant_;
  std::vector<std::function<void()>> held_;  // loads waiting for pregrant_
  void Release();
  LifeToken life_;
};

// The page scripts: in every top document, Notification.requestPermission answers what the
// document's permission is once the client has decided on it; in every frame, the API answers
// as refused (see PageNotices.cpp).
void AddNoticeShim(WebKitUserContentManager* manager);
// A web process WebKit starts (after a crash) knows the origins granted so far from its start.
void KeepNoticeGrants(WebKitWebContext* context);
// A view whose pages show nothing on the desktop (the windows pages open): what they show is
// closed at once.
void RefuseNotices(WebKitWebView* view);

}  // namespace ui::gtk
