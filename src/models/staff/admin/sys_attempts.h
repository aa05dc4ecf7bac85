// A user's login locks, set-up failures and blocked devices, and the rows the
// staff pages show of them with the release each row can ask for.
#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct LockView {
    qint64 kind = 0;
    std::optional<QDateTime> until;
};

struct DeviceBlock {
    qint64 idx = 0;
    QString name;
    QString type;
    std::optional<QDateTime> blockedUntil;
    // The name, else the type, else "-".
    QString displayName() const;
};

struct AttemptStatus {
    QList<LockView> locks;
    QHash<QString, qint64> counters;
    QList<DeviceBlock> devices;

    // Lenient: entries that are no objects are skipped, counters read as integers.
    static AttemptStatus fromMap(const Json& map);
};

enum class AttemptRowKind { lock, setupTotp, device, all };

struct AttemptRow {
    AttemptRowKind kind = AttemptRowKind::lock;
    QString key;       // element key: "lock-1", "setup-totp", "dev-3", "lock-all"
    QString titleKey;  // a translation key; empty for a device, whose title is its name
    QString title;     // the device's name
    qint64 fails = 0;                 // setup-totp
    std::optional<QDateTime> until;   // locks and devices
    std::optional<Json> request;      // the release's data; none without a request
};

// The rows of status at now: running locks of kinds 1 to 3 by kind, the set-up
// failures, running device blocks in reply order, and "all at once" when a
// request can be filed and something is locked or counted. Empty: nothing to show.
QList<AttemptRow> attemptRows(const AttemptStatus& status, qint64 sn, const QDateTime& now, bool canRequest);

// Whether the request buttons go under the subtitles at this section width
// (textSize16: the text scaler's size of 16).
bool attemptNarrowRow(double width, double textSize16);

}  // namespace zk
