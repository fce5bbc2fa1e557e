#include "platform/gtk/AuthDialog.h"

#include <memory>
#include <string>

#include "platform/gtk/ErrorPage.h"
#include "platform/gtk/GObjectPtr.h"
#include "platform/gtk/LoginPrompt.h"
#include "platform/gtk/StartupTrace.h"

namespace ui::gtk {

namespace {

constexpr char kLoginsKey[] = "talvor-logins";

// A view's logins: the wrong answers so far, and its dialog while one is open.
struct ViewLogins {
  LoginTries tries;
  GtkWidget* open = nullptr;
};

ViewLogins& LoginsOf(WebKitWebView* view) {
  return ObjectData<ViewLogins>(view, kLoginsKey);
}

// The request while its dialog is open; the dialog's "destroy" ends both.
struct Pending {
  GRef<WebKitAuthenticationRequest> request;
  WebKitWebView* view;  // its "destroy" takes the dialog along first
  GtkWidget* window;
  GtkWidget* user;
  GtkWidget* password;
  bool answered = false;
};

void Refuse(WebKitWebView* view, WebKitAuthenticationRequest* request) {
  // A view on its way out shows no page any more.
  if (!gtk_widget_in_destruction(GTK_WIDGET(view))) RefuseLogin(view);
  webkit_authentication_request_cancel(request);
}

void OnResponse(GtkDialog* window, gint response, gpointer p) {
  auto* pending = static_cast<Pending*>(p);
  if (response == GTK_RESPONSE_OK) {
    std::unique_ptr<WebKitCredential, FreeWith<webkit_credential_free>> credential(
        webkit_credential_new(gtk_entry_get_text(GTK_ENTRY(pending->user)),
                              gtk_entry_get_text(GTK_ENTRY(pending->password)),
                              WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION));
    pending->answered = true;
    TraceStartup("login-answered");
    webkit_authentication_request_authenticate(pending->request.get(), credential.get());
  }
  gtk_widget_destroy(GTK_WIDGET(window));
}

void OnRequestCancelled(WebKitAuthenticationRequest*, gpointer p) {
  // The engine gave the request up itself (its load was stopped or replaced).
  auto* pending = static_cast<Pending*>(p);
  pending->answered = true;
  gtk_widget_destroy(pending->window);
}

void OnDestroy(GtkWidget*, gpointer p) {
  // Closed without an answer (Escape, its view or the client went away) counts as Cancel.
  std::unique_ptr<Pending> pending(static_cast<Pending*>(p));
  LoginsOf(pending->view).open = nullptr;
  g_signal_handlers_disconnect_by_data(pending->request.get(), pending.get());
  if (!pending->answered) Refuse(pending->view, pending->request.get());
}

void OnUserChanged(GtkEntry* user, gpointer window) {
  // The engine takes an empty answer for none at all: OK waits for a user name.
  gtk_dialog_set_response_sensitive(GTK_DIALOG(window), GTK_RESPONSE_OK,
                                    gtk_entry_get_text_length(user) > 0);
}

void OnRealize(GtkWidget* window, gpointer) {
  // Modal for the window manager, over its parent only; GTK's own modality would be a grab.
  gdk_window_set_modal_hint(gtk_widget_get_window(window), TRUE);
}

std::string SiteOf(WebKitAuthenticationRequest* request) {
  std::unique_ptr<WebKitSecurityOrigin, FreeWith<webkit_security_origin_unref>> origin(
      webkit_authentication_request_get_security_origin(request));
  if (origin) {
    GCharPtr text(webkit_security_origin_to_string(origin.get()));
    if (text && *text) return text.get();
  }
  const char* host = webkit_authentication_request_get_host(request);
  return std::string(host ? host : "") + ":" +
         std::to_string(webkit_authentication_request_get_port(request));
}

GtkWidget* FieldLabel(const char* text) {
  GtkWidget* label = gtk_label_new(text);
  gtk_label_set_xalign(GTK_LABEL(label), 1);
  return label;
}

GtkWidget* Field(bool secret) {
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  gtk_widget_set_hexpand(entry, TRUE);
  if (secret) {
    gtk_entry_set_visibility(GTK_ENTRY(entry), FALSE);
    gtk_entry_set_input_purpose(GTK_ENTRY(entry), GTK_INPUT_PURPOSE_PASSWORD);
  }
  return entry;
}

void ShowDialog(WebKitWebView* view, WebKitAuthenticationRequest* request) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWindow* parent = gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
  GtkWidget* window = gtk_dialog_new();
  gtk_window_set_title(GTK_WINDOW(window), "需要登录");
  gtk_window_set_transient_for(GTK_WINDOW(window), parent);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(window), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_container_set_border_width(GTK_CONTAINER(window), 8);
  gtk_window_set_position(GTK_WINDOW(window),
                          parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  // Our own labels: GTK's stock ones follow the desktop's language, the client speaks Chinese.
  gtk_dialog_add_button(GTK_DIALOG(window), "取消", GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(window), "确定", GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(window), GTK_RESPONSE_OK);

  const char* realm = webkit_authentication_request_get_realm(request);
  const std::string text = LoginPromptText(SiteOf(request), realm ? realm : "",
                                           webkit_authentication_request_is_for_proxy(request));
  GtkWidget* what = gtk_label_new(text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(what), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(what), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_max_width_chars(GTK_LABEL(what), 40);
  gtk_label_set_xalign(GTK_LABEL(what), 0);
  auto* pending = new Pending{GRef<WebKitAuthenticationRequest>::Retain(request), view, window,
                              Field(false), Field(true)};
  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 8);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
  gtk_container_set_border_width(GTK_CONTAINER(grid), 4);
  gtk_widget_set_margin_bottom(grid, 8);
  gtk_grid_attach(GTK_GRID(grid), what, 0, 0, 2, 1);
  gtk_grid_attach(GTK_GRID(grid), FieldLabel("用户名："), 0, 1, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), pending->user, 1, 1, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), FieldLabel("密码："), 0, 2, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), pending->password, 1, 2, 1, 1);
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(window))), grid);
  gtk_widget_grab_focus(pending->user);
  g_signal_connect(pending->user, "changed", G_CALLBACK(OnUserChanged), window);
  OnUserChanged(GTK_ENTRY(pending->user), window);

  LoginsOf(view).open = window;
  g_signal_connect(window, "realize", G_CALLBACK(OnRealize), nullptr);
  g_signal_connect(window, "response", G_CALLBACK(OnResponse), pending);
  g_signal_connect(window, "destroy", G_CALLBACK(OnDestroy), pending);
  g_signal_connect(request, "cancelled", G_CALLBACK(OnRequestCancelled), pending);
  g_signal_connect_object(view, "destroy", G_CALLBACK(gtk_widget_destroy), window,
                          G_CONNECT_SWAPPED);
  gtk_widget_show_all(window);
}

gboolean OnAuthenticate(WebKitWebView* view, WebKitAuthenticationRequest* request, gpointer) {
  switch (webkit_authentication_request_get_scheme(request)) {
    case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_REQUESTED:
    case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_PIN_REQUESTED:
      // The client has no certificates to offer: the connection goes on without one.
      webkit_authentication_request_authenticate(request, nullptr);
      return TRUE;
    default:
      break;
  }
  ViewLogins& logins = LoginsOf(view);
  if (logins.open) {
    // One question at a time per view: a page asking from many frames at once gets no pile.
    webkit_authentication_request_cancel(request);
    return TRUE;
  }
  if (!logins.tries.Ask(webkit_authentication_request_is_retry(request))) {
    Refuse(view, request);
    return TRUE;
  }
  webkit_authentication_request_set_can_save_credentials(request, FALSE);
  TraceStartup("login-asked", webkit_authentication_request_get_host(request));
  ShowDialog(view, request);
  return TRUE;
}

}  // namespace

void AskForLogins(WebKitWebView* view) {
  g_signal_connect(view, "authenticate", G_CALLBACK(OnAuthenticate), nullptr);
}

}  // namespace ui::gtk
