// The page's desktop notifications on Windows, as far as Wine can run them. Wine has no HTML
// engine, so a stand-in top document (its window records the script placed in it and the
// calls made back into it) takes the page's place: the host's external object is called as the
// placed script would call it, through what the container's GetExternal returns, and each
// notice goes on to the real notification-area icon, whose Shell_NotifyIconW calls are read
// back on their way to Wine's shell. The shell's balloon messages (Wine sends no click of its
// own) are posted to the icon's window as the shell would post them.
//   NoticeChecks.exe log-file        one PASS:/FAIL: line each; "balloon text: ..." for the script
//   NoticeChecks.exe log-file game   the game window's notices over the backend
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/Exception.h"
#include "ui/System.h"
#include "ui/platform/Platform.h"

#include "platform/win32/ComPtr.h"
#include "platform/win32/ExternalNotices.h"
#include "platform/win32/OleContainer.h"
#include "platform/win32/OleValues.h"
#include "platform/win32/PageNoticeScript.h"
#include "platform/win32/VariantConvert.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32TrayIcon.h"

#include "tests/wine/notices/NoticeRig.h"

namespace {

using namespace notice_checks;

// What Shell_NotifyIconW was given, as the shell got it.
struct ShellCallSeen {
  DWORD action;
  NOTIFYICONDATAW data;
  BOOL taken;
};

class Desktop : public TrayIconHost {
 public:
  std::vector<ShellCallSeen> calls;
  std::vector<std::string> heard;  // "clicked 3", "closed 4"
  std::function<void(int)> clicked, closed;
  void TrayClick() override {}
  void TrayDblClick() override {}
  void TrayContextMenu(TPoint) override {}
  void TrayNoticeClicked(int id) override {
    heard.push_back("clicked " + std::to_string(id));
    if (clicked) clicked(id);
  }
  void TrayNoticeClosed(int id) override {
    heard.push_back("closed " + std::to_string(id));
    if (closed) closed(id);
  }
  // The last call with a balloon in it.
  const ShellCallSeen* LastBalloon() const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->data.uFlags & NIF_INFO) return &*it;
    return nullptr;
  }
  std::string Actions() const {
    std::string out;
    for (const ShellCallSeen& c : calls)
      out += c.action == NIM_ADD          ? (c.data.uFlags & NIF_INFO ? "add+info " : "add ")
             : c.action == NIM_DELETE     ? "delete "
             : (c.data.uFlags & NIF_INFO) ? (c.data.szInfo[0] ? "info " : "info-off ")
                                          : "modify ";
    return out;
  }
};

// The window side as the game window has it: notices of granted origins go to the icon.
class PageHost : public BrowserHost {
 public:
  String granted = "https://game.example";
  std::vector<PageNotice> shown;
  std::vector<int> withdrawn;
  std::vector<std::string> asked;  // origins asked about
  NativeTrayIcon* icon = nullptr;
  // As the window does without a notification service: closed while being shown.
  std::function<void(int)> closeAtOnce;
  bool NotificationsAllowed(const String& origin, bool topDocument) override {
    asked.push_back(origin);
    return topDocument && origin == granted;
  }
  void NotificationShown(const PageNotice& notice) override {
    shown.push_back(notice);
    if (closeAtOnce) return closeAtOnce(notice.id);
    if (icon) icon->Notify(DesktopNotice{notice.id, notice.title, notice.body}, 0);
  }
  void NotificationWithdrawn(int id) override {
    withdrawn.push_back(id);
    if (icon) icon->Withdraw(id);
  }
  void DecideNavigation(const NavigationRequest&, bool, bool&) override {}
  void NavigationCommitted(const String&, bool) override {}
  void NavigationFinished(const String&, bool) override {}
  void DownloadComplete() override {}
  void TitleChanged(const String&) override {}
};

// What the shell's balloon messages look like to the icon's window.
void ShellSays(const Desktop& desktop, UINT what) {
  if (desktop.calls.empty()) return;
  const NOTIFYICONDATAW& d = desktop.calls.front().data;
  PostMessageW(d.hWnd, d.uCallbackMessage, d.uID, LPARAM(what));
}

// --- pure rules -----------------------------------------------------------------------

void OriginChecks() {
  struct Case {
    const char* url;
    const char* origin;
  } const cases[] = {
      {"https://game.example/play?x=1", "https://game.example"},
      {"HTTPS://Game.Example:443/", "https://game.example"},
      {"http://game.example:80/a", "http://game.example"},
      {"http://game.example:8080/a", "http://game.example:8080"},
      {"http://user:pw@game.example:81/", "http://game.example:81"},
      {"http://[::1]:8080/x", "http://[::1]:8080"},
      {"http://game.example#frag", "http://game.example"},
      {"http://game.example:99999/", ""},
      {"http://game.example:8a/", ""},
      {"ftp://files.example/", ""},
      {"about:blank", ""},
      {"javascript:alert(1)", ""},
      {"file:///C:/game.html", ""},
      {"", ""},
  };
  std::string wrong;
  for (const Case& c : cases)
    if (OriginOf(c.url) != c.origin) wrong += std::string(" ") + c.url + " -> " + OriginOf(c.url);
  Check(wrong.empty(), "the origin of each address" + wrong);

  const String script = NoticeScript("ab12'+alert(1)+'");
  Check(script.find("'ab12alert1'") != String::npos && script.find("@KEY@") == String::npos,
        "only letters and digits of a key go into the script");
  const String a = NewNoticeKey(), b = NewNoticeKey();
  Check(a.size() == 32 && b.size() == 32 && a != b, "each document's key is new: " + a + " " + b);
}

// --- the page side and the balloon ------------------------------------------------------

struct Rig {
  Platform& platform;
  Desktop desktop;
  PageHost host;
  StandInPage page;
  String url = "https://game.example/play";
  IDispatch* document;
  std::unique_ptr<Win32TrayIcon> icon;
  std::unique_ptr<PageNotices> notices;
  ComPtr<OleContainer> site;

  explicit Rig(Platform& p) : platform(p), document(&page.document) {
    icon = std::make_unique<Win32TrayIcon>(desktop, [this](DWORD action, NOTIFYICONDATAW* data) {
      const BOOL taken = Shell_NotifyIconW(action, data);
      desktop.calls.push_back({action, *data, taken});
      return taken;
    });
    Pixels picture;
    picture.width = picture.height = 16;
    picture.argb.assign(16 * 16, 0xFFC04020);
    icon->SetIcon(picture);
    icon->SetHint("Talvor");
    host.icon = icon.get();
    notices = std::make_unique<PageNotices>(
        host, PageNotices::TopDocument{[this] { return url; },
                                       [this] { return ComPtr<IDispatch>(document); }});
    // The control's site, as the control reaches it for window.external.
    site = ComPtr<OleContainer>::Adopt(new OleContainer(nullptr, nullptr, nullptr));
    site->SetExternal(
        [this]() -> IDispatch* { return notices->Offered() ? notices->External() : nullptr; });
    desktop.clicked = [this](int id) { notices->Clicked(id); };
    desktop.closed = [this](int id) { notices->Closed(id); };
  }
  ~Rig() { site->Detach(); }
  // What a page gets as window.external now.
  ComPtr<IDispatch> PageExternal() {
    ComPtr<IDispatch> external;
    site->GetExternal(external.Put());
    return external;
  }
  // A call by a page that holds the object (from now, or from a granted document before).
  OleVariant Call(const char* name, const std::vector<OleVariant>& args) {
    return CallExternal(notices->External(), name, args);
  }
};

void RefusedChecks(Platform& platform) {
  Rig rig(platform);
  rig.url = "https://other.example/";
  rig.notices->TopDocumentReached();
  Check(rig.page.scripts.empty() &&
            rig.host.asked == std::vector<std::string>{"https://other.example"},
        "a top document of a refused origin gets no script");
  Check(!rig.PageExternal(), "and keeps the control's own window.external");
  const OleVariant permission = rig.Call(kNoticePermission, {""});
  const OleVariant id = rig.Call(kNoticeShow, {"", "t", "b", ""});
  Check(permission == OleVariant("denied") && id.AsInt() == 0 && rig.host.shown.empty() &&
            !rig.desktop.LastBalloon(),
        "called without the key anyway: permission denied, show refused, no balloon");
  rig.url = "about:blank";
  rig.notices->TopDocumentReached();
  Check(rig.page.scripts.empty(), "nor does a document without an origin");
}

void GrantedChecks(Platform& platform) {
  Rig rig(platform);
  rig.notices->TopDocumentReached();  // NavigateComplete2
  const std::string key = rig.page.Key();
  rig.notices->TopDocumentReached();  // DocumentComplete: the same document
  Check(rig.page.scripts.size() == 2 && key.size() == 32 && rig.page.Key() == key,
        "the granted top document gets the script, with the same key when placed again");
  Check(rig.PageExternal().Get() == rig.notices->External(),
        "its window.external (and its frames') is the host's object");
  Check(rig.Call(kNoticePermission, {key}) == OleVariant("granted") &&
            rig.Call(kNoticePermission, {"0123456789abcdef0123456789abcdef"}) ==
                OleVariant("denied") &&
            rig.Call(kNoticeShow, {"", "from a frame", "", ""}).AsInt() == 0,
        "with the key permission is granted; without it (a frame) denied and show refused");

  const String title = "<b>Raid</b> & co", body = "Barracks &amp; done <i>now</i> \xE4\xB8\xAD";
  const OleVariant shown = rig.Call(kNoticeShow, {key, title, body, "raid"});
  const int id = int(shown.AsInt().value_or(0));
  Check(id > 0 && rig.host.shown.size() == 1 && rig.host.shown[0].id == id &&
            rig.host.shown[0].origin == "https://game.example" &&
            rig.host.shown[0].title == title && rig.host.shown[0].body == body &&
            rig.host.shown[0].tag == "raid" && rig.host.shown[0].topDocument,
        "show reaches the window with its origin, title, body and tag as written");
  const ShellCallSeen* balloon = rig.desktop.LastBalloon();
  Check(balloon && Narrow(balloon->data.szInfoTitle) == title &&
            Narrow(balloon->data.szInfo) == body &&
            (balloon->data.dwInfoFlags & NIIF_RESPECT_QUIET_TIME) &&
            (balloon->data.dwInfoFlags & 0xF) == NIIF_USER && balloon->data.hBalloonIcon,
        "the balloon has the title and body as plain text, the client's icon, and quiet time");
  Check(rig.desktop.Actions() == "add info ",
        "the window is shown: the icon is added for the balloon (" + rig.desktop.Actions() + ")");
  Check(NotificationAreaPresent() && balloon && balloon->taken,
        "Shell_NotifyIconW took it (Wine's tray is there)");
  std::string text;
  for (int i = 0; i < 50 && text.empty(); ++i) {
    Pump(platform);
    text = ShownBalloonText();
  }
  Log("balloon text: " + text);
  // Up a little longer, for the script's picture of the screen.
  for (int i = 0; i < 15; ++i) Pump(platform);

  // The player clicks it: the page hears its click, the icon made for it goes.
  ShellSays(rig.desktop, NIN_BALLOONSHOW);
  ShellSays(rig.desktop, NIN_BALLOONUSERCLICK);
  Pump(platform);
  Check(rig.desktop.heard == std::vector<std::string>{"clicked " + std::to_string(id)},
        "a click on the balloon (NIN_BALLOONUSERCLICK) reaches TrayNoticeClicked with its id");
  Check(rig.page.events == std::vector<std::string>{"1 " + std::to_string(id)},
        "and the page's dispatch function hears the click of that notification");
  Check(rig.desktop.Actions() == "add info delete ",
        "and the icon added for the balloon is removed (" + rig.desktop.Actions() + ")");
  ShellSays(rig.desktop, NIN_BALLOONUSERCLICK);
  Pump(platform);
  Check(rig.page.events.size() == 1 && rig.desktop.heard.size() == 1,
        "a second click on a balloon already gone does nothing");

  // Hidden to the tray: the icon stays; a newer notice replaces the one shown.
  rig.icon->SetVisible(true);
  const std::size_t hiddenFrom = rig.desktop.Actions().size();
  const int first = int(rig.Call(kNoticeShow, {key, "one", "", ""}).AsInt().value_or(0));
  const std::wstring firstText = rig.desktop.LastBalloon()->data.szInfo;
  ShellSays(rig.desktop, NIN_BALLOONSHOW);
  Pump(platform);
  const int second = int(rig.Call(kNoticeShow, {key, "two", "2", ""}).AsInt().value_or(0));
  Check(rig.desktop.heard.back() == "closed " + std::to_string(first) &&
            rig.page.events.back() == "2 " + std::to_string(first),
        "one balloon at a time: the one replaced is closed, and the page hears it");
  Check(firstText == L" ",
        "a notice without a body still has a balloon (a blank line under its title)");
  ShellSays(rig.desktop, NIN_BALLOONTIMEOUT);  // the replaced one's, late
  Pump(platform);
  Check(rig.desktop.heard.size() == 2, "a time-out before the next balloon shows is the earlier's");
  ShellSays(rig.desktop, NIN_BALLOONSHOW);
  ShellSays(rig.desktop, NIN_BALLOONTIMEOUT);
  Pump(platform);
  Check(rig.desktop.heard.back() == "closed " + std::to_string(second) &&
            rig.page.events.back() == "2 " + std::to_string(second),
        "its own time-out closes the balloon shown, and the page hears close");
  Check(rig.desktop.Actions().find("delete", hiddenFrom) == std::string::npos,
        "while the window is hidden to the tray the icon stays (" + rig.desktop.Actions() + ")");

  // A shell that never says it shows a balloon still ends it.
  const int unseen = int(rig.Call(kNoticeShow, {key, "quiet", "q", ""}).AsInt().value_or(0));
  ShellSays(rig.desktop, NIN_BALLOONHIDE);
  Pump(platform);
  Check(rig.desktop.heard.back() == "closed " + std::to_string(unseen),
        "a hide of a balloon the shell never reported shown closes it too");

  // Without a notification service the window closes it at once: the page gets no id.
  rig.host.closeAtOnce = [&rig](int id) { rig.notices->Closed(id); };
  const std::size_t eventsBefore = rig.page.events.size();
  Check(rig.Call(kNoticeShow, {key, "nobody", "", ""}).AsInt() == 0 &&
            rig.page.events.size() == eventsBefore + 1,
        "one closed while being shown fails in the page (no id), and nothing is left open");
  rig.host.closeAtOnce = nullptr;

  // The page closes one itself: the balloon is taken off.
  const int third = int(rig.Call(kNoticeShow, {key, "three", "3", ""}).AsInt().value_or(0));
  rig.Call(kNoticeClose, {"", third});
  const bool refusedClose = rig.host.withdrawn.empty();
  rig.Call(kNoticeClose, {key, third});
  Check(refusedClose && rig.host.withdrawn == std::vector<int>{third} &&
            rig.desktop.LastBalloon()->data.szInfo[0] == 0,
        "close() with the key withdraws it and empties the balloon; without the key nothing");

  // Withdrawn once shown, a balloon's late end is not the next one's.
  const int fourth = int(rig.Call(kNoticeShow, {key, "four", "4", ""}).AsInt().value_or(0));
  ShellSays(rig.desktop, NIN_BALLOONSHOW);
  Pump(platform);
  rig.Call(kNoticeClose, {key, fourth});
  const int fifth = int(rig.Call(kNoticeShow, {key, "five", "5", ""}).AsInt().value_or(0));
  const std::size_t heardBefore = rig.desktop.heard.size();
  ShellSays(rig.desktop, NIN_BALLOONHIDE);
  Pump(platform);
  const bool lateIgnored = rig.desktop.heard.size() == heardBefore;
  ShellSays(rig.desktop, NIN_BALLOONSHOW);
  ShellSays(rig.desktop, NIN_BALLOONHIDE);
  Pump(platform);
  Check(lateIgnored && rig.desktop.heard.back() == "closed " + std::to_string(fifth),
        "a withdrawn balloon's late hide is its own; the next one's hide closes the next one");
}

// The top document changes: the old key goes, what it showed is withdrawn.
void NewDocumentChecks(Platform& platform) {
  Rig rig(platform);
  rig.notices->TopDocumentReached();
  const std::string oldKey = rig.page.Key();
  const int id = int(rig.Call(kNoticeShow, {oldKey, "t", "b", ""}).AsInt().value_or(0));
  StandInPage next;
  rig.document = &next.document;
  Check(rig.Call(kNoticeShow, {oldKey, "late", "", ""}).AsInt() == 0,
        "once the control holds another document, the old key is refused");
  rig.notices->TopDocumentReached();
  Check(
      next.Key().size() == 32 && next.Key() != oldKey && rig.host.withdrawn == std::vector<int>{id},
      "the new document gets a new key; what the old one showed is withdrawn");
  rig.notices->Clicked(id);
  Check(next.events.empty() && rig.page.events.empty(), "a click on the old one reaches no page");
  // A window that does not give the script's function by name: the call as script, numbers only.
  StandInPage third;
  third.exposes = false;
  rig.document = &third.document;
  rig.notices->TopDocumentReached();
  const int shown = int(rig.Call(kNoticeShow, {third.Key(), "t", "b", ""}).AsInt().value_or(0));
  rig.notices->Clicked(shown);
  Check(third.scripts.back() == "window.__talvorNotice(1, " + std::to_string(shown) + ");",
        "where the window does not give the function by name, the click goes as script with two "
        "numbers: " +
            third.scripts.back());
  rig.url = "https://elsewhere.example/";
  Check(rig.Call(kNoticePermission, {next.Key()}) == OleVariant("denied"),
        "the origin is checked again on each call: the top document's address now is refused");
}

// The icon added for a balloon while the window was shown stays when the window is hidden to
// the tray before the balloon ends, and goes with the window's return.
void HiddenMeanwhileChecks(Platform& platform) {
  Rig rig(platform);
  rig.notices->TopDocumentReached();
  rig.Call(kNoticeShow, {rig.page.Key(), "t", "b", ""});
  rig.icon->SetVisible(true);  // F9 while the balloon shows
  ShellSays(rig.desktop, NIN_BALLOONSHOW);
  ShellSays(rig.desktop, NIN_BALLOONTIMEOUT);
  Pump(platform);
  const std::string afterBalloon = rig.desktop.Actions();
  rig.icon->SetVisible(false);
  Check(afterBalloon == "add info " && rig.desktop.Actions() == "add info delete ",
        "hidden to the tray meanwhile, the icon stays after the balloon, and goes with the "
        "window's return (" +
            rig.desktop.Actions() + ")");

  // Replaced by tag: the window closes the earlier one itself, the icon does not report it.
  rig.icon->Notify(DesktopNotice{90, "tagged", "1"}, 0);
  rig.icon->Notify(DesktopNotice{91, "tagged", "2"}, 90);
  rig.icon->Notify(DesktopNotice{92, "other", "3"}, 0);
  Check(rig.desktop.heard.back() == "closed 91" &&
            std::count(rig.desktop.heard.begin(), rig.desktop.heard.end(), "closed 90") == 0,
        "a balloon replaced by the one given as replacing it is not reported closed; another is");
}

// A cut at the shell's field sizes (63 and 255 units, the portable part cut at 64 and 256
// characters), never between the halves of a pair.
void CutChecks(Platform& platform) {
  Rig rig(platform);
  rig.notices->TopDocumentReached();
  const std::string key = rig.page.Key();
  const std::string emoji = "\xF0\x9F\x8E\xAE";  // U+1F3AE, two units
  struct Case {
    std::string title, body;
    std::size_t titleUnits, bodyUnits;
  } const cases[] = {
      {std::string(63, 'a'), std::string(255, 'b'), 63, 255},
      {std::string(64, 'a'), std::string(256, 'b'), 63, 255},
      {std::string(61, 'a') + emoji, std::string(253, 'b') + emoji, 63, 255},
      {std::string(62, 'a') + emoji, std::string(254, 'b') + emoji, 63, 255},
      {std::string(61, 'a') + emoji + "c", std::string(253, 'b') + emoji + "c", 62, 254},
  };
  std::string wrong;
  int n = 0;
  for (const Case& c : cases) {
    ++n;
    rig.Call(kNoticeShow, {key, c.title, c.body, ""});
    const ShellCallSeen* b = rig.desktop.LastBalloon();
    const std::wstring t = b ? b->data.szInfoTitle : L"", x = b ? b->data.szInfo : L"";
    const bool cut = Widen(c.title).size() > 63;
    const bool ok = t.size() == c.titleUnits && x.size() == c.bodyUnits &&
                    (t.back() == L'\u2026') == cut &&
                    !(cut && IS_HIGH_SURROGATE(t[t.size() - 2])) && (x.back() == L'\u2026') == cut;
    if (!ok) wrong += " case " + std::to_string(n) + ": " + Narrow(t);
  }
  Check(wrong.empty(), "title and body fit the balloon's fields, cut with an ellipsis" + wrong);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 2) return 2;
  using wine_checks::failures;
  using wine_checks::logFile;
  logFile = _wfopen(argv[1], L"wb");
  const bool game = argc > 2 && std::wstring(argv[2]) == L"game";
  LocalFree(argv);
  if (!logFile) return 2;
  try {
    if (game) {
      GameWindowChecks();
      Log("checks done, " + std::to_string(failures) + " failed");
      ui::ExitProcess(failures ? 1 : 0);
    }
    std::unique_ptr<Platform> platform = CreateDefaultPlatform();
    OriginChecks();
    RefusedChecks(*platform);
    GrantedChecks(*platform);
    NewDocumentChecks(*platform);
    CutChecks(*platform);
    HiddenMeanwhileChecks(*platform);
  } catch (const std::exception& e) {
    Check(false, std::string("unexpected error: ") + e.what());
  }
  Log("checks done, " + std::to_string(failures) + " failed");
  std::fclose(logFile);
  return failures ? 1 : 0;
}
