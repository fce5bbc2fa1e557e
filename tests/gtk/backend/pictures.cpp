// The page snapshot and the pictures of the GTK backend, run by checks.sh under Xvfb at the
// scale GDK_SCALE gives (1 unless set). The view sits 3 pixels beyond its form on every side,
// as in the game window: the picture is the form's part of it, at the display's pixels, with
// the page's colours, its WebGL square drawn, also while another window covers the form; a
// page whose script never ends gives an empty one after a wait; a browser gone before WebKit
// answers hears nothing. PNG bytes made on another thread decode to the picture; the clipboard
// holds it; the pictures folder follows the XDG settings; the folder view starts the desktop's
// handler of folders with the folder's address. Lines starting with "CHECK" are verdicts.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/gtk/GObjectPtr.h"
#include "platform/gtk/PageSnapshot.h"
#include "tests/gtk/backend/Fixture.h"

using namespace ui;
using ui::gtk::GCharPtr;
using ui::gtk::GRef;
using ui::gtk::PageSnapshot;
using namespace backend_test;

namespace {

constexpr int kWidth = 400, kHeight = 300;
// A magenta ring where the form hides the view; a yellow block in the top-left corner of what
// shows, a WebGL canvas redrawn green every frame (its buffer not kept), on blue.
constexpr char kPage[] =
    "data:text/html,<!DOCTYPE html><title>colours</title><style>"
    "html,body{margin:0;height:100%;overflow:hidden}"
    "body{box-sizing:border-box;border:3px solid %23FF00FF;background:%23204080}"
    "div,canvas{position:absolute}</style>"
    "<div style='left:3px;top:3px;width:40px;height:40px;background:%23E0C020'></div>"
    "<canvas id=gl width=60 height=60 style='left:203px;top:103px'></canvas><script>"
    "const g=document.getElementById('gl').getContext('webgl');"
    "function draw(){g.clearColor(0.1,0.8,0.3,1);g.clear(g.COLOR_BUFFER_BIT);"
    "requestAnimationFrame(draw)}"
    "if(g)draw();document.title=g?'webgl':'no webgl'</script>";

int Scale() {
  const char* scale = std::getenv("GDK_SCALE");
  return scale && std::atoi(scale) > 0 ? std::atoi(scale) : 1;
}

bool Near(std::uint32_t got, std::uint32_t want) {
  for (int shift = 0; shift <= 24; shift += 8) {
    const int d = int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF);
    if (d < -8 || d > 8) return false;
  }
  return true;
}

std::string Hex(std::uint32_t argb) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", argb);
  return text;
}

struct Titles : CompletedPages {
  std::string title;
  void TitleChanged(const ui::String& t) override { title = t; }
};

std::optional<Pixels> Capture(Platform& p, NativeBrowser& browser) {
  std::optional<Pixels> got;
  browser.CapturePage([&](Pixels picture) { got = std::move(picture); });
  RunUntil(
      p, [&] { return got.has_value(); }, 100);
  return got;
}

// Its size, its colours at known places (form pixels), nothing of the hidden ring.
void CheckPicture(const std::optional<Pixels>& got, const std::string& when) {
  const int k = Scale();
  Check(got && !got->Empty(), when + ": the page gives a picture");
  if (!got || got->Empty()) return;
  const Pixels& shot = *got;
  Check(shot.width == kWidth * k && shot.height == kHeight * k,
        when + ": it is the form's part of the view at " + std::to_string(k) + "x (" +
            std::to_string(shot.width) + "x" + std::to_string(shot.height) + ")");
  if (shot.width != kWidth * k || shot.height != kHeight * k) return;
  const struct {
    int x, y;
    std::uint32_t argb;
    const char* what;
  } places[] = {{0, 0, 0xFFE0C020, "the block's top-left corner"},
                {39, 39, 0xFFE0C020, "the block's far corner"},
                {41, 41, 0xFF204080, "the background beside it"},
                {kWidth - 1, kHeight - 1, 0xFF204080, "the bottom-right corner"},
                {200 + 30, 100 + 30, 0xFF1ACC4D, "the WebGL square"}};
  for (const auto& place : places) {
    const std::uint32_t at = shot.At(place.x * k + k / 2, place.y * k + k / 2);
    Check(Near(at, place.argb), when + ": " + place.what + " (" + Hex(at) + ")");
  }
  bool ring = false;
  for (int x = 0; x < shot.width; ++x)
    ring = ring || Near(shot.At(x, 0), 0xFFFF00FF) || Near(shot.At(x, shot.height - 1), 0xFFFF00FF);
  for (int y = 0; y < shot.height; ++y)
    ring = ring || Near(shot.At(0, y), 0xFFFF00FF) || Near(shot.At(shot.width - 1, y), 0xFFFF00FF);
  Check(!ring, when + ": no pixel of the view's hidden ring");
}

void SnapshotChecks(Platform& p) {
  Titles pages;
  BrowserForm shown(p, pages, "Pictures form", Bounds(60, 60, kWidth, kHeight), Rgb(0x808080));
  NativeBrowser& browser = *shown.browser;
  browser.Window().SetBounds(Bounds(-3, -3, kWidth + 6, kHeight + 6));
  browser.Navigate(kPage);
  Check(RunUntil(
            p, [&] { return pages.completed > 0; }, 150),
        "the page loads");
  RunFor(p, 10);
  Check(pages.title == "webgl", "the page has WebGL (" + pages.title + ")");
  CheckPicture(Capture(p, browser), "shown");

  // Another window over the whole form: the picture is still the page's.
  BrowserForm cover(p, pages, "Cover", Bounds(40, 40, kWidth + 40, kHeight + 40), Rgb(0x00FF00));
  cover.browser->Window().SetVisible(false);
  RunFor(p, 5);
  CheckPicture(Capture(p, browser), "covered");

  // A browser gone before WebKit answers: nothing is delivered.
  int delivered = 0;
  browser.CapturePage([&](Pixels) { ++delivered; });
  shown.browser.reset();
  RunFor(p, PageSnapshot::kWaitMs / 100 + 10);  // nor after the wait
  Check(delivered == 0, "a browser gone before the answer hears nothing of it");

  // Last: the views share the web process this stops.
  NativeBrowser& other = *cover.browser;
  other.Window().SetVisible(true);
  other.Navigate(kPage);
  Check(RunUntil(
            p, [&] { return pages.completed > 1; }, 150),
        "another page loads");
  // A script that never ends holds the web process, which draws the snapshot: after the wait,
  // an empty picture, for the player to hear that none came.
  other.RunScript("setTimeout(() => { for (;;) {} }, 0)", [](const PageAnswer&) {});
  RunFor(p, 5);
  const gint64 asked = g_get_monotonic_time();
  const std::optional<Pixels> hung = Capture(p, other);
  const gint64 waited = (g_get_monotonic_time() - asked) / 1000;
  Check(hung && hung->Empty() && waited >= 4500,
        "a hung page gives an empty picture after the wait (" + std::to_string(waited) + " ms)");
}

std::optional<Pixels> Decoded(const std::string& png) {
  GRef<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()),
                               png.size(), nullptr) ||
      !gdk_pixbuf_loader_close(loader.get(), nullptr))
    return std::nullopt;
  GdkPixbuf* image = gdk_pixbuf_loader_get_pixbuf(loader.get());
  Pixels out{gdk_pixbuf_get_width(image), gdk_pixbuf_get_height(image), {}};
  const int n = gdk_pixbuf_get_n_channels(image), stride = gdk_pixbuf_get_rowstride(image);
  const guchar* data = gdk_pixbuf_get_pixels(image);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const guchar* q = data + y * stride + x * n;
      const std::uint32_t a = n == 4 ? q[3] : 0xFF;
      out.argb.push_back(a << 24 | std::uint32_t(q[0]) << 16 | std::uint32_t(q[1]) << 8 | q[2]);
    }
  return out;
}

Pixels Pattern(bool translucent) {
  Pixels picture{37, 5, {}};
  for (int i = 0; i < picture.width * picture.height; ++i)
    picture.argb.push_back(0xFF000000u | std::uint32_t(i * 2654435761u >> 8));
  if (translucent) {
    picture.argb[3] = 0x80FF8040;
    picture.argb[4] = 0x00000000;
    picture.argb[5] = 0x01FFFFFF;  // the lowest alpha keeps its colour only roughly
  }
  return picture;
}

void PngChecks(Platform& p) {
  const struct {
    bool translucent;
    const char* what;
  } cases[] = {{false, "an opaque picture"}, {true, "a picture with translucent pixels"}};
  for (const auto& c : cases) {
    const Pixels picture = Pattern(c.translucent);
    std::optional<std::string> png;
    std::thread worker([&] { png = p.EncodePng(picture); });  // as the save does
    worker.join();
    const std::optional<Pixels> back = png ? Decoded(*png) : std::nullopt;
    Check(back.has_value(), std::string(c.what) + " is encoded as a PNG another decoder reads");
    if (!back) continue;
    bool same = back->width == picture.width && back->height == picture.height;
    for (std::size_t i = 0; same && i < picture.argb.size(); ++i)
      same =
          c.translucent && i == 5 ? back->argb[i] >> 24 == 1 : Near(back->argb[i], picture.argb[i]);
    Check(same, std::string(c.what) + " comes back as it was");
  }
  Check(!p.EncodePng(Pixels{}), "an empty picture is not encoded");
}

void ClipboardChecks(Platform& p) {
  const Pixels picture = Pattern(false);
  Check(p.PutPictureOnClipboard(picture), "the clipboard takes the picture");
  GRef<GdkPixbuf> held(gtk_clipboard_wait_for_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)));
  std::optional<Pixels> back;
  if (held) {
    gsize size = 0;
    gchar* bytes = nullptr;
    if (gdk_pixbuf_save_to_buffer(held.get(), &bytes, &size, "png", nullptr, nullptr))
      back = Decoded(std::string(bytes, size));
    g_free(bytes);
  }
  Check(back && back->width == picture.width && back->height == picture.height &&
            back->argb == picture.argb,
        "the clipboard holds the picture, pixel for pixel");
  Check(!p.PutPictureOnClipboard(Pixels{}), "an empty picture is not put there");
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

void FolderChecks(Platform& p, const std::string& home) {
  const std::string config = home + "/config", dirs = config + "/user-dirs.dirs";
  const std::string pictures = home + "/图片 和 照片";
  const struct {
    const char* line;  // nullptr: no file
    std::string want;
    const char* what;
  } cases[] = {{"XDG_PICTURES_DIR=\"$HOME/图片 和 照片\"\n", pictures, "the XDG pictures folder"},
               {"XDG_PICTURES_DIR=\"$HOME/\"\n", home + "/Pictures", "~/Pictures when it is home"},
               {nullptr, home + "/Pictures", "~/Pictures when none is set up"}};
  for (const auto& c : cases) {
    g_remove(dirs.c_str());
    if (c.line) Write(dirs, c.line);
    g_reload_user_special_dirs_cache();
    const std::optional<String> got = p.PicturesFolder();
    Check(got == c.want, std::string(c.what) + " (" + got.value_or("none") + ")");
  }

  // The desktop's handler of folders: a script of ours that writes down what it was given.
  const std::string apps = home + "/data/applications", opened = home + "/opened";
  g_mkdir_with_parents(apps.c_str(), 0700);
  Write(home + "/files.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >" + opened + ".part && mv " +
                                opened + ".part " + opened + "\n");
  g_chmod((home + "/files.sh").c_str(), 0700);
  Write(apps + "/talvor-test-files.desktop",
        "[Desktop Entry]\nType=Application\nName=Files\nExec=" + home +
            "/files.sh %u\nMimeType=inode/directory;\nNoDisplay=true\n");
  Write(config + "/mimeapps.list",
        "[Default Applications]\ninode/directory=talvor-test-files.desktop\n");
  const std::string folder = pictures + "/Talvor";
  g_mkdir_with_parents(folder.c_str(), 0700);
  Check(p.OpenFolderView(folder), "the folder view starts");
  RunUntil(
      p, [&] { return g_file_test(opened.c_str(), G_FILE_TEST_EXISTS); }, 100);
  // GIO hands a local folder over as its path or as its file: address.
  std::string given;
  std::getline(std::ifstream(opened), given);
  GCharPtr path(g_filename_from_uri(given.c_str(), nullptr, nullptr));
  Check(given == folder || (path && folder == path.get()),
        "the handler is given the folder (" + given + ")");
  Check(!p.OpenFolderView("Talvor"), "a folder with no address does not open");
}

}  // namespace

int main() {
  // A home of its own, before GLib reads where things are.
  GCharPtr home(g_dir_make_tmp("talvor-pictures-XXXXXX", nullptr));
  const std::string h = home.get();
  g_setenv("HOME", h.c_str(), TRUE);
  g_setenv("XDG_CONFIG_HOME", (h + "/config").c_str(), TRUE);
  g_setenv("XDG_DATA_HOME", (h + "/data").c_str(), TRUE);
  g_mkdir_with_parents((h + "/config").c_str(), 0700);
  return RunChecks([&](Platform& p) {
    SnapshotChecks(p);
    PngChecks(p);
    ClipboardChecks(p);
    FolderChecks(p, h);
    p.RemoveFolderTree(h);
  });
}
