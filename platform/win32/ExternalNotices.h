#pragma once
// The page side of desktop notifications for one browser control: the script placed in its top
// document when that document's origin is granted, and the object the control gives its pages
// as window.external. The control gives every document in it, frames included, the same
// window.external, and tells nothing of who calls: a call counts only with the key of the top
// document the script was placed in, while that document is still the control's top document
// and its origin is still granted. A frame of another origin cannot read the key; a frame of
// the same origin could use the top document's Notification itself anyway.
#include <functional>
#include <set>

#include "ui/platform/Platform.h"

#include "platform/win32/ComPtr.h"

namespace ui::win32 {

class PageNotices {
 public:
  // What the control holds now: its top document's address, and its top document (null while
  // it has none).
  struct TopDocument {
    std::function<String()> url;
    std::function<ComPtr<IDispatch>()> document;
  };
  PageNotices(BrowserHost& host, TopDocument top);
  ~PageNotices();
  PageNotices(const PageNotices&) = delete;
  PageNotices& operator=(const PageNotices&) = delete;

  // The control committed or completed a top document: the script goes in when the origin is
  // granted (once per document; a new document gets a new key, and what the previous one
  // showed is withdrawn).
  void TopDocumentReached();
  // The desktop's answers for a notification shown through NotificationShown: the page's
  // handlers run; nothing for an id the current top document did not show.
  void Clicked(int id);
  void Closed(int id);
  // The object the script reaches as window.external; not a new reference. Offered to the
  // control's documents only while its top document has the script: every other page keeps
  // the control's own window.external.
  IDispatch* External() const;
  bool Offered() const { return !key_.empty(); }

  // The external object's calls, each checked against the key.
  String Permission(const String& key);
  int Show(const String& key, const String& title, const String& body, const String& tag);
  void Close(const String& key, int id);

 private:
  class ExternalObject;
  // The origin when key is the current top document's and that origin is still granted.
  std::optional<String> Granted(const String& key);
  ComPtr<IDispatch> Document() const;
  ComPtr<IUnknown> CurrentIdentity() const;
  String CurrentOrigin() const;
  void ForgetDocument();
  void CallPage(int kind, int id);

  BrowserHost& host_;
  TopDocument top_;
  ComPtr<ExternalObject> external_;
  // The top document the script was last placed in (its IUnknown, for identity) and its key;
  // an empty key: not placed there.
  ComPtr<IUnknown> document_;
  String key_;
  std::set<int> live_;
  int lastId_ = 0;
};

}  // namespace ui::win32
