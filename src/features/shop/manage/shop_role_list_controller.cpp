/*
 * Loads a store's roles and permission catalogue together, publishes them as one state and reads
 * them again after the editor reports a change. start() loads once, while retry() may load at any
 * time, so a ticket lets only the latest load publish. Opening and adding both go through
 * editTask(), which needs a finished load.
 */
#include "features/shop/manage/shop_role_list_controller.h"

#include "core/caught.h"

#include <QPointer>

#include <algorithm>

namespace zk {

QString shopRoleName(const ShopRole& role, const QString& uiLang, const QString& storeLang) {
    return role.name.isEmpty() ? role.names.pick(uiLang, storeLang) : role.name;
}

ShopRoleListController::ShopRoleListController(ShopRoleListDeps deps, ShopManage store, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)) {}

bool ShopRoleListController::addEnabled() const {
    const ShopRoleListState& s = m_state.get();
    // False until the first load succeeds. Preset roles count towards the limit: 29 active roles
    // still allow one more, 30 do not.
    return s.roles && s.roles->size() < kMaxRoles && !m_store.locked();
}

QString ShopRoleListController::roleName(const ShopRole& role) const {
    return shopRoleName(role, m_deps.uiLang, m_store.lang);
}

void ShopRoleListController::start() {
    if (std::exchange(m_started, true)) return;
    launch(load());
}

QCoro::Task<> ShopRoleListController::load() {
    if (!m_deps.roles || !m_deps.catalog) co_return;
    QPointer guard = this;
    const quint64 ticket = ++m_loads;
    m_state.update([](ShopRoleListState& s) { s.failed = false; });
    const QString merchantid = m_store.merchantid;
    const ShopRoleListDeps& d = m_deps;
    // Both reads run side by side.
    auto rolesTask = caught([&d, merchantid] { return d.roles(merchantid); });
    auto catalogTask = caught([&d, merchantid] { return d.catalog(merchantid); });
    Caught<QList<ShopRole>> rolesRead = co_await rolesTask;
    Caught<QList<ShopPermDef>> catalogRead = co_await catalogTask;
    std::optional<QList<ShopRole>>& roles = rolesRead.value;
    std::optional<QList<ShopPermDef>>& catalog = catalogRead.value;
    // The guard comes first, as the other two tests read members. If a second load starts during
    // the first, m_loads is 2 and the first, holding ticket 1, drops its result.
    if (!guard || isClosed() || ticket != m_loads) co_return;
    // Either failure discards both reads, but roles and catalogue from an earlier load stay in the
    // state beside the failed flag.
    if (!roles || !catalog) {
        m_state.update([](ShopRoleListState& s) { s.failed = true; });
        co_return;
    }
    QList<ShopRole> active;
    for (const ShopRole& r : *roles)
        if (r.state != 0) active << r;
    // Stable, so roles with equal seq keep the order they were read in.
    std::stable_sort(active.begin(), active.end(), [](const ShopRole& a, const ShopRole& b) { return a.seq < b.seq; });
    m_state.update([&](ShopRoleListState& s) {
        s.roles = std::move(active);
        s.catalog = std::move(*catalog);
    });
}

QCoro::Task<> ShopRoleListController::editTask(std::optional<ShopRole> role) {
    if (!m_deps.editor || !m_state.get().roles) co_return;
    // Only adding is limited: an existing role still opens in a full or locked store.
    if (!role && !addEnabled()) co_return;
    QPointer guard = this;
    const QList<ShopPermDef> catalog = m_state.get().catalog;
    const bool changed = co_await m_deps.editor(m_store, catalog, std::move(role));
    if (!guard || !changed) co_return;
    co_await load();
}

}  // namespace zk
