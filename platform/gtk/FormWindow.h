#pragma once
// A form: a toplevel GtkWindow whose client area is a library-painted surface.
#include <optional>

#include "platform/gtk/SurfaceWindow.h"

namespace ui::gtk {

class FormWindow : public SurfaceWindow<NativeForm> {
 public:
  FormWindow(NativeHost& host, const NativeStyle& style);
  ~FormWindow() override;

  void SetBounds(const TRect& r) override;
  void SetVisible(bool visible) override;
  void SetText(const String& text) override;
  String GetText() const override;
  void SetColorKey(std::optional<Rgb> key) override;
  void SetWindowState(TWindowState state) override;
  TWindowState WindowState() const override;
  void SetOwner(NativeHandle owner, bool appWindow) override;
  void RunModal() override;
  void EndModal() override;
  void SetCursor(TCursor cursor) override { SetBusy(cursor == crHourGlass); }

 protected:
  void Invalidated() override { ShapeChanged(); }

 private:
  static gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* e, gpointer self);
  static gboolean OnMoveEnded(gpointer self);
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* e, gpointer self);
  static gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* e, gpointer self);
  static void OnSurfaceAllocated(GtkWidget* widget, GdkRectangle* a, gpointer self);
  static gboolean OnShapeIdle(gpointer self);

  GtkWindow* Window() const { return GTK_WINDOW(core_.Handle()); }
  // Schedules the shape to be rebuilt before the next paint (colour-keyed forms only).
  void ShapeChanged();
  void RebuildShape();

  std::optional<Rgb> key_;
  TSize shapeSize_;
  guint shapeIdle_ = 0;
  // Pending WM_EXITSIZEMOVE once the bounds stay still.
  guint moveEnd_ = 0;
  bool fixedSize_ = false;  // a dialog frame: the user cannot resize it
  bool iconified_ = false;
  bool modal_ = false;
  bool endModal_ = false;
};

}  // namespace ui::gtk
