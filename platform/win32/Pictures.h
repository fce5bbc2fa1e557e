#pragma once
// Pictures for the player: PNG by the Windows Imaging Component, the clipboard, the folder in
// Explorer.
#include <memory>
#include <optional>
#include <string>

#include "ui/Types.h"
#include "ui/graphics/Pixels.h"

#include "platform/win32/HelperWindow.h"

namespace ui::win32 {

// The picture as PNG bytes, RGB when it is opaque, else RGBA; nothing when the encoder fails.
// Safe from any thread: one without COM joins the multithreaded apartment for the call.
std::optional<std::string> EncodePng(const Pixels& picture);

// Opens folder in the shell's file manager; false when it is not a folder or nothing opened it
// (a file of that name is never started).
bool OpenFolderView(const String& folder);

// The clipboard, held by a hidden window of ours (SetClipboardData needs an owner).
class PictureClipboard {
 public:
  // As a device-independent bitmap (CF_DIB, 32 bits); the system offers it as CF_BITMAP and
  // CF_DIBV5 too. False when the clipboard stays held by another program or memory runs out.
  // On the UI thread.
  bool Put(const Pixels& picture);

 private:
  std::unique_ptr<HelperWindow> owner_;
};

}  // namespace ui::win32
