#pragma once
// How a backend runs window code from its own loop: a signal or callback, a timer, a page's
// answer that comes later. The rule for an error that escapes is the library's, one for every
// backend: the application object shows the standard error message (ShowException's caption
// and full stop), and nothing unwinds into the backend's own frames.
#include <functional>

namespace ui {

void RunWindowCode(const std::function<void()>& code) noexcept;

}  // namespace ui
