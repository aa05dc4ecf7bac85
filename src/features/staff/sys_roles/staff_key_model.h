// Where this device's staff signing key stands, decided from the server's status reply
// and the local key: the state of the device key page and what it offers next.
#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace zk {

enum class StaffKeyState { notStaff, unavailable, none, pending, active, expired, rejected, lapsed, lost };

struct StaffKeyModel {
    StaffKeyState state = StaffKeyState::none;
    QString fp;        // 64 hex characters; empty for notStaff, unavailable, none and lost
    int kind = 0;      // the local key's kind as the device list numbers it: 0 none, 1 hardware, 2 software, 3 web
    bool persisted = false;
    std::optional<QDateTime> created;  // active and expired
    std::optional<QDateTime> expires;  // pending
    QString reason;                    // a rejection's trimmed comment
    std::optional<QDateTime> ended;    // rejected and lapsed

    static StaffKeyModel notStaffModel() { return fixed(StaffKeyState::notStaff); }
    static StaffKeyModel unavailableModel() { return fixed(StaffKeyState::unavailable); }
    // status: the value map of the status call; localPub: "<type>:<base64>", empty without a key.
    static StaffKeyModel decide(const Json& status, const QString& localPub, int kind, bool persisted);

private:
    static StaffKeyModel fixed(StaffKeyState s) {
        StaffKeyModel m;
        m.state = s;
        return m;
    }
};

}  // namespace zk
