// Drives the Win32 backend through the Platform interface alone, for run_smoke.sh to watch
// from outside with real X input: a colour-keyed borderless form (aqua = hole, the rest
// opaque and draggable), a painted panel, the standard controls, a browser, popup menus, a
// notification-area icon and a purge of the real URL cache. Everything the backend reports is
// written to the log file named by the first argument.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "ui/Colors.h"
#include "ui/Exception.h"
#include "ui/platform/Platform.h"

#include "CleanCache/UrlCachePurge.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32NativeBrowser.h"
#include "platform/win32/Win32UrlCache.h"
#include "tests/wine/backend/SeedUrlCache.h"

namespace {

using namespace ui;

std::ofstream logFile;

void Log(const std::string& line) {
  logFile << line << std::endl;  // flushed: the script reads it while we run
}

constexpr Rgb kAqua = 0x00FFFF;
constexpr Rgb kOpaque = 0x203040;
constexpr int kFormWidth = 400, kFormHeight = 300;
// The left columns are the colour key, the rest is the draggable surface.
constexpr int kHoleWidth = 40;

Pixels Gradient(int w, int h, bool alpha) {
  Pixels p{w, h, std::vector<std::uint32_t>(std::size_t(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t a = alpha ? std::uint32_t(255 * x / (w - 1)) : 255;
      p.argb[std::size_t(y) * w + x] = (a << 24) | 0xFF0000u | (std::uint32_t(255 * y / h) << 8);
    }
  return p;
}

Pixels Checker() {
  Pixels p{8, 8, std::vector<std::uint32_t>(64)};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      p.argb[std::size_t(y) * 8 + x] = ((x < 4) == (y < 4)) ? 0xFFFFFFFFu : 0xFF00A000u;
  return p;
}

// A windowed control that logs its notifications and leaves the rest to the system.
class ChildHost : public NativeHost {
 public:
  explicit ChildHost(std::string name, Rgb fill = 0) : name_(std::move(name)), fill_(fill) {}
  std::unique_ptr<NativeWindow> window;
  // Instead of window: the browser, owned elsewhere.
  NativeWindow* browser = nullptr;
  // Pressing this child moves that form, as a title bar would.
  NativeForm* dragsForm = nullptr;

  void NativeMessage(TMessage& m) override {
    if (browser) {
      browser->DefaultHandler(m);
      return;
    }
    if (m.Msg == WM_LBUTTONDOWN && dragsForm) {
      Log(name_ + " starts a system move");
      dragsForm->BeginSystemDrag(WindowPart::Caption);
      Log(name_ + " system move returned");
      return;
    }
    if (m.Msg == WM_COMMAND) {
      Log(name_ + " notification " + std::to_string(m.WParam >> 16) +
          (name_ == "checkbox" ? " checked=" + std::to_string(window->GetChecked()) : "") +
          (name_ == "edit" ? " text=" + window->GetText() : ""));
      return;
    }
    window->DefaultHandler(m);
  }
  void NativePaint(CanvasImpl& canvas, const TRect&) override {
    if (!window) return;
    const TRect r = window->GetBounds();
    canvas.FillPattern({0, 0, r.Width(), r.Height()}, Checker(), {1, 1});
    canvas.FillRect({10, 10, r.Width() - 10, 30}, fill_);
    canvas.TextOut(12, 12, "panel", TFont{}, 0xFFFFFF, false, 0);
  }

 private:
  std::string name_;
  Rgb fill_;
};

class FormHost : public NativeHost {
 public:
  explicit FormHost(Platform& platform) : platform_(platform) {}
  std::unique_ptr<NativeForm> window;

  void NativeMessage(TMessage& m) override {
    switch (m.Msg) {
      case WM_NCHITTEST: {
        const TRect b = window->GetBounds();
        const TPoint p{LoSigned(m.LParam) - b.Left, HiSigned(m.LParam) - b.Top};
        if (p.X >= b.Width() - 6 && p.Y >= b.Height() - 6 && p.X < b.Width() && p.Y < b.Height()) {
          m.Result = HTBOTTOMRIGHT;
          return;
        }
        if (p.X >= kHoleWidth && p.X < b.Width() && p.Y >= 0 && p.Y < b.Height()) {
          m.Result = HTCAPTION;
          return;
        }
        break;
      }
      case WM_MOVE: {
        const TRect b = window->GetBounds();
        Log("moved " + std::to_string(b.Left) + " " + std::to_string(b.Top));
        break;
      }
      case WM_SIZE:
        Log("sized " + std::to_string(LoSigned(m.LParam)) + " " +
            std::to_string(HiSigned(m.LParam)));
        window->Invalidate();
        break;
      case WM_CLOSE:
        Log("close");
        platform_.Quit();
        return;
      default:
        break;
    }
    window->DefaultHandler(m);
  }

  void NativePaint(CanvasImpl& canvas, const TRect& dirty) override {
    canvas.SetClip(dirty);
    const TRect b = window->GetBounds();
    canvas.FillRect({0, 0, b.Width(), b.Height()}, kAqua);
    canvas.FillRect({kHoleWidth, 0, b.Width(), b.Height()}, kOpaque);
    canvas.DrawPixels(Gradient(64, 32, false), {0, 0, 64, 32}, {50, 250, 50 + 128, 250 + 40},
                      false);
    canvas.DrawPixels(Gradient(64, 32, true), {0, 0, 64, 32}, {200, 250, 200 + 64, 250 + 32}, true);
    const TFont font{"Tahoma", -13, clWhite, true};
    const std::string text = "Talvor \xE6\xB5\x8B\xE8\xAF\x95";  // two CJK characters
    const TSize extent = canvas.TextExtent(text, font);
    canvas.TextOut(50, 10, text, font, 0xFFFFFF, true, 0x800000);
    if (!loggedExtent_) {
      Log("text extent " + std::to_string(extent.cx) + "x" + std::to_string(extent.cy));
      loggedExtent_ = true;
    }
  }

 private:
  Platform& platform_;
  bool loggedExtent_ = false;
};

class DialogHost : public NativeHost {
 public:
  std::unique_ptr<NativeForm> window;
  void NativeMessage(TMessage& m) override {
    if (m.Msg == WM_CLOSE) {
      window->EndModal();
      return;
    }
    window->DefaultHandler(m);
  }
  void NativePaint(CanvasImpl& canvas, const TRect& dirty) override {
    canvas.FillRect(dirty, 0xF0F0F0);
  }
};

class BrowserEventsLog : public BrowserHost {
 public:
  void DecideNavigation(const NavigationRequest& request, bool topFrame, bool& cancel) override {
    Log("BeforeNavigate2 " + request.url + " frame=" + (topFrame ? "top" : "sub") + " flags=" +
        std::to_string(request.flags) + " post=" + std::to_string(request.postData.size()));
    if (request.url.find("cancel-me") != std::string::npos) cancel = true;
  }
  void NavigationCommitted(const String& url, bool) override { Log("NavigateComplete2 " + url); }
  void NavigationFinished(const String& url, bool) override { Log("DocumentComplete " + url); }
  void DownloadComplete() override { Log("DownloadComplete"); }
  void TitleChanged(const String& text) override { Log("TitleChange " + text); }
};

void ProbeAutomation(ui::win32::Win32NativeBrowser& browser) {
  const OleVariant control = browser.OleObject();
  Log(std::string("OleObject ") + (control.IsObject() ? "object" : "none"));
  if (!control.IsObject()) return;
  for (const char* name : {"LocationURL", "Busy", "NoSuchProperty"}) {
    try {
      Log(std::string("get ") + name + " = " + control.Get(name).ToString());
    } catch (const EOleError& e) {
      Log(std::string("get ") + name + " raised EOleError: " + e.what());
    }
  }
  Log(std::string("Application in-place active object: ") +
      (browser.HasActiveObject() ? "yes" : "no"));
  const OleVariant document = control.Get("document");
  Log(std::string("Document: ") + (document.IsObject() ? "object" : "none"));
}

class MenuLog : public PopupMenuHost {
 public:
  explicit MenuLog(std::string name) : name_(std::move(name)) {}
  void MenuItemChosen(int index) override { Log(name_ + " chosen " + std::to_string(index)); }

 private:
  std::string name_;
};

class TrayLog : public TrayIconHost {
 public:
  NativePopupMenu* menu = nullptr;
  void TrayClick() override { Log("tray click"); }
  void TrayDblClick() override { Log("tray dblclick"); }
  void TrayContextMenu(TPoint screen) override {
    Log("tray menu popup at " + std::to_string(screen.X) + "," + std::to_string(screen.Y));
    if (menu) menu->Popup({{"Restore", ""}, {"Quit", ""}}, screen);
    Log("tray menu returned");
  }
};

// WinINet's calls as the cache listing makes them, noting whether a buffer had to grow and
// each entry's type.
class GrowthWatch final : public win32::CacheBufferCalls {
 public:
  bool grewPast4096 = false;
  Find FindFirst(std::uint8_t* buffer, std::uint32_t& size) override {
    Note(size);
    return real_.FindFirst(buffer, size);
  }
  bool FindNext(Find find, std::uint8_t* buffer, std::uint32_t& size) override {
    Note(size);
    return real_.FindNext(find, buffer, size);
  }
  void FindClose(Find find) override { real_.FindClose(find); }
  std::uint32_t LastError() override { return real_.LastError(); }
  win32::CacheBufferEntry ReadEntry(const std::uint8_t* buffer, std::uint32_t size) override {
    win32::CacheBufferEntry e = real_.ReadEntry(buffer, size);
    Log("cache entry type " + std::to_string(e.entryType) + " " + e.sourceUrl.substr(0, 50));
    return e;
  }

 private:
  void Note(std::uint32_t size) { grewPast4096 |= size > 4096; }
  win32::WinInetCacheCalls real_;
};

// Every entry, read by the platform's own listing over the real calls.
std::vector<UrlCacheEntry> ListCache(bool& grewPast4096) {
  GrowthWatch watch;
  UrlCacheListing listing = win32::ListUrlCache(watch);
  grewPast4096 = watch.grewPast4096;
  return std::move(listing.entries);
}

// A tree with a read-only file and a nested folder goes; a second removal finds nothing.
void CheckFolderRemoval(Platform& platform) {
  const std::wstring root = L"C:\\smoke-tree";
  CreateDirectoryW(root.c_str(), nullptr);
  CreateDirectoryW((root + L"\\inner").c_str(), nullptr);
  for (const wchar_t* name : {L"\\a.sol", L"\\inner\\b.sol"}) {
    const HANDLE file = CreateFileW((root + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  SetFileAttributesW((root + L"\\a.sol").c_str(), FILE_ATTRIBUTE_READONLY);
  const FolderRemoval first = platform.RemoveFolderTree("C:\\smoke-tree");
  const FolderRemoval second = platform.RemoveFolderTree("C:\\smoke-tree");
  Log("folder removal " + std::to_string(int(first.outcome)) + " then " +
      std::to_string(int(second.outcome)) +
      " exists=" + std::to_string(GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES));
}

void CheckUrlCache(Platform& platform) {
  const smoke::SeededCache seeded = smoke::SeedUrlCache();
  if (!seeded.error.empty()) {
    Log("cache seeding failed: " + seeded.error);
    return;
  }
  UrlCacheApi& cache = platform.UrlCache();
  const auto has = [](const std::vector<UrlCacheEntry>& list, const std::string& url) {
    return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.sourceUrl == url; });
  };
  const auto cookies = [](const std::vector<UrlCacheEntry>& list) {
    return int(std::count_if(list.begin(), list.end(), [](const auto& e) { return e.cookie; }));
  };
  bool grew = false;
  const std::vector<UrlCacheEntry> before = ListCache(grew);
  int seededListed = 0;
  for (const std::string& url : seeded.ordinary) seededListed += has(before, url);
  Log("cache before " + std::to_string(before.size()) + " entries, " +
      std::to_string(cookies(before)) + " cookies, seeded listed " + std::to_string(seededListed) +
      "/" + std::to_string(seeded.ordinary.size()) + ", cookie listed " +
      std::to_string(has(before, seeded.cookie)) + ", grew past 4096 " + std::to_string(grew));

  const cleancache::PurgeReport report = cleancache::PurgeUrlCache(cache);
  Log("cache purge deleted=" + std::to_string(report.deleted) +
      " failed=" + std::to_string(report.failed) + " gone=" + std::to_string(report.gone) +
      " cookiesKept=" + std::to_string(report.cookiesKept) + " enumerationError=" +
      (report.enumerationError ? std::to_string(*report.enumerationError) : "none"));

  const std::vector<UrlCacheEntry> after = cache.Entries().entries;
  int seededLeft = 0;
  for (const std::string& url : seeded.ordinary) seededLeft += has(after, url);
  const int ordinaryBefore = int(before.size()) - cookies(before);
  const bool truthful = report.deleted == ordinaryBefore && report.cookiesKept == cookies(before) &&
                        int(after.size()) == cookies(before) && report.Succeeded();
  Log("cache after " + std::to_string(after.size()) + " entries, seeded left " +
      std::to_string(seededLeft) + ", cookie kept " + std::to_string(has(after, seeded.cookie)) +
      ", counts truthful " + std::to_string(truthful));
}

int Run(Platform& platform) {
  const TRect work = platform.WorkArea();
  Log("work area " + std::to_string(work.Width()) + "x" + std::to_string(work.Height()));
  Log("ansi round trip " + platform.FromAnsi(platform.ToAnsi("abc")) + " lower " +
      platform.LowerCase("ABC \xC3\x84"));

  FormHost form(platform);
  NativeStyle style(NativeKind::Form);
  style.borderless = true;
  style.minSize = {200, 150};
  form.window = platform.CreateNativeForm(form, style);
  form.window->SetText("TalvorSmoke");
  form.window->SetColor(kAqua);
  form.window->SetBounds(Bounds(100, 100, kFormWidth, kFormHeight));
  form.window->SetColorKey(kAqua);

  ChildHost panel("panel", 0x0000C0);
  panel.window =
      platform.CreateNativeWindow(panel, form.window.get(), NativeStyle(NativeKind::Panel));
  panel.window->SetBounds(Bounds(60, 60, 120, 80));
  panel.window->SetVisible(true);
  panel.dragsForm = form.window.get();

  struct Control {
    const char* name;
    NativeKind kind;
    TRect bounds;
    const char* text;
  };
  const Control controls[] = {
      {"button", NativeKind::Button, Bounds(60, 160, 100, 25), "Go"},
      {"edit", NativeKind::Edit, Bounds(60, 195, 120, 21), "x"},
      {"checkbox", NativeKind::CheckBox, Bounds(60, 225, 120, 20), "Tick"},
      {"listbox", NativeKind::ListBox, Bounds(200, 205, 180, 40), ""},
  };
  std::vector<std::unique_ptr<ChildHost>> children;
  for (const Control& c : controls) {
    auto host = std::make_unique<ChildHost>(c.name);
    host->window = platform.CreateNativeWindow(*host, form.window.get(), NativeStyle(c.kind));
    host->window->SetBounds(c.bounds);
    host->window->SetText(c.text);
    host->window->SetVisible(true);
    if (c.kind == NativeKind::ListBox) host->window->SetItems({"first", "second"});
    children.push_back(std::move(host));
  }

  ChildHost browserHost("browser");
  BrowserEventsLog events;
  std::unique_ptr<NativeBrowser> browser;
  try {
    browser = platform.CreateNativeBrowser(browserHost, events, *form.window);
    browserHost.browser = &browser->Window();
    browser->Window().SetBounds(Bounds(200, 60, 180, 130));
    browser->Window().SetVisible(true);
    Log("browser created");
    browser->Navigate("about:blank");
    NavigationRequest posted("about:cancel-me");
    posted.postData = {'a', '=', '1'};
    browser->Navigate(posted);
    ProbeAutomation(static_cast<ui::win32::Win32NativeBrowser&>(*browser));
  } catch (const Exception& e) {
    Log(std::string("browser failed: ") + e.what());
  }

  CheckUrlCache(platform);

  MenuLog menuLog("menu");
  std::unique_ptr<NativePopupMenu> menu = platform.CreatePopupMenu(menuLog);
  MenuLog trayMenuLog("tray menu");
  std::unique_ptr<NativePopupMenu> trayMenu = platform.CreatePopupMenu(trayMenuLog);
  TrayLog trayLog;
  trayLog.menu = trayMenu.get();
  Log("notification area available=" + std::to_string(platform.NotificationAreaAvailable()));
  std::unique_ptr<NativeTrayIcon> tray = platform.CreateTrayIcon(trayLog);
  Pixels trayPixels{16, 16, std::vector<std::uint32_t>(256, 0xFFE02020u)};
  tray->SetIcon(trayPixels);
  tray->SetHint("Smoke tray");
  tray->SetVisible(true);
  Log("tray shown");
  platform.DebugOutput("smoke: debugger output");
  const std::optional<String> flash = platform.FlashStorageFolder();
  Log("flash storage folder " + flash.value_or("none"));
  CheckFolderRemoval(platform);

  form.window->SetVisible(true);
  form.window->Update();
  Log("shown");

  DialogHost dialog;
  bool inModal = false;
  platform.RunMessageLoop([&](TMsg& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    if (msg.wParam == VK_ESCAPE) {
      Log("filter escape");
      if (!inModal && browser) Log("final location " + browser->LocationURL());
      if (inModal)
        dialog.window->EndModal();
      else
        platform.Quit();
      return true;
    }
    if (msg.wParam == 'M' && !inModal) {
      NativeStyle ds(NativeKind::Form);
      ds.dialogFrame = true;
      ds.owner = form.window->Handle();
      dialog.window = platform.CreateNativeForm(dialog, ds);
      dialog.window->SetText("SmokeDialog");
      dialog.window->SetBounds(Bounds(150, 150, 240, 120));
      const TRect db = dialog.window->GetBounds();
      Log("dialog bounds " + std::to_string(db.Left) + "," + std::to_string(db.Top) + " " +
          std::to_string(db.Width()) + "x" + std::to_string(db.Height()));
      inModal = true;
      Log("modal begin");
      dialog.window->RunModal();
      inModal = false;
      dialog.window->SetVisible(false);
      Log("modal end");
      return true;
    }
    if (msg.wParam == 'P' && !inModal) {
      const TRect b = form.window->GetBounds();
      Log("menu popup");
      menu->Popup({{"Alpha", "F5"}, {"Beta", ""}, {"Gamma", "Ctrl+G"}}, {b.Left + 60, b.Top + 40});
      Log("menu returned");
      return true;
    }
    if (!browser) return false;
    if (msg.wParam == VK_F5) {
      browser->Window().SetFocus();
      Log("browser focused=" + std::to_string(browser->Window().Focused()));
      return true;
    }
    if (!platform.DialogMessage(browser->Window().Handle(), msg)) return false;
    const OleVariant application =
        static_cast<ui::win32::Win32NativeBrowser&>(*browser).Application();
    const OleVariant translated = application.Object()->Call(
        "TranslateAccelerator",
        {OleVariant(std::int64_t(reinterpret_cast<std::intptr_t>(msg.hwnd))),
         OleVariant(std::int64_t(msg.message)), OleVariant(std::int64_t(msg.wParam)),
         OleVariant(std::int64_t(msg.lParam))});
    Log("dialog manager took key " + std::to_string(msg.wParam) + ", accelerator " +
        translated.ToString() + ", TranslateAccel " + std::to_string(browser->TranslateAccel(msg)));
    return true;
  });
  Log("loop ended");
  browser.reset();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Binary: plain \n line ends for the script's grep.
  logFile.open(argc > 1 ? argv[1] : "backend_smoke.log", std::ios::binary);
  try {
    std::unique_ptr<Platform> platform = CreateDefaultPlatform();
    const int code = Run(*platform);
    Log("exit " + std::to_string(code));
    return code;
  } catch (const std::exception& e) {
    Log(std::string("error: ") + e.what());
    return 1;
  }
}
