#pragma once
// The "ANSI code page" over iconv, for the backends that have it: the GTK one takes the
// charset of the user's locale, the headless one a code page a test sets.
#include <string>

namespace ui {

class AnsiCodec {
 public:
  // charset as iconv names it; ASCII names (the C locale's "ANSI_X3.4-1968") and UTF-8 take a
  // fast path.
  explicit AnsiCodec(std::string charset);
  // The charset of LC_CTYPE after the locale has been taken from the environment.
  static std::string LocaleCharset();
  // Whether iconv knows the charset both ways.
  static bool Supports(const std::string& charset);

  // UTF-8 to the charset; characters it cannot hold (and malformed input) become '?'.
  std::string ToAnsi(const std::string& utf8) const;
  // The charset to UTF-8; bytes that do not decode become '?'.
  std::string FromAnsi(const std::string& bytes) const;

 private:
  std::string charset_;
  bool ascii_ = false;
  bool utf8_ = false;
};

}  // namespace ui
