#include "platform/gtk/ControlWindows.h"

namespace ui::gtk {

namespace {

// The notifications of the standard controls, reported from the main loop.
void PostClicked(WidgetCore& core) {
  core.Post([handle = core.Handle()](NativeHost& host) { host.NativeClicked(handle); });
}
void PostTextChanged(WidgetCore& core) {
  core.Post([handle = core.Handle()](NativeHost& host) { host.NativeTextChanged(handle); });
}
void PostSelectionChanged(WidgetCore& core) {
  core.Post([handle = core.Handle()](NativeHost& host) { host.NativeSelectionChanged(handle); });
}

class EditWindow : public WidgetWindow<NativeWindow> {
 public:
  EditWindow(NativeHost& host, WidgetCore& parent) : WidgetWindow(host, &parent, NativeKind::Edit) {
    GtkWidget* entry = gtk_entry_new();
    core_.Attach(entry, entry);
    core_.Connect(entry, "changed", OnChanged, this);
    core_.ConnectFocus(entry);
  }
  ~EditWindow() override { core_.Detach(); }
  void SetText(const String& text) override {
    gtk_entry_set_text(GTK_ENTRY(core_.Handle()), text.c_str());
  }
  String GetText() const override { return gtk_entry_get_text(GTK_ENTRY(core_.Handle())); }

 private:
  static void OnChanged(GtkEditable*, gpointer p) {
    PostTextChanged(static_cast<EditWindow*>(p)->core_);
  }
};

// A push button or check box: its caption is kept as given and shown with its & as the
// label's mnemonic.
class LabelledWindow : public WidgetWindow<NativeWindow> {
 public:
  LabelledWindow(NativeHost& host, WidgetCore& parent, NativeKind kind,
                 GtkWidget* (*make)(const gchar* label))
      : WidgetWindow(host, &parent, kind) {
    GtkWidget* button = make("");
    gtk_button_set_use_underline(GTK_BUTTON(button), TRUE);
    core_.Attach(button, button);
    core_.ConnectFocus(button);
  }
  ~LabelledWindow() override { core_.Detach(); }
  void SetText(const String& text) override {
    caption_ = text;
    gtk_button_set_label(GTK_BUTTON(core_.Handle()), MnemonicFromCaption(text).c_str());
  }
  String GetText() const override { return caption_; }

 private:
  String caption_;
};

class ButtonWindow : public LabelledWindow {
 public:
  ButtonWindow(NativeHost& host, WidgetCore& parent)
      : LabelledWindow(host, parent, NativeKind::Button, gtk_button_new_with_label) {
    core_.Connect(core_.Handle(), "clicked", OnClicked, this);
  }

 private:
  static void OnClicked(GtkButton*, gpointer p) {
    PostClicked(static_cast<ButtonWindow*>(p)->core_);
  }
};

class CheckBoxWindow : public LabelledWindow {
 public:
  CheckBoxWindow(NativeHost& host, WidgetCore& parent)
      : LabelledWindow(host, parent, NativeKind::CheckBox, gtk_check_button_new_with_label) {
    toggled_ = g_signal_connect(core_.Handle(), "toggled", G_CALLBACK(OnToggled), this);
  }
  ~CheckBoxWindow() override { g_signal_handler_disconnect(core_.Handle(), toggled_); }

 protected:
  void WriteChecked(bool checked) override {
    // Win32 does not notify a check set by the program.
    g_signal_handler_block(core_.Handle(), toggled_);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(core_.Handle()), checked);
    g_signal_handler_unblock(core_.Handle(), toggled_);
  }
  bool ReadChecked() const override {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(core_.Handle()));
  }

 private:
  static void OnToggled(GtkToggleButton*, gpointer p) {
    PostClicked(static_cast<CheckBoxWindow*>(p)->core_);
  }
  gulong toggled_ = 0;
};

class ListBoxWindow : public WidgetWindow<NativeWindow> {
 public:
  ListBoxWindow(NativeHost& host, WidgetCore& parent)
      : WidgetWindow(host, &parent, NativeKind::ListBox) {
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC,
                                   GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
    list_ = gtk_list_box_new();
    gtk_container_add(GTK_CONTAINER(scroller), list_);
    gtk_widget_show(list_);
    core_.Attach(scroller, scroller);
    selected_ = g_signal_connect(list_, "row-selected", G_CALLBACK(OnSelected), this);
    core_.ConnectFocus(list_);
  }
  ~ListBoxWindow() override {
    g_signal_handler_disconnect(list_, selected_);
    core_.Detach();
  }

 protected:
  void WriteItems(const std::vector<String>& items) override {
    g_signal_handler_block(list_, selected_);
    GListPtr rows(gtk_container_get_children(GTK_CONTAINER(list_)));
    for (GList* l = rows.get(); l; l = l->next) gtk_widget_destroy(GTK_WIDGET(l->data));
    for (const String& item : items) {
      GtkWidget* label = gtk_label_new(item.c_str());
      gtk_label_set_xalign(GTK_LABEL(label), 0);
      gtk_widget_show(label);
      gtk_container_add(GTK_CONTAINER(list_), label);
      StyleRow(gtk_widget_get_parent(label));
    }
    g_signal_handler_unblock(list_, selected_);
  }
  void WriteItemHeight(int height) override {
    itemHeight_ = height;
    // The theme's row padding would add to the height asked for.
    const std::string css = height > 0 ? "row { padding-top: 0; padding-bottom: 0; min-height: " +
                                             std::to_string(height) + "px; }"
                                       : "";
    gtk_css_provider_load_from_data(rowStyle_.get(), css.c_str(), -1, nullptr);
    GListPtr rows(gtk_container_get_children(GTK_CONTAINER(list_)));
    for (GList* l = rows.get(); l; l = l->next) SetLineHeight(GTK_WIDGET(l->data));
  }

 private:
  void StyleRow(GtkWidget* row) {
    gtk_style_context_add_provider(gtk_widget_get_style_context(row),
                                   GTK_STYLE_PROVIDER(rowStyle_.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    SetLineHeight(row);
  }
  // The label's line as high as a row, whatever line height the font has of its own.
  void SetLineHeight(GtkWidget* row) {
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(row));
    if (!label) return;
    AttrListPtr attrs(pango_attr_list_new());
    if (itemHeight_ > 0)
      pango_attr_list_insert(attrs.get(),
                             pango_attr_line_height_new_absolute(itemHeight_ * PANGO_SCALE));
    gtk_label_set_attributes(GTK_LABEL(label), attrs.get());
  }
  int itemHeight_ = 0;
  GRef<GtkCssProvider> rowStyle_{gtk_css_provider_new()};
  static void OnSelected(GtkListBox*, GtkListBoxRow*, gpointer p) {
    PostSelectionChanged(static_cast<ListBoxWindow*>(p)->core_);
  }
  GtkWidget* list_ = nullptr;
  gulong selected_ = 0;
};

}  // namespace

String MnemonicFromCaption(const String& caption) {
  String out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const char c = caption[i];
    if (c == '_') {
      out += "__";
    } else if (c == '&' && i + 1 < caption.size() && caption[i + 1] == '&') {
      out += '&';
      ++i;
    } else if (c == '&') {
      out += '_';
    } else {
      out += c;
    }
  }
  return out;
}

std::unique_ptr<NativeWindow> NewEditWindow(NativeHost& host, WidgetCore& parent) {
  return std::make_unique<EditWindow>(host, parent);
}
std::unique_ptr<NativeWindow> NewButtonWindow(NativeHost& host, WidgetCore& parent) {
  return std::make_unique<ButtonWindow>(host, parent);
}
std::unique_ptr<NativeWindow> NewCheckBoxWindow(NativeHost& host, WidgetCore& parent) {
  return std::make_unique<CheckBoxWindow>(host, parent);
}
std::unique_ptr<NativeWindow> NewListBoxWindow(NativeHost& host, WidgetCore& parent) {
  return std::make_unique<ListBoxWindow>(host, parent);
}

}  // namespace ui::gtk
