#pragma once
// Errors raised by a page's answer that comes later, and the standard message every backend
// must show for each: titled with the main form's caption, read as a sentence. The headless
// and the GTK checks run this one table, so the backends cannot drift apart.
namespace testing_support {

struct LateAnswerError {
  const char* raised;
  const char* shown;
};

inline constexpr LateAnswerError kLateAnswerErrors[] = {
    {"页面答复无法处理", "页面答复无法处理。"},
    {"the answer was cut short", "the answer was cut short."},
    {"已经是一句话。", "已经是一句话。"},
};

}  // namespace testing_support
