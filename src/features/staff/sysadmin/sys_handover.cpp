/*
 * Builds the translated handover text, one entry per line, from the account's number, name,
 * password and deadline.
 */
#include "features/staff/sysadmin/sys_handover.h"

#include "core/translator.h"
#include "models/staff/admin/sys_role.h"
#include "page_parts/staff/kit/one_time_secret.h"

#include <QMap>
#include <QStringList>

namespace zk {

QString handoverText(const SysHandover& handover) {
    const auto v = [](const QString& value) { return QMap<QString, QString>{{QStringLiteral("v"), value}}; };
    QStringList lines;
    lines << zk::tr(QStringLiteral("sys_handover_sn"), v(QString::number(handover.sn)));
    // A reply without a record leaves the name empty, and the line is then left out.
    if (!handover.uname.isEmpty()) lines << zk::tr(QStringLiteral("sys_handover_uname"), v(handover.uname));
    // A null secret keeps the line with an empty value instead of being dereferenced.
    lines << zk::tr(QStringLiteral("sys_handover_pwd"), v(handover.password ? handover.password->text() : QString()));
    lines << zk::tr(QStringLiteral("sys_handover_deadline"), v(fmtTime(handover.deadline)));
    lines << zk::tr(QStringLiteral("sys_handover_steps"));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace zk
