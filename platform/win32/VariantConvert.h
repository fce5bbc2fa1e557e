#pragma once
// ui::OleVariant <-> VARIANT. Objects cross as IDispatch wrapped in DispatchObject.
#include "ui/Automation.h"

#include "platform/win32/Win32.h"

namespace ui::win32 {

// By-reference values are read through; numbers of every width arrive as int64 or double;
// IUnknown that offers IDispatch arrives as an object, a null dispatch as a null object.
OleVariant FromVariant(const VARIANT& v);

// out must be initialised (VariantInit) and empty; the caller clears it. Raises EOleError for
// an object that does not come from this backend.
void ToVariant(const OleVariant& value, VARIANT& out);

}  // namespace ui::win32
