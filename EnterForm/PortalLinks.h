#pragma once
// The portal buttons ask the hosted page to open an operator page in a new window.
#include <string>

namespace enterform {

// The script that opens url in a new window in channel mode.
std::string PortalScript(const std::string& url);

}  // namespace enterform
