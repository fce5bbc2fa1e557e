#pragma once
// The page as the player sees it, for the screenshot key: WebKit's snapshot of the view's
// visible area. The web process draws it afresh from its own layers, WebGL and canvas
// included, so it is right whatever covers the window and whether or not anything is
// composited; it comes at the display's pixels (a W x H view at scale 2 gives 2W x 2H), and
// is cut to the part of the view its parents show: the game window hides the view's edge
// under its ring.
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>

#include "platform/gtk/GObjectPtr.h"
#include "ui/graphics/Pixels.h"

namespace ui::gtk {

class PageSnapshot {
 public:
  explicit PageSnapshot(WebKitWebView* view);
  // A snapshot still on its way is cancelled and never delivered.
  ~PageSnapshot();
  PageSnapshot(const PageSnapshot&) = delete;
  PageSnapshot& operator=(const PageSnapshot&) = delete;

  // done runs once, from the main loop: the picture, or an empty one when WebKit gave none or
  // gave nothing within waitMs (a page whose script never ends holds its web process, which
  // draws the snapshot; a late answer is dropped).
  void Take(std::function<void(Pixels)> done, guint waitMs = kWaitMs);
  static constexpr guint kWaitMs = 5000;

 private:
  struct Request;
  static void OnSnapshot(GObject* view, GAsyncResult* result, gpointer request);
  static gboolean OnWaitOver(gpointer request);

  WebKitWebView* view_;
  GRef<GCancellable> cancel_;
};

// Part of the view in its own logical pixels.
struct ViewPart {
  int x = 0, y = 0, width = 0, height = 0;
};

// The part of widget its parents leave in sight (each clips what it holds to its allocation).
ViewPart ShownPart(GtkWidget* widget);

// The picture in part (logical pixels of a view width logical pixels wide) of image, a cairo
// image surface of premultiplied ARGB32 or RGB24 at whatever scale image has against width;
// empty when image is no such surface.
Pixels PixelsOf(cairo_surface_t* image, int width, const ViewPart& part);

}  // namespace ui::gtk
