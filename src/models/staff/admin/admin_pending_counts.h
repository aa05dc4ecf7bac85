// The staff's pending-work kinds and the server's counts of them. The page
// that handles each kind is named where routes are known
// (services/staff/pending).
#pragma once

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QString>

namespace zk {

struct AdminPendingKind {
    const char* kind;
    const char* labelKey;
    const char* icon;  // Material icon name
};

// The fixed table, in the order badges and lists walk it.
const QList<AdminPendingKind>& adminPendingKinds();
// The table's entry of kind, or null.
const AdminPendingKind* adminPendingKind(const QString& kind);
// a + b for counts (b below 0 counts as 0), held at the largest int.
int adminPendingAdd(int a, qint64 b);

// Kind → count from the reply value (a list of items, or a map with the list
// under "items"); unknown kinds and counts not above 0 are left out, repeated
// kinds are added up.
QMap<QString, int> parseAdminPendingCounts(const Json& value);

}  // namespace zk
