/*
 * Holds the dialog's confirmation test and turns the results of both clearings into the sentences
 * shown to the user. It touches neither controls nor the cache, so each result depends on the
 * arguments alone.
 */
#include "CleanCache/CleanCacheRules.h"

namespace cleancache {

namespace {
std::size_t Utf16Length(const std::string& utf8) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    // The lead byte decides: "é" (C3 A9) counts 1, an emoji starting with F0 counts 2.
    units += c >= 0xF0 ? 2 : 1;        // outside the basic plane: a surrogate pair
  }
  return units;
}
}  // namespace

bool ConfirmsPurge(const std::string& text, const std::string& lowered) {
  return Utf16Length(text) == 3 && lowered == "yes";
}

std::string PurgeMessage(const PurgeReport& report) {
  // Entries that were already gone or kept as cookies do not spoil success; a refused deletion or
  // an enumeration error does.
  if (report.Succeeded()) return "浏览器缓存清理成功！";
  std::string text = "浏览器缓存未能全部清理：已删除" + std::to_string(report.deleted) + "项";
  if (report.failed) text += "，" + std::to_string(report.failed) + "项删除失败";
  if (report.enumerationError)
    text += "，读取缓存时出错（错误码" + std::to_string(*report.enumerationError) + "）";
  return text + "。";
}

std::string FlashMessage(const FlashResult& result) {
  switch (result.outcome) {
    case FlashOutcome::Cleared:
      return "Flash缓存清理成功！";
    case FlashOutcome::NothingThere:
      return "没有Flash缓存，无需清理。";
    case FlashOutcome::Failed:
      break;
  }
  return "Flash缓存清理失败：" + result.error;
}

}  // namespace cleancache
