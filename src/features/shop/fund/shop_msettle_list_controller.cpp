/*
 * Loads a store's settlements a page at a time into one watched state. start() and reload() run
 * load(false), which replaces the rows; more() runs load(true), which appends from the stored
 * cursor. m_gen decides whether a reply may still write once it arrives.
 */
#include "features/shop/fund/shop_msettle_list_controller.h"

#include "core/translator.h"

#include <QPointer>

namespace zk {

ShopMSettleListController::ShopMSettleListController(ShopMSettleListDeps deps, QString merchantid, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_merchantid(std::move(merchantid)) {}

ShopMSettleListController::~ShopMSettleListController() { m_gen.invalidate(); }

void ShopMSettleListController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopMSettleListController::start() {
    if (std::exchange(m_started, true)) return;
    reload();
}

void ShopMSettleListController::more() {
    const ShopMSettleListState& s = m_state.get();
    if (s.loading || s.cursor.isEmpty() || s.items.isEmpty()) return;
    launch(load(true));
}

QCoro::Task<> ShopMSettleListController::load(bool more) {
    if (!m_deps.settles) co_return;
    QPointer guard = this;
    // A next page borrows the current ticket, so a later fresh load, which takes a new one, makes
    // its reply stale.
    const quint64 ticket = more ? m_gen.current() : m_gen.next();
    m_state.update([](ShopMSettleListState& s) {
        s.loading = true;
        s.error.reset();
    });
    const QString cursor = more ? m_state.get().cursor : QString();
    std::optional<ShopFundPage<ShopFundSettle>> page;
    try {
        page = co_await m_deps.settles(m_merchantid, cursor);
    } catch (...) {
    }
    // The guard is tested first: after the await the object may be gone, and the other two tests
    // read its members.
    if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&page, more](ShopMSettleListState& s) {
        s.loading = false;
        if (!page) {
            s.error = zk::tr(QStringLiteral("msg_load_failed"));
            return;
        }
        if (more)
            s.items += page->items;
        else
            s.items = page->items;
        s.cursor = page->next;
    });
}

}  // namespace zk
