// The roles page: every staff role with its allow-list and the caller's address as the
// server saw it; and the allow-list page of one role, whose save never shuts the
// administrator out and never overwrites another administrator's change unseen.
#pragma once

#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/text/cidr.h"
#include "core/util/load_state.h"
#include "models/staff/admin/sys_role.h"
#include "services/account/step_up/staff_step_up.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// The ranges of saved texts: unparsable ones dropped, order and repeats kept.
QList<Cidr> parseRanges(const QStringList& texts);

// The roles and the caller's address of a "/admin/role/list" reply; none when it is no map.
struct SysRolesReply {
    QString ip;
    QList<SysRole> roles;
    static std::optional<SysRolesReply> fromValue(const Json& value);
};

struct RoleIpsDeps {
    std::function<QCoro::Task<Result>()> roles;  // silent
    StaffStepUpWrite write;
    std::function<void(QString text)> toastSuccess;
    std::function<void(QString text)> toastFailure;
};

// One role's allow-list being edited. mine: the roles the administrator holds; the server
// admits his calls when any of them admits his address.
class RoleIpsController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kMaxNets = 32;
    static QString savePath() { return QStringLiteral("/admin/role/ips"); }

    RoleIpsController(SysRole role, QString myIp, QList<SysRole> mine, RoleIpsDeps deps, QObject* parent = nullptr);

    const SysRole& role() const { return m_role; }
    const QString& myIp() const { return m_myIp; }
    const QList<Cidr>& nets() const { return m_nets; }
    bool pending() const { return m_pending; }
    bool saving() const { return m_saving; }
    // Raised when the server's list replaced the edits: the editor starts again from role().ips.
    quint64 listGeneration() const { return m_listGeneration; }
    // Set when the server's list changed under the page ("sys_ip_changed"); cleared by the next edit.
    bool changedOnServer() const { return m_changedOnServer; }
    // Bumped on every change the page shows.
    const Rx<quint64>& revision() const { return m_revision; }

    // What the editor reports after each change.
    void edited(QList<Cidr> nets, bool pending);

    bool myIpKnown() const;
    // The edited list would leave none of the administrator's roles admitting his address.
    bool locksMeOut() const;
    // He holds the role, his address is unreadable and the list restricts: only a warning.
    bool cannotCheckMe() const;
    // The edited ranges differ from the saved ones as sets.
    bool changed() const;
    bool canSave() const;

    QCoro::Task<> save();
    void requestSave() { launch(save()); }
    // The saved texts the server answered; the page closes with them.
    std::function<void(QStringList ips)> onSaved;

private:
    bool holdsRole() const;
    void bump() { m_revision.set(m_revision.get() + 1); }

    SysRole m_role;
    QString m_myIp;
    QList<SysRole> m_mine;
    RoleIpsDeps m_deps;
    QList<Cidr> m_nets;
    bool m_pending = false;
    bool m_saving = false;
    bool m_changedOnServer = false;
    quint64 m_listGeneration = 0;
    Rx<quint64> m_revision{0};
};

struct SysRolesDeps {
    std::function<QCoro::Task<Result>()> roles;  // silent
    // The session's roles.
    std::function<QList<int>()> myRoles;
    // The allow-list page of a role; the saved texts, or none when it was left.
    std::function<QCoro::Task<std::optional<QStringList>>(SysRole role, QString myIp, QList<SysRole> mine)> openRole;
    // Puts the caller's address on the clipboard and says so.
    std::function<void(QString text)> copy;
};

class SysRolesController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kUserRole = 50;

    explicit SysRolesController(SysRolesDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    const Rx<QList<SysRole>>& roles() const { return m_roles; }
    const Rx<QString>& myIp() const { return m_myIp; }
    const Rx<LoadState>& loadState() const { return m_loadState; }
    const std::optional<Result>& failure() const { return m_failure; }

    QCoro::Task<> load();
    void reload() { launch(load()); }
    void replaceIps(qint64 roleId, const QStringList& ips);
    // The roles of the list the session holds.
    QList<SysRole> mine() const;
    static bool opens(const SysRole& role) { return role.id != kUserRole; }
    QCoro::Task<> open(SysRole role);
    void copyMyIp() const {
        if (m_deps.copy && !m_myIp.get().isEmpty()) m_deps.copy(m_myIp.get());
    }

private:
    SysRolesDeps m_deps;
    Rx<QList<SysRole>> m_roles;
    Rx<QString> m_myIp;
    Rx<LoadState> m_loadState{LoadState::loading};
    std::optional<Result> m_failure;
};

}  // namespace zk
