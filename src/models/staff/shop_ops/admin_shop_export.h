// A platform data export as the console lists it: the approval flow that
// asked for it, its range of UTC days, what it holds and where it stands.
// The server moves it through its states; the client only works out whether
// a ready file has run past its expiry at the moment it draws.
#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace zk {

struct AdminShopPExport {
    QString exportid;
    QString instid;     // "" unless a valid id
    QString requester;  // the requesting staff member's serial number, "" unless valid
    QString from;       // yyyy-mm-dd, UTC
    QString to;
    QString error;  // a failed export's code
    qint64 kind = 0;
    qint64 method = 0;  // 0: every pay method
    qint64 state = 0;   // 1 to 5: 3 ready, 4 failed, 5 expired
    qint64 rows = 0;
    qint64 expireMs = 0;  // 0: none
    qint64 createMs = 0;

    static constexpr qint64 kReady = 3;
    static constexpr qint64 kFailed = 4;
    static constexpr qint64 kExpired = 5;

    // None when "exportid" is no valid id.
    static std::optional<AdminShopPExport> fromJson(const Json& value);
    // Expired on the server, or ready with an expiry that now has reached.
    bool expired(qint64 nowMs) const;
    // Ready and before its expiry (a ready file without one is not offered).
    bool downloadable(qint64 nowMs) const;
    bool showsRows() const { return state == kReady || rows > 0; }
    bool operator==(const AdminShopPExport&) const = default;
};

}  // namespace zk
