/*
 * Converts text through UTF-16 with two helpers that each call the system twice, first to measure
 * and then to fill a string of exactly that size. Lengths are passed explicitly, so no terminator
 * is counted and embedded zeros are kept.
 */
#include "platform/win32/WideText.h"

#include "platform/win32/Win32.h"

namespace ui::win32 {

namespace {

std::wstring ToWide(UINT codePage, const char* bytes, int length) {
  if (length <= 0) return {};
  // Invalid input is replaced (U+FFFD for UTF-8), never rejected.
  const int n = MultiByteToWideChar(codePage, 0, bytes, length, nullptr, 0);
  // A failed measurement returns 0 and so ends as an empty string.
  std::wstring out(std::size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, bytes, length, out.data(), n);
  return out;
}

std::string FromWide(UINT codePage, const wchar_t* text, int length) {
  if (length <= 0) return {};
  const int n = WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(std::size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(codePage, 0, text, length, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

std::wstring Widen(const String& utf8) {
  return ToWide(CP_UTF8, utf8.data(), int(utf8.size()));
}

String Narrow(const wchar_t* utf16, int length) {
  if (!utf16) return {};
  // A negative length means the text is zero-terminated and is measured here; 0 is a real length
  // and gives an empty string.
  if (length < 0) length = int(wcslen(utf16));
  return FromWide(CP_UTF8, utf16, length);
}

std::string ToAnsiBytes(const String& utf8) {
  const std::wstring wide = Widen(utf8);
  return FromWide(CP_ACP, wide.data(), int(wide.size()));
}

String FromAnsiBytes(const std::string& bytes) {
  const std::wstring wide = ToWide(CP_ACP, bytes.data(), int(bytes.size()));
  return Narrow(wide);
}

}  // namespace ui::win32
