#pragma once
// A window with a surface of its own that the library paints: a panel, and the client area
// of a form (Interface NativeWindow or NativeForm; both are instantiated in the .cpp). Presses
// on the surface are hit-tested by the host before they become clicks.
#include "platform/gtk/WidgetWindow.h"

namespace ui::gtk {

template <class Interface>
class SurfaceWindow : public WidgetWindow<Interface> {
 public:
  // A panel inside parent's surface.
  SurfaceWindow(NativeHost& host, WidgetCore& parent);
  ~SurfaceWindow() override;

  void Invalidate() override;
  std::unique_ptr<CanvasImpl> CreateCanvas() override;

 protected:
  // For forms: the subclass makes the toplevel, puts surface_ into it and calls ConnectSurface.
  explicit SurfaceWindow(NativeHost& host);
  void ConnectSurface();
  TSize SurfaceSize() const;
  // After the library invalidated the window.
  virtual void Invalidated() {}
  // The busy pointer over the whole window while set, whatever the pointer is over.
  void SetBusy(bool busy);

  GtkWidget* surface_ = nullptr;

 private:
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static gboolean OnPress(GtkWidget* widget, GdkEventButton* e, gpointer self);
  static gboolean OnRelease(GtkWidget* widget, GdkEventButton* e, gpointer self);
  static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* e, gpointer self);
  static gboolean OnLeave(GtkWidget* widget, GdkEventCrossing* e, gpointer self);

  bool OwnWindow(GdkWindow* w) const { return w == gtk_widget_get_window(surface_); }
  WindowPart HitTest(double rootX, double rootY);
  void SetCursorFor(WindowPart part);

  CairoSurfacePtr overlay_;
  unsigned clientButtons_ = 0;  // mouse buttons (bit n-1) pressed in the client area
  bool inClient_ = false;
  WindowPart cursorPart_ = WindowPart::Client;
  bool busy_ = false;
  std::vector<std::pair<GRef<GdkWindow>, GRef<GdkCursor>>> savedCursors_;
};

using PanelWindow = SurfaceWindow<NativeWindow>;

}  // namespace ui::gtk
