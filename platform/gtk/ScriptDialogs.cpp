#include "platform/gtk/ScriptDialogs.h"

namespace ui::gtk {

namespace {

// The page's dialog while its window is open; the window's "destroy" ends both.
struct Pending {
  WebKitScriptDialog* dialog;  // one reference
  GtkWidget* entry;            // prompt only
};

void OnResponse(GtkDialog* window, gint response, gpointer p) {
  auto* pending = static_cast<Pending*>(p);
  const bool ok = response == GTK_RESPONSE_OK;
  switch (webkit_script_dialog_get_dialog_type(pending->dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(pending->dialog, ok);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      // Without a text the page's prompt() returns null, as for Cancel.
      if (ok)
        webkit_script_dialog_prompt_set_text(pending->dialog,
                                             gtk_entry_get_text(GTK_ENTRY(pending->entry)));
      break;
    default:
      break;
  }
  gtk_widget_destroy(GTK_WIDGET(window));
}

void OnDestroy(GtkWidget*, gpointer p) {
  // A window closed without an answer (its view or the client went away) counts as Cancel.
  auto* pending = static_cast<Pending*>(p);
  webkit_script_dialog_close(pending->dialog);
  webkit_script_dialog_unref(pending->dialog);
  delete pending;
}

gboolean OnScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWindow* parent = gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
  const bool leaving = type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM;
  // The leave-page question is ours: pages no longer choose its words.
  GtkWidget* window = gtk_message_dialog_new(
      parent, GTK_DIALOG_DESTROY_WITH_PARENT,
      type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
      GTK_BUTTONS_NONE, "%s",
      leaving ? "要离开这个页面吗？页面上填写的内容可能不会保存。"
              : webkit_script_dialog_get_message(dialog));
  // Our own labels: GTK's stock ones follow the desktop's language, the client speaks Chinese.
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT)
    gtk_dialog_add_button(GTK_DIALOG(window), leaving ? "留下" : "取消", GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(window), leaving ? "离开" : "确定", GTK_RESPONSE_OK);
  auto* pending = new Pending{webkit_script_dialog_ref(dialog), nullptr};
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    pending->entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(pending->entry),
                       webkit_script_dialog_prompt_get_default_text(dialog));
    gtk_entry_set_activates_default(GTK_ENTRY(pending->entry), TRUE);
    gtk_container_add(
        GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(window))),
        pending->entry);
  }
  gtk_window_set_title(GTK_WINDOW(window), "网页消息");
  gtk_window_set_position(GTK_WINDOW(window),
                          parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  gtk_dialog_set_default_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
  g_signal_connect(window, "response", G_CALLBACK(OnResponse), pending);
  g_signal_connect(window, "destroy", G_CALLBACK(OnDestroy), pending);
  g_signal_connect_object(view, "destroy", G_CALLBACK(gtk_widget_destroy), window,
                          G_CONNECT_SWAPPED);
  gtk_widget_show_all(window);
  return TRUE;
}

gboolean OnPrint(WebKitWebView*, WebKitPrintOperation*, gpointer) {
  return TRUE;  // handled: nothing is printed, no dialog opens
}

}  // namespace

void AnswerScriptDialogs(WebKitWebView* view) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(OnScriptDialog), nullptr);
  g_signal_connect(view, "print", G_CALLBACK(OnPrint), nullptr);
}

}  // namespace ui::gtk
