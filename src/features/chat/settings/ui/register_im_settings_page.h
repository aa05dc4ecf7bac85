// The IM settings page at its route, one controller per visit.
#pragma once

#include "features/chat/settings/im_settings_controller.h"

namespace zk {

void registerImSettingsPage(ImSettingsDeps deps);

}  // namespace zk
