#pragma once
// The one web context of the process: its website data and cookies on disk, and the views
// made from it.
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "platform/gtk/GObjectPtr.h"
#include "ui/Navigation.h"

namespace ui::gtk {

class FormCapture;

class WebContext {
 public:
  WebContext();
  ~WebContext();
  WebContext(const WebContext&) = delete;
  WebContext& operator=(const WebContext&) = delete;

  // A new view (floating reference). Views after the first are related to a living one, so
  // they share its web process and settings.
  GtkWidget* NewView();
  // Starts the web process now rather than at the first page's load: WebKit launches one only
  // when a view loads something, and starting it takes longer than making the windows. A
  // hidden view of ours loads an empty page; the library's first view is related to it, so
  // it finds the process starting or running. The hidden view goes once both have happened.
  void StartWebProcess();
  WebKitWebContext* Context() const { return context_.get(); }
  WebKitWebsiteDataManager* Data() const { return data_.get(); }
  // The post data of form submissions in any of our views.
  FormCapture& Forms() { return *forms_; }

 private:
  GRef<WebKitWebsiteDataManager> data_;
  GRef<WebKitWebContext> context_;
  // One for all views: a related view takes its relative's anyway.
  GRef<WebKitUserContentManager> content_;
  std::unique_ptr<FormCapture> forms_;
  GWeakRef related_;
  GRef<GtkWidget> starter_;  // the hidden view of StartWebProcess, while it is needed
  bool starterLoaded_ = false;
  bool viewMade_ = false;  // the library has a view of its own
  guint dropIdle_ = 0;
  void DropStarterWhenDone();
  static void OnStarterLoad(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
};

// Whether WebKit loads the address as a document (ui::LoadsInPlace).
inline bool IsLoadableUri(const std::string& uri) {
  return LoadsInPlace(uri);
}

// What a response decision says about its response, for ui::ResponseVerdictOf. A popup's
// window leaves out what only a browser of the library asks about (mainDocument, status).
PageResponse ResponseOf(WebKitResponsePolicyDecision* decision);

// Whether a response is shown in its view: a type WebKit displays, not sent as an attachment.
// Anything else is refused rather than downloaded, so nothing reaches the disk unasked.
inline bool ShowsInPlace(WebKitResponsePolicyDecision* decision) {
  PageResponse response = ResponseOf(decision);
  response.mainDocument = false;
  return ResponseVerdictOf(response) == ResponseVerdict::Show;
}

// Settings every view of ours gets (pages may open windows from script, as in the original
// control).
void ApplyViewSettings(WebKitWebView* view);

}  // namespace ui::gtk
