#pragma once
// UTF-8 (the library's text) <-> UTF-16 (the W APIs) at the backend's edge.
#include <string>

#include "ui/Types.h"

namespace ui::win32 {

std::wstring Widen(const String& utf8);
String Narrow(const wchar_t* utf16, int length = -1);
inline String Narrow(const std::wstring& utf16) {
  return Narrow(utf16.c_str(), int(utf16.size()));
}

// The system's ANSI code page, through UTF-16; unmappable characters become the code page's
// default character.
std::string ToAnsiBytes(const String& utf8);
String FromAnsiBytes(const std::string& bytes);

}  // namespace ui::win32
