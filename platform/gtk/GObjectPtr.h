#pragma once
// Owning handles for the GLib, GObject, cairo and Pango values the backend creates.
#include <cairo.h>
#include <glib-object.h>
#include <pango/pango.h>

#include <memory>
#include <utility>

namespace ui::gtk {

// The T kept on object under key: made on first use, deleted with the object.
template <typename T>
T& ObjectData(gpointer object, const char* key) {
  auto* data = static_cast<T*>(g_object_get_data(G_OBJECT(object), key));
  if (!data) {
    data = new T;
    g_object_set_data_full(G_OBJECT(object), key, data,
                           [](gpointer p) { delete static_cast<T*>(p); });
  }
  return *data;
}

// One strong reference to a GObject. The constructor adopts the reference it is given;
// Retain adds one.
template <typename T>
class GRef {
 public:
  GRef() = default;
  explicit GRef(T* adopt) : p_(adopt) {}
  static GRef Retain(T* p) {
    if (p) g_object_ref(p);
    return GRef(p);
  }
  // Takes ownership of a floating reference (freshly created widgets).
  static GRef Sink(T* p) {
    if (p) g_object_ref_sink(p);
    return GRef(p);
  }
  GRef(const GRef& o) : p_(o.p_) {
    if (p_) g_object_ref(p_);
  }
  GRef(GRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  GRef& operator=(GRef o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~GRef() {
    if (p_) g_object_unref(p_);
  }
  T* get() const { return p_; }
  T* release() { return std::exchange(p_, nullptr); }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* p) const {
    if (p) Free(p);
  }
};

using CairoPtr = std::unique_ptr<cairo_t, FreeWith<cairo_destroy>>;
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, FreeWith<cairo_surface_destroy>>;
using CairoPatternPtr = std::unique_ptr<cairo_pattern_t, FreeWith<cairo_pattern_destroy>>;
using CairoRegionPtr = std::unique_ptr<cairo_region_t, FreeWith<cairo_region_destroy>>;
using FontDescPtr = std::unique_ptr<PangoFontDescription, FreeWith<pango_font_description_free>>;
using GErrorPtr = std::unique_ptr<GError, FreeWith<g_error_free>>;
using GCharPtr = std::unique_ptr<gchar, FreeWith<g_free>>;
using GVariantPtr = std::unique_ptr<GVariant, FreeWith<g_variant_unref>>;
using GListPtr = std::unique_ptr<GList, FreeWith<g_list_free>>;
using AttrListPtr = std::unique_ptr<PangoAttrList, FreeWith<pango_attr_list_unref>>;

}  // namespace ui::gtk
