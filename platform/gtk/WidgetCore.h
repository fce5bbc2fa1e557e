#pragma once
// What every native window of the backend shares: its widgets, its place in the parent's
// surface, its host, and the plumbing of messages back to that host.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gtk/GObjectPtr.h"
#include "ui/platform/Platform.h"

namespace ui::gtk {

class WidgetCore {
 public:
  WidgetCore(NativeHost& host, WidgetCore* parent);
  ~WidgetCore();
  WidgetCore(const WidgetCore&) = delete;
  WidgetCore& operator=(const WidgetCore&) = delete;

  // handle is what NativeHandle names; placed is the outermost widget (what the parent's
  // surface holds, or the toplevel). Both are owned from here on. Children are put into the
  // parent's surface at once, so they are part of the widget tree from the start.
  void Attach(GtkWidget* handle, GtkWidget* placed);
  // A further widget that stands for this window (a form's surface).
  void Register(GtkWidget* widget);
  // Disconnects every signal handler connected through Connect; owners call it first thing
  // in their destructor.
  void Detach();

  // The innermost window of ours that holds widget, or nullptr.
  static WidgetCore* Owner(GtkWidget* widget);
  static WidgetCore* FromHandle(NativeHandle handle);

  NativeHost& Host() const { return host_; }
  WidgetCore* Parent() const { return parent_; }
  GtkWidget* Handle() const { return handle_; }
  GtkWidget* Placed() const { return placed_.get(); }
  GtkWidget* Toplevel() const;
  // Where child windows go (surfaces only).
  GtkWidget* container = nullptr;

  template <typename Fn>
  void Connect(gpointer instance, const char* signal, Fn* callback, gpointer data,
               bool after = false) {
    const gulong id = after ? g_signal_connect_after(instance, signal, G_CALLBACK(callback), data)
                            : g_signal_connect(instance, signal, G_CALLBACK(callback), data);
    handlers_.emplace_back(G_OBJECT(instance), id);
  }

  // Reports to the host now (host code runs inside this call); Post goes through the
  // delivery gate and reports nothing once this window is gone.
  void Send(const std::function<void(NativeHost&)>& report);
  void Post(std::function<void(NativeHost&)> report);
  // Expires when this window goes; callbacks check it after calling into the library.
  std::weak_ptr<int> Life() const { return life_; }

  void SetBounds(const TRect& r);
  const TRect& Bounds() const { return bounds_; }
  void SetBoundsField(const TRect& r) { bounds_ = r; }
  void SetVisible(bool visible);
  void SetControlVisible(bool visible);
  bool Visible() const { return visible_ && controlVisible_; }
  void SetEnabled(bool enabled);
  void SetFont(const TFont& font);
  void Invalidate();
  void Update();
  void SetFocus();
  bool Focused() const;
  void SetCapture(bool capture);
  bool Captured() const;
  // ReleaseCapture: whichever window holds the capture loses it.
  static void ReleaseCapture();
  void BringToFront();
  void BeginSystemDrag(WindowPart part);
  // Focus changes of widget are reported to the host.
  void ConnectFocus(GtkWidget* widget);

  // Set on a form: runs when a child window moved, resized, showed or hid.
  std::function<void()> layoutChanged;
  void NotifyLayout();

 private:
  NativeHost& host_;
  WidgetCore* parent_;
  GtkWidget* handle_ = nullptr;
  GRef<GtkWidget> placed_;
  std::vector<GRef<GtkWidget>> registered_;
  std::vector<std::pair<GObject*, gulong>> handlers_;
  GRef<GtkCssProvider> font_;
  TRect bounds_;
  bool visible_ = true;
  bool controlVisible_ = true;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace ui::gtk
