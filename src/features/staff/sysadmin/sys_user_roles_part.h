// The roles section of an account's detail: the selection the chips edit and
// its save. A save reads the account again first, so roles another
// administrator changed meanwhile are shown, never overwritten unseen.
#pragma once

#include "core/json.h"
#include "core/rx.h"
#include "core/write_outcome.h"
#include "models/staff/admin/sys_user.h"

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct SysUserRolesPorts {
    // The account as the server has it now (silent); none when the read failed.
    std::function<QCoro::Task<std::optional<SysUser>>(qint64 sn)> reread;
    // The confirmation: title and one line each; true when confirmed.
    std::function<QCoro::Task<bool>(QString title, QStringList lines)> confirm;
    // The write through the staff step-up (stepUpWrite): done with the reply map.
    std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)> write;
    // A notice: the translated text, and whether it tells of a success.
    std::function<void(const QString& text, bool success)> notice;
    // A role's name ("#" and the id when unknown).
    std::function<QString(qint64 id)> roleName;
};

class SysUserRolesPart : public QObject {
    Q_OBJECT
public:
    explicit SysUserRolesPart(SysUserRolesPorts ports, QObject* parent = nullptr);

    // A (re)loaded record: the selection starts again from its roles.
    void setRecord(const SysUser& record);
    const SysUser& record() const { return m_record; }
    const Rx<QList<qint64>>& selection() const { return m_selection; }
    const Rx<bool>& busy() const { return m_busy; }
    // The save row shows while the selection differs from the record's roles.
    bool differs() const;

    void toggle(qint64 id, bool on);
    void cancel();
    // True when the roles were written; the page then marks itself changed and reloads.
    QCoro::Task<bool> save();
    // The last write that was sent got no answer: the page reads the account again.
    bool outcomeUnknown() const { return m_unknown; }

private:
    SysUserRolesPorts m_ports;
    SysUser m_record;
    Rx<QList<qint64>> m_selection;
    Rx<bool> m_busy{false};
    bool m_unknown = false;
};

}  // namespace zk
