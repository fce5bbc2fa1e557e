// Checks of the browser host's contracts with the system that Wine can run: keys through the
// real pump into an in-place active object's accelerator path, frame activation and focus, the
// host's answers to the control (script errors, context menus, the frame's window), the
// BeforeNavigate2 arguments, a form destroyed inside its modal loop and the quit code, the
// dialog manager's character set, late binding (execScript's fallback, error text, assignment
// by reference) and the document mode written for this executable. A fake active object and
// fake page objects stand in where Wine has no HTML engine.
// An error thrown by a hidden helper window's handler (the update's worker results arrive that
// way) ends at the window's own frame, and the window keeps working.
//   HostChecks.exe log-file            runs the checks, one PASS:/FAIL: line each
//   HostChecks.exe log-file exit       ends through ui::ExitProcess with a live browser
//   HostChecks.exe log-file audio      the platform's mute against the process's audio session
//   HostChecks.exe log-file no-audio   the same without a playback device: nothing happens
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Exception.h"
#include "ui/FileStore.h"
#include "ui/System.h"
#include "ui/WebBrowser.h"
#include "ui/platform/Platform.h"

#include "platform/win32/BrowserEmulation.h"
#include "platform/win32/BrowserEvents.h"
#include "platform/win32/ComPtr.h"
#include "platform/win32/DispatchObject.h"
#include "platform/win32/HResultText.h"
#include "platform/win32/HelperWindow.h"
#include "platform/win32/MessagePump.h"
#include "platform/win32/OleContainer.h"
#include "platform/win32/OleValues.h"
#include "platform/win32/Win32NativeWindow.h"

#include <audioclient.h>
#include <audiopolicy.h>
#include <mmdeviceapi.h>

namespace {

using namespace ui;
using namespace ui::win32;

FILE* logFile = nullptr;
int failures = 0;

void Log(const std::string& line) {
  std::fprintf(logFile, "%s\n", line.c_str());
  std::fflush(logFile);
}

void Check(bool ok, const std::string& what) {
  Log((ok ? "PASS: " : "FAIL: ") + what);
  if (!ok) ++failures;
}

// Passes everything to the system, and lets a check see each message first.
class PassHost : public NativeHost {
 public:
  NativeWindow* window = nullptr;
  std::function<bool(TMessage&)> first;
  void NativeMessage(TMessage& m) override {
    if (first && first(m)) return;
    if (window) window->DefaultHandler(m);
  }
  void NativePaint(CanvasImpl&, const TRect&) override {}
};

template <class W>
W* Made(PassHost& host, std::unique_ptr<W>& holder, std::unique_ptr<W> made) {
  holder = std::move(made);
  host.window = holder.get();
  return holder.get();
}

// Records what the container hands to the control's in-place active object.
class FakeActiveObject final : public IOleInPlaceActiveObject {
 public:
  std::vector<MSG> translated;
  std::vector<BOOL> frameActivations;
  WPARAM translates = VK_TAB;  // the one key it claims

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IOleInPlaceActiveObject) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetWindow(HWND*) override { return E_NOTIMPL; }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(LPMSG msg) override {
    translated.push_back(*msg);
    return msg->message == WM_KEYDOWN && msg->wParam == translates ? S_OK : S_FALSE;
  }
  STDMETHODIMP OnFrameWindowActivate(BOOL active) override {
    frameActivations.push_back(active);
    return S_OK;
  }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
};

// A page object with a fixed set of names; records each Invoke as "name flags args...".
class FakePageObject final : public IDispatch {
 public:
  explicit FakePageObject(std::vector<std::wstring> names) : names_(std::move(names)) {}
  std::vector<std::string> calls;
  // Invoke answers these with DISP_E_EXCEPTION and only an error code.
  std::wstring failing;
  bool refusesPutRef = false;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* id) override {
    for (std::size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == names[0]) {
        *id = DISPID(i + 1);
        return S_OK;
      }
    return DISP_E_UNKNOWNNAME;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*,
                      EXCEPINFO* info, UINT*) override {
    const std::wstring& name = names_[std::size_t(id - 1)];
    if (name == failing) {
      *info = EXCEPINFO{};
      info->scode = E_ACCESSDENIED;
      return DISP_E_EXCEPTION;
    }
    if (refusesPutRef && flags == DISPATCH_PROPERTYPUTREF) return DISP_E_MEMBERNOTFOUND;
    std::string call(name.begin(), name.end());
    call += " " + std::to_string(flags);
    for (UINT i = params->cArgs; i-- > 0;) {
      const VARIANT& v = params->rgvarg[i];
      if (v.vt == VT_BSTR)
        call += " '" + std::string(v.bstrVal, v.bstrVal + SysStringLen(v.bstrVal)) + "'";
      else
        call += " vt" + std::to_string(v.vt);
    }
    calls.push_back(call);
    return S_OK;
  }

 private:
  std::vector<std::wstring> names_;
};

void Drain(MessagePump& pump) {
  PostQuitMessage(0);
  pump.Run([](TMsg&) { return false; });
}

// --- the container: activation, keys, answers ---------------------------------------------

void ContainerChecks(MessagePump& pump) {
  PassHost formHost, siteHost, fieldHost, otherHost, secondHost;
  std::unique_ptr<Win32NativeWindow> form, site, field, other, second;
  NativeStyle formStyle(NativeKind::Form);
  formStyle.borderless = true;
  Made(formHost, form, std::make_unique<Win32NativeWindow>(pump, formHost, nullptr, formStyle));
  Made(siteHost, site,
       std::make_unique<Win32NativeWindow>(pump, siteHost, form->Hwnd(),
                                           NativeStyle(NativeKind::Browser)));
  Made(fieldHost, field,
       std::make_unique<Win32NativeWindow>(pump, fieldHost, site->Hwnd(),
                                           NativeStyle(NativeKind::Edit)));
  Made(otherHost, other,
       std::make_unique<Win32NativeWindow>(pump, otherHost, form->Hwnd(),
                                           NativeStyle(NativeKind::Edit)));
  Made(secondHost, second,
       std::make_unique<Win32NativeWindow>(pump, secondHost, nullptr, formStyle));
  form->SetBounds({50, 50, 450, 350});
  site->SetBounds({0, 0, 400, 200});
  field->SetBounds({10, 10, 200, 40});
  other->SetBounds({10, 250, 200, 280});
  second->SetBounds({500, 50, 700, 250});
  form->SetVisible(true);
  second->SetVisible(true);

  auto* container = new OleContainer(site->Hwnd(), &pump, nullptr);
  ComPtr<OleContainer> owned = ComPtr<OleContainer>::Adopt(container);
  ComPtr<IOleInPlaceFrame> frame;
  ComPtr<IOleInPlaceUIWindow> doc;
  RECT pos{}, clip{};
  OLEINPLACEFRAMEINFO info{};
  info.cb = sizeof info;
  const HRESULT context = container->GetWindowContext(frame.Put(), doc.Put(), &pos, &clip, &info);
  HWND frameWindow = nullptr, siteWindow = nullptr;
  if (frame) frame->GetWindow(&frameWindow);
  container->GetWindow(&siteWindow);
  Check(SUCCEEDED(context) && frameWindow == form->Hwnd() && siteWindow == site->Hwnd() &&
            info.hwndFrame == form->Hwnd(),
        "the frame's window is the top-level form, the in-place site's is the control's parent");

  FakeActiveObject active;
  if (frame) frame->SetActiveObject(&active, nullptr);

  // Activation: the field the user typed in has the focus again, and the object is told.
  SetForegroundWindow(form->Hwnd());
  SetFocus(field->Hwnd());
  active.frameActivations.clear();
  SetForegroundWindow(second->Hwnd());
  SetActiveWindow(second->Hwnd());
  const bool lostFocus = GetFocus() != field->Hwnd();
  SetForegroundWindow(form->Hwnd());
  SetActiveWindow(form->Hwnd());
  Drain(pump);
  Check(lostFocus && GetFocus() == field->Hwnd(),
        "after another window was active, the form gives the focus back to the page's field");
  const std::vector<BOOL> expected{FALSE, TRUE};
  Check(active.frameActivations == expected,
        "OnFrameWindowActivate(FALSE) then (TRUE) reached the active object (got " +
            std::to_string(active.frameActivations.size()) + " calls)");

  // Keys through the real pump.
  std::vector<std::pair<HWND, WPARAM>> dispatched;
  auto record = [&dispatched](HWND hwnd) {
    return [&dispatched, hwnd](TMessage& m) {
      if (m.Msg == WM_KEYDOWN) dispatched.emplace_back(hwnd, m.WParam);
      return false;
    };
  };
  fieldHost.first = record(field->Hwnd());
  otherHost.first = record(other->Hwnd());
  struct Key {
    HWND to;
    WPARAM key;
  };
  const Key keys[] = {{field->Hwnd(), VK_TAB},  {field->Hwnd(), 'C'},   {field->Hwnd(), VK_DELETE},
                      {field->Hwnd(), VK_BACK}, {field->Hwnd(), VK_F5}, {other->Hwnd(), VK_TAB},
                      {site->Hwnd(), VK_TAB}};
  active.translated.clear();
  for (const Key& k : keys) PostMessageW(k.to, WM_KEYDOWN, k.key, 1);
  PostMessageW(field->Hwnd(), WM_KEYUP, 'C', LPARAM(0xC0000001));
  PostQuitMessage(0);
  // The application's filter keeps F5 for itself.
  pump.Run([](TMsg& m) { return m.message == WM_KEYDOWN && m.wParam == VK_F5; });
  std::vector<std::pair<HWND, WPARAM>> offered;
  for (const MSG& m : active.translated)
    if (m.message == WM_KEYDOWN) offered.emplace_back(m.hwnd, m.wParam);
  const std::vector<std::pair<HWND, WPARAM>> wantOffered{{field->Hwnd(), VK_TAB},
                                                         {field->Hwnd(), 'C'},
                                                         {field->Hwnd(), VK_DELETE},
                                                         {field->Hwnd(), VK_BACK},
                                                         {site->Hwnd(), VK_TAB}};
  Check(offered == wantOffered,
        "key-downs aimed into the site went to TranslateAccelerator, in order; the filter's F5 "
        "and keys elsewhere did not (offered " +
            std::to_string(offered.size()) + ")");
  bool keyUpOffered = false;
  for (const MSG& m : active.translated) keyUpOffered = keyUpOffered || m.message == WM_KEYUP;
  Check(keyUpOffered, "key-ups are offered too");
  const std::vector<std::pair<HWND, WPARAM>> wantDispatched{{field->Hwnd(), 'C'},
                                                            {field->Hwnd(), VK_DELETE},
                                                            {field->Hwnd(), VK_BACK},
                                                            {other->Hwnd(), VK_TAB}};
  Check(dispatched == wantDispatched,
        "a key the object translated (Tab) is not dispatched; the others are");

  if (frame) frame->SetActiveObject(nullptr, nullptr);
  dispatched.clear();
  active.translated.clear();
  PostMessageW(field->Hwnd(), WM_KEYDOWN, VK_TAB, 1);
  Drain(pump);
  Check(active.translated.empty() && dispatched.size() == 1,
        "without an active object the key takes its normal course");

  // The host's answers.
  ComPtr<IOleCommandTarget> target = ComPtr<IUnknown>(static_cast<IOleClientSite*>(container))
                                         .Query<IOleCommandTarget>(IID_IOleCommandTarget);
  const GUID docHost{0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};
  struct Command {
    const GUID* group;
    DWORD id;
    HRESULT result;
    bool continues;
  } const commands[] = {{&docHost, OLECMDID_SHOWSCRIPTERROR, S_OK, true},
                        {&docHost, OLECMDID_SHOWMESSAGE, OLECMDERR_E_NOTSUPPORTED, false},
                        {nullptr, OLECMDID_SHOWSCRIPTERROR, OLECMDERR_E_UNKNOWNGROUP, false}};
  bool commandsOk = bool(target);
  for (const Command& c : commands) {
    if (!target) break;
    Variant out;
    const HRESULT hr = target->Exec(c.group, c.id, 0, nullptr, out.Get());
    const bool continues = (*out).vt == VT_BOOL && (*out).boolVal == VARIANT_TRUE;
    commandsOk = commandsOk && hr == c.result && continues == c.continues;
  }
  Check(commandsOk,
        "the client site's command target takes the script-error command (no dialog, scripts "
        "go on) and declines the rest");

  ComPtr<IDocHostUIHandler> ui = ComPtr<IUnknown>(static_cast<IOleClientSite*>(container))
                                     .Query<IDocHostUIHandler>(IID_IDocHostUIHandler);
  std::string menus;
  for (DWORD kind = CONTEXT_MENU_DEFAULT; kind <= CONTEXT_MENU_VSCROLL; ++kind) {
    POINT at{10, 10};
    menus += ui && ui->ShowContextMenu(kind, &at, nullptr, nullptr) == S_OK ? 'x' : 'm';
  }
  Check(menus == "xxmxxxxxxx",
        "the control's context menu is swallowed but on a text field (" + menus + ")");

  container->Detach();
}

// --- modal loops --------------------------------------------------------------------------

void ModalChecks(MessagePump& pump) {
  PassHost dialogHost, helperHost;
  std::unique_ptr<Win32NativeWindow> dialog, helper;
  NativeStyle style(NativeKind::Form);
  style.dialogFrame = true;
  Made(dialogHost, dialog, std::make_unique<Win32NativeWindow>(pump, dialogHost, nullptr, style));
  Made(helperHost, helper, std::make_unique<Win32NativeWindow>(pump, helperHost, nullptr, style));
  dialog->SetBounds({100, 100, 300, 200});
  helperHost.first = [&](TMessage& m) {
    if (m.Msg != WM_USER + 1) return false;
    dialog.reset();
    return true;
  };
  PostMessageW(helper->Hwnd(), WM_USER + 1, 0, 0);
  Win32NativeWindow* raw = dialog.get();
  raw->RunModal();  // returns once the helper destroyed it
  Check(!dialog, "a form destroyed inside its modal loop ends the loop");

  Made(dialogHost, dialog, std::make_unique<Win32NativeWindow>(pump, dialogHost, nullptr, style));
  dialog->SetBounds({100, 100, 300, 200});
  helperHost.first = [](TMessage& m) {
    if (m.Msg != WM_USER + 1) return false;
    PostQuitMessage(7);
    return true;
  };
  PostMessageW(helper->Hwnd(), WM_USER + 1, 0, 0);
  dialog->RunModal();
  MSG quit{};
  const bool pending = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
  Check(pending && quit.wParam == 7,
        "a quit taken by a modal loop stays pending with its exit code (" +
            std::to_string(pending ? int(quit.wParam) : -1) + ")");
}

// --- the browser events -------------------------------------------------------------------

class RewritingHost : public BrowserHost {
 public:
  std::string seen;
  bool topFrame = true;
  void DecideNavigation(const NavigationRequest& request, bool top, bool& cancel) override {
    seen = request.url + "|" + request.headers + "|" + std::to_string(request.postData.size());
    topFrame = top;
    // A handler's own copy, rewritten as the launcher does with the game address.
    NavigationRequest copy = request;
    copy.url = "http://game.example/";
    copy.flags = 4;
    copy.targetFrame = "_top";
    copy.postData = OleBytes{1, 2};
    copy.headers = "X: y\r\n";
    cancel = true;
  }
  void NavigationCommitted(const String&, bool) override {}
  void NavigationFinished(const String&, bool) override {}
  void DownloadComplete() override {}
  void TitleChanged(const String&) override {}
};

void EventArgumentChecks() {
  RewritingHost host;
  auto* sink = new BrowserEvents(host);
  ComPtr<BrowserEvents> owned = ComPtr<BrowserEvents>::Adopt(sink);
  // The control's own values, as it passes them: each [in] one by reference to a VARIANT.
  Variant url, flags, frame, post, headers;
  url.Get()->vt = VT_BSTR;
  url.Get()->bstrVal = SysAllocString(L"http://login.example/");
  flags.Get()->vt = VT_I4;
  frame.Get()->vt = VT_BSTR;
  frame.Get()->bstrVal = SysAllocString(L"");
  post.Get()->vt = VT_ARRAY | VT_UI1;
  post.Get()->parray = SafeArrayCreateVector(VT_UI1, 0, 3);
  headers.Get()->vt = VT_BSTR;
  headers.Get()->bstrVal = SysAllocString(L"H: 1\r\n");
  const BSTR urlBefore = (*url).bstrVal;
  SAFEARRAY* const postBefore = (*post).parray;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANT args[7];
  for (VARIANT& a : args) VariantInit(&a);
  args[6].vt = VT_DISPATCH;
  args[6].pdispVal = nullptr;
  VARIANT* values[] = {url.Get(), flags.Get(), frame.Get(), post.Get(), headers.Get()};
  for (int i = 0; i < 5; ++i) {
    args[5 - i].vt = VT_BYREF | VT_VARIANT;
    args[5 - i].pvarVal = values[i];
  }
  args[0].vt = VT_BYREF | VT_BOOL;
  args[0].pboolVal = &cancel;
  DISPPARAMS params{args, nullptr, 7, 0};
  sink->Invoke(250, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  Check(host.seen == "http://login.example/|H: 1\r\n|3", "the handler read the control's values");
  Check(!host.topFrame, "an event whose pDisp is not the control is a frame's");
  Check((*url).vt == VT_BSTR && (*url).bstrVal == urlBefore && (*flags).vt == VT_I4 &&
            (*post).parray == postBefore && std::wstring((*headers).bstrVal) == L"H: 1\r\n",
        "BeforeNavigate2's [in] arguments are left as the control gave them");
  Check(cancel == VARIANT_TRUE, "Cancel, the [in, out] argument, goes back to the control");
  sink->Disconnect();
}

// FileDownload (ActiveDocument, Cancel): a file the control would offer to save is refused; a
// document it shows in place goes on.
void FileDownloadChecks() {
  RewritingHost host;
  auto* sink = new BrowserEvents(host);
  ComPtr<BrowserEvents> owned = ComPtr<BrowserEvents>::Adopt(sink);
  for (const bool document : {false, true}) {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[2];
    args[1].vt = VT_BOOL;
    args[1].boolVal = document ? VARIANT_TRUE : VARIANT_FALSE;
    args[0].vt = VT_BYREF | VT_BOOL;
    args[0].pboolVal = &cancel;
    DISPPARAMS params{args, nullptr, 2, 0};
    sink->Invoke(270, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    Check(cancel == (document ? VARIANT_FALSE : VARIANT_TRUE),
          document ? "FileDownload of a document shown in place goes on"
                   : "FileDownload of a file is refused: no download dialog");
  }
  Check(host.seen.empty(), "FileDownload reaches no handler of the library");
  sink->Disconnect();
}

// --- late binding -------------------------------------------------------------------------

void AutomationChecks() {
  struct ScriptCase {
    std::vector<std::wstring> names;
    const char* language;
    const char* call;
  } const cases[] = {
      {{L"execScript", L"eval"}, "JavaScript", "execScript 1 'window.open(1);' 'JavaScript'"},
      {{L"eval"}, "JavaScript", "eval 1 'window.open(1);'"},
      {{L"eval"}, "VBScript", ""},
  };
  for (const ScriptCase& c : cases) {
    FakePageObject window(c.names);
    DispatchObject object{ComPtr<IDispatch>(&window)};
    std::string outcome;
    try {
      object.Call("execScript", {OleVariant("window.open(1);"), OleVariant(c.language)});
    } catch (const EOleError&) {
      outcome = "raised";
    }
    const std::string got = window.calls.empty() ? outcome : window.calls.front();
    Check(c.call[0] ? got == c.call : outcome == "raised",
          std::string("execScript with ") + c.language + " on a window with " +
              (c.names.size() == 2 ? "execScript" : "only eval") + ": " + got);
  }

  FakePageObject page({L"fails", L"onload", L"title"});
  page.failing = L"fails";
  DispatchObject object{ComPtr<IDispatch>(&page)};
  std::string text;
  try {
    object.Get("fails");
  } catch (const EOleError& e) {
    text = e.what();
  }
  Check(text.find(HResultText(E_ACCESSDENIED)) != std::string::npos,
        "an exception without a description is reported by its code: " + text);

  FakePageObject handler({L"x"});
  const OleVariant handlerObject(std::shared_ptr<AutomationObject>(
      std::make_shared<DispatchObject>(ComPtr<IDispatch>(&handler))));
  object.Put("onload", handlerObject);
  object.Put("title", OleVariant("t"));
  page.refusesPutRef = true;
  object.Put("onload", handlerObject);
  const std::vector<std::string> want{"onload 8 vt9", "title 4 't'", "onload 4 vt9"};
  Check(page.calls == want,
        "objects are assigned by reference (plain assignment where refused), text plainly");
}

// --- the platform: dialog manager, document mode, a live browser --------------------------

class LiveBrowserHost : public BrowserHost {
 public:
  std::function<void(const String&, const OleBytes&, bool&)> before;
  void DecideNavigation(const NavigationRequest& request, bool, bool& cancel) override {
    if (before) before(request.url, request.postData, cancel);
  }
  void NavigationCommitted(const String&, bool) override {}
  void NavigationFinished(const String&, bool) override {}
  void DownloadComplete() override {}
  void TitleChanged(const String&) override {}
};

constexpr wchar_t kEmulationKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

DWORD EmulationValue(const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kEmulationKey, name, RRF_RT_REG_DWORD, nullptr, &value,
                   &size) != ERROR_SUCCESS)
    return 0;
  return value;
}

std::wstring EngineVersion() {
  for (const wchar_t* name : {L"svcVersion", L"Version"}) {
    wchar_t value[128] = {};
    DWORD size = sizeof value - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Internet Explorer", name,
                     RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS)
      return value;
  }
  return {};
}

void PlatformChecks(Platform& platform) {
  struct ModeCase {
    const wchar_t* version;
    std::uint32_t mode;
  } const modes[] = {{L"11.0.9600.18666", 11001}, {L"10.0.9200.16384", 10001},
                     {L"9.0.8112.16421", 9999},   {L"8.0.7601.17514", 8888},
                     {L"7.0.6000.16386", 0},      {L"", 0}};
  bool modesOk = true;
  for (const ModeCase& c : modes) modesOk = modesOk && EmulationModeFor(c.version) == c.mode;
  Check(modesOk, "the newest document mode of each engine version");

  PassHost formHost, editHost, browserHost;
  std::unique_ptr<NativeForm> form;
  NativeStyle formStyle(NativeKind::Form);
  formStyle.borderless = true;
  Made(formHost, form, platform.CreateNativeForm(formHost, formStyle));
  std::unique_ptr<NativeWindow> edit;
  Made(editHost, edit,
       platform.CreateNativeWindow(editHost, form.get(), NativeStyle(NativeKind::Edit)));
  form->SetBounds({50, 400, 450, 700});
  edit->SetBounds({10, 10, 200, 40});
  form->SetVisible(true);
  TMsg character{edit->Handle(), WM_CHAR, 0x4E2D, 1, 0, 0, 0};  // U+4E2D
  const bool taken = platform.DialogMessage(form->Handle(), character);
  Check(
      taken && edit->GetText() == "\xE4\xB8\xAD",
      "a wide character through the dialog manager arrives whole (text '" + edit->GetText() + "')");

  const DWORD before = EmulationValue(L"HostChecks.exe");
  LiveBrowserHost events;
  std::unique_ptr<NativeBrowser> browser;
  std::string created;
  try {
    browser = platform.CreateNativeBrowser(browserHost, events, *form);
    browserHost.window = &browser->Window();
    created = "created";
  } catch (const Exception& e) {
    created = e.what();
  }
  const std::wstring version = EngineVersion();
  const DWORD want = EmulationModeFor(version);
  Log("engine version '" + std::string(version.begin(), version.end()) + "', browser " + created);
  Check(before == 0 && EmulationValue(L"HostChecks.exe") == want && want != 0,
        "the document mode for this executable is written on the first browser (" +
            std::to_string(EmulationValue(L"HostChecks.exe")) + ")");
  Check(EmulationValue(L"Other.exe") == 8000, "another program's document mode is left alone");
  if (!browser) return;

  std::string post;
  events.before = [&post](const String& url, const OleBytes& bytes, bool& cancel) {
    if (url.find("post-me") == std::string::npos) return;
    post = bytes.empty() ? "(no bytes)" : std::string(bytes.begin(), bytes.end());
    cancel = true;
  };
  browser->Navigate(NavigationRequestOf(platform, "about:post-me", OleVariant(), OleVariant(),
                                        OleVariant("a=1&b=\xE4\xB8\xAD"), OleVariant()));
  for (int i = 0; i < 50 && post.empty(); ++i) {
    platform.ProcessMessages();
    Sleep(20);
  }
  // Wine's event hands back an array of the posted length but not its bytes (the same for
  // bytes given as bytes), so the length tells: 7 or 8 in a one- or two-byte code page, none
  // when dropped, 9 as UTF-8.
  Check(post.size() == 7 || post.size() == 8,
        "post data given as text is posted as the code page's bytes (" +
            std::to_string(post.size()) + " bytes)");

  // A handler that destroys its own browser: the control must outlive the event.
  bool destroyed = false;
  events.before = [&](const String& url, const OleBytes&, bool& cancel) {
    if (url.find("destroy-me") == std::string::npos) return;
    cancel = true;
    browserHost.window = nullptr;
    browser.reset();
    destroyed = true;
  };
  NativeBrowser* raw = browser.get();
  raw->Navigate("about:destroy-me");
  for (int i = 0; i < 50 && !destroyed; ++i) {
    platform.ProcessMessages();
    Sleep(20);
  }
  platform.ProcessMessages();
  Check(destroyed && !browser, "a browser destroyed inside its own BeforeNavigate2 goes quietly");
}

// --- the exit path ------------------------------------------------------------------------

struct StaticWitness {
  ~StaticWitness() {
    if (logFile) Log("static destructor ran");
  }
} witness;

int ExitWithLiveBrowser(Platform& platform) {
  PassHost formHost, browserHost;
  std::unique_ptr<NativeForm> form;
  NativeStyle style(NativeKind::Form);
  style.borderless = true;
  Made(formHost, form, platform.CreateNativeForm(formHost, style));
  form->SetBounds({100, 100, 500, 400});
  form->SetVisible(true);
  LiveBrowserHost events;
  std::unique_ptr<NativeBrowser> browser = platform.CreateNativeBrowser(browserHost, events, *form);
  browserHost.window = &browser->Window();
  browser->Window().SetBounds({0, 0, 400, 300});
  browser->Navigate("about:blank");
  formHost.first = [&](TMessage& m) {
    if (m.Msg != WM_USER + 2) return false;
    Log("exiting with a live browser");
    std::printf("buffered before exit\n");  // stdout is a pipe: fully buffered
    ui::ExitProcess(0);
    return true;
  };
  PostMessageW(static_cast<HWND>(form->Handle()), WM_USER + 2, 0, 0);
  platform.RunMessageLoop([](TMsg&) { return false; });
  Log("FAIL: the loop ended instead of the process");
  return 1;
}

// Whether the system offers a playback device, asked here on its own rather than through the
// backend.
bool PlaybackDevice() {
  ComPtr<IMMDeviceEnumerator> devices;
  ComPtr<IMMDevice> device;
  return SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                    __uuidof(IMMDeviceEnumerator),
                                    reinterpret_cast<void**>(devices.Put()))) &&
         SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eConsole, device.Put()));
}

// The backend's mute read back through the session's own GetMute. Wine gives every request
// for the default session (GUID_NULL) a session of its own, so a second reader here would not
// see the backend's; on Windows they are one session, the one the mixer shows.
int AudioChecks(Platform& platform, bool deviceExpected) {
  const bool device = PlaybackDevice();
  Log(std::string("playback device: ") + (device ? "yes" : "none"));
  if (!deviceExpected) {
    Check(!device, "no playback device in this run");
    platform.SetAudioMuted(true);
    Check(!platform.AudioMuted(), "without a device muting does nothing");
    platform.SetAudioMuted(false);
    Check(FindWindowW(L"#32770", nullptr) == nullptr, "and shows nothing");
    return failures ? 1 : 0;
  }
  if (!device) {
    Check(false, "a playback device (the ALSA null device of the test's HOME)");
    return 1;
  }
  Check(!platform.AudioMuted(), "the session starts unmuted");
  for (int round = 1; round <= 2; ++round) {
    platform.SetAudioMuted(true);
    Check(platform.AudioMuted(),
          "muted, the session reports muted (round " + std::to_string(round) + ")");
    platform.SetAudioMuted(false);
    Check(!platform.AudioMuted(),
          "unmuted, it reports unmuted (round " + std::to_string(round) + ")");
  }
  return failures ? 1 : 0;
}

// EAbort is the silent error: the handler's error is caught at the window's frame, not shown.
void HelperWindowChecks() {
  int calls = 0;
  HelperWindow window([&](UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_APP + 1) return {};
    ++calls;
    if (calls == 1) throw EAbort("aborted");
    return 7;
  });
  const LRESULT first = SendMessageW(window.Handle(), WM_APP + 1, 0, 0);
  Check(calls == 1 && first == 0, "a helper window's handler that throws ends at its own frame");
  const LRESULT second = SendMessageW(window.Handle(), WM_APP + 1, 0, 0);
  Check(calls == 2 && second == 7, "the helper window still answers after the error");
}

// ---- a new file (a screenshot) written whole and never over another ----
std::string ReadWhole(const std::wstring& path) {
  std::string bytes;
  if (FILE* f = _wfopen(path.c_str(), L"rb")) {
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

int FilesIn(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return -1;
  int files = 0;
  do files += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  while (FindNextFileW(find, &found));
  FindClose(find);
  return files;
}

void NewFileChecks() {
  using Status = NewFileWrite::Status;
  const std::string folder = "C:\\host-checks-shots\\Talvor";
  const std::wstring wide = L"C:\\host-checks-shots\\Talvor";
  // What an earlier run in this prefix left.
  for (const wchar_t* name : {L"\\shot.png", L"\\raced.png"}) DeleteFileW((wide + name).c_str());
  Check(!MakeFolders(folder) && (GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_DIRECTORY),
        "the folder and the one above it are made");
  const NewFileWrite first = WriteNewFileWhole(folder + "\\shot.png", "first");
  const NewFileWrite second = WriteNewFileWhole(folder + "\\shot.png", "second");
  Check(first.status == Status::Written && second.status == Status::NameTaken &&
            ReadWhole(wide + L"\\shot.png") == "first",
        "a new file is written under a free name, and a taken name is left as it is");
  // Another program makes the name between the flush and the rename.
  gBeforeFileRename = [] {
    if (FILE* f = _wfopen(L"C:\\host-checks-shots\\Talvor\\raced.png", L"wb")) {
      std::fputs("theirs", f);
      std::fclose(f);
    }
  };
  const NewFileWrite raced = WriteNewFileWhole(folder + "\\raced.png", "mine");
  gBeforeFileRename = nullptr;
  Check(raced.status == Status::NameTaken && ReadWhole(wide + L"\\raced.png") == "theirs",
        "a name made by another program while writing is not replaced (MoveFileExW without "
        "MOVEFILE_REPLACE_EXISTING)");
  const NewFileWrite gone = WriteNewFileWhole(folder + "\\missing\\shot.png", "x");
  Check(gone.status == Status::Failed && gone.fault.kind == FileFault::Kind::Other &&
            gone.fault.code == ERROR_PATH_NOT_FOUND,
        "a missing folder fails with the system's error (" + std::to_string(gone.fault.code) + ")");
  Check(FilesIn(wide) == 2, "no file of the writer's own is left beside them");
  Check(MakeFolders(folder + "\\shot.png").kind == FileFault::Kind::Other,
        "a file in the folder's place is said");
}
// ---- end new file ----

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 2) return 2;
  logFile = _wfopen(argv[1], L"wb");
  if (!logFile) return 2;
  const std::wstring mode = argc > 2 ? argv[2] : L"";
  const bool exitMode = mode == L"exit";
  LocalFree(argv);
  try {
    std::unique_ptr<Platform> platform = CreateDefaultPlatform();
    if (exitMode) return ExitWithLiveBrowser(*platform);
    if (mode == L"audio" || mode == L"no-audio") {
      const int code = AudioChecks(*platform, mode == L"audio");
      Log("audio checks done, " + std::to_string(failures) + " failed");
      return code;
    }
    MessagePump pump;
    ContainerChecks(pump);
    ModalChecks(pump);
    EventArgumentChecks();
    FileDownloadChecks();
    AutomationChecks();
    PlatformChecks(*platform);
    HelperWindowChecks();
    NewFileChecks();
  } catch (const std::exception& e) {
    Check(false, std::string("unexpected error: ") + e.what());
  }
  Log("checks done, " + std::to_string(failures) + " failed");
  std::fclose(logFile);
  logFile = nullptr;
  return failures ? 1 : 0;
}
