#include "platform/gtk/WebContext.h"

#include <glib/gstdio.h>
#include <libsoup/soup.h>

#include <memory>

#include "platform/gtk/AuthDialog.h"
#include "platform/gtk/Downloads.h"
#include "platform/gtk/FormCapture.h"
#include "platform/gtk/OpenShim.h"
#include "platform/gtk/PageAudio.h"
#include "platform/gtk/PageMenu.h"
#include "platform/gtk/PageNotices.h"
#include "platform/gtk/ScriptDialogs.h"
#include "platform/gtk/StartupTrace.h"

namespace ui::gtk {

namespace {

std::string Under(const char* base, const char* leaf) {
  GCharPtr path(g_build_filename(base, "talvor", leaf, nullptr));
  return path.get();
}

// Without a GPU render node, GL is a software rasteriser: compositing through it costs more
// CPU and start-up than WebKit's own painting, and keeps waking up while a page animates.
bool HaveRenderNode() {
  std::unique_ptr<GDir, decltype(&g_dir_close)> dir(g_dir_open("/dev/dri", 0, nullptr),
                                                    g_dir_close);
  if (!dir) return false;
  while (const char* name = g_dir_read_name(dir.get()))
    if (g_str_has_prefix(name, "renderD")) return true;
  return false;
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
  RefuseDownloads(context_.get());
  content_ = GRef<WebKitUserContentManager>(webkit_user_content_manager_new());
  forms_ = std::make_unique<FormCapture>(content_.get());
  AddOpenShim(content_.get());
  AddNoticeShim(content_.get());
  KeepNoticeGrants(context_.get());
  g_weak_ref_init(&related_, nullptr);
  TraceStartup("web-context");
}

WebContext::~WebContext() {
  if (dropIdle_) g_source_remove(dropIdle_);
  g_weak_ref_clear(&related_);
  forms_.reset();
}

GtkWidget* WebContext::NewView() {
  if (GObject* related = static_cast<GObject*>(g_weak_ref_get(&related_))) {
    GRef<GObject> keep(related);
    GtkWidget* view = webkit_web_view_new_with_related_view(WEBKIT_WEB_VIEW(related));
    AnswerScriptDialogs(WEBKIT_WEB_VIEW(view));
    AskForLogins(WEBKIT_WEB_VIEW(view));
    KeepDragsInside(WEBKIT_WEB_VIEW(view));
    LabelPageMenus(WEBKIT_WEB_VIEW(view));
    FollowPageAudio(WEBKIT_WEB_VIEW(view));
    if (starter_ && related == G_OBJECT(starter_.get())) {
      // Later views relate to this one: the starter does not stay.
      g_weak_ref_set(&related_, view);
      viewMade_ = true;
      DropStarterWhenDone();
    }
    return view;
  }
  auto* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                       "user-content-manager", content_.get(), nullptr));
  ApplyViewSettings(WEBKIT_WEB_VIEW(view));
  AnswerScriptDialogs(WEBKIT_WEB_VIEW(view));
  AskForLogins(WEBKIT_WEB_VIEW(view));
  KeepDragsInside(WEBKIT_WEB_VIEW(view));
  LabelPageMenus(WEBKIT_WEB_VIEW(view));
  FollowPageAudio(WEBKIT_WEB_VIEW(view));
  g_weak_ref_set(&related_, view);
  return view;
}

void WebContext::StartWebProcess() {
  if (starter_) return;
  if (GObject* related = static_cast<GObject*>(g_weak_ref_get(&related_))) {
    g_object_unref(related);  // a view already loads
    return;
  }
  starter_ = GRef<GtkWidget>::Sink(NewView());
  g_signal_connect(starter_.get(), "load-changed", G_CALLBACK(OnStarterLoad), this);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(starter_.get()), "about:blank");
  TraceStartup("web-process-asked");
}

void WebContext::OnStarterLoad(WebKitWebView*, WebKitLoadEvent event, gpointer p) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* self = static_cast<WebContext*>(p);
  self->starterLoaded_ = true;
  TraceStartup("web-process-ready");
  self->DropStarterWhenDone();
}

void WebContext::DropStarterWhenDone() {
  if (!starterLoaded_ || !viewMade_ || !starter_ || dropIdle_) return;
  // Not from inside the starter's own signal.
  dropIdle_ = g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer p) -> gboolean {
        auto* self = static_cast<WebContext*>(p);
        if (self->starter_) {
          g_signal_handlers_disconnect_by_data(self->starter_.get(), self);
          gtk_widget_destroy(self->starter_.get());
          self->starter_ = GRef<GtkWidget>();
        }
        self->dropIdle_ = 0;
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

PageResponse ResponseOf(WebKitResponsePolicyDecision* decision) {
  PageResponse facts;
  facts.typeShown = webkit_response_policy_decision_is_mime_type_supported(decision);
  facts.mainDocument = webkit_response_policy_decision_is_main_frame_main_resource(decision);
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  facts.status = webkit_uri_response_get_status_code(response);
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (!headers) return facts;
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH)
    facts.announcedLength = soup_message_headers_get_content_length(headers);
  char* disposition = nullptr;
  GHashTable* params = nullptr;
  if (soup_message_headers_get_content_disposition(headers, &disposition, &params)) {
    facts.attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
    g_free(disposition);
    if (params) g_hash_table_destroy(params);
  }
  return facts;
}

void ApplyViewSettings(WebKitWebView* view) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  static const bool gpu = HaveRenderNode();
  if (!gpu)
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace ui::gtk
