/*
 * Joins a device description into "|"-separated text; only the full form cleans its text fields,
 * so it always splits back into six parts.
 */
#include "models/account/common/device_info_text.h"

#include <QStringList>

namespace zk {

namespace device_info_text_detail {
// Works on a copy and keeps the length: "a|b" becomes "a b".
QString field(const QString& s) {
    QString out = s;
    out.replace(QLatin1Char('|'), QLatin1Char(' '));
    return out;
}
}  // namespace device_info_text_detail

QString deviceInfoText(const DeviceInfo& info) {
    using device_info_text_detail::field;
    return QStringList{field(info.deviceId), QString::number(info.deviceType), field(info.osName), field(info.model),
                       field(info.deviceName), field(info.osVersion)}
        .join(QLatin1Char('|'));
}

QString deviceIdAndType(const DeviceInfo& info) {
    return info.deviceId + QLatin1Char('|') + QString::number(info.deviceType);
}

}  // namespace zk
