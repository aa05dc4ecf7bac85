/*
 * Loads a store's promotions page by page and turns a promotion into the texts of its card. The
 * first start, a tab change, a closed editor and scrolling all lead to load(), which marks the
 * state as loading, awaits the list call and writes the reply into the one observable state. A
 * ticket from m_gen is taken before the wait and compared after it, so a page or an error that
 * belongs to an outdated load is dropped.
 */
#include "features/shop/promo/shop_mpromo_list_controller.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/promo/shop_promo_failure.h"
#include "services/shop/promo/shop_promo_texts.h"

#include <QPointer>

namespace zk {

ShopMPromoListController::ShopMPromoListController(ShopMPromoListDeps deps, ShopManage store, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)) {}

void ShopMPromoListController::onClose() {
    // Replies still on their way belong to a page that is gone.
    m_gen.invalidate();
    BaseController::onClose();
}

QStringList ShopMPromoListController::tabLabels() {
    return {zk::tr(QStringLiteral("spromo_tab_all")), zk::tr(ShopPromoState::labelKey(1)), zk::tr(ShopPromoState::labelKey(2)),
            zk::tr(ShopPromoState::labelKey(3))};
}

ShopMPromoCard ShopMPromoListController::cardOf(const ShopPromo& p) {
    ShopMPromoCard c;
    c.key = QStringLiteral("shop_promo_item_") + p.promoid;
    c.name = p.name;
    c.kindLabel = zk::tr(ShopPromoKind::labelKey(p.kind));
    c.stateLabel = zk::tr(ShopPromoState::labelKey(p.state));
    // State 2 is drawn as success and state 1 as primary; every other value, an unknown one too,
    // falls back to neutral.
    c.stateTone = p.state == 2 ? QStringLiteral("success") : p.state == 1 ? QStringLiteral("primary") : QStringLiteral("neutral");
    c.rule = shopPromoRuleText(p.kind, p.rule);
    c.period = zk::tr(QStringLiteral("spromo_period_local_v"),
                      {{QStringLiteral("from"), localTimeText(p.startMs)}, {QStringLiteral("to"), localTimeText(p.endMs)}});
    // An issue limit below 1 counts as no limit: 5 issued with issueMax 0 shows only the 5, with
    // issueMax 100 it shows both numbers.
    if (p.kind == 1)
        c.issued = p.issueMax < 1 ? zk::tr(QStringLiteral("spromo_issued_n"), {{QStringLiteral("n"), QString::number(p.issued)}})
                                  : zk::tr(QStringLiteral("spromo_issued_of"), {{QStringLiteral("n"), QString::number(p.issued)},
                                                                                {QStringLiteral("max"), QString::number(p.issueMax)}});
    // A budget without a readable value counts as 0, so it gives no budget line, just like a
    // missing one.
    const bool budget = p.budget && p.budget->value().value_or(BigInt(0)) > 0;
    c.budgetLine = budget && p.used.has_value();
    if (c.budgetLine) {
        c.usedText = shopAmountString(*p.used);
        c.budgetText = shopAmountString(*p.budget);
    }
    return c;
}

void ShopMPromoListController::start() {
    // Only the first call loads; the flag is set in the same step, so a page that calls start()
    // again does not restart the list.
    if (std::exchange(m_started, true)) return;
    launch(load(false));
}

void ShopMPromoListController::setTab(int index) {
    // The index is also the state number sent to the server, 0 standing for all, hence the strict
    // range of 0 to 3.
    if (index < 0 || index > 3 || index == m_state.get().tab) return;
    // This comes before load(), which reads the tab from the state. Clearing the cursor as well
    // keeps one tab's cursor from being sent with another tab's state.
    m_state.update([index](ShopMPromoListState& s) {
        s.tab = index;
        s.rows.clear();
        s.cursor.clear();
    });
    launch(load(false));
}

void ShopMPromoListController::scrolled(int distance) {
    const ShopMPromoListState& s = m_state.get();
    // A distance of 199 loads and 200 does not; a negative one counts as 0. An empty cursor means
    // there is no further page, and the two flags keep the same page from being asked for twice.
    if (std::max(distance, 0) >= kMoreDistance || s.cursor.isEmpty() || s.loading || s.loadingMore) return;
    launch(load(true));
}

QCoro::Task<> ShopMPromoListController::load(bool more) {
    if (!m_deps.list) co_return;
    QPointer guard = this;
    quint64 ticket = 0;
    if (more) {
        // A next page shares the ticket of the first page it continues, while a first page takes a
        // new one and so outdates everything still under way.
        ticket = m_gen.current();
        m_state.update([](ShopMPromoListState& s) { s.loadingMore = true; });
    } else {
        ticket = m_gen.next();
        m_state.update([](ShopMPromoListState& s) {
            s.loading = true;
            s.error.reset();
        });
    }
    const ShopMPromoListState now = m_state.get();
    const QString cursor = more ? now.cursor : QString();
    try {
        ShopPromoPage page = co_await m_deps.list(m_store.merchantid, now.tab, cursor);
        // The guard covers a controller destroyed during the wait, the ticket one that was closed
        // or has begun a newer first page.
        if (!guard || !m_gen.isCurrent(ticket)) co_return;
        m_state.update([&](ShopMPromoListState& s) {
            if (more)
                s.rows.append(page.items);
            else
                s.rows = page.items;
            s.cursor = page.next;
            // Both flags are cleared whichever load this was: a next page overtaken by a first
            // page returns above without clearing its own.
            s.loading = false;
            s.loadingMore = false;
        });
    } catch (const ShopFeatureOffError&) {
        if (!guard) co_return;
        m_state.update([](ShopMPromoListState& s) {
            s.featureOff = true;
            s.loading = false;
            s.loadingMore = false;
        });
    } catch (const std::exception& e) {
        if (!guard || !m_gen.isCurrent(ticket)) co_return;
        QString text;
        // Only a ShopPromoFailure carries a text meant for the user; any other exception, or an
        // empty message, gets the general one.
        if (const auto* f = dynamic_cast<const ShopPromoFailure*>(&e)) text = f->message();
        if (text.isEmpty()) text = zk::tr(QStringLiteral("msg_load_failed"));
        // The cursor is left alone too, so after a failed next page scrolling near the end asks
        // for that same page again.
        m_state.update([&](ShopMPromoListState& s) {
            s.loading = false;
            s.loadingMore = false;
            // A next page that failed keeps the rows and the error as they were.
            if (!more) s.error = text;
        });
    }
}

// The promotion is taken by value because the coroutine outlives the call, and a reference into
// the rows could dangle once they are replaced.
QCoro::Task<> ShopMPromoListController::openTask(std::optional<ShopPromo> promo) {
    if (!m_deps.openEditor || m_state.get().featureOff) co_return;
    QPointer guard = this;
    co_await m_deps.openEditor(m_store, std::move(promo));
    if (!guard) co_return;
    co_await load(false);
}

}  // namespace zk
