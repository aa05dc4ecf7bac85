/*
 * Edits a selection of role ids against a baseline record and writes it to the server in one
 * guarded sequence. setRecord() sets both, toggle() and cancel() change only the selection, and
 * save() rereads the account, confirms the difference and posts. Busy is up for that whole
 * sequence and locks toggle() and cancel(), while setRecord() is not locked, which is why save()
 * works on copies taken at its start.
 */
#include "features/staff/sysadmin/sys_user_roles_part.h"

#include "core/text/lang_marks.h"
#include "core/translator.h"
#include "models/staff/admin/staff_rules.h"

#include <QPointer>

namespace zk {

namespace sys_user_roles_detail {

QString names(const QList<qint64>& ids, const std::function<QString(qint64)>& roleName) {
    QStringList out;
    for (qint64 id : ids) out << (roleName ? roleName(id) : QStringLiteral("#%1").arg(id));
    return joinedList(out);
}

}  // namespace sys_user_roles_detail

SysUserRolesPart::SysUserRolesPart(SysUserRolesPorts ports, QObject* parent)
    : QObject(parent), m_ports(std::move(ports)) {}

// An unsaved selection is discarded here, including when save() finds the server's roles changed.
void SysUserRolesPart::setRecord(const SysUser& record) {
    m_record = record;
    m_selection.set(record.roles);
}

bool SysUserRolesPart::differs() const { return rolesDiffer(m_record.roles, m_selection.get()); }

void SysUserRolesPart::toggle(qint64 id, bool on) {
    if (m_busy.get()) return;
    m_selection.set(toggleRole(m_selection.get(), id, on));
}

void SysUserRolesPart::cancel() {
    if (m_busy.get()) return;
    m_selection.set(m_record.roles);
}

QCoro::Task<bool> SysUserRolesPart::save() {
    namespace d = sys_user_roles_detail;
    if (m_busy.get() || !differs()) co_return false;
    m_busy.set(true);
    QPointer<SysUserRolesPart> self = this;
    const qint64 sn = m_record.sn;
    // What was chosen against what was shown: a reload that lands meanwhile
    // starts the selection again, and must not change what this save posts.
    const SysUser shown = m_record;
    const QList<qint64> selected = m_selection.get();
    auto read = m_ports.reread(sn);
    const std::optional<SysUser> now = co_await read;
    if (!self) co_return false;
    if (!now) {
        m_busy.set(false);
        co_return false;
    }
    // Compared with the copy, not with m_record, which a reload may have replaced while the read
    // ran.
    if (rolesDiffer(now->roles, shown.roles)) {
        // Changed elsewhere since the page loaded: show the server's roles and post nothing.
        m_busy.set(false);
        setRecord(*now);
        if (m_ports.notice) m_ports.notice(zk::tr(QStringLiteral("sys_roles_changed")), false);
        co_return false;
    }
    QList<qint64> added;
    QList<qint64> removed;
    // With roles 1 and 2 shown and 2 and 3 selected, added is 3 and removed is 1. These lists only
    // feed the confirmation text.
    for (qint64 id : selected) {
        if (!shown.roles.contains(id)) added << id;
    }
    for (qint64 id : shown.roles) {
        if (!selected.contains(id)) removed << id;
    }
    QStringList lines;
    if (!added.isEmpty())
        lines << zk::tr(QStringLiteral("sys_roles_add"), {{QStringLiteral("list"), d::names(added, m_ports.roleName)}});
    if (!removed.isEmpty())
        lines << zk::tr(QStringLiteral("sys_roles_remove"), {{QStringLiteral("list"), d::names(removed, m_ports.roleName)}});
    lines << zk::tr(QStringLiteral("sys_kick_note"));
    const QString title = zk::tr(QStringLiteral("sys_roles_confirm"), {{QStringLiteral("name"), shown.name}});
    auto asked = m_ports.confirm(title, lines);
    const bool confirmed = co_await asked;
    if (!self) co_return false;
    if (!confirmed) {
        m_busy.set(false);
        co_return false;
    }
    Json roles = Json::array();
    // The full selection is posted, not the difference: a removed role is simply absent, and with
    // none selected the array is empty.
    for (qint64 id : sortedRoles(selected)) roles.push_back(id);
    Json body = Json::object();
    body["sn"] = sn;
    body["roles"] = roles;
    // Cleared only once a write is about to go out: a save stopped before this point keeps the
    // previous write's unknown outcome.
    m_unknown = false;
    auto posted = m_ports.write(QStringLiteral("/admin/sys/user/roles"), body);
    const WriteEnd end = (co_await posted).end();
    if (!self) co_return false;
    m_busy.set(false);
    m_unknown = end == WriteEnd::unknown;
    switch (end) {
        case WriteEnd::done:
            if (m_ports.notice) m_ports.notice(zk::tr(QStringLiteral("sys_saved")), true);
            // m_record is not updated here; the saved roles reach it when a reloaded record comes
            // in through setRecord().
            co_return true;
        case WriteEnd::refused:
        case WriteEnd::unknown:
        case WriteEnd::left:
            break;
    }
    co_return false;
}

}  // namespace zk
