#include "platform/gtk/Pictures.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gtk/GObjectPtr.h"
#include "platform/gtk/ShotTimes.h"

namespace ui::gtk {

namespace {

bool Opaque(const Pixels& picture) {
  return std::all_of(picture.argb.begin(), picture.argb.end(),
                     [](std::uint32_t p) { return p >= 0xFF000000u; });
}

std::uint32_t Premultiplied(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  const auto channel = [&](int shift) { return (((p >> shift) & 0xFF) * a + 127) / 255 << shift; };
  return (a << 24) | channel(16) | channel(8) | channel(0);
}

cairo_status_t Append(void* png, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(png)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string PicturesFolderPath() {
  const char* home = g_get_home_dir();
  const char* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
  if (pictures && *pictures && std::strcmp(pictures, home) != 0) return pictures;
  GCharPtr folder(g_build_filename(home, "Pictures", nullptr));
  return folder.get();
}

std::optional<std::string> PngOf(const Pixels& picture) {
  if (picture.Empty() || picture.argb.size() != std::size_t(picture.width) * picture.height)
    return std::nullopt;
  const gint64 start = g_get_monotonic_time();
  // An opaque picture (a page always is) is cairo's RGB24 as it stands: no copy, and a PNG
  // without an alpha channel. Anything else is premultiplied into a copy, as cairo keeps it.
  const bool opaque = Opaque(picture);
  std::vector<std::uint32_t> premultiplied;
  if (!opaque) {
    premultiplied.reserve(picture.argb.size());
    for (std::uint32_t p : picture.argb) premultiplied.push_back(Premultiplied(p));
  }
  // cairo only reads the pixels while it writes a PNG.
  auto* data = reinterpret_cast<unsigned char*>(
      opaque ? const_cast<std::uint32_t*>(picture.argb.data()) : premultiplied.data());
  CairoSurfacePtr surface(
      cairo_image_surface_create_for_data(data, opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                          picture.width, picture.height, picture.width * 4));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  std::string png;
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface.get(), Append, &png);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "talvor: PNG of %dx%d not made: %s\n", picture.width, picture.height,
                 cairo_status_to_string(status));
    return std::nullopt;
  }
  NoteEncoding(picture.argb.data(), double(g_get_monotonic_time() - start) / 1000.0, png.size());
  return png;
}

bool PutOnClipboard(const Pixels& picture) {
  if (picture.Empty()) return false;
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!clipboard) return false;
  // A page is opaque: three bytes a pixel, the PNG GTK makes for a paste has no alpha.
  const bool alpha = !Opaque(picture);
  GRef<GdkPixbuf> pixbuf(
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, picture.width, picture.height));
  if (!pixbuf) return false;
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  const std::uint32_t* from = picture.argb.data();
  for (int y = 0; y < picture.height; ++y) {
    guchar* to = pixels + std::size_t(y) * stride;
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t p = *from++;
      *to++ = guchar(p >> 16);
      *to++ = guchar(p >> 8);
      *to++ = guchar(p);
      if (alpha) *to++ = guchar(p >> 24);
    }
  }
  gtk_clipboard_set_image(clipboard, pixbuf.get());
  return true;
}

bool ShowFolder(const std::string& folder) {
  GError* error = nullptr;
  GCharPtr uri(g_filename_to_uri(folder.c_str(), nullptr, &error));
  GErrorPtr failure(error);
  if (uri) {
    GRef<GdkAppLaunchContext> context(
        gdk_display_get_app_launch_context(gdk_display_get_default()));
    error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.get(), G_APP_LAUNCH_CONTEXT(context.get()), &error))
      return true;
    failure.reset(error);
  }
  std::fprintf(stderr, "talvor: the folder %s was not opened: %s\n", folder.c_str(),
               failure ? failure->message : "no handler");
  return false;
}

}  // namespace ui::gtk
