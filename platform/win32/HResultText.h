#pragma once
#include "ui/Types.h"

namespace ui::win32 {

// The system's text for an HRESULT with the code in hex, e.g. "Unknown name. (0x80020006)".
String HResultText(long hr);

}  // namespace ui::win32
