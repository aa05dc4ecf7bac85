/*
 * Feeds a paged list of staff accounts and opens the detail and creation pages. The paged state
 * asks for rows through page(), which keeps its own cursor in m_after, so pages have to be fetched
 * in order from 1. A search goes on to the detail through open(), and a change reported by either
 * opened page ends in restart(). After an await the controller's pointer is checked before members
 * are used again.
 */
#include "features/staff/sysadmin/sys_users_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/util/load_fail.h"
#include "features/staff/sysadmin/sys_search_sn.h"
#include "models/staff/admin/sys_role.h"

#include <QPointer>

namespace zk {

SysUsersController::SysUsersController(SysUsersDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // paged() hands this state out as a shared pointer, so it can outlive the controller; its
    // callback then gives no page instead of using a dangling pointer.
    QPointer<SysUsersController> self = this;
    m_paged = std::make_shared<AdminPagedState<SysUser>>(
        keepCaptures([self](int number) -> QCoro::Task<std::optional<QList<SysUser>>> {
            if (!self) co_return std::nullopt;
            co_return co_await self->page(number);
        }),
        &SysUsersController::keyOf);
}

void SysUsersController::onInit() {
    BaseController::onInit();
    retranslate();
    launch(loadRoles());
}

void SysUsersController::retranslate() { updateTitle(zk::tr(QStringLiteral("sys_users"))); }

QString SysUsersController::roleName(qint64 id) const {
    const auto it = m_roleNames.get().constFind(id);
    if (it != m_roleNames.get().constEnd()) return *it;
    return QStringLiteral("#") + QString::number(id);
}

QCoro::Task<> SysUsersController::loadRoles() {
    if (!m_deps.roles) co_return;
    QPointer<SysUsersController> guard = this;
    const Result result = co_await m_deps.roles();
    if (!guard || isClosed()) co_return;
    if (result.isFailure() || !result.value()) co_return;
    QHash<qint64, QString> names = sysRoleNames(*result.value());
    // An empty answer keeps the names already held; until some arrive, role 7 is labelled #7.
    if (names.isEmpty()) co_return;
    m_roleNames.set(std::move(names));
}

QCoro::Task<std::optional<QList<SysUser>>> SysUsersController::page(int number) {
    // Page 1 is the start of a (re)load: never the cursor of the last list.
    if (number == 1) m_after = 0;
    if (!m_deps.staff) co_return std::nullopt;
    QPointer<SysUsersController> guard = this;
    const Result result = co_await m_deps.staff(m_after);
    if (!guard) co_return std::nullopt;
    // Thrown, not returned, so the failed Result travels with the error; an answer of the wrong
    // shape gives a plain none.
    if (result.isFailure()) throw LoadFailError(result);
    if (!result.value() || !result.value()->is_object()) co_return std::nullopt;
    QList<SysUser> rows;
    const Json& items = result.value()->value("items", Json());
    if (items.is_array()) {
        for (const Json& e : items) {
            if (!e.is_object()) continue;
            if (auto user = SysUser::fromMap(e)) rows.append(std::move(*user));
        }
    }
    // The last readable row moves the cursor: rows ending at 1042 make the next request ask after
    // 1042. A page without readable rows leaves it where it was.
    if (!rows.isEmpty()) m_after = rows.last().sn;
    co_return rows;
}

QCoro::Task<> SysUsersController::search(QString text) {
    // The box keeps what was typed: what is no user number ("+5", "10,01", "0", past 2^63 - 1) is refused, never
    // read as another one nor dropped unanswered.
    const std::optional<qint64> sn = sysSearchSn(text, kSnDigits);
    if (!sn || m_searching.get() || !m_deps.user) co_return;
    QPointer<SysUsersController> guard = this;
    m_searching.set(true);
    const Result result = co_await m_deps.user(*sn);
    if (!guard || isClosed()) co_return;
    // Lowered before the detail opens, since open() ends only when openDetail answers and further
    // searches would be refused until then.
    m_searching.set(false);
    if (result.isFailure() || !result.value() || !result.value()->is_object()) co_return;
    const std::optional<SysUser> user = SysUser::fromMap(*result.value());
    if (!user) co_return;
    co_await open(*user);
}

QCoro::Task<> SysUsersController::open(SysUser user) {
    if (!m_deps.openDetail) co_return;
    QPointer<SysUsersController> guard = this;
    // Copied out first: the order in which call arguments are built is not fixed, so user.sn
    // beside std::move(user) could be read from a moved-from object.
    const qint64 sn = user.sn;
    const bool changed = co_await m_deps.openDetail(sn, std::move(user), m_roleNames.get());
    if (!guard || isClosed() || !changed) co_return;
    restart();
}

QCoro::Task<> SysUsersController::create() {
    if (!m_deps.openCreate) co_return;
    QPointer<SysUsersController> guard = this;
    const bool made = co_await m_deps.openCreate(this);
    if (!guard || isClosed() || !made) co_return;
    restart();
}

void SysUsersController::restart() {
    m_generation.set(m_generation.get() + 1);
    auto again = m_paged->reload();
}

}  // namespace zk
