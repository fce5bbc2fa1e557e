#pragma once
// The request bodies of form submissions, which WebKitGTK never shows the host: a user
// script in every frame reads each POST submission's data as it is sent and messages it to
// this process, where it arrives before WebKit asks about the navigation.
#include <webkit2/webkit2.h>

#include <deque>
#include <optional>
#include <string>

#include "ui/Automation.h"

namespace ui::gtk {

struct FormPost {
  std::string uri;          // the form's action as WebKit reports the navigation's address
  std::string contentType;  // as the request's Content-Type header would carry it
  OleBytes body;
};

class FormCapture {
 public:
  // Installs the script and the message handler on manager (shared by all our views).
  explicit FormCapture(WebKitUserContentManager* manager);
  ~FormCapture();
  FormCapture(const FormCapture&) = delete;
  FormCapture& operator=(const FormCapture&) = delete;

  // The oldest post sent to uri that no navigation has claimed yet.
  std::optional<FormPost> Take(const std::string& uri);

 private:
  static void OnMessage(WebKitUserContentManager* manager, WebKitJavascriptResult* result,
                        gpointer self);

  WebKitUserContentManager* manager_;
  gulong handler_ = 0;
  std::deque<FormPost> posts_;
};

// "Content-Type: <type>\r\n", the request headers that go with a post.
std::string PostHeaders(const std::string& contentType);
// The Content-Type named in headers ("Name: value" lines), or empty.
std::string ContentTypeOf(const std::string& headers);

}  // namespace ui::gtk
