#include "platform/gtk/Downloads.h"

#include <glib/gstdio.h>

#include <string>

#include "platform/gtk/GObjectPtr.h"
#include "platform/gtk/StartupTrace.h"

namespace ui::gtk {

namespace {

gboolean OnDecideDestination(WebKitDownload* download, gchar*, gpointer) {
  webkit_download_cancel(download);
  return TRUE;  // decided: no destination at all
}

void OnCreatedDestination(WebKitDownload* download, gchar* destination, gpointer) {
  // Not reached while the handlers above hold; if WebKit ever made the file anyway, the
  // empty file it just created goes with the download.
  webkit_download_cancel(download);
  if (!destination) return;
  GCharPtr path(g_uri_peek_scheme(destination)
                    ? g_filename_from_uri(destination, nullptr, nullptr)
                    : g_strdup(destination));  // a URI in older WebKit, a path in newer
  if (path) g_unlink(path.get());
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  // A data: address may be megabytes long; its start says what it was.
  TraceStartup("download-refused", std::string(uri ? uri : "").substr(0, 120).c_str());
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
  g_signal_connect(download, "created-destination", G_CALLBACK(OnCreatedDestination), nullptr);
  webkit_download_cancel(download);
}

void OnDragDataGet(GtkWidget*, GdkDragContext* context, GtkSelectionData* data, guint, guint,
                   gpointer) {
  // A window of no widget of ours is another program's (a desktop, a file manager).
  GdkWindow* target = gdk_drag_context_get_dest_window(context);
  gpointer ours = nullptr;
  if (target) gdk_window_get_user_data(target, &ours);
  if (!ours) gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8, nullptr, -1);
}

}  // namespace

void KeepDragsInside(WebKitWebView* view) {
  // After WebKit's own handler, which has filled the data in by then.
  g_signal_connect_after(view, "drag-data-get", G_CALLBACK(OnDragDataGet), nullptr);
}

void RefuseDownloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
}

}  // namespace ui::gtk
