// GtkStatusIcon is GTK 3's only client of the XEmbed tray, which many panels no longer show;
// those show StatusNotifierItems instead.
#include "platform/gtk/TrayIcon.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/gtk/DesktopNotices.h"
#include "platform/gtk/GObjectPtr.h"
#include "platform/gtk/NotifierWatch.h"
#include "platform/gtk/Runtime.h"
#include "platform/gtk/StatusNotifierItem.h"
#include "ui/LifeToken.h"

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

// The XEmbed icon: GtkStatusIcon embeds itself whenever a tray manager is there.
class XEmbedIcon {
 public:
  explicit XEmbedIcon(TrayIconHost& host) : host_(host), icon_(gtk_status_icon_new()) {
    gtk_status_icon_set_visible(icon_.get(), FALSE);
    g_signal_connect(icon_.get(), "button-press-event", G_CALLBACK(Pressed), this);
  }
  XEmbedIcon(const XEmbedIcon&) = delete;
  XEmbedIcon& operator=(const XEmbedIcon&) = delete;
  ~XEmbedIcon() {
    g_signal_handlers_disconnect_by_data(icon_.get(), this);
    gtk_status_icon_set_visible(icon_.get(), FALSE);
  }

  void SetIcon(const Pixels& icon) {
    if (icon.Empty()) return;
    gtk_status_icon_set_from_pixbuf(icon_.get(), PixbufOf(icon).get());
  }
  void SetHint(const String& hint) { gtk_status_icon_set_tooltip_text(icon_.get(), hint.c_str()); }
  void SetVisible(bool visible) { gtk_status_icon_set_visible(icon_.get(), visible); }

 private:
  static gboolean Pressed(GtkStatusIcon*, GdkEventButton* event, gpointer self) {
    auto* icon = static_cast<XEmbedIcon*>(self);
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

// A StatusNotifierItem while a host shows them, the XEmbed icon otherwise; switches as
// watchers and hosts come and go.
class TrayIcon : public NativeTrayIcon {
 public:
  TrayIcon(TrayIconHost& host, std::shared_ptr<NotifierWatch> watch,
           std::shared_ptr<DesktopNotices> notices)
      : host_(host), watch_(std::move(watch)), notices_(std::move(notices)) {
    listener_ = watch_->Listen([this] { Follow(); });
  }
  ~TrayIcon() override { notices_->WithdrawAll(host_); }

  void SetIcon(const Pixels& icon) override {
    icon_ = icon;
    if (item_) item_->SetIcon(icon);
    if (xembed_) xembed_->SetIcon(icon);
  }
  void SetHint(const String& hint) override {
    hint_ = hint;
    if (item_) item_->SetHint(hint);
    if (xembed_) xembed_->SetHint(hint);
  }
  void SetVisible(bool visible) override {
    visible_ = visible;
    Apply();
  }
  // Shown by the desktop's notification service whether or not the icon is.
  bool Notify(const DesktopNotice& notice, int replaces) override {
    return notices_->Notify(host_, life_.Watch(), notice, replaces, icon_);
  }
  void Withdraw(int id) override { notices_->Withdraw(host_, id); }

 private:
  void Follow() {
    const bool had = bool(item_);
    Apply();
    // A new watcher starts with no items.
    if (had && item_) item_->Register();
  }

  void Apply() {
    const bool notifier = visible_ && watch_->HostPresent() && (item_ || MakeItem());
    if (!notifier) item_.reset();
    if (visible_ && !notifier && !xembed_) {
      xembed_ = std::make_unique<XEmbedIcon>(host_);
      xembed_->SetIcon(icon_);
      xembed_->SetHint(hint_);
    }
    if (xembed_) xembed_->SetVisible(visible_ && !notifier);
  }

  // Falls back to the XEmbed icon when the item cannot be put on the bus.
  bool MakeItem() {
    if (StatusNotifierItem::PathsTaken()) return false;
    try {
      item_ = std::make_unique<StatusNotifierItem>(watch_->Bus(), host_, icon_, hint_);
    } catch (const Exception& e) {
      g_debug("%s", e.what());
      return false;
    }
    return true;
  }

  TrayIconHost& host_;
  std::shared_ptr<NotifierWatch> watch_;
  NotifierWatch::Listener listener_;
  std::shared_ptr<DesktopNotices> notices_;
  LifeToken life_;
  std::unique_ptr<StatusNotifierItem> item_;
  std::unique_ptr<XEmbedIcon> xembed_;
  Pixels icon_;
  String hint_;
  bool visible_ = false;
};

}  // namespace

#pragma GCC diagnostic pop

std::unique_ptr<NativeTrayIcon> NewTrayIcon(TrayIconHost& host,
                                            std::shared_ptr<NotifierWatch> watch,
                                            std::shared_ptr<DesktopNotices> notices) {
  return std::make_unique<TrayIcon>(host, std::move(watch), std::move(notices));
}

}  // namespace ui::gtk
