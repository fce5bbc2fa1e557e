#pragma once
// Sending post data from the host: WebKitGTK loads requests from this side without a body,
// so a post is replayed by a tiny page whose form submits the same fields to the address.
#include <string>

#include "ui/Automation.h"

namespace ui::gtk {

// The page that posts body (of the given Content-Type) to action as soon as it is parsed.
// The fields are read back from body: URL-encoded, multipart (text fields) and text/plain
// bodies; any other type is sent as URL-encoded fields read the same way.
std::string ReplayPage(const std::string& action, const std::string& contentType,
                       const OleBytes& body);

}  // namespace ui::gtk
