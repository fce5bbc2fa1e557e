#pragma once
// The origin of an address, as a page's security rules compare them.
#include "ui/Types.h"

namespace ui {

// scheme://host[:port] of an address (or of an origin), lower-cased, the scheme's default port
// left out; empty for an address that has no such origin of its own (not http or https, no
// host, a port that is not a number).
String OriginOf(const String& url);

}  // namespace ui
