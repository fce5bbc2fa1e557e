#include "browser/PageStyle.h"

namespace browser {

ui::PageStyle ScrollbarsHidden() {
  ui::PageStyle style;
  style.root = {{"overflow", "hidden"}};
  return style;
}

ui::PageStyle GamePageStyle(bool hideScrollbars) {
  ui::PageStyle style = hideScrollbars ? ScrollbarsHidden() : ui::PageStyle{};
  style.body = {{"border", "none"}, {"borderWidth", ""}};
  style.readTitle = true;
  return style;
}

}  // namespace browser
