/*
 * Each wrapper owns one value and releases it on destruction. Put releases what is held before it
 * hands out the address for an API to fill, so a wrapper can be reused. Copying is disabled
 * because two owners would free the same value twice.
 */
#pragma once
// RAII for the two OLE value types the backend passes around: BSTR and VARIANT.
#include <string>
#include <utility>

#include "platform/win32/Win32.h"

namespace ui::win32 {

class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const std::wstring& s) : b_(SysAllocStringLen(s.data(), UINT(s.size()))) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(b_); }
  BSTR Get() const { return b_; }
  BSTR* Put() {
    SysFreeString(std::exchange(b_, nullptr));
    return &b_;
  }
  // The caller takes over freeing the string; the wrapper is left null, which SysFreeString
  // accepts.
  BSTR Detach() { return std::exchange(b_, nullptr); }
  std::wstring Str() const { return b_ ? std::wstring(b_, SysStringLen(b_)) : std::wstring(); }

 private:
  BSTR b_ = nullptr;
};

class Variant {
 public:
  Variant() { VariantInit(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { VariantClear(&v_); }
  VARIANT* Get() { return &v_; }
  const VARIANT& operator*() const { return v_; }
  VARIANT* Put() {
    VariantClear(&v_);
    return &v_;
  }

 private:
  VARIANT v_;
};

}  // namespace ui::win32
