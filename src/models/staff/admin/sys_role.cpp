#include "models/staff/admin/sys_role.h"

#include "models/common/json_read.h"

#include <climits>

namespace zk {

namespace sys_role_detail {

qint64 intOf(const Json& value) {
    if (const auto n = json_read::truncatedNumber(value)) return *n;
    if (value.is_string()) {
        bool ok = false;
        const qint64 v = json_read::lenientStr(value).trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    return 0;
}

int smallInt(const Json& value) {
    const qint64 v = intOf(value);
    return v < INT_MIN || v > INT_MAX ? 0 : static_cast<int>(v);
}

}  // namespace sys_role_detail

std::optional<SysRole> SysRole::fromMap(const Json& map) {
    using json_read::at;
    const Json& ips = at(map, "ips");
    if (!ips.is_null() && !ips.is_array()) return std::nullopt;
    SysRole r;
    r.id = sys_role_detail::intOf(at(map, "id"));
    r.code = json_read::lenientStr(at(map, "code"));
    r.name = json_read::lenientStr(at(map, "name"));
    r.label = json_read::lenientStr(at(map, "label"));
    r.scope = sys_role_detail::smallInt(at(map, "scope"));
    r.state = sys_role_detail::smallInt(at(map, "state"));
    if (ips.is_array()) {
        for (const Json& ip : ips) r.ips.append(json_read::lenientStr(ip));
    }
    return r;
}

QString SysRole::displayText() const {
    const QString l = label.trimmed();
    return l.isEmpty() ? name : l;
}

QString roleDisplayName(qint64 roleId, const QString& roleName) {
    const QString name = roleName.trimmed();
    if (!name.isEmpty()) return name;
    if (roleId >= 1) return QStringLiteral("#") + QString::number(roleId);
    return {};
}

QString fmtTime(const std::optional<QDateTime>& time) {
    if (!time || !time->isValid()) return QStringLiteral("-");
    const QDateTime t = time->toLocalTime();
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(QString::number(t.date().year()), two(t.date().month()), two(t.date().day()), two(t.time().hour()),
             two(t.time().minute()));
}

QHash<qint64, QString> sysRoleNames(const Json& reply) {
    QHash<qint64, QString> names;
    if (!reply.is_object()) return names;
    const Json& roles = reply.value("roles", Json());
    if (!roles.is_array()) return names;
    for (const Json& e : roles) {
        if (!e.is_object()) continue;
        if (const auto role = SysRole::fromMap(e)) names.insert(role->id, role->displayText());
    }
    return names;
}

}  // namespace zk
