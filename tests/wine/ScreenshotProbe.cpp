// The screenshot's Windows side, driven through the backend alone, for tests/wine/screenshot.sh
// to check from outside: a borderless form of the designed size 1536 x 864 laid out at the
// system's density (3072 x 1728 at 192 dpi), its browser placed as the game window's (3 pixels
// past each edge, cut by the form), its page captured uncovered and
// then under a window of ours, by the backend's way and by each way alone; the PNGs by the
// system's encoder on a worker thread; the clipboard read back; the Pictures folder and the
// file manager. One line each to the log; the script answers through files in the folder:
//   ScreenshotProbe.exe log-file folder
//     writes "ready" and waits for folder\go-uncovered, captures, covers the page, writes
//     "covered" and waits for folder\go-covered, captures again and ends with exit code 0
//   ScreenshotProbe.exe cover x y w h
//     a magenta window over that rectangle of the screen (physical pixels), on top of every
//     other and never active, titled TalvorCover, until it is ended
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ui/Exception.h"
#include "ui/platform/Platform.h"

#include "platform/win32/BrowserCapture.h"
#include "platform/win32/Pictures.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32.h"

namespace {

using namespace ui;
using namespace ui::win32;

std::ofstream logFile;
std::wstring folder;

void Log(const std::string& line) {
  logFile << line << std::endl;  // flushed: the script reads it while we run
}

std::string Size(const Pixels& p) {
  return std::to_string(p.width) + "x" + std::to_string(p.height);
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

std::string Ms(double ms) {
  return std::to_string(int(ms + 0.5)) + " ms";
}

bool Exists(const std::wstring& name) {
  return GetFileAttributesW((folder + L"\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Write(const std::wstring& name, const std::string& bytes) {
  if (FILE* f = _wfopen((folder + L"\\" + name).c_str(), L"wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// Encoded off the UI thread, as the client's save does; the bytes, or "" when it failed.
std::string EncodeOnWorker(const Pixels& picture, double& ms) {
  std::optional<std::string> png;
  const auto start = std::chrono::steady_clock::now();
  std::thread worker([&] { png = ui::win32::EncodePng(picture); });
  worker.join();
  ms = MsSince(start);
  return png.value_or("");
}

class PassHost : public NativeHost {
 public:
  NativeWindow* window = nullptr;
  Rgb fill = 0;
  void NativeMessage(TMessage& m) override {
    if (window) window->DefaultHandler(m);
  }
  void NativePaint(CanvasImpl& canvas, const TRect& dirty) override {
    canvas.FillRect(dirty, fill);
  }
};

class QuietBrowser : public BrowserHost {
 public:
  void DecideNavigation(const NavigationRequest&, bool, bool&) override {}
  void NavigationCommitted(const String&, bool) override {}
  void NavigationFinished(const String&, bool) override {}
  void DownloadComplete() override {}
  void TitleChanged(const String&) override {}
};

// The control's own windows inside the browser's, with their client sizes.
void LogDescendants(HWND browser) {
  EnumChildWindows(
      browser,
      [](HWND child, LPARAM) -> BOOL {
        wchar_t name[128] = L"";
        GetClassNameW(child, name, 128);
        RECT r{};
        GetClientRect(child, &r);
        Log("child " + Narrow(name) + " " + std::to_string(r.right) + "x" +
            std::to_string(r.bottom) + " visible=" + std::to_string(IsWindowVisible(child)));
        return TRUE;
      },
      0);
}

HWND FindServer(HWND browser) {
  HWND found = nullptr;
  EnumChildWindows(
      browser,
      [](HWND child, LPARAM out) -> BOOL {
        wchar_t name[64] = L"";
        GetClassNameW(child, name, 64);
        if (std::wstring(name) != L"Internet Explorer_Server") return TRUE;
        *reinterpret_cast<HWND*>(out) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The backend's capture through the interface, timed, written as <name>.png.
Pixels CaptureAndSave(NativeBrowser& browser, const std::string& name) {
  Pixels picture;
  const auto start = std::chrono::steady_clock::now();
  browser.CapturePage([&](Pixels p) { picture = std::move(p); });
  const double captureMs = MsSince(start);
  double encodeMs = 0;
  const std::string png = EncodeOnWorker(picture, encodeMs);
  Write(Widen(name) + L".png", png);
  Log(name + " " + Size(picture) + " capture " + Ms(captureMs) + " encode " + Ms(encodeMs) +
      " png " + std::to_string(png.size()) + " bytes");
  return picture;
}

void CaptureEachWay(HWND window, const std::string& label) {
  const struct {
    CaptureWay way;
    const char* name;
  } ways[] = {{CaptureWay::FullContent, "full-content"},
              {CaptureWay::ClientOnly, "client-only"},
              {CaptureWay::WindowDc, "window-dc"}};
  for (const auto& w : ways) {
    const auto start = std::chrono::steady_clock::now();
    const Pixels picture = CaptureWindowPixels(window, w.way);
    const double ms = MsSince(start);
    double encodeMs = 0;
    if (!picture.Empty())
      Write(Widen(label) + L"-way-" + Widen(w.name) + L".png", EncodeOnWorker(picture, encodeMs));
    Log(label + " way " + w.name + " " + (picture.Empty() ? "none" : Size(picture)) + " " + Ms(ms));
  }
}

void ServerWindow(HWND browser) {
  if (const HWND server = FindServer(browser)) {
    const Pixels picture = CaptureWindowPixels(server);
    Log("server window " + (picture.Empty() ? std::string("none") : Size(picture)));
  } else {
    Log("server window absent");
  }
}

// A framed window of ours holding a panel painted in four parts, placed past the window's
// client area on every side (more to the left and top): where the page has no content of its
// own (Wine), the capture's rows, columns, colours and the cut to the part in view are checked
// on the panel.
struct Pattern {
  struct Panel : NativeHost {
    std::unique_ptr<NativeWindow> window;
    void NativeMessage(TMessage& m) override { window->DefaultHandler(m); }
    void NativePaint(CanvasImpl& canvas, const TRect&) override {
      RECT r{};
      GetClientRect(static_cast<HWND>(window->Handle()), &r);
      const int mx = r.right / 3, my = r.bottom / 3;
      canvas.FillRect({0, 0, mx, my}, 0xFF0000);
      canvas.FillRect({mx, 0, r.right, my}, 0x00FF00);
      canvas.FillRect({0, my, mx, r.bottom}, 0x0000FF);
      canvas.FillRect({mx, my, r.right, r.bottom}, 0xFFFF00);
    }
  };
  PassHost form;
  std::unique_ptr<NativeForm> window;
  Panel panel;

  Pattern(Platform& platform, const TRect& bounds, int past) {
    NativeStyle framed(NativeKind::Form);
    framed.dialogFrame = true;
    window = platform.CreateNativeForm(form, framed);
    form.window = window.get();
    window->SetText("TalvorPattern");
    window->SetBounds(bounds);
    panel.window = platform.CreateNativeWindow(panel, window.get(), NativeStyle(NativeKind::Panel));
    panel.window->SetBounds(
        Bounds(-2 * past, -past, bounds.Width() + 3 * past, bounds.Height() + 2 * past));
    panel.window->SetVisible(true);
    window->SetVisible(true);
    window->Update();
  }
  HWND Panel() const { return static_cast<HWND>(panel.window->Handle()); }
  // The form's client area on the screen, "x y w h": what the panel shows of itself.
  std::string ClientOnScreen() const {
    const HWND hwnd = static_cast<HWND>(window->Handle());
    RECT r{};
    GetClientRect(hwnd, &r);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    return std::to_string(origin.x) + " " + std::to_string(origin.y) + " " +
           std::to_string(r.right) + " " + std::to_string(r.bottom);
  }
  void Save(const std::string& name) const {
    const Pixels picture = CaptureWindowPixels(Panel());
    const std::optional<std::string> png = ui::win32::EncodePng(picture);
    Write(Widen(name) + L".png", png.value_or(""));
    Log(name + " " + Size(picture));
  }
};

// A known pattern, opaque and with alpha, encoded on this (the UI, single-threaded) thread
// and on a worker (the multithreaded apartment): the same bytes either way.
void EncoderChecks() {
  const std::vector<std::uint32_t> colours = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                              0xFFFFFFFFu, 0xFF000000u, 0xFF123456u};
  Pixels opaque{3, 2, colours};
  Pixels alpha = opaque;
  alpha.argb[1] = 0x8000FF00u;
  alpha.argb[4] = 0x00000000u;
  const std::optional<std::string> here = ui::win32::EncodePng(opaque);
  double ms = 0;
  const std::string worker = EncodeOnWorker(opaque, ms);
  Write(L"encoded.png", here.value_or(""));
  Write(L"encoded-alpha.png", EncodeOnWorker(alpha, ms));
  Log("encode ui thread " + std::to_string(here.has_value()) + " worker same bytes " +
      std::to_string(here && *here == worker));
  Log("encode empty " + std::string(ui::win32::EncodePng(Pixels{}) ? "bytes" : "none") +
      ", short " + (ui::win32::EncodePng(Pixels{4, 4, {1, 2}}) ? "bytes" : "none"));
}

// What a program pasting the picture gets: the DIB's size and every pixel, bottom-up.
void ClipboardChecks(Platform& platform, const Pixels& picture) {
  const auto start = std::chrono::steady_clock::now();
  const bool put = platform.PutPictureOnClipboard(picture);
  Log("clipboard put " + std::to_string(put) + " " + Ms(MsSince(start)));
  if (!OpenClipboard(nullptr)) {
    Log("clipboard read: not opened");
    return;
  }
  bool same = false;
  std::string size = "none";
  if (const HANDLE data = GetClipboardData(CF_DIB)) {
    if (const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(data))) {
      size = std::to_string(header->biWidth) + "x" + std::to_string(header->biHeight) + "x" +
             std::to_string(header->biBitCount);
      const auto* rows = reinterpret_cast<const std::uint32_t*>(header + 1);
      same = header->biWidth == picture.width && header->biHeight == picture.height;
      for (int y = 0; same && y < picture.height; ++y)
        for (int x = 0; same && x < picture.width; ++x)
          same = (rows[std::size_t(picture.height - 1 - y) * picture.width + x] & 0xFFFFFF) ==
                 (picture.At(x, y) & 0xFFFFFF);
      GlobalUnlock(data);
    }
  }
  Log("clipboard dib " + size + " pixels same " + std::to_string(same) + " bitmap offered " +
      std::to_string(IsClipboardFormatAvailable(CF_BITMAP) != FALSE));
  CloseClipboard();
  Log("clipboard empty picture " + std::to_string(platform.PutPictureOnClipboard(Pixels{})));
}

void FolderChecks(Platform& platform) {
  const std::optional<String> pictures = platform.PicturesFolder();
  Log("pictures folder " + pictures.value_or("none"));
  const std::wstring file = folder + L"\\encoded.png";
  Log("open missing " + std::to_string(platform.OpenFolderView(Narrow(folder) + "\\missing")) +
      " file " + std::to_string(platform.OpenFolderView(Narrow(file))));
  if (pictures) {
    CreateDirectoryW(Widen(*pictures).c_str(), nullptr);
    Log("open pictures " + std::to_string(platform.OpenFolderView(*pictures)));
  }
}

// A top-level window of ours over the middle of the page, in a colour the page never has.
struct Cover {
  PassHost host;
  std::unique_ptr<NativeForm> window;
};

// Calls next once folder\name exists, looking every 100 ms.
void WhenFileExists(Platform& platform, std::wstring name, std::function<void()> next) {
  if (Exists(name)) {
    next();
    return;
  }
  platform.CallLater(100, [&platform, name = std::move(name), next = std::move(next)]() mutable {
    WhenFileExists(platform, std::move(name), std::move(next));
  });
}

int Run(Platform& platform) {
  const int dpi = platform.PixelsPerInch();
  const int width = 1536 * dpi / 96, height = 864 * dpi / 96;
  Log("dpi " + std::to_string(dpi) + " browser " + std::to_string(width) + "x" +
      std::to_string(height));
  PassHost formHost;
  formHost.fill = 0x00FF00;
  NativeStyle style(NativeKind::Form);
  style.borderless = true;
  std::unique_ptr<NativeForm> form = platform.CreateNativeForm(formHost, style);
  formHost.window = form.get();
  form->SetText("TalvorShot");
  form->SetBounds(Bounds(40, 30, width, height));
  PassHost browserHost;
  QuietBrowser events;
  std::unique_ptr<NativeBrowser> browser = platform.CreateNativeBrowser(browserHost, events, *form);
  browserHost.window = &browser->Window();
  // As the game window places it: 3 pixels past each edge, the control's border out of view.
  const int past = 3 * dpi / 96;
  browser->Window().SetBounds(Bounds(-past, -past, width + 2 * past, height + 2 * past));
  browser->Window().SetVisible(true);
  browser->Navigate("about:blank");
  form->SetVisible(true);
  form->Update();
  const HWND page = static_cast<HWND>(browser->Window().Handle());
  RECT client{};
  GetClientRect(page, &client);
  Log("browser window " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
  LogDescendants(page);

  Pattern pattern(
      platform, Bounds(80 + width, 30 + height / 4 - 50 * dpi / 96, 300 * dpi / 96, 200 * dpi / 96),
      10 * dpi / 96);
  Log("pattern client " + pattern.ClientOnScreen());
  Log("ready");

  Cover cover;
  cover.host.fill = 0xFF00FF;
  Pixels uncovered;
  WhenFileExists(platform, L"go-uncovered", [&] {
    uncovered = CaptureAndSave(*browser, "uncovered");
    pattern.Save("pattern-uncovered");
    EncoderChecks();
    ClipboardChecks(platform, uncovered);
    NativeStyle coverStyle(NativeKind::Form);
    coverStyle.borderless = true;
    cover.window = platform.CreateNativeForm(cover.host, coverStyle);
    cover.host.window = cover.window.get();
    cover.window->SetText("TalvorCover");
    // Over the middle of the page and the pattern's lower left.
    cover.window->SetBounds(
        Bounds(40 + width / 4, 30 + height / 4, 40 + width * 3 / 4 + 150 * dpi / 96, height / 2));
    cover.window->SetVisible(true);
    cover.window->Update();
    Log("covered");
    WhenFileExists(platform, L"go-covered", [&] {
      CaptureAndSave(*browser, "covered");
      CaptureEachWay(page, "page");
      ServerWindow(page);
      pattern.Save("pattern-covered");
      CaptureEachWay(pattern.Panel(), "pattern");
      FolderChecks(platform);
      platform.Quit();
    });
  });
  platform.RunMessageLoop([](TMsg&) { return false; });
  Log("done");
  return 0;
}

int CoverScreen(int x, int y, int w, int h) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
  wc.lpszClassName = L"TalvorCover";
  RegisterClassW(&wc);
  const HWND cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                                     L"TalvorCover", L"TalvorCover", WS_POPUP, x, y, w, h, nullptr,
                                     nullptr, wc.hInstance, nullptr);
  if (!cover) return 1;
  ShowWindow(cover, SW_SHOWNOACTIVATE);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc == 6 && std::wstring(argv[1]) == L"cover")
    return CoverScreen(_wtoi(argv[2]), _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]));
  if (argc < 3) return 2;
  logFile.open(argv[1], std::ios::binary);  // plain \n line ends for the script's grep
  folder = argv[2];
  LocalFree(argv);
  if (!logFile) return 2;
  try {
    std::unique_ptr<Platform> platform = CreateDefaultPlatform();
    return Run(*platform);
  } catch (const std::exception& e) {
    Log(std::string("error: ") + e.what());
    return 1;
  }
}
