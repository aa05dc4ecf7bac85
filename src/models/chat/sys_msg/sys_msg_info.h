// One system message (a protected verification code the server keeps for the
// account) and a code revealed on this device, with their readers of the
// server's replies. Readers never throw: a value of another type reads as absent.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct SysMsgInfo {
    QString id;
    QString action;  // the verification-code action code
    QString field;   // "emailcode", "mobilecode", else the device channel
    qint64 at = 0;   // epoch seconds
    qint64 exp = 0;  // epoch seconds: the code's end
    bool expired = false;

    static SysMsgInfo fromJson(const Json& map);
    bool operator==(const SysMsgInfo&) const = default;
};

// The list reply's value: a map with "items" and "canview", or a bare list.
struct SysMsgList {
    QList<SysMsgInfo> items;
    bool canView = false;

    static SysMsgList fromValue(const Json& value);
};

struct RevealedCode {
    QString code;
    qint64 at = 0;   // epoch seconds: start of the validity period
    qint64 exp = 0;  // epoch seconds: end of the validity period
    QString field;
    QString txline;  // "" when none; the reader leaves it to the caller's rule

    // The second read's value for msg at nowMs (server time); none when the
    // value is no map or lacks "id" or "code". The id is the reply's.
    static std::optional<std::pair<QString, RevealedCode>> take(const Json& value, const SysMsgInfo& msg, qint64 nowMs);
    bool operator==(const RevealedCode&) const = default;
};

}  // namespace zk
