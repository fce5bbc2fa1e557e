// Table tests of the GTK backend's pure parts: the ANSI codec, the key map, the colour-key
// shape, button captions, pictures painted under a clip and on scaled displays, the Content-Type of
// a post's headers, the values a notification area reads, the delivery gate's holding stretch
// and a page snapshot's pixels. Needs no display.
#include <gdk/gdkkeysyms.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/CairoCanvas.h"
#include "platform/gtk/ColorKeyShape.h"
#include "platform/gtk/ControlWindows.h"
#include "platform/gtk/CrashPage.h"
#include "platform/gtk/DbusMenu.h"
#include "platform/gtk/DeliveryGate.h"
#include "platform/gtk/ErrorPage.h"
#include "platform/gtk/FormCapture.h"
#include "platform/gtk/KeyMap.h"
#include "platform/gtk/PageSnapshot.h"
#include "platform/gtk/StatusNotifierItem.h"
#include "platform/posix/AnsiCodec.h"
#include "ui/graphics/PixelCanvas.h"

namespace {

// Grows with each failed check and is never reset; main turns a nonzero count into exit code 1.
int failures = 0;

// Records a failure and returns rather than stopping, so one run reports each mismatch in the
// tables. The text is built by the caller even when the check passes.
void Expect(bool ok, const std::string& what) {
  if (!ok) {
    std::printf("FAILED %s\n", what.c_str());
    ++failures;
  }
}

// The loop variable is unsigned char because a byte such as 0xD6 held in a signed char would widen
// to a negative int and print as FFFFFFD6. The buffer of 4 holds exactly two digits, a space and
// the terminating zero.
std::string Hex(const std::string& s) {
  std::string out;
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

// Both tables share one struct, so the UTF-8 text is the second column and the ANSI bytes the
// third in each of them. The first loop feeds the second column and expects the third; the second
// loop does the reverse.
void Codec() {
  struct Case {
    const char* charset;
    std::string utf8;
    std::string ansi;
  };
  // Both directions: utf8 -> ansi.
  const Case toAnsi[] = {
      {"GBK", "中文", "\xD6\xD0\xCE\xC4"},
      {"GBK", "a😀b", "a?b"},  // not in the code page
      {"CP1252", "café €", "caf\xE9 \x80"},
      {"CP1252", "中", "?"},
      {"CP1252",
       "\xFF"
       "a\xC3",
       "?a?"},                             // malformed and truncated UTF-8
      {"ANSI_X3.4-1968", "café", "caf?"},  // the C locale
      {"ANSI_X3.4-1968", "中文x", "??x"},
      {"GBK", "client://loadgame|http://h/p?a=1", "client://loadgame|http://h/p?a=1"},
      {"UTF-8", "中文😀x", "中文😀x"},
      {"UTF-8",
       "a\xED\xA0\x80"
       "b",
       "a?b"},  // a surrogate written out is not UTF-8
  };
  for (const Case& c : toAnsi) {
    const std::string got = ui::AnsiCodec(c.charset).ToAnsi(c.utf8);
    // The result goes through Hex because bytes in a code page such as GBK would not be readable
    // in a UTF-8 log.
    Expect(got == c.ansi, std::string("ToAnsi ") + c.charset + " " + c.utf8 + " -> " + Hex(got));
  }
  // Here the third column is the input. Bytes that cannot be decoded must come out as '?', as with
  // "a\xD6", where the lead byte has no second byte and the text becomes "a?".
  const Case fromAnsi[] = {
      {"GBK", "中文", "\xD6\xD0\xCE\xC4"},
      {"GBK", "a?", "a\xD6"},  // truncated double-byte character
      {"CP1252", "café", "caf\xE9"},
      {"ANSI_X3.4-1968", "caf?", "caf\xE9"},
      {"UTF-8", "中文😀x", "中文😀x"},
      {"UTF-8", "a?b",
       "a\xFF"
       "b"},
  };
  for (const Case& c : fromAnsi) {
    const std::string got = ui::AnsiCodec(c.charset).FromAnsi(c.ansi);
    Expect(got == c.utf8, std::string("FromAnsi ") + c.charset + " " + Hex(c.ansi) + " -> " + got);
  }
}

// Each keyval is checked against two functions: the general code that does not tell left from
// right, and the sided code, which is 0 for keys without sides. Both Shift keys give 16, but the
// left one gives 0xA0 and the right one 0xA1. A keyval with no mapping gives 0 in both.
void Keys() {
  struct Case {
    unsigned keyval;
    int vk, sided;
  };
  const Case cases[] = {
      {GDK_KEY_a, 'A', 0},          {GDK_KEY_Z, 'Z', 0},         {GDK_KEY_7, '7', 0},
      {GDK_KEY_F1, 0x70, 0},        {GDK_KEY_F5, 116, 0},        {GDK_KEY_F9, 120, 0},
      {GDK_KEY_F12, 0x7B, 0},       {GDK_KEY_Return, 13, 0},     {GDK_KEY_KP_Enter, 13, 0},
      {GDK_KEY_BackSpace, 8, 0},    {GDK_KEY_Escape, 27, 0},     {GDK_KEY_Tab, 9, 0},
      {GDK_KEY_ISO_Left_Tab, 9, 0}, {GDK_KEY_Left, 37, 0},       {GDK_KEY_Down, 40, 0},
      {GDK_KEY_Shift_L, 16, 0xA0},  {GDK_KEY_Shift_R, 16, 0xA1}, {GDK_KEY_Control_R, 17, 0xA3},
      {GDK_KEY_Alt_L, 18, 0xA4},    {GDK_KEY_KP_5, 0x65, 0},     {GDK_KEY_comma, 0xBC, 0},
      {GDK_KEY_Delete, 46, 0},      {GDK_KEY_VoidSymbol, 0, 0},
  };
  for (const Case& c : cases) {
    Expect(ui::gtk::VirtualKeyFromKeyval(c.keyval) == c.vk,
           "key " + std::to_string(c.keyval) + " -> " +
               std::to_string(ui::gtk::VirtualKeyFromKeyval(c.keyval)));
    Expect(ui::gtk::SidedVirtualKeyFromKeyval(c.keyval) == c.sided,
           "sided key " + std::to_string(c.keyval));
  }
}

// Builds a small picture from text, asks for its region and compares each pixel with the drawing,
// so a pixel wrongly left out and one wrongly let in both fail.
void Shape() {
  // '.' is the key colour, '#' anything else; extra rectangles are added whole.
  const char* rows[] = {
      "..##....", "..##....", "..##.#..", "........", "########",
  };
  const int w = 8, h = 5;
  // Key pixels are stored below as 0x7F00FFFF: the low 24 bits equal the key while the alpha is
  // not opaque, so a comparison that included alpha would miss them.
  const ui::Rgb key = 0x00FFFF;
  ui::Pixels p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      // Alpha does not matter, only RGB against the key.
      p.argb.push_back(rows[y][x] == '.' ? 0x7F00FFFFu : 0xFF102030u);
  // The rectangle starts on key-coloured pixels in the top right corner, so these can be in the
  // region only because the extra list put them there.
  const ui::TRect extra = ui::Bounds(6, 0, 2, 2);
  ui::gtk::CairoRegionPtr region = ui::gtk::ShapeFromPixels(p, key, {extra});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool want = rows[y][x] == '#' || extra.Contains({x, y});
      Expect(bool(cairo_region_contains_point(region.get(), x, y)) == want,
             "shape pixel " + std::to_string(x) + "," + std::to_string(y));
    }
  // Column w is one past the last. Row 0 is used because the extra rectangle reaches the right
  // edge there, where an overshoot would show.
  Expect(!cairo_region_contains_point(region.get(), w, 0), "shape ends at the surface");
}

void Captions() {
  // GTK marks a mnemonic with '_' where captions use '&'. A doubled "&&" is a literal ampersand,
  // and a literal '_' has to be doubled or GTK would take it for a mnemonic mark. Text with
  // neither passes through unchanged.
  const char* cases[][2] = {
      {"&Push", "_Push"}, {"R&&D", "R&D"}, {"a_b", "a__b"}, {"测试走起", "测试走起"}};
  for (const auto& c : cases)
    Expect(ui::gtk::MnemonicFromCaption(c[0]) == c[1], std::string("caption ") + c[0]);
}

// The notification-area menu's key lists and the item's pixmap bytes.
void NotifierValues() {
  // The empty shortcut must give a null pointer, which is printed below as "null". "Ctrl" is
  // renamed to "Control", modifiers keep their order, and in "Ctrl++" the first plus separates
  // while the second is the key itself, so splitting at every plus would be wrong.
  const char* shortcuts[][2] = {{"", "null"},
                                {"F5", "[['F5']]"},
                                {"Ctrl+N", "[['Control', 'N']]"},
                                {"Shift+Ctrl+Alt+F9", "[['Shift', 'Control', 'Alt', 'F9']]"},
                                {"Ctrl++", "[['Control', '+']]"}};
  for (const auto& c : shortcuts) {
    GVariant* keys = ui::gtk::DbusMenuShortcut(c[0]);
    // Both branches return memory from GLib's allocator, so a single owner type can release
    // either.
    const ui::gtk::GCharPtr text(keys ? g_variant_print(keys, FALSE) : g_strdup("null"));
    Expect(std::string(text.get()) == c[1], std::string("shortcut ") + c[0] + " -> " + text.get());
    // Sinking turns a floating reference into an owned one, which the unref then drops, so the
    // variant is released after its text has been compared.
    if (keys) g_variant_unref(g_variant_ref_sink(keys));
  }
  // The first pixel, 0x80FF0010, must arrive as the bytes 80 ff 00 10, alpha first, whatever the
  // byte order of the machine. A picture without pixels must give an empty array, not an entry of
  // size 0 x 0.
  struct Icon {
    ui::Pixels pixels;
    const char* want;
  } icons[] = {{{}, "@a(iiay) []"},
               {{2, 1, {0x80FF0010u, 0x00000001u}},
                "[(2, 1, [byte 0x80, 0xff, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01])]"}};
  for (const auto& c : icons) {
    GVariant* pixmaps = g_variant_ref_sink(ui::gtk::IconPixmaps(c.pixels));
    // TRUE adds type annotations to the text. Without them the empty array would print as a bare
    // [] and its element type would go unchecked.
    const ui::gtk::GCharPtr text(g_variant_print(pixmaps, TRUE));
    Expect(std::string(text.get()) == c.want, std::string("pixmap ") + text.get());
    g_variant_unref(pixmaps);
  }
}

// The header name is matched without regard to case and as a whole, so X-Content-Type does not
// count. Blanks around the value are trimmed, parameters after ';' are kept, the last line needs
// no line break, and a missing header gives an empty string.
void PostContentType() {
  const char* cases[][2] = {
      {"Content-Type: application/x-www-form-urlencoded\r\n", "application/x-www-form-urlencoded"},
      {"Referer: x\r\ncontent-type:  text/plain \r\n", "text/plain"},
      {"CONTENT-TYPE: multipart/form-data; boundary=b", "multipart/form-data; boundary=b"},
      {"X-Content-Type: a\r\n", ""},
      {"", ""}};
  for (const auto& c : cases)
    Expect(ui::gtk::ContentTypeOf(c[0]) == c[1], std::string("content type of ") + c[0]);
  // Ties the writer and the reader of the header text together: a change of format in one that the
  // other does not follow fails here.
  Expect(ui::gtk::ContentTypeOf(ui::gtk::PostHeaders("text/plain")) == "text/plain",
         "PostHeaders round trip");
}

// The crash page shows an address that came from outside: it must stay text, whatever it holds.
void CrashPageText() {
  using ui::gtk::CrashPageHtml;
  const std::string tail(300, 'a');
  // The strings in present must occur somewhere in the page and those in absent nowhere, including
  // in attributes.
  struct Case {
    const char* what;
    std::string address;
    WebKitWebProcessTerminationReason reason;
    std::vector<std::string> present, absent;
  };
  // Escaping must cover quotes as well as angle brackets, since the address also stands inside an
  // href. An "&lt;" already in the address becomes "&amp;lt;", so the reader sees the address as
  // it was. Each byte that is not UTF-8 becomes one replacement character.
  const Case cases[] = {
      {"a plain address",
       "http://127.0.0.1:8615/game?ch=15&sid=1001",
       WEBKIT_WEB_PROCESS_CRASHED,
       {"页面进程意外终止。", "重新加载", "地址：http://127.0.0.1:8615/game?ch=15&amp;sid=1001",
        "href=\"http://127.0.0.1:8615/game?ch=15&amp;sid=1001\""},
       {"内存"}},
      {"markup in the address",
       "http://x/\"><script>alert('x')</script>&lt;",
       WEBKIT_WEB_PROCESS_TERMINATED_BY_API,
       {"http://x/&quot;&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;lt;"},
       {"<script", "alert('x')"}},
      {"the memory limit",
       "about:blank",
       WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT,
       {"页面占用内存过多，页面进程已被终止。", "重新加载"},
       {"页面进程意外终止。</p>"}},
      {"a long address is shortened on the page",
       "http://x/" + tail,
       WEBKIT_WEB_PROCESS_CRASHED,
       {"地址：http://x/" + std::string(191, 'a') + "\xE2\x80\xA6</p>"},
       {"地址：http://x/" + tail}},
      {"bytes that are not UTF-8",
       "http://x/\xFF\xFE<",
       WEBKIT_WEB_PROCESS_CRASHED,
       {"地址：http://x/\xEF\xBF\xBD\xEF\xBF\xBD&lt;"},
       {"\xFF"}},
      {"no address at all", "", WEBKIT_WEB_PROCESS_CRASHED, {"href=\"about:blank\""}, {}},
  };
  for (const Case& c : cases) {
    const std::string html = CrashPageHtml(c.address, c.reason);
    for (const std::string& s : c.present)
      Expect(html.find(s) != std::string::npos,
             std::string("crash page, ") + c.what + ": has " + s);
    for (const std::string& s : c.absent)
      Expect(html.find(s) == std::string::npos,
             std::string("crash page, ") + c.what + ": lacks " + s);
  }
}

// A failed load: which failures get the client's own page, and what it says of each.
void ErrorPageText() {
  using ui::gtk::LoadFacts;
  struct Case {
    const char* what;
    GQuark domain;
    int code;
    LoadFacts facts;
    const char* headline;  // nullptr: no page at all
  };
  const Case cases[] = {
      {"nothing listening",
       G_IO_ERROR,
       G_IO_ERROR_CONNECTION_REFUSED,
       {},
       "无法连接到服务器，服务器可能暂时没有开放，请稍后再试。"},
      {"no such host",
       G_RESOLVER_ERROR,
       G_RESOLVER_ERROR_NOT_FOUND,
       {},
       "找不到服务器，请检查网络连接后再试。"},
      {"timed out", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, {}, "服务器没有响应，请检查网络连接后再试。"},
      {"a redirect loop (an error of no domain WebKit names)",
       g_quark_from_static_string(""),
       0,
       {20, false, 0},
       "页面不停地跳转，无法打开，请稍后再试。"},
      {"a few redirects, then refused",
       G_IO_ERROR,
       G_IO_ERROR_CONNECTION_REFUSED,
       {3, false, 0},
       "无法连接到服务器，服务器可能暂时没有开放，请稍后再试。"},
      {"a refused certificate",
       WEBKIT_NETWORK_ERROR,
       WEBKIT_NETWORK_ERROR_FAILED,
       {0, true, 0},
       "无法与服务器建立安全连接，请稍后再试。"},
      {"a failed handshake",
       G_TLS_ERROR,
       G_TLS_ERROR_MISC,
       {},
       "无法与服务器建立安全连接，请稍后再试。"},
      {"an empty 404, refused by us",
       WEBKIT_POLICY_ERROR,
       WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE,
       {0, false, 404},
       "服务器返回了错误（404），请稍后再试。"},
      {"anything else",
       WEBKIT_NETWORK_ERROR,
       WEBKIT_NETWORK_ERROR_TRANSPORT,
       {},
       "页面无法打开，请稍后再试。"},
      {"a login refused (cancelled, or wrong too often)",
       WEBKIT_NETWORK_ERROR,
       WEBKIT_NETWORK_ERROR_CANCELLED,
       {0, false, 0, false, true},
       "该网站要求登录，但没有输入正确的用户名和密码。"},
      {"stopped", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, {}, nullptr},
      {"replaced, or refused by the response policy",
       WEBKIT_POLICY_ERROR,
       WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE,
       {},
       nullptr},
      {"stopped after redirects",
       WEBKIT_NETWORK_ERROR,
       WEBKIT_NETWORK_ERROR_CANCELLED,
       {25, false, 0},
       nullptr},
  };
  const std::string address = "http://127.0.0.1:8615/ch/15/login?a=1&b=<2>";
  for (const Case& c : cases) {
    std::unique_ptr<GError, decltype(&g_error_free)> error(
        g_error_new_literal(c.domain, c.code, "English text of the engine"), g_error_free);
    const bool shows = ui::gtk::ShowsErrorPage(error.get(), c.facts);
    Expect(shows == (c.headline != nullptr), std::string("error page, ") + c.what + ": shown");
    if (!c.headline) continue;
    const std::string html = ui::gtk::ErrorPageHtml(address, error.get(), c.facts);
    for (const std::string& s :
         {std::string("<p id=\"what\">") + c.headline + "</p>", std::string("重新加载"),
          std::string("地址：http://127.0.0.1:8615/ch/15/login?a=1&amp;b=&lt;2&gt;"),
          std::string("href=\"http://127.0.0.1:8615/ch/15/login?a=1&amp;b=&lt;2&gt;\"")})
      Expect(html.find(s) != std::string::npos,
             std::string("error page, ") + c.what + ": has " + s);
    Expect(html.find("English") == std::string::npos,
           std::string("error page, ") + c.what + ": not the engine's text");
  }
}

// Whether the colour channels of a and b differ by at most tolerance.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  // Bits 24 to 31 are left out, so a difference in alpha goes unnoticed here.
  for (int shift : {0, 8, 16}) {
    // Both channels are converted to int before subtracting; unsigned values would wrap to a huge
    // number when b is the larger.
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d < -tolerance || d > tolerance) return false;
  }
  return true;
}

// A test picture: every pixel differs, alpha runs through all values.
ui::Pixels TestPicture() {
  ui::Pixels pic;
  pic.width = 57;
  pic.height = 41;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      // Unsigned arithmetic may overflow here without harm, as it wraps by definition, and the
      // picture is the same on each run and machine.
      const std::uint32_t v = std::uint32_t(x * 73 + y * 151 + x * y * 7);
      // Alpha is x * 4 + y modulo 256. In the last column it starts at 224, reaches 255 at y = 31
      // and wraps to 0 at y = 32. Colour does not depend on alpha, so the pixels are not
      // premultiplied.
      pic.argb.push_back(((v * 2654435761u) & 0xFFFFFFu) | (std::uint32_t(x * 4 + y) % 256) << 24);
    }
  return pic;
}

// Rectangles are left, top, right, bottom with the last two exclusive: {3, 2, 60, 43} is 57 x 41,
// the size of the test picture.
struct PictureCase {
  const char* name;
  ui::TRect src, dst;
  bool blend;
};
// "Stretched twice" is an exact doubling, 46 x 37 to 92 x 74, while "stretched a little" goes from
// 57 to 58 wide; ScaledPictures treats these two differently. Each destination lies within the
// canvas.
const PictureCase kPictureCases[] = {
    {"unscaled", {0, 0, 57, 41}, {3, 2, 60, 43}, false},
    {"stretched a little", {0, 0, 57, 41}, {0, 0, 58, 42}, false},
    {"stretched twice", {4, 3, 50, 40}, {1, 1, 93, 75}, false},
    {"shrunk", {0, 0, 57, 41}, {5, 5, 24, 18}, false},
    {"blended, stretched", {2, 2, 41, 31}, {0, 0, 90, 70}, true},
    {"blended, stretched a little", {0, 0, 57, 41}, {1, 1, 59, 43}, true},
    {"blended, shrunk", {1, 0, 56, 41}, {3, 4, 33, 24}, true},
    {"source beyond the picture", {-5, -5, 60, 45}, {0, 0, 65, 50}, true},
};
constexpr int kCanvasWidth = 100, kCanvasHeight = 80;

// Case c painted on a 100 x 80 canvas whose surface has scale device pixels per pixel, over
// a plain background; the device pixels row by row.
std::vector<std::uint32_t> PaintPicture(const PictureCase& c, const ui::TRect* clip, int scale) {
  static const ui::Pixels pic = TestPicture();
  const int w = kCanvasWidth * scale, h = kCanvasHeight * scale;
  ui::gtk::CairoSurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  // Drawing coordinates stay in the 100 x 80 space at any scale; cairo multiplies them, so the
  // same rectangles serve each scale.
  cairo_surface_set_device_scale(s.get(), scale, scale);
  {
    // The inner block destroys the canvas, which was handed the cairo context, before the
    // surface's memory is read.
    ui::gtk::CairoCanvas canvas(ui::gtk::CairoPtr(cairo_create(s.get())), nullptr);
    // Filled before the clip is set, so the background covers the whole canvas in both clipped and
    // unclipped runs.
    canvas.FillRect({0, 0, kCanvasWidth, kCanvasHeight}, 0x336699);
    if (clip) canvas.SetClip(*clip);
    canvas.DrawPixels(pic, c.src, c.dst, c.blend);
  }
  // Cairo requires a flush before the pixel memory is read directly, since drawing may still be
  // pending.
  cairo_surface_flush(s.get());
  const unsigned char* data = cairo_image_surface_get_data(s.get());
  // The stride is in bytes and may be larger than four times the width, so rows are found through
  // it and not through w.
  const int stride = cairo_image_surface_get_stride(s.get());
  std::vector<std::uint32_t> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out.push_back(reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride)[x]);
  return out;
}

}  // namespace

// A picture painted under a clip must give, inside the clip, exactly the pixels of the same
// picture painted whole: only the part under the clip is converted, the filter's neighbours
// included.
void ClippedPictures() {
  // The clips are the whole canvas, a small block, a single pixel and a full-width strip 6 rows
  // high. The single pixel is the hardest for a filter, as its neighbours all lie outside the
  // clip.
  const ui::TRect clips[] = {{0, 0, 100, 80}, {10, 7, 31, 19}, {40, 30, 41, 31}, {0, 20, 100, 26}};
  for (const PictureCase& c : kPictureCases) {
    const std::vector<std::uint32_t> whole = PaintPicture(c, nullptr, 1);
    for (const ui::TRect& clip : clips) {
      const std::vector<std::uint32_t> part = PaintPicture(c, &clip, 1);
      int wrong = 0;
      for (int y = clip.Top; y < clip.Bottom; ++y)
        for (int x = clip.Left; x < clip.Right; ++x)
          if (part[std::size_t(y) * 100 + x] != whole[std::size_t(y) * 100 + x]) ++wrong;
      Expect(wrong == 0, std::string("clipped picture, ") + c.name + ": " + std::to_string(wrong) +
                             " pixels differ in clip " + std::to_string(clip.Left) + "," +
                             std::to_string(clip.Top));
    }
  }
}

// The colour-key shape is computed on the software canvas, one sample per window pixel; the
// screen must show the same pixel there, else the key colour shows as a fringe along the
// shape's edge. On a scaled display every window pixel is a block of device pixels of one
// colour (pixel art stays sharp, and GTK scales the shape by whole blocks).
void ScaledPictures() {
  static const ui::Pixels pic = TestPicture();
  for (const PictureCase& c : kPictureCases) {
    const std::vector<std::uint32_t> one = PaintPicture(c, nullptr, 1);
    // True where pixels are picked rather than filtered: blended, of equal width, or widened by a
    // whole factor, as 92 % 46 == 0. The unblended "stretched a little" (58 % 57 = 1) and "shrunk"
    // (19 % 57 = 19) are filtered, so they skip the comparison with the software canvas.
    const bool sampled =
        c.blend || c.src.Width() == c.dst.Width() || c.dst.Width() % c.src.Width() == 0;
    if (sampled) {
      ui::Pixels soft;
      soft.width = kCanvasWidth;
      soft.height = kCanvasHeight;
      // Must be the same opaque background that PaintPicture fills in, or each pixel outside the
      // picture would count as wrong.
      soft.argb.assign(std::size_t(kCanvasWidth) * kCanvasHeight, 0xFF336699u);
      ui::PixelCanvas(soft).DrawPixels(pic, c.src, c.dst, c.blend);
      int wrong = 0;
      // Blending rounds a little differently in cairo.
      for (std::size_t i = 0; i < one.size(); ++i) wrong += !Near(one[i], soft.argb[i], 2);
      Expect(wrong == 0, std::string("picture as the shape sees it, ") + c.name + ": " +
                             std::to_string(wrong) + " pixels differ");
    }
    for (int scale : {2, 3}) {
      const std::vector<std::uint32_t> many = PaintPicture(c, nullptr, scale);
      const int w = kCanvasWidth * scale;
      // patchy counts device pixels that differ from the top left one of their block, alpha
      // included; wrong counts those whose colour differs from the scale 1 picture. At scale 3,
      // row 7 is compared with device row 6 for the first and with canvas row 2 for the second.
      int patchy = 0, wrong = 0;
      for (int y = 0; y < kCanvasHeight * scale; ++y)
        for (int x = 0; x < w; ++x) {
          const std::uint32_t p = many[std::size_t(y) * w + x];
          if (p != many[std::size_t(y - y % scale) * w + std::size_t(x - x % scale)]) ++patchy;
          // A filtered picture is filtered at the window's pixel size too, where rounding
          // differs by a step with the part of the canvas painted.
          if (!Near(p, one[std::size_t(y / scale) * kCanvasWidth + x / scale], sampled ? 0 : 1))
            ++wrong;
        }
      const std::string what =
          std::string("picture at scale ") + std::to_string(scale) + ", " + c.name + ": ";
      Expect(patchy == 0, what + std::to_string(patchy) + " device pixels differ within a pixel");
      Expect(wrong == 0, what + std::to_string(wrong) + " device pixels differ from scale 1");
    }
  }
}

// A picture drawn twice as dense goes one to one onto the device pixels of a surface at scale
// 2. Stretched, each window pixel shows the dense pixels of the plain picture's pixel that the
// shape's software canvas picks there: the holes (the plain ones enlarged) fall exactly where
// the shape has them, and no device pixel comes from a plain pixel enlarged.
void DensePictures() {
  constexpr int pw = 57, ph = 41;
  constexpr std::uint32_t bg = 0xFF336699u;
  auto colour = [](int x, int y) {
    return 0xFF000000u | ((std::uint32_t(x * 7919 + y * 104729) * 2654435761u) & 0xFFFFFFu);
  };
  auto hole = [](int x, int y) { return (x / 3 + y / 2) % 5 == 0; };
  ui::Pixels plain, dense;
  plain.width = pw, plain.height = ph, dense.width = 2 * pw, dense.height = 2 * ph;
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x) plain.argb.push_back(hole(x, y) ? 0 : colour(x, y));
  for (int y = 0; y < 2 * ph; ++y)
    for (int x = 0; x < 2 * pw; ++x)
      dense.argb.push_back(hole(x / 2, y / 2) ? 0 : colour(x + 1000, y + 1000));
  struct Case {
    const char* name;
    ui::TRect dst;
    bool blend;
  };
  const Case cases[] = {
      {"at its size", {3, 2, 3 + pw, 2 + ph}, false},
      {"at its size, with holes", {3, 2, 3 + pw, 2 + ph}, true},
      {"stretched a little, with holes", {0, 0, pw + 1, ph + 1}, true},
      {"stretched twice, with holes", {1, 1, 1 + 2 * pw, 1 + 2 * ph}, true},
      {"shrunk, with holes", {5, 5, 45, 31}, true},
  };
  for (const Case& c : cases) {
    ui::gtk::CairoSurfacePtr s(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * kCanvasWidth, 2 * kCanvasHeight));
    cairo_surface_set_device_scale(s.get(), 2, 2);
    {
      ui::gtk::CairoCanvas canvas(ui::gtk::CairoPtr(cairo_create(s.get())), nullptr);
      Expect(canvas.DeviceScale() == 2, "the canvas reports the surface's device scale");
      canvas.FillRect({0, 0, kCanvasWidth, kCanvasHeight}, bg & 0xFFFFFF);
      canvas.DrawDensePixels(c.blend ? dense : [&] {
        ui::Pixels opaque = dense;
        for (auto& p : opaque.argb) p |= 0xFF000000u;
        return opaque;
      }(),
                             2, c.dst, c.blend);
    }
    cairo_surface_flush(s.get());
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    int wrong = 0;
    for (int y = 0; y < 2 * kCanvasHeight; ++y)
      for (int x = 0; x < 2 * kCanvasWidth; ++x) {
        const std::uint32_t got =
            reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride)[x];
        const int wx = x / 2, wy = y / 2;
        std::uint32_t want = bg;
        if (c.dst.Contains({wx, wy})) {
          const int ux = (wx - c.dst.Left) * pw / c.dst.Width();
          const int uy = (wy - c.dst.Top) * ph / c.dst.Height();
          const std::uint32_t d = dense.At(2 * ux + x % 2, 2 * uy + y % 2);
          want = c.blend && (d >> 24) == 0 ? bg : d | 0xFF000000u;
        }
        wrong += got != want;
      }
    Expect(wrong == 0, std::string("dense picture at scale 2, ") + c.name + ": " +
                           std::to_string(wrong) + " device pixels differ");
  }
}

// Deliveries that arrive while the gate waits are queued, and run in order once the loop is
// free again.
void GateQueue() {
  ui::gtk::DeliveryGate gate;
  // Runs the default main context without blocking. Several turns are allowed because one
  // iteration need not dispatch everything that is pending.
  auto freeTurn = [] {
    for (int i = 0; i < 10; ++i) g_main_context_iteration(nullptr, FALSE);
  };
  // Nothing can set it, so the wait below can end only by its timeout.
  const bool never = false;
  // Passed to the timer by address and used again by the queued deliveries, so it has to outlive
  // both; it stays on this function's stack until the end.
  struct Queued {
    ui::gtk::DeliveryGate* gate;
    std::string order;
  } queued{&gate, {}};
  // Fires 20 ms into the 100 ms wait, which works because the wait keeps the main loop running.
  // Both deliveries are made from inside the wait.
  g_timeout_add(
      20,
      [](gpointer p) -> gboolean {
        auto* q = static_cast<Queued*>(p);
        q->gate->Run([q] { q->order += 'a'; });
        q->gate->Run([q] { q->order += 'b'; });
        return G_SOURCE_REMOVE;
      },
      &queued);
  Expect(!gate.WaitFor(never, 100), "a wait for nothing times out");
  // The end of the wait alone must not run what was held: the order is still empty here and fills
  // only once freeTurn lets the loop go round.
  Expect(gate.Queuing() && queued.order.empty(), "deliveries during a wait are queued");
  freeTurn();
  Expect(!gate.Queuing() && queued.order == "ab", "then run in order (" + queued.order + ")");
  gate.Run([&] { queued.order += 'c'; });
  // No loop turn comes between the call and this check, so 'c' must have been added before Run
  // returned.
  Expect(queued.order == "abc", "with nothing held, a delivery runs at once");
}

// A snapshot of a view 4 logical pixels wide at twice that: the part in sight, at the snapshot's
// scale, with straight alpha.
void SnapshotPixels() {
  using ui::gtk::PixelsOf;
  using ui::gtk::ViewPart;
  const auto surface = [](cairo_format_t format, std::uint32_t fill) {
    cairo_surface_t* s = cairo_image_surface_create(format, 8, 4);
    cairo_surface_flush(s);
    auto* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x)
        reinterpret_cast<std::uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x] = fill;
    cairo_surface_mark_dirty(s);
    return ui::gtk::CairoSurfacePtr(s);
  };
  const auto at = [](cairo_surface_t* s, int x, int y) -> std::uint32_t& {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) +
                                            y * cairo_image_surface_get_stride(s))[x];
  };
  auto argb = surface(CAIRO_FORMAT_ARGB32, 0xFF112233);
  at(argb.get(), 2, 0) = 0x80402010;  // half covered: straight 0x80 0x40 0x20
  at(argb.get(), 3, 1) = 0;
  at(argb.get(), 1, 0) = 0xFFFFFFFF;  // left of the part
  const ui::Pixels cut = PixelsOf(argb.get(), 4, ViewPart{1, 0, 2, 2});
  Expect(cut.width == 4 && cut.height == 4, "the part at the snapshot's scale: 4x4");
  if (cut.width == 4 && cut.height == 4) {
    Expect(cut.At(0, 0) == 0x80804020, "a half-covered pixel in straight alpha");
    Expect(cut.At(1, 1) == 0, "a clear pixel stays clear");
    Expect(cut.At(3, 3) == 0xFF112233, "an opaque pixel as it is");
  }
  auto rgb = surface(CAIRO_FORMAT_RGB24, 0x00123456);
  const ui::Pixels opaque = PixelsOf(rgb.get(), 4, ViewPart{0, 0, 4, 2});
  Expect(opaque.width == 8 && opaque.height == 4 && opaque.At(7, 3) == 0xFF123456,
         "RGB24 is opaque, the whole view");
  Expect(PixelsOf(argb.get(), 4, ViewPart{4, 0, 2, 2}).Empty(), "a part beyond the view is none");
  Expect(PixelsOf(nullptr, 4, ViewPart{0, 0, 4, 2}).Empty(), "no snapshot, no picture");
}

int main() {
  Codec();
  Keys();
  Shape();
  Captions();
  ClippedPictures();
  ScaledPictures();
  DensePictures();
  PostContentType();
  NotifierValues();
  CrashPageText();
  ErrorPageText();
  GateQueue();
  SnapshotPixels();
  std::printf("units: %s\n", failures ? "FAILED" : "ok");
  return failures ? 1 : 0;
}
