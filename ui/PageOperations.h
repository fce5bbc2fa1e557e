#pragma once
// What the windows ask of the page a browser shows. Each request is one step for the backend:
// in process through the page's objects where the page lives in this process, one script sent
// to the page where it lives in another. The answer comes to the handler once, either before
// the request returns or later from the main loop; a page that never answers, or has been
// replaced by another document meanwhile, never answers at all.
#include <functional>
#include <optional>
#include <vector>

#include "ui/Types.h"

namespace ui {

struct StyleSetting {
  String name;  // a property of a style object, as scripts name it ("overflow")
  String value;
};

struct PageStyle {
  // On the style of the page's root element: the document element in standards mode, the body
  // otherwise. A document without these changes nothing; a setting that fails is the answer's
  // error, and the rest of the request is not carried out.
  std::vector<StyleSetting> root;
  // On the body's style, for an HTML document; a setting that fails is skipped.
  std::vector<StyleSetting> body;
  // Read the HTML document's title into the answer.
  bool readTitle = false;
};

struct PageAnswer {
  // What the page or its objects raised; the rest of the request was not carried out.
  std::optional<String> error;
  // The document's title when it was asked for and the document is an HTML document.
  std::optional<String> title;
};

using PageAnswerHandler = std::function<void(const PageAnswer&)>;

// Raises the answer's error, if it has one, as EOleError: the standard error box.
void RaisePageError(const PageAnswer& answer);

// The compatMode of standards mode; ASCII letters compare without case. A backend that runs the
// comparison in the page passes this same name.
inline constexpr char kStandardsMode[] = "CSS1Compat";
bool IsStandardsMode(const String& compatMode);

}  // namespace ui
