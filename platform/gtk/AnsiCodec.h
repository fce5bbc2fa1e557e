#pragma once
// The "ANSI code page" of this system: the charset of the user's locale.
#include <string>

namespace ui::gtk {

class AnsiCodec {
 public:
  // charset as iconv names it; ASCII names (the C locale's "ANSI_X3.4-1968") take a fast path.
  explicit AnsiCodec(std::string charset);
  // The charset of LC_CTYPE after the locale has been taken from the environment.
  static std::string LocaleCharset();

  // UTF-8 to the charset; characters it cannot hold (and malformed input) become '?'.
  std::string ToAnsi(const std::string& utf8) const;
  // The charset to UTF-8; bytes that do not decode become '?'.
  std::string FromAnsi(const std::string& bytes) const;

 private:
  std::string charset_;
  bool ascii_ = false;
};

}  // namespace ui::gtk
