// The menu is rebuilt for every Popup from the items ui gives. GTK menus do not block: the
// choice comes back from the main loop after the menu has closed, as a posted call, so the
// chosen item's handler never runs inside GTK's own menu code.
#include "platform/gtk/PopupMenu.h"

#include <gtk/gtk.h>

#include "platform/gtk/ControlWindows.h"
#include "platform/gtk/GObjectPtr.h"
#include "platform/gtk/Runtime.h"
#include "ui/LifeToken.h"

namespace ui::gtk {

namespace {

GtkWidget* NewItem(const NativeMenuItem& item) {
  if (item.caption == "-") return gtk_separator_menu_item_new();
  GtkWidget* menuItem = item.checkable ? gtk_check_menu_item_new() : gtk_menu_item_new();
  if (item.checkable)
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(menuItem), item.checked ? TRUE : FALSE);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  GtkWidget* label = gtk_label_new_with_mnemonic(MnemonicFromCaption(item.caption).c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
  if (!item.shortCut.empty()) {
    GtkWidget* accel = gtk_label_new(item.shortCut.c_str());
    gtk_label_set_xalign(GTK_LABEL(accel), 1);
    gtk_style_context_add_class(gtk_widget_get_style_context(accel), "accelerator");
    gtk_box_pack_end(GTK_BOX(box), accel, FALSE, FALSE, 0);
  }
  gtk_container_add(GTK_CONTAINER(menuItem), box);
  return menuItem;
}

// The click that asked for the menu; when ui asks later (a delivery held back during a page
// call), a press of the pointer now, so the menu still gets its grab.
GdkEvent* Trigger() {
  if (GdkEvent* current = gtk_get_current_event()) return current;
  GdkEvent* press = gdk_event_new(GDK_BUTTON_PRESS);
  GdkWindow* root = gdk_get_default_root_window();
  press->button.window = GDK_WINDOW(g_object_ref(root));
  press->button.time = GDK_CURRENT_TIME;
  gdk_event_set_device(
      press, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(root))));
  return press;
}

class PopupMenu : public NativePopupMenu {
 public:
  explicit PopupMenu(PopupMenuHost& host) : host_(host) {}
  ~PopupMenu() override {
    if (menu_) gtk_widget_destroy(GTK_WIDGET(menu_.get()));
  }

  void Popup(const std::vector<NativeMenuItem>& items, TPoint screen) override {
    if (menu_) gtk_widget_destroy(GTK_WIDGET(menu_.get()));
    menu_ = GRef<GtkMenu>::Sink(GTK_MENU(gtk_menu_new()));
    int next = 0;
    Append(GTK_MENU_SHELL(menu_.get()), items, next);
    gtk_widget_show_all(GTK_WIDGET(menu_.get()));
    const GdkRectangle at{screen.X, screen.Y, 1, 1};
    GdkEvent* trigger = Trigger();
    gtk_menu_popup_at_rect(menu_.get(), gdk_get_default_root_window(), &at, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, trigger);
    gdk_event_free(trigger);
  }

 private:
  // Item number n (a submenu numbered right after its item) reports n when activated.
  void Append(GtkMenuShell* shell, const std::vector<NativeMenuItem>& items, int& next) {
    for (const NativeMenuItem& native : items) {
      GtkWidget* item = NewItem(native);
      const int index = next++;
      if (native.items.empty()) {
        g_object_set_data(G_OBJECT(item), "talvor-index", GINT_TO_POINTER(index));
        g_signal_connect(item, "activate", G_CALLBACK(Activated), this);
      } else {
        GtkWidget* submenu = gtk_menu_new();
        Append(GTK_MENU_SHELL(submenu), native.items, next);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
      }
      gtk_menu_shell_append(shell, item);
    }
  }

  static void Activated(GtkMenuItem* item, gpointer self) {
    auto* menu = static_cast<PopupMenu*>(self);
    const int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "talvor-index"));
    PostIdle([life = menu->life_.Watch(), menu, index] {
      if (life.expired()) return;
      TheRuntime().gate.Run([life, menu, index] {
        if (!life.expired()) Guarded([&] { menu->host_.MenuItemChosen(index); });
      });
    });
  }

  PopupMenuHost& host_;
  GRef<GtkMenu> menu_;
  LifeToken life_;
};

}  // namespace

std::unique_ptr<NativePopupMenu> NewPopupMenu(PopupMenuHost& host) {
  return std::make_unique<PopupMenu>(host);
}

}  // namespace ui::gtk
