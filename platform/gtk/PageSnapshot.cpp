#include "platform/gtk/PageSnapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "platform/gtk/ShotTimes.h"

namespace ui::gtk {

namespace {

// The snapshot's pixels are premultiplied; the library's are not. A page is opaque almost
// everywhere, where the two are the same.
std::uint32_t Straight(std::uint32_t premultiplied) {
  const std::uint32_t a = premultiplied >> 24;
  if (a == 0) return 0;
  const auto channel = [&](int shift) {
    const std::uint32_t c = (premultiplied >> shift) & 0xFF;
    return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) << shift;
  };
  return (a << 24) | channel(16) | channel(8) | channel(0);
}

int Scaled(int logical, double factor) {
  return int(std::lround(logical * factor));
}

double Milliseconds(gint64 from, gint64 to) {
  return double(to - from) / 1000.0;
}

}  // namespace

struct PageSnapshot::Request {
  GRef<GCancellable> cancel;
  std::function<void(Pixels)> done;  // empty once it ran
  guint wait = 0;                    // the source that gives up on WebKit
  // The view's width and its part in sight when asked, in logical pixels.
  int width = 0;
  ViewPart part;
  gint64 asked = 0;
};

ViewPart ShownPart(GtkWidget* widget) {
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  int left = 0, top = 0, right = width, bottom = height;
  for (GtkWidget* outer = gtk_widget_get_parent(widget); outer;
       outer = gtk_widget_get_parent(outer)) {
    int x = 0, y = 0;
    if (!gtk_widget_translate_coordinates(outer, widget, 0, 0, &x, &y)) continue;
    left = std::max(left, x);
    top = std::max(top, y);
    right = std::min(right, x + gtk_widget_get_allocated_width(outer));
    bottom = std::min(bottom, y + gtk_widget_get_allocated_height(outer));
  }
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

Pixels PixelsOf(cairo_surface_t* image, int width, const ViewPart& part) {
  if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE || width <= 0) return {};
  const cairo_format_t format = cairo_image_surface_get_format(image);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return {};
  cairo_surface_flush(image);
  const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
  // WebKit gives the display's pixels: the image over the view's logical width is the scale.
  const double factor = double(w) / width;
  const int x0 = std::clamp(Scaled(part.x, factor), 0, w);
  const int y0 = std::clamp(Scaled(part.y, factor), 0, h);
  const int x1 = std::clamp(Scaled(part.x + part.width, factor), x0, w);
  const int y1 = std::clamp(Scaled(part.y + part.height, factor), y0, h);
  Pixels picture{x1 - x0, y1 - y0, {}};
  if (picture.Empty()) return {};
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  // One copy, no zero fill first: the picture of a large page is several megabytes, copied on
  // the UI thread.
  picture.argb.reserve(std::size_t(picture.width) * std::size_t(picture.height));
  for (int y = y0; y < y1; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride) + x0;
    picture.argb.insert(picture.argb.end(), row, row + picture.width);
  }
  if (format == CAIRO_FORMAT_RGB24) {
    for (std::uint32_t& p : picture.argb) p |= 0xFF000000u;
  } else {
    for (std::uint32_t& p : picture.argb)
      if (p < 0xFF000000u) p = Straight(p);
  }
  return picture;
}

PageSnapshot::PageSnapshot(WebKitWebView* view) : view_(view) {}

PageSnapshot::~PageSnapshot() {
  if (cancel_) g_cancellable_cancel(cancel_.get());
}

void PageSnapshot::Take(std::function<void(Pixels)> done, guint waitMs) {
  // One cancellable for every snapshot under way; it goes with this object.
  if (!cancel_) cancel_ = GRef<GCancellable>(g_cancellable_new());
  // Shared by WebKit's answer and the wait, whichever comes first delivers.
  auto request = std::make_shared<Request>();
  request->cancel = cancel_;
  request->done = std::move(done);
  request->width = gtk_widget_get_allocated_width(GTK_WIDGET(view_));
  request->part = ShownPart(GTK_WIDGET(view_));
  request->asked = g_get_monotonic_time();
  using Held = std::shared_ptr<Request>;
  request->wait = g_timeout_add_full(G_PRIORITY_DEFAULT, waitMs, OnWaitOver, new Held(request),
                                     [](gpointer p) { delete static_cast<Held*>(p); });
  // The request holds the view for WebKit's answer, which may come after the view is gone.
  g_object_ref(view_);
  webkit_web_view_get_snapshot(view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                               cancel_.get(), OnSnapshot, new Held(request));
}

gboolean PageSnapshot::OnWaitOver(gpointer p) {
  Request& request = **static_cast<std::shared_ptr<Request>*>(p);
  request.wait = 0;
  // Gone with its browser: WebKit's cancelled answer ends the request.
  if (g_cancellable_is_cancelled(request.cancel.get())) return G_SOURCE_REMOVE;
  std::fprintf(stderr, "talvor: the page gave no snapshot within %.0f ms\n",
               Milliseconds(request.asked, g_get_monotonic_time()));
  if (auto done = std::exchange(request.done, {})) done({});
  return G_SOURCE_REMOVE;
}

void PageSnapshot::OnSnapshot(GObject* view, GAsyncResult* result, gpointer p) {
  const gint64 start = g_get_monotonic_time();
  const std::unique_ptr<std::shared_ptr<Request>> held(static_cast<std::shared_ptr<Request>*>(p));
  Request& request = **held;
  GRef<GObject> heldView(view);  // the reference Take added
  GError* error = nullptr;
  CairoSurfacePtr image(webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error));
  GErrorPtr failure(error);
  if (request.wait) g_source_remove(std::exchange(request.wait, 0u));
  // Its browser is gone, or the wait gave up on this answer.
  if (g_cancellable_is_cancelled(request.cancel.get()) || !request.done) return;
  if (!image)
    std::fprintf(stderr, "talvor: the page gave no snapshot: %s\n",
                 failure ? failure->message : "no picture");
  Pixels picture = PixelsOf(image.get(), request.width, request.part);
  image.reset();
  const gint64 converted = g_get_monotonic_time();
  LoopShare share{picture.width, picture.height};
  const void* buffer = picture.argb.data();  // the save takes it over as it is
  std::exchange(request.done, {})(std::move(picture));
  if (!buffer) return;
  const gint64 end = g_get_monotonic_time();
  share.loopMs = Milliseconds(start, end);
  share.conversionMs = Milliseconds(start, converted);
  share.answerMs = Milliseconds(request.asked, start);
  NoteLoopShare(buffer, share);
}

}  // namespace ui::gtk
