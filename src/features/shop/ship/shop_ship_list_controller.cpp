/*
 * Keeps the state of the template list page and reaches cache, server and dialogs through the
 * callbacks in the deps. The constructor seeds the list from the cache, start() subscribes and
 * launches the first load, and load() turns what a fetch gave into list, stale, failed or
 * switched-off marks. Saving and deleting leave the list alone: they call changed(), which marks
 * the store's entry stale, and the subscription answers with an unforced load.
 */
#include "features/shop/ship/shop_ship_list_controller.h"

#include "core/uncaught_error.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/ship/shop_ship_texts.h"

#include <QPointer>

namespace zk {

ShopShipTplListController::ShopShipTplListController(ShopShipListDeps deps, ShopManage store, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)) {
    // What the cache holds shows at once, fresh or not; the first load follows.
    if (m_deps.peek)
        if (std::optional<ShopShipTplList> held = m_deps.peek(m_store.merchantid))
            m_state.update([&held](ShopShipListState& s) { s.list = std::move(held); });
}

ShopShipTplListController::~ShopShipTplListController() {
    // The stop action is taken out of the member before it runs, so it cannot run twice; without
    // the call the cache would go on notifying for a page that is gone.
    if (m_unlisten) std::exchange(m_unlisten, {})();
}

bool ShopShipTplListController::canEdit() const {
    return shopShipCanEdit(m_store);
}

// With a max of 3 and three templates held this is true. While no list is held it is false, so an
// unknown limit does not block adding.
bool ShopShipTplListController::full() const {
    const std::optional<ShopShipTplList>& list = m_state.get().list;
    return list && list->max >= 1 && list->tpls.size() >= list->max;
}

QString ShopShipTplListController::summaryOf(const ShopShipTpl& tpl) {
    return shopShipTplSummary(tpl);
}

void ShopShipTplListController::start() {
    // A second start would subscribe again and overwrite the first stop action, leaving that
    // listener without a way to end.
    if (std::exchange(m_started, true)) return;
    if (m_deps.listen) {
        QPointer guard = this;
        m_unlisten = m_deps.listen(m_store.merchantid, [guard] {
            if (guard && !guard->isClosed()) guard->launch(guard->load(false));
        });
    }
    launch(load(false));
}

QCoro::Task<> ShopShipTplListController::load(bool force) {
    if (!m_deps.load) co_return;
    QPointer guard = this;
    m_state.update([](ShopShipListState& s) { s.failed = false; });
    std::optional<ShopShipTplList> got;
    bool off = false;
    bool threw = false;
    try {
        got = co_await m_deps.load(m_store.merchantid, force);
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const std::exception&) {
        threw = true;
    }
    // The controller may have been destroyed during the await, so no member may be touched before
    // this check.
    if (!guard) co_return;
    m_state.update([&](ShopShipListState& s) {
        if (off) {
            s.featureOff = true;
            return;
        }
        if (got) {
            s.list = std::move(got);
            s.stale = false;
            s.failed = false;
            return;
        }
        // An older list stays under the stale notice.
        if (!s.list)
            s.failed = true;
        else if (!threw)
            s.stale = true;
    });
}

void ShopShipTplListController::changed() {
    if (m_deps.changed) m_deps.changed(m_store.merchantid);
}

QCoro::Task<> ShopShipTplListController::open(std::optional<ShopShipTpl> tpl) {
    if (!m_deps.openEditor) co_return;
    // Only a new template needs the edit right and a free place; an existing one opens without
    // either.
    if (!tpl && (!canEdit() || full())) co_return;
    QPointer guard = this;
    const bool saved = co_await m_deps.openEditor(m_store, std::move(tpl));
    if (guard && saved) changed();
}

QCoro::Task<> ShopShipTplListController::removeTask(ShopShipTpl tpl) {
    if (!m_deps.remove || !canEdit()) co_return;
    QPointer guard = this;
    const bool deleted = co_await m_deps.remove(m_store, std::move(tpl));
    if (guard && deleted) changed();
}

void ShopShipTplListController::openSim() {
    if (m_deps.openSim) launch(m_deps.openSim(m_store));
}

}  // namespace zk
