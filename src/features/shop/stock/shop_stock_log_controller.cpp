/*
 * Shows the log of one pool, with the chosen reason, the entries and the loading flags all held in
 * m_state. load replaces the entries under a new generation, while more appends to them under the
 * current one, so its page is dropped if a load began meanwhile. Each coroutine changes a copy of
 * the state and sets it whole, and reads the state afresh after waiting so that changes made in
 * between survive.
 */
#include "features/shop/stock/shop_stock_log_controller.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/stock/shop_stock_texts.h"

#include <QPointer>
#include <QSet>

namespace zk {

ShopStockLogController::ShopStockLogController(ShopStockLogDeps deps, ShopManage store, ShopStockItem pool,
                                               QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)), m_pool(std::move(pool)) {
    updateTitle(zk::tr(QStringLiteral("shopstk_log")));
}

void ShopStockLogController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

QString ShopStockLogController::poolTitle() const {
    const QString title = m_pool.title();
    return title.isEmpty() ? zk::tr(QStringLiteral("shopstk_untitled")) : title;
}

// Empty parts are left out, and the creation time is always there. An entry without note or slot
// gives "actor · time"; one without an actor too gives just the time.
QString ShopStockLogController::details(const ShopStockLog& entry) {
    QStringList parts;
    if (!entry.note.isEmpty()) parts << entry.note;
    const QString actor = shopStockActorText(entry.actorName, entry.actorSn);
    if (!actor.isEmpty()) parts << actor;
    if (entry.slotMs > 0)
        parts << zk::tr(QStringLiteral("shopstk_log_slot"), {{QStringLiteral("t"), localTimeText(entry.slotMs)}});
    parts << localTimeText(entry.createMs);
    return parts.join(QString::fromUtf8(" \u00b7 "));
}

QString ShopStockLogController::reasonText(const ShopStockLog& entry) { return shopStockReasonText(entry.reason); }

void ShopStockLogController::start() {
    if (m_started) return;
    m_started = true;
    reload();
}

QCoro::Task<> ShopStockLogController::load() {
    QPointer<ShopStockLogController> self = this;
    const quint64 gen = m_gen.next();
    ShopStockLogState s = m_state.get();
    s.loading = true;
    s.failed = false;
    // Read before s is moved into the state on the next line. Reason 0 stands for every reason and
    // is sent as no value.
    const qint64 reason = s.reason;
    m_state.set(std::move(s));
    std::optional<ShopStockLogPage> page;
    bool off = false;
    try {
        auto asking = m_deps.log(m_store.merchantid, m_pool.stockid,
                                 reason == 0 ? std::nullopt : std::optional<qint64>(reason), QString());
        page = co_await asking;
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const std::exception&) {
    }
    // An answer is dropped once the controller is gone, closed or overtaken by a newer load, which
    // then sets the loading flag itself.
    if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
    ShopStockLogState next = m_state.get();
    next.loading = false;
    next.featureOff = off;
    next.failed = !page;
    // After a failure the entries and the more flag stay, so a failed refresh does not empty the
    // list.
    if (page) {
        next.items = std::move(page->items);
        next.more = page->more;
    }
    m_state.set(std::move(next));
}

void ShopStockLogController::loadMore() {
    const ShopStockLogState& s = m_state.get();
    // more takes the last entry without checking, so an empty or missing list must stop here.
    if (!s.items || s.items->isEmpty() || !s.more || s.loadingMore) return;
    launch(more());
}

QCoro::Task<> ShopStockLogController::more() {
    QPointer<ShopStockLogController> self = this;
    const quint64 gen = m_gen.current();
    ShopStockLogState s = m_state.get();
    s.loadingMore = true;
    const qint64 reason = s.reason;
    const QString before = s.items->last().logid;
    m_state.set(std::move(s));
    std::optional<ShopStockLogPage> page;
    try {
        auto asking = m_deps.log(m_store.merchantid, m_pool.stockid,
                                 reason == 0 ? std::nullopt : std::optional<qint64>(reason), before);
        page = co_await asking;
    } catch (const std::exception&) {
        // A next page fails quietly; the "more" row stays.
    }
    // The generation is not tested here, unlike in load: even an overtaken page has to clear
    // loadingMore.
    if (!self || isClosed()) co_return;
    ShopStockLogState next = m_state.get();
    next.loadingMore = false;
    if (page && m_gen.isCurrent(gen) && next.items) {
        // Pages can overlap when the log changes between requests. With 9, 8, 7 shown and a page
        // of 7, 6, only 6 is appended.
        QSet<QString> shown;
        for (const ShopStockLog& l : *next.items) shown.insert(l.logid);
        for (ShopStockLog& l : page->items)
            if (!shown.contains(l.logid)) {
                shown.insert(l.logid);
                next.items->append(std::move(l));
            }
        next.more = page->more;
    }
    m_state.set(std::move(next));
}

void ShopStockLogController::filter() {
    if (!m_deps.pickReason) return;
    launch(pick());
}

QCoro::Task<> ShopStockLogController::pick() {
    QPointer<ShopStockLogController> self = this;
    auto picking = m_deps.pickReason(m_state.get().reason);
    const std::optional<qint64> chosen = co_await picking;
    if (!self || isClosed() || !chosen) co_return;
    setReason(*chosen);
}

void ShopStockLogController::setReason(qint64 reason) {
    if (reason == m_state.get().reason) return;
    ShopStockLogState s = m_state.get();
    s.reason = reason;
    // Entries of the old reason must not stay if the new load fails. The state is set before
    // reload because load takes the reason from it.
    s.items.reset();
    s.more = false;
    m_state.set(std::move(s));
    reload();
}

}  // namespace zk
