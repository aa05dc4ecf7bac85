// One trusted device of the account.
#pragma once

#include "core/json.h"
#include "core/text/time_format.h"

#include <QString>

namespace zk {

struct TrustedDevice {
    QString deviceid;
    QString platform;
    QString brand;
    QString model;
    // Local "YYYY-MM-DD HH:mm" of "lastseen_ms" when positive, else the
    // "lastseen" text without its seconds.
    QString lastseen;
    bool current = false;

    // Never fails: texts take any value as text, "" when absent.
    static TrustedDevice fromJson(const Json& map, const TimeBasis& basis = TimeBasis::system());
    // Brand and model, else the platform, else the device id.
    QString display() const;
};

}  // namespace zk
