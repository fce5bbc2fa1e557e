#pragma once
// A page of the client's own that a view shows in place of a page it could not show: a
// headline saying what happened, the address, and a reload button linking to that address.
#include <string>
#include <string_view>

namespace ui::gtk {

// Where the page's reload button sits inside the view, for tests that press it.
struct NoticePageButton {
  int x, y, width, height;
};
inline constexpr NoticePageButton kNoticeReloadButton{40, 132, 160, 44};

// The page's HTML (UTF-8). title and headline are ours; address came from outside and may hold
// any bytes: it is shortened and escaped here.
std::string NoticePageHtml(const char* title, const char* headline, const std::string& address);

// text with &, <, >, " and ' as entities: shown as written by what reads HTML or markup.
std::string MarkupEscaped(std::string_view text);

}  // namespace ui::gtk
