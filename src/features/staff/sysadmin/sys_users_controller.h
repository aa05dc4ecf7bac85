// The account administration's list: staff accounts page by page after the
// last serial number received, one account found by its serial number, and
// the role names that label role ids on this page and the pages it opens.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/text/account_sn.h"
#include "models/staff/admin/sys_user.h"
#include "page_parts/staff/kit/admin_paged_state.h"

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

struct SysUsersDeps {
    std::function<QCoro::Task<Result>()> roles;                // silent
    std::function<QCoro::Task<Result>(qint64 after)> staff;    // silent
    std::function<QCoro::Task<Result>(qint64 sn)> user;        // not silent: the transport tells a failure
    // The detail of an account; true when something was changed there.
    std::function<QCoro::Task<bool>(qint64 sn, SysUser user, QHash<qint64, QString> roleNames)> openDetail;
    // The creation page (names: this list's role names); true when an account was made.
    std::function<QCoro::Task<bool>(const class SysUsersController* names)> openCreate;
};

class SysUsersController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kSnDigits = kAccountSnMaxDigits;

    explicit SysUsersController(SysUsersDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    // The rows' state; the view binds it (and so asks for the first page).
    std::shared_ptr<AdminPagedState<SysUser>> paged() const { return m_paged; }
    static QString keyOf(const SysUser& user) { return QString::number(user.sn); }

    // Role id to display name; replaced whole when the names arrive.
    const Rx<QHash<qint64, QString>>& roleNames() const { return m_roleNames; }
    // The name, else "#" and the id.
    QString roleName(qint64 id) const;
    QCoro::Task<> loadRoles();

    const Rx<bool>& searching() const { return m_searching; }
    // Raised when the list starts again from its first page after a change.
    const Rx<int>& listGeneration() const { return m_generation; }

    // The trimmed digits as a serial number above 0; anything else does nothing.
    QCoro::Task<> search(QString text);
    QCoro::Task<> open(SysUser user);
    QCoro::Task<> create();

private:
    QCoro::Task<std::optional<QList<SysUser>>> page(int number);
    void restart();

    SysUsersDeps m_deps;
    std::shared_ptr<AdminPagedState<SysUser>> m_paged;
    Rx<QHash<qint64, QString>> m_roleNames;
    Rx<bool> m_searching{false};
    Rx<int> m_generation{0};
    qint64 m_after = 0;
};

}  // namespace zk
