// The description of this device as the server sees it.
#pragma once

#include "core/json.h"

#include <QString>

namespace zk {

struct DeviceInfo {
    QString deviceId;
    int deviceType = 3;
    QString osName;
    QString model;
    QString deviceName;
    QString osVersion;

    DeviceInfo copyWith(const QString& id) const {
        DeviceInfo d = *this;
        d.deviceId = id;
        d.deviceType = 3;
        return d;
    }
    bool operator==(const DeviceInfo&) const = default;
};

}  // namespace zk
