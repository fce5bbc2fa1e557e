#pragma once
// What the Windows check programs run under Wine share: their PASS:/FAIL: log, and a page object
// of fixed names living on the stack, whose calls a check answers.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/Win32.h"

namespace wine_checks {

inline FILE* logFile = nullptr;
inline int failures = 0;

inline void Log(const std::string& line) {
  std::fprintf(logFile, "%s\n", line.c_str());
  std::fflush(logFile);
}

inline void Check(bool ok, const std::string& what) {
  Log((ok ? "PASS: " : "FAIL: ") + what);
  if (!ok) ++failures;
}

// Answers the names given (DISPID 1, 2, ... in their order); Invoke is the check's.
class NamedDispatch : public IDispatch {
 public:
  explicit NamedDispatch(std::vector<std::wstring> names) : names_(std::move(names)) {}
  void AddName(const std::wstring& name) { names_.push_back(name); }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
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

 protected:
  // The name of a DISPID this object gave, or nothing.
  const std::wstring* NameOf(DISPID id) const {
    return id >= 1 && std::size_t(id) <= names_.size() ? &names_[std::size_t(id - 1)] : nullptr;
  }

 private:
  std::vector<std::wstring> names_;
};

}  // namespace wine_checks
