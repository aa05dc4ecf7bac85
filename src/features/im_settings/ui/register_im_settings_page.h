// The IM settings page at its route, one controller per visit.
#pragma once

#include "features/im_settings/im_settings_controller.h"

namespace zk {

void registerImSettingsPage(ImSettingsDeps deps);

}  // namespace zk
