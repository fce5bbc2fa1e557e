#include "platform/win32/HResultText.h"

#include <cstdio>

#include "platform/win32/WideText.h"
#include "platform/win32/Win32.h"

namespace ui::win32 {

String HResultText(long hr) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, DWORD(hr), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  String text = n ? Narrow(buffer, int(n)) : String();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
  return text.empty() ? String(code) : text + " (" + code + ")";
}

}  // namespace ui::win32
