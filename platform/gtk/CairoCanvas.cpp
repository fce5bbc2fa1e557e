// Pictures are copied into cairo image surfaces (premultiplied) for each call, only the part
// inside the paint's clip: a page animating in a browser child makes GTK repaint the form
// under it every frame, and the form's backdrop is large.
// Scaling samples the nearest pixel unless an opaque picture is stretched by a fractional
// factor: a filtered edge of a blended picture would mix in the form's colour key and leave a
// fringe that the X shape (computed with nearest samples) would not cut away. Nearest samples
// are taken here, the way the shape's software canvas takes them, since cairo samples pixel
// centres and would disagree with the shape on some columns.
// On a scaled display (GDK_SCALE) a picture is first made at the window's own pixel size and
// then enlarged whole pixels at a time: the skins are pixel art, and every window pixel must
// stay one colour for the shape, which GTK scales the same way. A picture drawn that much
// denser (DrawDensePixels) goes one to one onto the device pixels instead; a device pixel
// takes its colour from the dense pixels of the window pixel it is in, the window pixel being
// picked as for a plain picture, so the dense drawing's holes (the plain ones enlarged) fall
// exactly where the shape's window pixels are.
#include "platform/gtk/CairoCanvas.h"

#include "platform/gtk/WidgetWindow.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui::gtk {

namespace {

void SetSource(cairo_t* cr, Rgb c) {
  cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                       (c & 0xFF) / 255.0);
}

// A picture's pixel as cairo keeps it (premultiplied); without blend it is opaque.
std::uint32_t Premultiplied(std::uint32_t p, bool blend) {
  const std::uint32_t a = blend ? p >> 24 : 255;
  if (a == 255) return p | 0xFF000000u;
  auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
}

// The part r of src as a premultiplied ARGB surface; without blend every pixel is opaque.
// Pixels of r outside src stay fully transparent, so they leave the target as it was.
CairoSurfacePtr SurfaceFrom(const Pixels& src, const TRect& r, bool blend) {
  CairoSurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.Width(), r.Height()));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < r.Height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
    const int sy = r.Top + y;
    for (int x = 0; x < r.Width(); ++x) {
      const int sx = r.Left + x;
      row[x] = sx < 0 || sy < 0 || sx >= src.width || sy >= src.height
                   ? 0
                   : Premultiplied(src.At(sx, sy), blend);
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

// The clip of the paint in the canvas's pixels, rounded outwards.
TRect ClipOf(cairo_t* cr) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  auto px = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
  return {px(std::floor(x1)), px(std::floor(y1)), px(std::ceil(x2)), px(std::ceil(y2))};
}

bool Integral(double f) {
  return std::fabs(f - std::round(f)) < 1e-9;
}

// The part shown of dst, one nearest source pixel per target pixel: the source pixel under
// the target pixel's top-left corner, as the shape's software canvas picks it.
CairoSurfacePtr Sampled(const Pixels& src, const TRect& srcRect, const TRect& dst,
                        const TRect& shown, bool blend) {
  CairoSurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, shown.Width(), shown.Height()));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  std::vector<int> columns(std::size_t(shown.Width()));
  for (int x = 0; x < shown.Width(); ++x)
    columns[std::size_t(x)] =
        srcRect.Left + int((long long)(shown.Left + x - dst.Left) * srcRect.Width() / dst.Width());
  for (int y = 0; y < shown.Height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
    const int sy =
        srcRect.Top + int((long long)(shown.Top + y - dst.Top) * srcRect.Height() / dst.Height());
    for (int x = 0; x < shown.Width(); ++x) {
      const int sx = columns[std::size_t(x)];
      row[x] = sx < 0 || sy < 0 || sx >= src.width || sy >= src.height
                   ? 0
                   : Premultiplied(src.At(sx, sy), blend);
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

// Fills dst on cr with the filtered picture, converting only the source pixels under the part
// shown (with a margin for the filter's neighbours; a shrinking filter reaches about one scale
// factor further).
void FillFiltered(cairo_t* cr, const Pixels& src, const TRect& srcRect, const TRect& dst,
                  const TRect& shown, double fx, double fy) {
  const int mx = 2 + int(std::ceil(fx)), my = 2 + int(std::ceil(fy));
  const int x0 = std::max(0, int(std::floor((shown.Left - dst.Left) * fx)) - mx);
  const int y0 = std::max(0, int(std::floor((shown.Top - dst.Top) * fy)) - my);
  const int x1 = std::min(srcRect.Width(), int(std::ceil((shown.Right - dst.Left) * fx)) + mx);
  const int y1 = std::min(srcRect.Height(), int(std::ceil((shown.Bottom - dst.Top) * fy)) + my);
  if (x1 <= x0 || y1 <= y0) return;
  CairoSurfacePtr part = SurfaceFrom(
      src, {srcRect.Left + x0, srcRect.Top + y0, srcRect.Left + x1, srcRect.Top + y1}, false);
  if (!part) return;
  CairoPatternPtr pat(cairo_pattern_create_for_surface(part.get()));
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -x0, -y0);
  cairo_matrix_scale(&m, fx, fy);
  cairo_matrix_translate(&m, -dst.Left, -dst.Top);
  cairo_pattern_set_matrix(pat.get(), &m);
  cairo_pattern_set_filter(pat.get(), CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(pat.get(), CAIRO_EXTEND_PAD);
  cairo_save(cr);
  cairo_set_source(cr, pat.get());
  cairo_rectangle(cr, dst.Left, dst.Top, dst.Width(), dst.Height());
  cairo_fill(cr);
  cairo_restore(cr);
}

// The part shown of dst, filtered, at the canvas's own pixel size (no device scale).
CairoSurfacePtr Filtered(const Pixels& src, const TRect& srcRect, const TRect& dst,
                         const TRect& shown, double fx, double fy) {
  CairoSurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, shown.Width(), shown.Height()));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_set_device_offset(s.get(), -shown.Left, -shown.Top);
  CairoPtr cr(cairo_create(s.get()));
  FillFiltered(cr.get(), src, srcRect, dst, shown, fx, fy);
  cr.reset();
  cairo_surface_set_device_offset(s.get(), 0, 0);
  return s;
}

int SurfaceDeviceScale(cairo_t* cr) {
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &sx, &sy);
  return std::max(1, int(std::lround(sx)));
}

// The part shown of dst from a picture with d pixels per unit, at d device pixels per unit:
// the unit of a picture of the plain size under each window pixel (as Sampled picks it), and
// within it the dense pixel under the device pixel.
CairoSurfacePtr DenseSampled(const Pixels& src, int d, const TRect& dst, const TRect& shown,
                             bool blend) {
  const int w = shown.Width() * d, h = shown.Height() * d;
  CairoSurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  const int unitsX = src.width / d, unitsY = src.height / d;
  auto at = [d](int device, int shownStart, int dstStart, int units, int dstSize) {
    const long long unit = (long long)(shownStart + device / d - dstStart) * units / dstSize;
    return int(unit) * d + device % d;
  };
  std::vector<int> columns(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x)
    columns[std::size_t(x)] = at(x, shown.Left, dst.Left, unitsX, dst.Width());
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
    const int sy = at(y, shown.Top, dst.Top, unitsY, dst.Height());
    for (int x = 0; x < w; ++x) {
      const int sx = columns[std::size_t(x)];
      row[x] = sx < 0 || sy < 0 || sx >= src.width || sy >= src.height
                   ? 0
                   : Premultiplied(src.At(sx, sy), blend);
    }
  }
  cairo_surface_mark_dirty(s.get());
  cairo_surface_set_device_scale(s.get(), d, d);
  return s;
}

// Paints surface s (its own device scale applied) over shown, from its top-left, unfiltered.
void PaintAt(cairo_t* cr, cairo_surface_t* s, const TRect& shown) {
  CairoPatternPtr pat(cairo_pattern_create_for_surface(s));
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -shown.Left, -shown.Top);
  cairo_pattern_set_matrix(pat.get(), &m);
  cairo_pattern_set_filter(pat.get(), CAIRO_FILTER_NEAREST);
  cairo_save(cr);
  cairo_set_source(cr, pat.get());
  cairo_rectangle(cr, shown.Left, shown.Top, shown.Width(), shown.Height());
  cairo_fill(cr);
  cairo_restore(cr);
}

// A line longer than any screen is wide is cut here: laying out a page title of a megabyte on
// every paint held the window for seconds. Cut at a character boundary.
constexpr std::size_t kMaxLaidOutBytes = 16 * 1024;

GRef<PangoLayout> Layout(cairo_t* cr, const String& text, const TFont& font) {
  GRef<PangoLayout> layout(pango_cairo_create_layout(cr));
  FontDescPtr desc = MakeFontDescription(font);
  pango_layout_set_font_description(layout.get(), desc.get());
  std::size_t size = text.size();
  if (size > kMaxLaidOutBytes) {
    size = kMaxLaidOutBytes;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  }
  pango_layout_set_text(layout.get(), text.data(), int(size));
  return layout;
}

}  // namespace

FontDescPtr MakeFontDescription(const TFont& font) {
  FontDescPtr desc(pango_font_description_new());
  pango_font_description_set_family(desc.get(), font.Name.c_str());
  const int px = font.Height < 0 ? -font.Height : (font.Height > 0 ? font.Height : 11);
  pango_font_description_set_absolute_size(desc.get(), double(px) * PANGO_SCALE);
  pango_font_description_set_weight(desc.get(),
                                    font.Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  return desc;
}

CairoCanvas::CairoCanvas(cairo_t* cr) : cr_(cr) {
  cairo_save(cr_);
  cairo_save(cr_);
}

CairoCanvas::CairoCanvas(CairoPtr owned, std::function<void()> done)
    : owned_(std::move(owned)), cr_(owned_.get()), done_(std::move(done)) {
  cairo_save(cr_);
  cairo_save(cr_);
}

CairoCanvas::~CairoCanvas() {
  cairo_restore(cr_);
  cairo_restore(cr_);
  owned_.reset();
  if (done_) done_();
}

void CairoCanvas::SetClip(const TRect& r) {
  // The outer save keeps the clip of the paint; the inner one is replaced each time.
  cairo_restore(cr_);
  cairo_save(cr_);
  cairo_rectangle(cr_, r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
  cairo_clip(cr_);
}

void CairoCanvas::FillRect(const TRect& r, Rgb color) {
  if (r.IsEmpty()) return;
  cairo_save(cr_);
  SetSource(cr_, color);
  cairo_rectangle(cr_, r.Left, r.Top, r.Width(), r.Height());
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void CairoCanvas::DrawPixels(const Pixels& src, const TRect& srcRect, const TRect& dst,
                             bool blend) {
  if (src.Empty() || srcRect.IsEmpty() || dst.IsEmpty()) return;
  const TRect shown = dst.Intersect(ClipOf(cr_));
  if (shown.IsEmpty()) return;
  const double fx = double(srcRect.Width()) / dst.Width();
  const double fy = double(srcRect.Height()) / dst.Height();
  const bool smooth = !blend && !(Integral(1 / fx) && Integral(1 / fy)) && !(fx == 1 && fy == 1);
  if (smooth && SurfaceDeviceScale(cr_) == 1) {
    FillFiltered(cr_, src, srcRect, dst, shown, fx, fy);
    return;
  }
  CairoSurfacePtr s = smooth ? Filtered(src, srcRect, dst, shown, fx, fy)
                             : Sampled(src, srcRect, dst, shown, blend);
  if (s) PaintAt(cr_, s.get(), shown);
}

int CairoCanvas::DeviceScale() const {
  return SurfaceDeviceScale(cr_);
}

void CairoCanvas::DrawDensePixels(const Pixels& src, int density, const TRect& dst, bool blend) {
  if (density != SurfaceDeviceScale(cr_) || src.width % density || src.height % density)
    return CanvasImpl::DrawDensePixels(src, density, dst, blend);
  if (src.Empty() || dst.IsEmpty()) return;
  const TRect shown = dst.Intersect(ClipOf(cr_));
  if (shown.IsEmpty()) return;
  const double fx = double(src.width) / density / dst.Width();
  const double fy = double(src.height) / density / dst.Height();
  // As DrawPixels: an opaque picture stretched by a fraction is filtered, here on the device
  // pixels, where the surface's own scale puts the filter.
  if (!blend && !(Integral(1 / fx) && Integral(1 / fy)) && !(fx == 1 && fy == 1)) {
    FillFiltered(cr_, src, {0, 0, src.width, src.height}, dst, shown, fx * density, fy * density);
    return;
  }
  if (CairoSurfacePtr s = DenseSampled(src, density, dst, shown, blend))
    PaintAt(cr_, s.get(), shown);
}

void CairoCanvas::FillDensePattern(const TRect& r, const Pixels& tile, int density, TPoint origin) {
  if (density != SurfaceDeviceScale(cr_) || tile.width % density || tile.height % density)
    return CanvasImpl::FillDensePattern(r, tile, density, origin);
  if (tile.Empty() || r.IsEmpty() || r.Intersect(ClipOf(cr_)).IsEmpty()) return;
  CairoSurfacePtr s = SurfaceFrom(tile, {0, 0, tile.width, tile.height}, false);
  if (!s) return;
  cairo_surface_set_device_scale(s.get(), density, density);
  CairoPatternPtr pat(cairo_pattern_create_for_surface(s.get()));
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -origin.X, -origin.Y);
  cairo_pattern_set_matrix(pat.get(), &m);
  cairo_pattern_set_extend(pat.get(), CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pat.get(), CAIRO_FILTER_NEAREST);
  cairo_save(cr_);
  cairo_set_source(cr_, pat.get());
  cairo_rectangle(cr_, r.Left, r.Top, r.Width(), r.Height());
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void CairoCanvas::FillPattern(const TRect& r, const Pixels& tile, TPoint origin) {
  if (tile.Empty() || r.IsEmpty() || r.Intersect(ClipOf(cr_)).IsEmpty()) return;
  CairoSurfacePtr s = SurfaceFrom(tile, {0, 0, tile.width, tile.height}, false);
  if (!s) return;
  CairoPatternPtr pat(cairo_pattern_create_for_surface(s.get()));
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -origin.X, -origin.Y);
  cairo_pattern_set_matrix(pat.get(), &m);
  cairo_pattern_set_extend(pat.get(), CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pat.get(), CAIRO_FILTER_NEAREST);
  cairo_save(cr_);
  cairo_set_source(cr_, pat.get());
  cairo_rectangle(cr_, r.Left, r.Top, r.Width(), r.Height());
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void CairoCanvas::TextOut(int x, int y, const String& text, const TFont& font, Rgb color,
                          bool opaque, Rgb bk) {
  GRef<PangoLayout> layout = Layout(cr_, text, font);
  if (opaque) {
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout.get(), &w, &h);
    FillRect(Bounds(x, y, w, h), bk);
  }
  cairo_save(cr_);
  SetSource(cr_, color);
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, layout.get());
  cairo_restore(cr_);
}

TSize CairoCanvas::TextExtent(const String& text, const TFont& font) {
  GRef<PangoLayout> layout = Layout(cr_, text, font);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout.get(), &w, &h);
  return {w, h};
}

}  // namespace ui::gtk

namespace ui::gtk {

std::unique_ptr<CanvasImpl> NullCanvas() {
  CairoSurfacePtr scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
  CairoPtr cr(cairo_create(scratch.get()));
  return std::make_unique<CairoCanvas>(std::move(cr), nullptr);
}

}  // namespace ui::gtk
