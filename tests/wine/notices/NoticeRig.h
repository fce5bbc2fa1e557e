#pragma once
// What the notices checks share: their log, a stand-in for the page's top document, a call
// through window.external as a script makes it, and the balloon Wine's shell shows.
#include <functional>
#include <string>
#include <vector>

#include "ui/platform/Platform.h"

#include "platform/win32/OleValues.h"
#include "platform/win32/PageNoticeScript.h"
#include "platform/win32/VariantConvert.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32.h"
#include "tests/wine/support/WineChecks.h"

namespace notice_checks {

using namespace ui;
using namespace ui::win32;

using wine_checks::Check;
using wine_checks::Log;
// The game window's rules over this backend (GameWindowNotices.cpp).
void GameWindowChecks();

// A page object whose calls a check answers.
class FakeDispatch final : public wine_checks::NamedDispatch {
 public:
  using Answer = std::function<void(const std::wstring& name, DISPPARAMS&, VARIANT*)>;
  FakeDispatch(std::vector<std::wstring> names, Answer answer)
      : NamedDispatch(std::move(names)), answer_(std::move(answer)) {}
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO*, UINT*) override {
    const std::wstring* name = NameOf(id);
    if (!name) return DISP_E_MEMBERNOTFOUND;
    answer_(*name, *params, result);
    return S_OK;
  }

 private:
  Answer answer_;
};

inline std::string ArgText(const DISPPARAMS& params, UINT i) {
  return FromVariant(params.rgvarg[params.cArgs - 1 - i]).ToString();
}

// A top document and its window, as the placed script would leave them: execScript runs the
// script (which defines the dispatch function), the dispatch function records its calls.
struct StandInPage {
  std::vector<std::string> scripts;  // texts given to execScript
  std::vector<std::string> events;   // "kind id" of each dispatch call
  bool placed = false;
  // Whether the window answers the script's function by name (the engine's may not).
  bool exposes = true;
  FakeDispatch window{{L"execScript"}, [this](const std::wstring& name, DISPPARAMS& p, VARIANT*) {
                        if (name == L"execScript") {
                          scripts.push_back(ArgText(p, 0));
                          if (!placed && exposes) window.AddName(Widen(kNoticeDispatch));
                          placed = true;
                        } else {
                          events.push_back(ArgText(p, 0) + " " + ArgText(p, 1));
                        }
                      }};
  FakeDispatch document{{L"parentWindow"}, [this](const std::wstring&, DISPPARAMS&, VARIANT* r) {
                          r->vt = VT_DISPATCH;
                          r->pdispVal = &window;
                        }};

  // The key in the script placed last, as the page holds it.
  std::string Key() const {
    if (scripts.empty()) return {};
    const std::string& s = scripts.back();
    const std::size_t end = s.rfind("');");
    const std::size_t begin = s.rfind('\'', end - 1);
    return end == std::string::npos || begin == std::string::npos
               ? std::string()
               : s.substr(begin + 1, end - begin - 1);
  }
};

// A call through window.external as a script makes it: the name resolved, then invoked as a
// method with the arguments in the script's order.
inline OleVariant CallExternal(IDispatch* external, const char* name,
                               const std::vector<OleVariant>& args) {
  std::wstring wide = Widen(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(external->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)))
    return OleVariant("(unknown name)");
  std::vector<VARIANT> values(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    VariantInit(&values[args.size() - 1 - i]);
    ToVariant(args[i], values[args.size() - 1 - i]);
  }
  DISPPARAMS params{values.data(), nullptr, UINT(values.size()), 0};
  Variant result;
  const HRESULT hr =
      external->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                       &params, result.Get(), nullptr, nullptr);
  for (VARIANT& v : values) VariantClear(&v);
  return SUCCEEDED(hr) ? FromVariant(*result) : OleVariant("(failed)");
}

inline void Pump(Platform& platform) {
  for (int i = 0; i < 5; ++i) {
    platform.ProcessMessages();
    Sleep(20);
  }
}

// The balloon text as Wine's shell shows it: the text of a visible tooltip of another process.
inline std::string ShownBalloonText() {
  std::string found;
  EnumWindows(
      [](HWND hwnd, LPARAM out) -> BOOL {
        wchar_t cls[64] = {};
        GetClassNameW(hwnd, cls, 64);
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid == GetCurrentProcessId() || !IsWindowVisible(hwnd) ||
            lstrcmpiW(cls, TOOLTIPS_CLASSW) != 0)
          return TRUE;
        // Asked of the tooltip itself: the caption another process sees is not its text.
        wchar_t text[512] = {};
        DWORD_PTR got = 0;
        SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, LPARAM(text), SMTO_ABORTIFHUNG, 1000, &got);
        if (text[0]) *reinterpret_cast<std::string*>(out) = Narrow(text);
        return TRUE;
      },
      LPARAM(&found));
  return found;
}

}  // namespace notice_checks
