/*
 * Turns a reply about a user's failed logins into typed records, then into the rows a page draws.
 * fromMap copies what the reply holds without judging it; attemptRows later drops ended or unknown
 * locks and ended device blocks against the given time, so the same status can be turned into rows
 * again as time passes. The permission to file requests decides what a row offers and whether the
 * closing "all" row exists, but hides no other row.
 */
#include "models/staff/admin/sys_attempts.h"

#include "core/json.h"
#include "models/staff/admin/sys_user.h"
#include "models/common/json_read.h"

#include <algorithm>

namespace zk {

QString DeviceBlock::displayName() const {
    if (!name.isEmpty()) return name;
    if (!type.isEmpty()) return type;
    return QStringLiteral("-");
}

AttemptStatus AttemptStatus::fromMap(const Json& map) {
    using json_read::at;
    AttemptStatus s;
    for (const Json& l : json_read::lenientList(at(map, "locks")))
        s.locks.append({sys_read::integer(at(l, "kind")), sys_read::secs(at(l, "until"))});
    // Anything but an object leaves the counters empty, which attemptRows reads as no failures.
    if (const Json& counters = at(map, "counters"); counters.is_object()) {
        for (auto it = counters.begin(); it != counters.end(); ++it)
            s.counters.insert(toQString(it.key()), sys_read::integer(it.value()));
    }
    for (const Json& d : json_read::lenientList(at(map, "devices"))) {
        s.devices.append({sys_read::integer(at(d, "idx")), json_read::lenientStr(at(d, "name")),
                          json_read::lenientStr(at(d, "type")), sys_read::secs(at(d, "blocked_until"))});
    }
    return s;
}

QList<AttemptRow> attemptRows(const AttemptStatus& status, qint64 sn, const QDateTime& now, bool canRequest) {
    // Strictly later than now: a block without an end time, or one ending exactly now, gives no
    // row.
    const auto running = [&now](const std::optional<QDateTime>& t) { return t && *t > now; };
    QList<LockView> locks;
    for (const LockView& l : status.locks) {
        // The range check also protects the title lookup below, which indexes a table of three
        // with kind - 1.
        if (l.kind >= 1 && l.kind <= 3 && running(l.until)) locks.append(l);
    }
    std::stable_sort(locks.begin(), locks.end(), [](const LockView& a, const LockView& b) { return a.kind < b.kind; });
    const qint64 setupFails = status.counters.value(QStringLiteral("setup_totp"), 0);
    // Any positive counter counts here, not just the set-up one, so the "all" row can stand alone.
    // A blocked device by itself does not bring it up.
    const bool counted = std::any_of(status.counters.begin(), status.counters.end(), [](qint64 v) { return v > 0; });
    const bool offerAll = canRequest && (!locks.isEmpty() || counted);
    const auto requestOf = [&](Json data) -> std::optional<Json> {
        if (!canRequest) return std::nullopt;
        data["sn"] = sn;
        return data;
    };

    QList<AttemptRow> rows;
    static const char* const kLockTitles[] = {"sys_lock_login_pwd", "sys_lock_trading_pwd", "sys_lock_wallet_login"};
    for (const LockView& l : locks) {
        AttemptRow r;
        r.kind = AttemptRowKind::lock;
        r.key = QStringLiteral("lock-%1").arg(l.kind);
        r.titleKey = QString::fromLatin1(kLockTitles[l.kind - 1]);
        r.until = l.until;
        r.request = requestOf(Json{{"kind", l.kind}});
        rows.append(r);
    }
    // This row carries no request of its own; its failures make counted true, so whoever may file
    // requests gets the "all" row with it.
    if (setupFails > 0) {
        AttemptRow r;
        r.kind = AttemptRowKind::setupTotp;
        r.key = QStringLiteral("setup-totp");
        r.titleKey = QStringLiteral("sys_lock_setup_totp");
        r.fails = setupFails;
        rows.append(r);
    }
    for (const DeviceBlock& d : status.devices) {
        if (!running(d.blockedUntil)) continue;
        AttemptRow r;
        r.kind = AttemptRowKind::device;
        r.key = QStringLiteral("dev-%1").arg(d.idx);
        r.title = d.displayName();
        r.until = d.blockedUntil;
        // The request's kind is a numbering apart from AttemptRowKind: 1 to 3 repeat the lock's
        // kind, 4 is a device and needs its devidx, 0 is everything.
        r.request = requestOf(Json{{"kind", 4}, {"devidx", d.idx}});
        rows.append(r);
    }
    if (offerAll) {
        AttemptRow r;
        r.kind = AttemptRowKind::all;
        r.key = QStringLiteral("lock-all");
        r.titleKey = QStringLiteral("flow_unl_kind_all");
        r.request = requestOf(Json{{"kind", 0}});
        rows.append(r);
    }
    return rows;
}

bool attemptNarrowRow(double width, double textSize16) {
    // True when less than three text sizes of width remain after the fixed gaps and a 35% share.
    // At size 16 the limit is 48: width 220 leaves 47 and is narrow, 222 leaves 48.3 and is not.
    return width - 40 - 24 - 16 - 0.35 * width - 16 < 3 * textSize16;
}

}  // namespace zk
