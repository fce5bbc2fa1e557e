#include "browser/PageStyle.h"

#include <utility>

#include "ui/Exception.h"

namespace browser {

bool IsStandardsMode(const String& compatMode) {
  static constexpr char kStandards[] = "CSS1Compat";
  if (compatMode.size() != sizeof kStandards - 1) return false;
  for (std::size_t i = 0; i < compatMode.size(); ++i) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (fold(compatMode[i]) != fold(kStandards[i])) return false;
  }
  return true;
}

void SetOleProperty(const OleVariant& target, const String& name, const String& value) {
  target.Put(name, OleVariant(value));
}

void HideScrollbars(TWebBrowser& browser) {
  const OleVariant document = browser.OleObject().Get("document");
  if (document.IsNothing()) return;
  const String mode = document.Get("compatMode").ToString();
  const OleVariant element = document.Get(IsStandardsMode(mode) ? "documentElement" : "body");
  if (element.IsNothing()) return;
  const OleVariant style = element.Get("style");
  if (style.IsNothing()) return;
  SetOleProperty(style, "overflow", "hidden");
}

void ApplyBorderSettings(const OleVariant& style) {
  for (const auto& [name, value] : {std::pair<const char*, const char*>{"border", "none"},
                                    std::pair<const char*, const char*>{"borderWidth", ""}}) {
    try {
      style.Put(name, OleVariant(String(value)));
    } catch (const EOleError&) {
      // The page keeps its own setting.
    }
  }
}

}  // namespace browser
