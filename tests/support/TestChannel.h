#pragma once

namespace testing_support {

// The channel the launcher's constructor takes next.
void SetBuildChannel(int channel);

}  // namespace testing_support
