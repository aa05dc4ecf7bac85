// A staff role of the sysadmin console, and the short texts the staff pages
// show for roles and times.
#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct SysRole {
    qint64 id = 0;
    QString code;
    QString name;
    QString label;
    int scope = 0;
    int state = 0;
    QStringList ips;

    // Lenient: numbers may come as text, missing keys give the defaults; an
    // "ips" that is there but not a list is malformed and builds no role
    // (taking it as no allow-list would show the role unrestricted).
    static std::optional<SysRole> fromMap(const Json& map);
    // The trimmed label, else the name.
    QString displayText() const;
};

// The role names of a "/admin/role/list" reply ({"roles": [...]}), by id; empty
// for anything else.
QHash<qint64, QString> sysRoleNames(const Json& reply);

// The trimmed role name; else "#" and the id when the id is 1 or more; else "".
QString roleDisplayName(qint64 roleId, const QString& roleName);

// "-" for none; else local time as Y-MM-DD HH:mm (the year not padded).
QString fmtTime(const std::optional<QDateTime>& time);

}  // namespace zk
