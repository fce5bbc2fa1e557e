// The values travel base64-encoded inside the page's script, so nothing the page's author or
// the post's sender chose can end the script or the markup early.
#include "platform/gtk/FormReplay.h"

#include <glib.h>

#include "platform/gtk/GObjectPtr.h"

namespace ui::gtk {

namespace {

// Builds a page that turns a stored post body back into hidden form fields and submits them. kHead
// leaves an array literal open, ReplayPage fills it with three quoted base64 strings, and kTail
// closes it, decodes each as UTF-8 and picks a parser by content type.
constexpr char kHead[] = R"JS(<!DOCTYPE html><html><head><meta charset="utf-8"></head>
<body style="margin:0;background:#000"><script>
(() => {
  const text = (b) => new TextDecoder().decode(Uint8Array.from(atob(b), (c) => c.charCodeAt(0)));
  const [action, type, body] = [)JS";

// Multipart bodies are cut at '--' plus the boundary; slice(1, -1) drops the text before the first
// boundary and the closing '--'. For text/plain, 'a=1\r\nb\r\n' gives a the value 1 and b an empty
// one.
constexpr char kTail[] = R"JS(].map(text);
  const kind = type.split(';')[0].trim().toLowerCase();
  let fields = [], enctype = 'application/x-www-form-urlencoded';
  if (kind === 'multipart/form-data') {
    enctype = kind;
    const m = /boundary="?([^";]+)"?/i.exec(type);
    const parts = m ? body.split('--' + m[1]).slice(1, -1) : [];
    for (const part of parts) {
      const split = part.indexOf('\r\n\r\n');
      const name = /name="([^"]*)"/i.exec(part.slice(0, split));
      if (split >= 0 && name) fields.push([name[1], part.slice(split + 4, -2)]);
    }
  } else if (kind === 'text/plain') {
    enctype = kind;
    fields = body.split('\r\n').filter((l) => l).map((l) => {
      const eq = l.indexOf('=');
      return eq < 0 ? [l, ''] : [l.slice(0, eq), l.slice(eq + 1)];
    });
  } else {
    fields = [...new URLSearchParams(body)];
  }
  const form = document.createElement('form');
  form.method = 'post';
  form.enctype = enctype;
  form.setAttribute('action', action);
  for (const [name, value] of fields) {
    const input = document.createElement('input');
    input.type = 'hidden';
    input.name = name;
    input.value = value;
    form.appendChild(input);
  }
  document.body.appendChild(form);
  form.submit();
})();
</script></body></html>
)JS";

// The explicit size keeps zero bytes in the input, and the result is copied before GCharPtr frees
// GLib's buffer.
std::string Base64(const void* data, std::size_t size) {
  GCharPtr text(g_base64_encode(static_cast<const guchar*>(data), size));
  return text.get();
}

}  // namespace

std::string ReplayPage(const std::string& action, const std::string& contentType,
                       const OleBytes& body) {
  // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on literal + temporary.
  std::string page = kHead;
  // This order must match the script's [action, type, body], which unpacks by position.
  for (const std::string& value : {action, contentType, std::string(body.begin(), body.end())}) {
    // kHead ends in '[', so the first value gets no comma; after it the page ends in a quote.
    if (page.back() != '[') page += ", ";
    page += '\'';
    page += Base64(value.data(), value.size());
    page += '\'';
  }
  page += kTail;
  return page;
}

}  // namespace ui::gtk
