// The text forms of the device description that the key exchange, the
// verification dialogs and the browser sign-in send.
#pragma once

#include "platform/device_info.h"

#include <QString>

namespace zk {

// deviceId|deviceType|osName|model|deviceName|osVersion, every "|" inside a text
// field replaced by a blank so the fields stay apart.
QString deviceInfoText(const DeviceInfo& info);
// deviceId|deviceType, unaltered.
QString deviceIdAndType(const DeviceInfo& info);

}  // namespace zk
