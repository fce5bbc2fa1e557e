#include "platform/gtk/BrowserObject.h"

#include "ui/Exception.h"
#include "ui/Utf8.h"

namespace ui::gtk {

namespace {

constexpr char kClosed[] = "浏览器已经关闭，无法访问。";

std::string UnknownName(const String& name) {
  return "浏览器中找不到“" + ValidUtf8(name) + "”。";
}

class BrowserObject : public AutomationObject {
 public:
  explicit BrowserObject(std::shared_ptr<ViewLink> link) : link_(std::move(link)) {}

  OleVariant Get(const String& name) override {
    WebKitWebView* view = link_->view;
    if (!view) throw EOleError(kClosed);
    if (Is(name, "LocationURL")) return OleVariant(Text(webkit_web_view_get_uri(view)));
    if (Is(name, "LocationName")) return OleVariant(Text(webkit_web_view_get_title(view)));
    if (Is(name, "Busy")) return OleVariant(link_->pending || webkit_web_view_is_loading(view));
    throw EOleError(UnknownName(name));
  }
  void Put(const String& name, const OleVariant&) override { throw EOleError(UnknownName(name)); }
  OleVariant Call(const String& name, const std::vector<OleVariant>&) override {
    // Keys reach the page through GTK's own delivery; nothing is left to translate.
    if (Is(name, "TranslateAccelerator")) return OleVariant(false);
    throw EOleError(UnknownName(name));
  }
  bool Supports(OleInterface which) const override {
    return which == OleInterface::InPlaceActiveObject && link_->view;
  }

 private:
  static bool Is(const String& name, const char* wanted) {
    return g_ascii_strcasecmp(name.c_str(), wanted) == 0;
  }
  static String Text(const char* s) { return s ? s : ""; }
  std::shared_ptr<ViewLink> link_;
};

}  // namespace

std::shared_ptr<AutomationObject> NewBrowserObject(std::shared_ptr<ViewLink> link) {
  return std::make_shared<BrowserObject>(std::move(link));
}

}  // namespace ui::gtk
