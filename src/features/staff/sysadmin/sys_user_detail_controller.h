// One account's detail in the user administration: who it is and where it
// stands, its roles, a block and the notice of one in force, its login locks
// and a staff account's password reset. The page closes answering whether it
// changed something, so the users list reloads. Sheets, questions and calls
// are ports; every continuation stops when the controller has gone.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/write_outcome.h"
#include "features/staff/sysadmin/sys_handover.h"
#include "features/staff/sysadmin/sys_user_detail_parts.h"
#include "features/staff/sysadmin/sys_user_roles_part.h"
#include "models/staff/admin/sys_user.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct SysUserDetailPorts {
    // "/admin/sys/user/get", not silent.
    std::function<QCoro::Task<Result>(qint64 sn)> load;
    // The staff step-up (stepUpWrite): done with the reply map; without an
    // answer the page reads the account again.
    std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)> write;
    // The roles confirmation: title and one line each.
    std::function<QCoro::Task<bool>(QString title, QStringList lines)> confirmRoles;
    // The block sheet over its state; true when it closed after a written block.
    std::function<QCoro::Task<bool>(std::shared_ptr<SysBlockSheetState> sheet)> blockSheet;
    // The block sheet's danger confirmation.
    std::function<QCoro::Task<bool>(QString title, QString text, QString verb)> confirmBlock;
    // The reset sheet for the account's display name: the new password, none when left.
    std::function<QCoro::Task<std::optional<QString>>(QString name)> resetSheet;
    // The session's password hasher; may throw.
    std::function<QCoro::Task<QString>(QString password)> hash;
    // The creation's handover sheet, marked as a reset; completes when it is closed.
    std::function<QCoro::Task<>(SysHandover handover)> handover;
    // A translated notice, and whether it tells of a success.
    std::function<void(const QString& text, bool success)> notice;
    // A role's name; none: "#" and the id.
    std::function<QString(qint64 id)> roleName;
    // The attempts' status (silent) and the time rows are judged at.
    std::function<QCoro::Task<Result>(qint64 sn)> attemptStatus;
    std::function<QDateTime()> now;
    SysFlowPorts flows;
    // Copies a text and says "copied".
    std::function<void(const QString&)> copy;
};

class SysUserDetailController : public BaseController {
    Q_OBJECT
public:
    SysUserDetailController(qint64 sn, SysUser record, SysUserDetailPorts ports, QObject* parent = nullptr);

    void onInit() override;

    qint64 sn() const { return m_sn; }
    const SysUser& record() const { return m_record; }
    // The record's name, else "sn" and the serial number.
    QString displayName() const;
    QString roleName(qint64 id) const;
    QDateTime now() const { return m_ports.now ? m_ports.now() : QDateTime::currentDateTime(); }
    const std::function<void(const QString&)>& copier() const { return m_ports.copy; }
    SysUserRolesPart& roles() { return m_roles; }
    bool busy() const { return m_busy || m_roles.busy().get(); }
    bool changed() const { return m_changed; }
    // Raised by every refresh, so the attempt section loads again.
    int attemptGeneration() const { return m_attemptGen; }
    // The section's state (none for the super administrator); replaced on refresh.
    SysAttemptState* attempts() const { return m_attempts; }
    // The notice of the block in force (none without one); replaced when the state changes.
    SysBlockedNoticeState* blockedNotice() const { return m_notice; }
    // Bumped on every change the page shows.
    const Rx<quint64>& revision() const { return m_revision; }

    QCoro::Task<> load();
    // Pull to refresh: the attempts too.
    QCoro::Task<> refresh();
    QCoro::Task<bool> saveRoles();
    QCoro::Task<bool> block(BlockKind kind);
    QCoro::Task<bool> reset();

    // The page's intents.
    void requestRefresh() { launch(refresh()); }
    void requestSaveRoles();
    void requestBlock(BlockKind kind);
    void requestReset();

private:
    void touched() { m_revision.set(m_revision.get() + 1); }
    void show(const SysUser& record);
    void renewAttempts();
    void setBusy(bool busy);
    void succeeded();

    qint64 m_sn;
    SysUser m_record;
    SysUserDetailPorts m_ports;
    SysUserRolesPart m_roles;
    // How the block sheet's last write ended.
    WriteEnd m_blockEnd = WriteEnd::left;
    LoadGeneration m_loads;
    bool m_busy = false;
    bool m_changed = false;
    int m_attemptGen = 0;
    SysAttemptState* m_attempts = nullptr;
    SysBlockedNoticeState* m_notice = nullptr;
    qint64 m_noticeState = 0;
    Rx<quint64> m_revision{0};
};

}  // namespace zk
