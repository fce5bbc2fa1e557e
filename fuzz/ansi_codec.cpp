// The ANSI code page both ways on arbitrary bytes, for the charsets the client meets.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/posix/AnsiCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ui::AnsiCodec codecs[] = {ui::AnsiCodec("ANSI_X3.4-1968"), ui::AnsiCodec("UTF-8"),
                                         ui::AnsiCodec("GBK"), ui::AnsiCodec("CP1252")};
  if (size == 0) return 0;
  const ui::AnsiCodec& codec = codecs[data[0] % (sizeof codecs / sizeof codecs[0])];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string utf8 = codec.FromAnsi(bytes);
  const std::string ansi = codec.ToAnsi(bytes);
  // What came from the code page goes back into it.
  (void)codec.ToAnsi(utf8);
  (void)codec.FromAnsi(ansi);
  return 0;
}
