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

// A surface of columns.size() x rows.size() pixels, each the source pixel at its column and
// row (premultiplied; without blend opaque). Indexes outside src give fully transparent
// pixels, which leave the target as it was.
CairoSurfacePtr Gathered(const Pixels& src, const std::vector<int>& columns,
                         const std::vector<int>& rows, bool blend) {
  CairoSurfacePtr s(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(columns.size()), int(rows.size())));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  for (std::size_t y = 0; y < rows.size(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * std::size_t(stride));
    const int sy = rows[y];
    for (std::size_t x = 0; x < columns.size(); ++x) {
      const int sx = columns[x];
      row[x] = sx < 0 || sy < 0 || sx >= src.width || sy >= src.height
                   ? 0
                   : Premultiplied(src.At(sx, sy), blend);
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

// f(0) .. f(n - 1).
template <class F>
std::vector<int> Indexes(int n, F f) {
  std::vector<int> out(std::size_t(std::max(n, 0)));
  for (int i = 0; i < n; ++i) out[std::size_t(i)] = f(i);
  return out;
}

// The part r of src as a surface; pixels of r outside src stay fully transparent.
CairoSurfacePtr SurfaceFrom(const Pixels& src, const TRect& r, bool blend) {
  return Gathered(src, Indexes(r.Width(), [&](int x) { return r.Left + x; }),
                  Indexes(r.Height(), [&](int y) { return r.Top + y; }), blend);
}

// Fills area with the surface's pattern, placed by m (pattern space from user space).
void FillWith(cairo_t* cr, cairo_surface_t* s, const cairo_matrix_t& m, cairo_filter_t filter,
              cairo_extend_t extend, const TRect& area) {
  CairoPatternPtr pat(cairo_pattern_create_for_surface(s));
  cairo_pattern_set_matrix(pat.get(), &m);
  cairo_pattern_set_filter(pat.get(), filter);
  cairo_pattern_set_extend(pat.get(), extend);
  cairo_save(cr);
  cairo_set_source(cr, pat.get());
  cairo_rectangle(cr, area.Left, area.Top, area.Width(), area.Height());
  cairo_fill(cr);
  cairo_restore(cr);
}

// A surface's pattern translated so that its origin falls on (x, y).
cairo_matrix_t At(int x, int y) {
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -x, -y);
  return m;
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
  return Gathered(src,
                  Indexes(shown.Width(),
                          [&](int x) {
                            return srcRect.Left + int((long long)(shown.Left + x - dst.Left) *
                                                      srcRect.Width() / dst.Width());
                          }),
                  Indexes(shown.Height(),
                          [&](int y) {
                            return srcRect.Top + int((long long)(shown.Top + y - dst.Top) *
                                                     srcRect.Height() / dst.Height());
                          }),
                  blend);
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
  cairo_matrix_t m = At(x0, y0);
  cairo_matrix_scale(&m, fx, fy);
  cairo_matrix_translate(&m, -dst.Left, -dst.Top);
  FillWith(cr, part.get(), m, CAIRO_FILTER_GOOD, CAIRO_EXTEND_PAD, dst);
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
  auto at = [d](int device, int shownStart, int dstStart, int units, int dstSize) {
    const long long unit = (long long)(shownStart + device / d - dstStart) * units / dstSize;
    return int(unit) * d + device % d;
  };
  const int unitsX = src.width / d, unitsY = src.height / d;
  CairoSurfacePtr s =
      Gathered(src,
               Indexes(shown.Width() * d,
                       [&](int x) { return at(x, shown.Left, dst.Left, unitsX, dst.Width()); }),
               Indexes(shown.Height() * d,
                       [&](int y) { return at(y, shown.Top, dst.Top, unitsY, dst.Height()); }),
               blend);
  if (s) cairo_surface_set_device_scale(s.get(), d, d);
  return s;
}

// Paints surface s (its own device scale applied) over shown, from its top-left, unfiltered.
void PaintAt(cairo_t* cr, cairo_surface_t* s, const TRect& shown) {
  FillWith(cr, s, At(shown.Left, shown.Top), CAIRO_FILTER_NEAREST, CAIRO_EXTEND_NONE, shown);
}

// Fills r with tile repeated from origin, d tile pixels to the unit, unfiltered.
void FillTiled(cairo_t* cr, const TRect& r, const Pixels& tile, int d, TPoint origin) {
  if (tile.Empty() || r.IsEmpty() || r.Intersect(ClipOf(cr)).IsEmpty()) return;
  CairoSurfacePtr s = SurfaceFrom(tile, {0, 0, tile.width, tile.height}, false);
  if (!s) return;
  cairo_surface_set_device_scale(s.get(), d, d);
  FillWith(cr, s.get(), At(origin.X, origin.Y), CAIRO_FILTER_NEAREST, CAIRO_EXTEND_REPEAT, r);
}

// Whether a picture scaled by fx, fy (source pixels per target pixel) is filtered: only an
// opaque one, and only when stretched by a fraction.
bool Smoothed(double fx, double fy, bool blend) {
  return !blend && !(Integral(1 / fx) && Integral(1 / fy));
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
  const bool smooth = Smoothed(fx, fy, blend);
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
  if (Smoothed(fx, fy, blend)) {
    FillFiltered(cr_, src, {0, 0, src.width, src.height}, dst, shown, fx * density, fy * density);
    return;
  }
  if (CairoSurfacePtr s = DenseSampled(src, density, dst, shown, blend))
    PaintAt(cr_, s.get(), shown);
}

void CairoCanvas::FillDensePattern(const TRect& r, const Pixels& tile, int density, TPoint origin) {
  if (density != SurfaceDeviceScale(cr_) || tile.width % density || tile.height % density)
    return CanvasImpl::FillDensePattern(r, tile, density, origin);
  FillTiled(cr_, r, tile, density, origin);
}

void CairoCanvas::FillPattern(const TRect& r, const Pixels& tile, TPoint origin) {
  FillTiled(cr_, r, tile, 1, origin);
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
