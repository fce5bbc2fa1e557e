// GtkStatusIcon is GTK 3's only client of the XEmbed tray; it is deprecated in favour of
// desktop-specific replacements, which this backend does not speak yet.
#include "platform/gtk/TrayIcon.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/gtk/GObjectPtr.h"
#include "platform/gtk/Runtime.h"
#include "ui/platform/LifeToken.h"

namespace ui::gtk {

bool SystemTrayPresent() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  GdkScreen* screen = gdk_display_get_default_screen(display);
  const std::string name =
      "_NET_SYSTEM_TRAY_S" + std::to_string(gdk_x11_screen_get_screen_number(screen));
  Display* x = gdk_x11_display_get_xdisplay(display);
  return XGetSelectionOwner(x, gdk_x11_get_xatom_by_name_for_display(display, name.c_str())) !=
         None;
}

// The XEmbed tray is reached only through the deprecated GtkStatusIcon.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

GRef<GdkPixbuf> PixbufOf(const Pixels& icon) {
  GRef<GdkPixbuf> pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height));
  guchar* data = gdk_pixbuf_get_pixels(pixbuf.get());
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  for (int y = 0; y < icon.height; ++y)
    for (int x = 0; x < icon.width; ++x) {
      const std::uint32_t argb = icon.At(x, y);
      guchar* p = data + y * stride + x * 4;
      p[0] = guchar(argb >> 16);
      p[1] = guchar(argb >> 8);
      p[2] = guchar(argb);
      p[3] = guchar(argb >> 24);
    }
  return pixbuf;
}

class TrayIcon : public NativeTrayIcon {
 public:
  explicit TrayIcon(TrayIconHost& host) : host_(host), icon_(gtk_status_icon_new()) {
    gtk_status_icon_set_visible(icon_.get(), FALSE);
    g_signal_connect(icon_.get(), "button-press-event", G_CALLBACK(Pressed), this);
  }
  ~TrayIcon() override {
    g_signal_handlers_disconnect_by_data(icon_.get(), this);
    gtk_status_icon_set_visible(icon_.get(), FALSE);
  }

  void SetIcon(const Pixels& icon) override {
    if (icon.Empty()) return;
    gtk_status_icon_set_from_pixbuf(icon_.get(), PixbufOf(icon).get());
  }
  void SetHint(const String& hint) override {
    gtk_status_icon_set_tooltip_text(icon_.get(), hint.c_str());
  }
  void SetVisible(bool visible) override { gtk_status_icon_set_visible(icon_.get(), visible); }

 private:
  static gboolean Pressed(GtkStatusIcon*, GdkEventButton* event, gpointer self) {
    auto* icon = static_cast<TrayIcon*>(self);
    const TPoint at{int(event->x_root), int(event->y_root)};
    const bool right = event->button == GDK_BUTTON_SECONDARY && event->type == GDK_BUTTON_PRESS;
    const bool click = event->button == GDK_BUTTON_PRIMARY && event->type == GDK_BUTTON_PRESS;
    const bool dbl = event->button == GDK_BUTTON_PRIMARY && event->type == GDK_2BUTTON_PRESS;
    if (!right && !click && !dbl) return FALSE;
    TheRuntime().gate.Run([life = icon->life_.Watch(), &host = icon->host_, at, right, dbl] {
      if (life.expired()) return;
      Guarded([&] {
        if (right)
          host.TrayContextMenu(at);
        else if (dbl)
          host.TrayDblClick();
        else
          host.TrayClick();
      });
    });
    return TRUE;
  }

  TrayIconHost& host_;
  GRef<GtkStatusIcon> icon_;
  LifeToken life_;
};

}  // namespace

#pragma GCC diagnostic pop

std::unique_ptr<NativeTrayIcon> NewTrayIcon(TrayIconHost& host) {
  return std::make_unique<TrayIcon>(host);
}

}  // namespace ui::gtk
