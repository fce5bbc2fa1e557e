/*
 * Converts values between the library's variant and the system's, one function for each direction.
 * Incoming values are first stripped of references, then arrays are sorted out, then the plain
 * types are switched on; types without a case of their own go through text. Outgoing values are
 * tested kind by kind, and what is written belongs to the receiving VARIANT, so strings are
 * detached and objects get a reference of their own.
 */
#include "platform/win32/VariantConvert.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

#include "ui/Exception.h"

#include "platform/win32/ComPtr.h"
#include "platform/win32/DispatchObject.h"
#include "platform/win32/OleValues.h"
#include "platform/win32/WideText.h"

namespace ui::win32 {

namespace {

// Copies the elements out while the array is locked; a null array or a failed lock gives no bytes.
OleBytes BytesOf(SAFEARRAY* array) {
  OleBytes bytes;
  if (!array) return bytes;
  // The size is the product of the dimensions: 3 by 4 gives 12 bytes. With no dimensions the
  // product would stay 1, hence the reset to 0.
  std::size_t count = 1;
  for (UINT d = 0; d < array->cDims; ++d) count *= array->rgsabound[d].cElements;
  if (array->cDims == 0) count = 0;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) return bytes;
  const auto* p = static_cast<const std::uint8_t*>(data);
  bytes.assign(p, p + count);
  SafeArrayUnaccessData(array);
  return bytes;
}

// A null pointer and an object without IDispatch both become a null object, not an empty value.
// The reference from QueryInterface moves into the wrapper.
OleVariant ObjectOf(IUnknown* unknown) {
  if (!unknown) return OleVariant(std::shared_ptr<AutomationObject>());
  ComPtr<IDispatch> dispatch;
  if (FAILED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.Put()))) ||
      !dispatch)
    return OleVariant(std::shared_ptr<AutomationObject>());
  return OleVariant(
      std::shared_ptr<AutomationObject>(std::make_shared<DispatchObject>(std::move(dispatch))));
}

// VariantChangeType and VariantCopyInd take a non-const source they do not modify.
OleVariant ViaText(const VARIANT& v) {
  // Owns the converted string until it has been copied into the result; a type that has no text
  // form gives an empty value.
  Variant text;
  if (FAILED(VariantChangeType(text.Get(), const_cast<VARIANT*>(&v), VARIANT_ALPHABOOL, VT_BSTR)))
    return {};
  return OleVariant(Narrow((*text).bstrVal, int(SysStringLen((*text).bstrVal))));
}

SAFEARRAY* ByteArray(const OleBytes& bytes) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, ULONG(bytes.size()));
  if (!array)
    throw EOleError("内存不足，无法传递 " + std::to_string(bytes.size()) + " 字节的数据。");
  void* data = nullptr;
  if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!bytes.empty()) memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
  }
  return array;
}

}  // namespace

OleVariant FromVariant(const VARIANT& v) {
  // A reference to a whole VARIANT is followed in place, without a copy; a null one reads as
  // empty.
  if (v.vt == (VT_BYREF | VT_VARIANT)) return v.pvarVal ? FromVariant(*v.pvarVal) : OleVariant();
  if (v.vt & VT_BYREF) {
    // Holds a copy with the reference resolved: VT_BYREF | VT_I4 pointing at 7 becomes a VT_I4 of
    // 7. The copy has no VT_BYREF, so the second pass goes straight to the plain types.
    Variant direct;
    if (FAILED(VariantCopyInd(direct.Get(), const_cast<VARIANT*>(&v)))) return {};
    return FromVariant(*direct);
  }
  if (v.vt & VT_ARRAY) {
    const VARTYPE element = v.vt & VT_TYPEMASK;
    // Only arrays of single bytes are carried over; other element types arrive as an empty value.
    if (element == VT_UI1 || element == VT_I1) return OleVariant(BytesOf(v.parray));
    return {};
  }
  switch (v.vt) {
    case VT_EMPTY:
      return {};
    case VT_NULL:
      return OleVariant::Null();
    case VT_BOOL:
      return OleVariant(v.boolVal != VARIANT_FALSE);
    case VT_I1:
      return OleVariant(std::int64_t(v.cVal));
    case VT_UI1:
      return OleVariant(std::int64_t(v.bVal));
    case VT_I2:
      return OleVariant(std::int64_t(v.iVal));
    case VT_UI2:
      return OleVariant(std::int64_t(v.uiVal));
    case VT_I4:
      return OleVariant(std::int64_t(v.lVal));
    case VT_UI4:
      return OleVariant(std::int64_t(v.ulVal));
    case VT_INT:
      return OleVariant(std::int64_t(v.intVal));
    case VT_UINT:
      return OleVariant(std::int64_t(v.uintVal));
    case VT_I8:
      return OleVariant(std::int64_t(v.llVal));
    case VT_UI8:
      return OleVariant(std::int64_t(v.ullVal));
    case VT_R4:
      return OleVariant(double(v.fltVal));
    case VT_R8:
      return OleVariant(v.dblVal);
    case VT_BSTR:
      // The stored length is used, so zeros inside the string survive; a null BSTR counts as the
      // empty string.
      return OleVariant(Narrow(v.bstrVal, int(SysStringLen(v.bstrVal))));
    case VT_DISPATCH:
      return ObjectOf(v.pdispVal);
    case VT_UNKNOWN:
      return ObjectOf(v.punkVal);
    default:
      return ViaText(v);  // dates, currency, decimals: as the system prints them
  }
}

void ToVariant(const OleVariant& value, VARIANT& out) {
  if (value.IsEmpty()) {
    out.vt = VT_EMPTY;
  } else if (value.IsNull()) {
    out.vt = VT_NULL;
  } else if (value.IsString()) {
    out.vt = VT_BSTR;
    out.bstrVal = Bstr(Widen(value.ToString())).Detach();
  } else if (const OleBytes* bytes = value.Bytes()) {
    out.vt = VT_ARRAY | VT_UI1;
    out.parray = ByteArray(*bytes);
  } else if (value.IsObject() || value.IsNothing()) {
    IDispatch* dispatch = nullptr;
    if (value.IsObject()) {
      auto* object = dynamic_cast<DispatchObject*>(value.Object().get());
      if (!object)
        throw EOleError("This object cannot be passed to an automation call (it has no IDispatch)");
      dispatch = object->Dispatch();
    }
    // The caller's VariantClear releases one reference, so one is added here for it. A null object
    // leaves as VT_DISPATCH with a null pointer.
    if (dispatch) dispatch->AddRef();
    out.vt = VT_DISPATCH;
    out.pdispVal = dispatch;
  } else if (const auto b = value.AsBool()) {
    out.vt = VT_BOOL;
    out.boolVal = *b ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (const auto n = value.AsInt()) {
    // The narrowest fitting type is sent: 2147483647 goes as VT_I4, 2147483648 as VT_I8.
    if (*n >= std::numeric_limits<LONG>::min() && *n <= std::numeric_limits<LONG>::max()) {
      out.vt = VT_I4;
      out.lVal = LONG(*n);
    } else {
      out.vt = VT_I8;
      out.llVal = *n;
    }
  } else {
    out.vt = VT_R8;
    out.dblVal = value.AsDouble().value_or(0.0);
  }
}

}  // namespace ui::win32
