#pragma once
// The Notification API the browser control lacks, as a script the host places in a granted top
// document; the script forwards through window.external with the document's key, which only
// the script knows (a frame of another origin cannot read it), and the host calls back into
// the script's dispatch function with numbers alone.
#include "ui/Origin.h"
#include "ui/Types.h"

namespace ui::win32 {

// What the script and the host's external object call each other by.
inline constexpr char kNoticePermission[] = "noticePermission";  // (key) -> "granted"/"denied"
inline constexpr char kNoticeShow[] = "noticeShow";    // (key, title, body, tag) -> id, 0 refused
inline constexpr char kNoticeClose[] = "noticeClose";  // (key, id)
// The script's function on the window: (kind, id), kind 1 a click, 2 closed on the desktop.
inline constexpr char kNoticeDispatch[] = "__talvorNotice";
inline constexpr int kNoticeClicked = 1;
inline constexpr int kNoticeClosed = 2;

// The script for a document whose key is key (letters and digits only: nothing a page gave
// goes into the text). Placed twice in one document, the second does nothing.
String NoticeScript(const String& key);

// A new key of 32 hexadecimal digits from the system's random numbers; empty when it has none.
String NewNoticeKey();

}  // namespace ui::win32
