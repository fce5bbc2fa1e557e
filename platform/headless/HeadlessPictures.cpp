// Pictures on the headless platform: captures the test sets, a stand-in encoding that keeps
// the pixels readable for tests (a test backend's, never shipped: the GTK and Win32 backends
// use the system's encoder), and recorded clipboard and file-manager calls.
#include <cstring>

#include "platform/headless/HeadlessPlatform.h"
#include "ui/platform/WindowCode.h"

namespace headless {

namespace {
// PNG's own signature, then a header of this stand-in's, then the pixels as they are in memory.
const std::string kStandIn = std::string("\x89PNG\r\n\x1a\n", 8) + "headless-stand-in\n";
}  // namespace

void HeadlessBrowser::CapturePage(std::function<void(Pixels)> done) {
  ++Captures;
  if (!CaptureLater) return done(PagePicture);
  capturesOwed_.push_back(std::move(done));
}

std::size_t HeadlessBrowser::AnswerCapture() {
  std::vector<std::function<void(Pixels)>> owed = std::move(capturesOwed_);
  capturesOwed_.clear();
  for (auto& done : owed) ui::RunWindowCode([&] { done(PagePicture); });
  return owed.size();
}

std::optional<std::string> HeadlessPlatform::EncodePng(const Pixels& picture) {
  {
    std::lock_guard held(encodeLock_);
    encodeThreads_.push_back(std::this_thread::get_id());
  }
  if (WhileEncoding) WhileEncoding();
  if (EncoderFails || picture.Empty()) return std::nullopt;
  std::string bytes =
      kStandIn + std::to_string(picture.width) + "x" + std::to_string(picture.height) + "\n";
  const std::size_t header = bytes.size();
  bytes.resize(header + picture.argb.size() * 4);
  std::memcpy(bytes.data() + header, picture.argb.data(), picture.argb.size() * 4);
  return bytes;
}

std::optional<Pixels> HeadlessPlatform::DecodeStandIn(const std::string& bytes) {
  if (!bytes.starts_with(kStandIn)) return std::nullopt;
  const std::size_t end = bytes.find('\n', kStandIn.size());
  if (end == std::string::npos) return std::nullopt;
  Pixels picture;
  if (std::sscanf(bytes.c_str() + kStandIn.size(), "%dx%d", &picture.width, &picture.height) != 2)
    return std::nullopt;
  const std::size_t count = std::size_t(picture.width) * std::size_t(picture.height);
  if (bytes.size() - end - 1 != count * 4) return std::nullopt;
  picture.argb.resize(count);
  std::memcpy(picture.argb.data(), bytes.data() + end + 1, count * 4);
  return picture;
}

std::vector<std::thread::id> HeadlessPlatform::EncodeThreads() {
  std::lock_guard held(encodeLock_);
  return encodeThreads_;
}

bool HeadlessPlatform::PutPictureOnClipboard(const Pixels& picture) {
  if (picture.Empty()) return false;
  Clipboard.push_back({picture.width, picture.height, picture.argb.front(), picture.argb.back()});
  return true;
}

bool HeadlessPlatform::OpenFolderView(const String& folder) {
  if (!FileManager) return false;
  FoldersOpened.push_back(folder);
  return true;
}

}  // namespace headless
