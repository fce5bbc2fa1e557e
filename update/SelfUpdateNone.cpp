#include "update/SelfUpdate.h"

namespace shell {

void BeginSelfUpdate() {}
void SelfUpdateLoginPageCompleted() {}
void EndSelfUpdate() {}

}  // namespace shell
