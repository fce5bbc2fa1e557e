#pragma once
// WinINet reads for the update, each on a thread of its own that nobody joins (see
// UpdateTransfer.h). The thread owns its WinINet handles alone and closes them itself: no
// other thread closes a handle it may be using, because a closed handle's value is handed out
// again at once (to the browser's requests too), and a late call through it would reach another
// request. Each read takes only what has arrived, so a thread given up on lets go of its
// connection at the server's next byte rather than after a full buffer.
#include <memory>
#include <string>

#include "update/win32/UpdateTransfer.h"

namespace ui::win32 {

// The body of a 200 answer, at most limit bytes of it; nothing on any fault.
void StartFeedFetch(std::shared_ptr<FeedTransfer> transfer, std::wstring url, std::size_t limit);

// The body of a 200 answer into the transfer's file, stopping at the first byte over its
// expected size.
void StartDownload(std::shared_ptr<DownloadTransfer> transfer, std::wstring url);

}  // namespace ui::win32
