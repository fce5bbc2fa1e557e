#include "platform/gtk/MessageBox.h"

#include <gtk/gtk.h>

#include "platform/gtk/GObjectPtr.h"

namespace ui::gtk {

namespace {

GtkWindow* ActiveWindow() {
  GListPtr list(gtk_window_list_toplevels());
  for (GList* l = list.get(); l; l = l->next)
    if (gtk_window_is_active(GTK_WINDOW(l->data))) return GTK_WINDOW(l->data);
  return nullptr;
}

}  // namespace

void ShowMessageDialog(const String& title, const String& text, MessageKind kind) {
  GtkWindow* parent = ActiveWindow();
  GRef<GtkWindow> keepParent = GRef<GtkWindow>::Retain(parent);
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      kind == MessageKind::Error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s",
      text.c_str());
  // Our own label: GTK's stock one follows the desktop's language, the client speaks Chinese.
  gtk_dialog_add_button(GTK_DIALOG(dialog), "确定", GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  // The new toplevel's only reference belongs to GTK's window list.
  GRef<GtkWidget> keep = GRef<GtkWidget>::Retain(dialog);
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  // Give the keyboard back to the window that had it (a window manager would; Xvfb has none).
  if (parent && gtk_widget_get_visible(GTK_WIDGET(parent))) gtk_window_present(parent);
}

}  // namespace ui::gtk
