/*
 * Turns a page answer's error into an exception and recognises standards mode by an ASCII-only
 * comparison.
 */
#include "ui/PageOperations.h"

#include "ui/Exception.h"

namespace ui {

void RaisePageError(const PageAnswer& answer) {
  if (answer.error) throw EOleError(*answer.error);
}

bool IsStandardsMode(const String& compatMode) {
  // sizeof counts the terminating zero: 11 - 1 = 10 characters.
  if (compatMode.size() != sizeof kStandardsMode - 1) return false;
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < compatMode.size(); ++i)
    if (fold(compatMode[i]) != fold(kStandardsMode[i])) return false;
  return true;
}

}  // namespace ui
