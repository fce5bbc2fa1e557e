#include "platform/gtk/PageAudio.h"

#include "platform/gtk/GObjectPtr.h"
#include "platform/gtk/Runtime.h"

namespace ui::gtk {

namespace {

void MuteWithin(GtkWidget* widget, gpointer muted) {
  if (WEBKIT_IS_WEB_VIEW(widget)) {
    webkit_web_view_set_is_muted(WEBKIT_WEB_VIEW(widget), muted != nullptr);
    return;
  }
  // Internal children too: a form's browser sits inside containers of our own.
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), MuteWithin, muted);
}

}  // namespace

bool PageAudioMuted() {
  return TheRuntime().audioMuted;
}

void SetPageAudioMuted(bool muted) {
  TheRuntime().audioMuted = muted;
  GListPtr toplevels(gtk_window_list_toplevels());
  for (GList* l = toplevels.get(); l; l = l->next)
    MuteWithin(GTK_WIDGET(l->data), muted ? GINT_TO_POINTER(1) : nullptr);
}

void FollowPageAudio(WebKitWebView* view) {
  if (RuntimeIfAny() && RuntimeIfAny()->audioMuted) webkit_web_view_set_is_muted(view, TRUE);
}

}  // namespace ui::gtk
