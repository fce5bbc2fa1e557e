// Whatever a page hands back through the page-object proxy: any JSON, broken JSON, invalid
// UTF-8, deep nesting and long strings, read as the page script's answer; and the same bytes
// as text the client writes to a page, which must come back unchanged but for repairs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/PageValues.h"

namespace {

bool IsValidUtf8(const std::string& s) {
  return ui::ValidUtf8(s) == s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const ui::PageReply reply = ui::ParsePageReply(bytes);
  if (!IsValidUtf8(reply.text) || !IsValidUtf8(reply.token) || !IsValidUtf8(reply.objectKind))
    __builtin_trap();
  if (reply.kind == ui::PageReply::Kind::Object && reply.id <= 0) __builtin_trap();

  const std::string repaired = ui::ValidUtf8(bytes);
  if (!IsValidUtf8(repaired)) __builtin_trap();
  const ui::PageReply echo =
      ui::ParsePageReply("{\"k\":\"s\",\"s\":" + ui::JsonString(bytes) + "}");
  if (echo.kind != ui::PageReply::Kind::String || echo.text != repaired) __builtin_trap();
  return 0;
}
