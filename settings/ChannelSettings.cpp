// The channel's folder comes from the platform; kept apart so that the file rules link alone.
#include "settings/PlayerSettings.h"
#include "ui/System.h"

namespace settings {

void OpenPlayerSettings(int channel) {
  Player().Open(ui::ConfigFolder("Talvor-" + std::to_string(channel)));
}

}  // namespace settings
