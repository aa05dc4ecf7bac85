// What the device and security page reads about the account's devices: the
// device history and the active sessions (typed records: a value of the wrong
// JSON type fails the parse with ModelTypeError).
#pragma once

#include "core/json.h"

#include <QString>

#include <cstddef>

namespace zk {

struct DeviceRecord {
    QString deviceid;
    int devicetype = 0;
    QString platform;
    QString osname;
    QString brand;
    QString model;
    QString ip;
    bool isprimary = false;
    QString updatetime;

    static DeviceRecord fromJson(const Json& map);
    Json toJson() const;
    QString toString() const;
    bool operator==(const DeviceRecord&) const = default;
};

// One active session of the account; addressed by its device type.
struct DeviceSession {
    int devicetype = 0;
    QString platform;
    QString osname;
    QString brand;
    QString model;
    QString ip;
    bool iscurrent = false;

    static DeviceSession fromJson(const Json& map);
    Json toJson() const;
    QString toString() const;
    bool operator==(const DeviceSession&) const = default;
};

size_t qHash(const DeviceRecord& r, size_t seed = 0);
size_t qHash(const DeviceSession& s, size_t seed = 0);

}  // namespace zk
