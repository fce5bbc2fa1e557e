#include "platform/gtk/WebContext.h"

#include <glib/gstdio.h>

#include "platform/gtk/FormCapture.h"
#include "platform/gtk/OpenShim.h"

namespace ui::gtk {

namespace {

std::string Under(const char* base, const char* leaf) {
  GCharPtr path(g_build_filename(base, "talvor", leaf, nullptr));
  return path.get();
}

}  // namespace

WebContext::WebContext() {
  const std::string cache = Under(g_get_user_cache_dir(), nullptr);
  const std::string data = Under(g_get_user_cache_dir(), "data");
  const std::string cookies = Under(g_get_user_data_dir(), "cookies.sqlite");
  g_mkdir_with_parents(data.c_str(), 0700);
  GCharPtr cookieDir(g_path_get_dirname(cookies.c_str()));
  g_mkdir_with_parents(cookieDir.get(), 0700);
  data_ = GRef<WebKitWebsiteDataManager>(webkit_website_data_manager_new(
      "base-cache-directory", cache.c_str(), "base-data-directory", data.c_str(), nullptr));
  context_ = GRef<WebKitWebContext>(webkit_web_context_new_with_website_data_manager(data_.get()));
  webkit_cookie_manager_set_persistent_storage(
      webkit_website_data_manager_get_cookie_manager(data_.get()), cookies.c_str(),
      WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  content_ = GRef<WebKitUserContentManager>(webkit_user_content_manager_new());
  forms_ = std::make_unique<FormCapture>(content_.get());
  AddOpenShim(content_.get());
  g_weak_ref_init(&related_, nullptr);
}

WebContext::~WebContext() {
  g_weak_ref_clear(&related_);
  forms_.reset();
}

GtkWidget* WebContext::NewView() {
  if (GObject* related = static_cast<GObject*>(g_weak_ref_get(&related_))) {
    GRef<GObject> keep(related);
    return webkit_web_view_new_with_related_view(WEBKIT_WEB_VIEW(related));
  }
  auto* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                       "user-content-manager", content_.get(), nullptr));
  ApplyViewSettings(WEBKIT_WEB_VIEW(view));
  g_weak_ref_set(&related_, view);
  return view;
}

bool IsLoadableUri(const std::string& uri) {
  const char* scheme = g_uri_peek_scheme(uri.c_str());  // lower-cased, interned
  if (!scheme) return false;
  for (const char* ok : {"http", "https", "about", "data", "file", "blob"})
    if (g_str_equal(scheme, ok)) return true;
  return false;
}

void ApplyViewSettings(WebKitWebView* view) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
}

}  // namespace ui::gtk
