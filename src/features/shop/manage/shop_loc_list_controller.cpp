/*
 * Loads the store's locations into m_state and runs the reorder, open and delete actions on them.
 * Each action checks its permission or its dependencies first, awaits the outside call, and reads
 * the list again when the stored data may differ from what is shown. After each await a QPointer
 * tells whether the controller still exists before its members are used.
 */
#include "features/shop/manage/shop_loc_list_controller.h"

#include "core/translator.h"
#include "features/shop/manage/shop_loc_rules.h"

#include <QPointer>

#include <algorithm>

namespace zk {

// The queue's call is built from m_deps and m_store, not from the parameters, which are already
// moved from. Both members are declared before m_sorts and so are ready by then.
ShopLocListController::ShopLocListController(ShopLocListDeps deps, ShopManage store, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_store(std::move(store)),
      // The queue may still be sending after the page closed: it holds the call, not the page.
      m_sorts([sort = m_deps.sort, merchantid = m_store.merchantid](QStringList ids) {
          return sort(merchantid, std::move(ids));
      }) {}

bool ShopLocListController::canArrange() const {
    return m_store.my.can(QStringLiteral("settings"));
}

bool ShopLocListController::canDelete(const ShopLocation& l) const {
    return m_store.my.canAt(l.locationid, QStringLiteral("settings"));
}

QString ShopLocListController::name(const ShopLocation& l) const {
    return l.name.pick(m_deps.uiLang, m_store.lang);
}

void ShopLocListController::start() {
    if (std::exchange(m_started, true)) return;
    launch(load());
}

QCoro::Task<> ShopLocListController::load() {
    if (!m_deps.locations) co_return;
    QPointer guard = this;
    // Only the failure flag is reset; a list already shown stays during the read and also when it
    // fails.
    m_state.update([](ShopLocListState& s) { s.failed = false; });
    try {
        QList<ShopLocation> all = co_await m_deps.locations(m_store.merchantid);
        if (!guard) co_return;
        m_state.update([&](ShopLocListState& s) { s.locations = shopLocListed(m_store.my, all); });
    } catch (const std::exception&) {
        if (!guard) co_return;
        m_state.update([](ShopLocListState& s) { s.failed = true; });
    }
}

QCoro::Task<> ShopLocListController::reorderTask(int from, int to) {
    const ShopLocListState& s = m_state.get();
    if (!s.locations || !canArrange() || from == to || !m_deps.sort) co_return;
    QList<ShopLocation> moved = *s.locations;
    // A start outside the list drops the move, while a target outside it is clamped below.
    if (from < 0 || from >= moved.size()) co_return;
    const ShopLocation l = moved.takeAt(from);
    // The target counts positions after the row was taken out: in A, B, C a move from 0 to 2 gives
    // B, C, A, and a target of 9 is clamped to the same place.
    moved.insert(std::clamp<qsizetype>(to, 0, moved.size()), l);
    QStringList ids;
    for (const ShopLocation& m : moved) ids << m.locationid;
    // Shown before the order is sent, so the row does not jump back while the call is running.
    m_state.update([&](ShopLocListState& st) { st.locations = moved; });
    QPointer guard = this;
    const std::optional<Result> last = co_await m_sorts.submit(ids);
    if (!guard || !last) co_return;
    // The server keeps its own order when it refused the latest one.
    if (!last->isSuccess()) co_await load();
}

QCoro::Task<> ShopLocListController::openTask(std::optional<ShopLocation> location) {
    if (!m_deps.openEditor) co_return;
    // Only adding is restricted here; an existing row opens for anyone who sees it.
    if (!location && !canAdd()) co_return;
    QPointer guard = this;
    const bool saved = co_await m_deps.openEditor(m_store, std::move(location));
    if (!guard || !saved) co_return;
    co_await load();
}

// The location is held by value, so the id and version sent are those of the row the user
// confirmed, even if the list is read again meanwhile. A refused deletion leaves the list as
// shown.
QCoro::Task<> ShopLocListController::removeTask(ShopLocation location) {
    if (!canDelete(location) || !m_deps.remove || !m_deps.confirmDelete) co_return;
    QPointer guard = this;
    const bool yes = co_await m_deps.confirmDelete(zk::tr(QStringLiteral("shopm_loc_delete_title")), name(location));
    if (!guard || !yes) co_return;
    const Result r = co_await m_deps.remove(m_store.merchantid, location.locationid, location.version);
    if (!guard || !r.isSuccess()) co_return;
    co_await load();
}

}  // namespace zk
