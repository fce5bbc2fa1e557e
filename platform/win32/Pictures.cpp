// The encoder is asked for 24-bit BGR when every pixel is opaque (a screenshot): a third smaller
// than RGBA and read the same everywhere. Rows go to it in strips, so a large picture needs no
// second copy of itself in memory.
#include "platform/win32/Pictures.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/Exception.h"

#include "platform/win32/ComPtr.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32.h"

#include <wincodec.h>

namespace ui::win32 {

namespace {

// COM for the calling thread, for one call: the multithreaded apartment on a thread that has
// none yet, the thread's own where it has one (the UI thread's single-threaded apartment).
class ComForThisThread {
 public:
  ComForThisThread() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ComForThisThread(const ComForThisThread&) = delete;
  ComForThisThread& operator=(const ComForThisThread&) = delete;
  ~ComForThisThread() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

bool Opaque(const Pixels& picture) {
  return std::all_of(picture.argb.begin(), picture.argb.end(),
                     [](std::uint32_t p) { return (p >> 24) == 0xFF; });
}

// Writes the rows, as 24-bit BGR or as the picture's own BGRA bytes.
bool WriteRows(IWICBitmapFrameEncode& frame, const Pixels& picture, bool rgb) {
  constexpr int kStrip = 64;
  const UINT width = UINT(picture.width);
  std::vector<BYTE> strip(std::size_t(width) * (rgb ? 3 : 4) * kStrip);
  for (int top = 0; top < picture.height; top += kStrip) {
    const int rows = std::min(kStrip, picture.height - top);
    const std::uint32_t* from = picture.argb.data() + std::size_t(top) * width;
    BYTE* to = strip.data();
    for (std::size_t i = 0, n = std::size_t(rows) * width; i < n; ++i) {
      const std::uint32_t p = from[i];
      *to++ = BYTE(p);
      *to++ = BYTE(p >> 8);
      *to++ = BYTE(p >> 16);
      if (!rgb) *to++ = BYTE(p >> 24);
    }
    const UINT stride = width * (rgb ? 3 : 4);
    if (FAILED(frame.WritePixels(UINT(rows), stride, stride * UINT(rows), strip.data())))
      return false;
  }
  return true;
}

bool EncodeInto(IStream* stream, const Pixels& picture) {
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Put()))) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Put())) ||
      FAILED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(frame.Put(), options.Put())) ||
      FAILED(frame->Initialize(options.Get())) ||
      FAILED(frame->SetSize(UINT(picture.width), UINT(picture.height))))
    return false;
  const bool rgb = Opaque(picture);
  const WICPixelFormatGUID wanted =
      rgb ? GUID_WICPixelFormat24bppBGR : GUID_WICPixelFormat32bppBGRA;
  WICPixelFormatGUID format = wanted;
  // The encoder answers with the nearest format it writes; we convert to none but our own.
  if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, wanted)) return false;
  return WriteRows(*frame.Get(), picture, rgb) && SUCCEEDED(frame->Commit()) &&
         SUCCEEDED(encoder->Commit());
}

std::optional<std::string> StreamBytes(IStream* stream) {
  const LARGE_INTEGER start{};
  ULARGE_INTEGER size{};
  if (FAILED(stream->Seek(start, STREAM_SEEK_END, &size)) || size.QuadPart > 0x7FFFFFFF ||
      FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)))
    return std::nullopt;
  std::string bytes(std::size_t(size.QuadPart), '\0');
  ULONG read = 0;
  if (FAILED(stream->Read(bytes.data(), ULONG(bytes.size()), &read)) || read != bytes.size())
    return std::nullopt;
  return bytes;
}

// Moveable global memory, freed unless the clipboard took it.
class GlobalMemory {
 public:
  explicit GlobalMemory(std::size_t size) : memory_(GlobalAlloc(GMEM_MOVEABLE, size)) {}
  GlobalMemory(const GlobalMemory&) = delete;
  GlobalMemory& operator=(const GlobalMemory&) = delete;
  ~GlobalMemory() {
    if (memory_) GlobalFree(memory_);
  }
  HGLOBAL Get() const { return memory_; }
  void GivenAway() { memory_ = nullptr; }

 private:
  HGLOBAL memory_;
};

class ClipboardOpen {
 public:
  // Another program (a clipboard viewer reading what we put there last) may hold it a moment.
  explicit ClipboardOpen(HWND owner) {
    for (int attempt = 0; attempt < 5 && !open_; ++attempt) {
      if (attempt) Sleep(10);
      open_ = OpenClipboard(owner) != FALSE;
    }
  }
  ClipboardOpen(const ClipboardOpen&) = delete;
  ClipboardOpen& operator=(const ClipboardOpen&) = delete;
  ~ClipboardOpen() {
    if (open_) CloseClipboard();
  }
  explicit operator bool() const { return open_; }

 private:
  bool open_ = false;
};

// A bottom-up 32-bit BI_RGB DIB: the layout every reader of CF_DIB takes.
bool FillDib(HGLOBAL memory, const Pixels& picture) {
  auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(memory));
  if (!header) return false;
  const std::size_t rowBytes = std::size_t(picture.width) * 4;
  *header = BITMAPINFOHEADER{};
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = picture.width;
  header->biHeight = picture.height;
  header->biPlanes = 1;
  header->biBitCount = 32;
  header->biCompression = BI_RGB;
  header->biSizeImage = DWORD(rowBytes * picture.height);
  auto* rows = reinterpret_cast<BYTE*>(header + 1);
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(rows + rowBytes * (picture.height - 1 - y),
                picture.argb.data() + std::size_t(y) * picture.width, rowBytes);
  GlobalUnlock(memory);
  return true;
}

bool Whole(const Pixels& picture) {
  return !picture.Empty() &&
         picture.argb.size() >= std::size_t(picture.width) * std::size_t(picture.height);
}

}  // namespace

std::optional<std::string> EncodePng(const Pixels& picture) {
  if (!Whole(picture)) return std::nullopt;
  const ComForThisThread com;
  if (!com.Usable()) return std::nullopt;
  ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()))) return std::nullopt;
  if (!EncodeInto(stream.Get(), picture)) return std::nullopt;
  return StreamBytes(stream.Get());
}

bool OpenFolderView(const String& folder) {
  const std::wstring path = Widen(folder);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  // Above 32 is success; the value is no handle (the function's 16-bit past).
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

bool PictureClipboard::Put(const Pixels& picture) {
  if (!Whole(picture)) return false;
  if (!owner_) {
    try {
      owner_ = std::make_unique<HelperWindow>(nullptr);
    } catch (const Exception&) {
      return false;
    }
  }
  GlobalMemory memory(sizeof(BITMAPINFOHEADER) + std::size_t(picture.width) * picture.height * 4);
  if (!memory.Get() || !FillDib(memory.Get(), picture)) return false;
  const ClipboardOpen clipboard(owner_->Handle());
  if (!clipboard || !EmptyClipboard()) return false;
  if (!SetClipboardData(CF_DIB, memory.Get())) return false;
  memory.GivenAway();
  return true;
}

}  // namespace ui::win32
