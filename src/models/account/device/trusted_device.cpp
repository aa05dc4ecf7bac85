/*
 * Reads a trusted device from loosely typed JSON and picks the best available name to show for it.
 */
#include "models/account/device/trusted_device.h"

#include "models/common/json_read.h"

#include <QStringList>

namespace zk {

TrustedDevice TrustedDevice::fromJson(const Json& map, const TimeBasis& basis) {
    using namespace json_read;
    TrustedDevice d;
    d.deviceid = anyText(at(map, "deviceid"));
    d.platform = anyText(at(map, "platform"));
    d.brand = anyText(at(map, "brand"));
    d.model = anyText(at(map, "model"));
    d.lastseen = localTimeOr(msOf(at(map, "lastseen_ms")), anyText(at(map, "lastseen")), basis);
    const Json& current = at(map, "current");
    // Only the JSON true counts; testing the type first keeps get<bool>() from throwing.
    d.current = current.is_boolean() && current.get<bool>();
    return d;
}

QString TrustedDevice::display() const {
    QStringList parts;
    if (!brand.isEmpty()) parts << brand;
    if (!model.isEmpty()) parts << model;
    // Empty parts were left out, so a model without a brand shows with no leading space.
    if (!parts.isEmpty()) return parts.join(QLatin1Char(' '));
    if (!platform.isEmpty()) return platform;
    return deviceid;
}

}  // namespace zk
