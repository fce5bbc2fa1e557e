#pragma once

namespace shell {

// The channel this executable was built for.
int BuildChannel();

}  // namespace shell
