// iconv does the work; on a failure it stops at the offending input, so each call loops:
// convert as much as possible, put '?' for one character, go on. The C locale reports
// "ANSI_X3.4-1968", which is plain ASCII and handled without iconv.
#include "platform/posix/AnsiCodec.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <memory>

#include "ui/Utf8.h"

namespace ui {

namespace {

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvPtr = std::unique_ptr<void, IconvCloser>;

IconvPtr OpenIconv(const std::string& to, const std::string& from) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return IconvPtr(cd);
}

// Length of the UTF-8 sequence that starts with lead, at least 1.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

bool IsUtf8Name(const std::string& name) {
  return name == "UTF-8" || name == "utf-8" || name == "UTF8" || name == "utf8";
}

bool IsAsciiName(const std::string& name) {
  return name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII" || name.empty();
}

// skip(input, left) tells how many bytes of unconvertible input to replace with one '?'.
template <typename Skip>
std::string Convert(iconv_t cd, const std::string& in, Skip skip) {
  std::string out;
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char buf[512];
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    const std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, std::size_t(dst - buf));
    if (r != std::size_t(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: an unmappable or malformed character (or a truncated tail).
    const std::size_t n = std::min(left, skip(static_cast<unsigned char>(*src)));
    src += n;
    left -= n;
    out.push_back('?');
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* dst = buf;
  std::size_t room = sizeof buf;
  iconv(cd, nullptr, nullptr, &dst, &room);  // shift back to the initial state
  out.append(buf, std::size_t(dst - buf));
  return out;
}

}  // namespace

AnsiCodec::AnsiCodec(std::string charset)
    : charset_(std::move(charset)), ascii_(IsAsciiName(charset_)), utf8_(IsUtf8Name(charset_)) {}

std::string AnsiCodec::LocaleCharset() {
  std::setlocale(LC_ALL, "");
  const char* cs = nl_langinfo(CODESET);
  return cs ? cs : "";
}

bool AnsiCodec::Supports(const std::string& charset) {
  return IsAsciiName(charset) || (OpenIconv(charset, "UTF-8") && OpenIconv("UTF-8", charset));
}

std::string AnsiCodec::ToAnsi(const std::string& utf8) const {
  // Most Linux locales are UTF-8: valid text stays as it is, without a pass through iconv.
  if (utf8_ && IsValidUtf8(utf8)) return utf8;
  if (!ascii_) {
    if (IconvPtr cd = OpenIconv(charset_, "UTF-8"))
      return Convert(static_cast<iconv_t>(cd.get()), utf8, Utf8Length);
  }
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = utf8[i];
    if (c < 0x80) {
      out.push_back(char(c));
      ++i;
    } else {
      out.push_back('?');
      i += Utf8Length(c);
    }
  }
  return out;
}

std::string AnsiCodec::FromAnsi(const std::string& bytes) const {
  if (utf8_ && IsValidUtf8(bytes)) return bytes;
  if (!ascii_) {
    if (IconvPtr cd = OpenIconv("UTF-8", charset_))
      return Convert(static_cast<iconv_t>(cd.get()), bytes,
                     [](unsigned char) { return std::size_t(1); });
  }
  std::string out = bytes;
  for (char& c : out)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  return out;
}

}  // namespace ui
