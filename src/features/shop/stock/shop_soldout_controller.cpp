/*
 * Lists products with their sold-out rows for one location and lets each row be switched on or
 * off. load fetches the first page for the current location, keyword and filter, and loadMore
 * appends from the stored cursor. Each load takes a new ticket from m_gen, and a page that returns
 * under an old ticket is dropped. toggle shows the new mark before the request is answered, then
 * puts the old one back on failure or takes over what the reply says.
 */
#include "features/shop/stock/shop_soldout_controller.h"

#include "core/json.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"

#include <QPointer>

namespace zk {

namespace shop_soldout_detail {

// Accepts a number sent as text too: "1700" gives 1700, while "abc", null and other kinds give 0.
qint64 intOf(const Json& v) {
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_number()) return shop_read::integer(v);  // 0 outside 64 bits
    if (v.is_string()) {
        bool ok = false;
        const qint64 n = toQString(v.get<std::string>()).toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

// Brings ids to one form, so 12 and "12" compare equal; other kinds give an empty text.
QString textOf(const Json& v) {
    if (v.is_string()) return toQString(v.get<std::string>());
    if (v.is_number_integer()) return QString::number(v.get<qint64>());
    return QString();
}

}  // namespace shop_soldout_detail

ShopSoldoutController::ShopSoldoutController(ShopSoldoutDeps deps, ShopManage store, QList<ShopLocation> locs,
                                             QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_store(std::move(store)),
      m_locs(std::move(locs)),
      m_scope(ShopStockScope::of(m_store.my, {QStringLiteral("stock")})),
      m_loc(m_scope.first(false)) {}

void ShopSoldoutController::onClose() {
    // Makes the tickets of running requests stale, so their pages are not applied after closing.
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopSoldoutController::setLocations(QList<ShopLocation> locs) {
    m_locs = std::move(locs);
    // The names come from m_locs, which is not part of the state, so a refresh has to be asked
    // for.
    m_state.refresh();
}

void ShopSoldoutController::start() {
    // Later calls do nothing, even when the first load failed.
    if (std::exchange(m_started, true)) return;
    launch(load());
}

QString ShopSoldoutController::locText() const {
    return zk::tr(QStringLiteral("shopstk_so_at"), {{QStringLiteral("loc"), shopLocationName(m_loc, m_locs, m_store.lang)}});
}

QList<QPair<QString, QString>> ShopSoldoutController::locChoices() const {
    QList<QPair<QString, QString>> out;
    if (m_scope.all) out.append({QStringLiteral("0"), zk::tr(QStringLiteral("shopstk_loc_merchant"))});
    for (const ShopLocation& l : m_locs)
        if (m_scope.allows(l.locationid)) out.append({l.locationid, shopLocationName(l.locationid, m_locs, m_store.lang)});
    // Before the locations are known, a limited scope still offers its own ids. They sort as text,
    // so "#10" comes before "#9".
    if (!m_scope.all && m_locs.isEmpty() && m_scope.locations) {
        QStringList ids(m_scope.locations->begin(), m_scope.locations->end());
        ids.sort();
        for (const QString& id : ids) out.append({id, QStringLiteral("#") + id});
    }
    return out;
}

void ShopSoldoutController::search(const QString& text) {
    m_keyword = text.trimmed();
    launch(load());
}

// Taking a ticket here also discards a loadMore still under way. The page stays empty on any
// caught error, so a feature that is off sets both off and failed.
QCoro::Task<> ShopSoldoutController::load() {
    QPointer guard = this;
    const quint64 ticket = m_gen.next();
    m_state.update([](ShopSoldoutState& s) {
        s.loading = true;
        s.failed = false;
    });
    std::optional<ShopSoldoutPage> page;
    bool off = false;
    try {
        page = co_await m_deps.soldouts(m_store.merchantid, m_loc, m_keyword, m_only, QString());
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const std::exception&) {
        page.reset();
    }
    if (!guard || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&](ShopSoldoutState& s) {
        s.loading = false;
        s.off = off;
        s.failed = !page;
        // Products and cursor are replaced together, since a cursor belongs to the list it came
        // with.
        if (page) {
            s.products = page->items;
            s.next = page->next;
        }
    });
}

QCoro::Task<> ShopSoldoutController::loadMore() {
    const ShopSoldoutState& now = m_state.get();
    if (!now.products || now.next.isEmpty() || now.loadingMore) co_return;
    QPointer guard = this;
    // Uses the current ticket rather than a new one: more rows must not cancel a load, but a load
    // started meanwhile must discard them.
    const quint64 ticket = m_gen.current();
    // Copied because now refers to the live state, which can change during the wait.
    const QString after = now.next;
    m_state.update([](ShopSoldoutState& s) { s.loadingMore = true; });
    try {
        ShopSoldoutPage page = co_await m_deps.soldouts(m_store.merchantid, m_loc, m_keyword, m_only, after);
        if (guard && m_gen.isCurrent(ticket) && m_state.get().products) {
            m_state.update([&](ShopSoldoutState& s) {
                // A product can turn up again when the list shifts between pages; the one already
                // shown is kept.
                QSet<QString> have;
                for (const ShopSoldoutProduct& p : *s.products) have.insert(p.productid);
                for (const ShopSoldoutProduct& p : page.items)
                    if (!have.contains(p.productid)) s.products->append(p);
                s.next = page.next;
            });
        }
    } catch (const std::exception&) {
        // the "more" row stays for another try
    }
    if (!guard) co_return;
    // Cleared even under an old ticket, because load does not reset this flag and further paging
    // would stay blocked.
    m_state.update([](ShopSoldoutState& s) { s.loadingMore = false; });
}

QCoro::Task<> ShopSoldoutController::openFilter() {
    if (!m_deps.pickFilter) co_return;
    QPointer guard = this;
    const ShopSoldoutFilter reset{defaultLoc(), false};
    const auto picked = co_await m_deps.pickFilter(filter(), reset, locChoices());
    if (!guard || !picked || *picked == filter()) co_return;
    m_loc = picked->loc;
    m_only = picked->only;
    // The rows belong to the old filter, so they go before the new load; without products loadMore
    // returns at once as well.
    m_state.update([](ShopSoldoutState& s) {
        s.products.reset();
        s.next.clear();
    });
    co_await load();
}

void ShopSoldoutController::showRow(const QString& productid, qint64 kind, const QString& id, bool soldout,
                                    qint64 untilMs) {
    m_state.update([&](ShopSoldoutState& s) {
        if (!s.products) return;
        for (ShopSoldoutProduct& p : *s.products) {
            // An option is the same option under every product; a SKU only under its own.
            if (kind == 1 && p.productid != productid) continue;
            for (ShopSoldoutRow& r : p.rows)
                if (r.kind == kind && r.id == id) r = r.copyWith(soldout, untilMs);
        }
    });
}

// row is a copy taken before the change, which is what allows the old mark and time to be restored
// on failure. The busy key turns away a second tap on the same row until the answer is in.
QCoro::Task<> ShopSoldoutController::toggle(QString productid, ShopSoldoutRow row, bool on) {
    namespace d = shop_soldout_detail;
    const QString key = rowKey(row);
    if (m_state.get().busy.contains(key) || !m_deps.setSoldout) co_return;
    QPointer guard = this;
    m_state.update([&](ShopSoldoutState& s) { s.busy.insert(key); });
    // Switching on keeps the row's known end time until the reply brings one; switching off clears
    // it to 0.
    showRow(productid, row.kind, row.id, on, on ? row.untilMs : 0);
    const QString loc = m_loc;
    QList<ShopSoldoutMark> marks;
    marks.append(ShopSoldoutMark{on, row.kind, row.id});
    QStringList products;
    // A SKU is sent with its product id, any other kind with "0", matching how showRow spreads the
    // mark.
    products.append(row.kind == 1 ? productid : QStringLiteral("0"));
    const Result r = co_await m_deps.setSoldout(m_store.merchantid, loc, marks, products);
    if (!guard) co_return;
    m_state.update([&](ShopSoldoutState& s) { s.busy.remove(key); });
    if (!r.isSuccess()) {
        showRow(productid, row.kind, row.id, row.soldout, row.untilMs);
        co_return;
    }
    const Json value = r.value().value_or(Json());
    // The contains test is needed: on a const Json, operator[] with an absent key is undefined
    // behaviour.
    const Json items = value.is_object() && value.contains("items") ? value["items"] : Json();
    // A success without an items array leaves the mark as already shown.
    if (!items.is_array()) co_return;
    for (const Json& it : items) {
        if (!it.is_object()) continue;
        // Both kind and id must match, as ids of different kinds may be equal.
        if (d::textOf(it.value("src", Json())) != QString::number(row.kind) || d::textOf(it.value("srcid", Json())) != row.id)
            continue;
        const Json flag = it.value("soldout", Json());
        // A flag that is absent or not a boolean counts as not sold out.
        showRow(productid, row.kind, row.id, flag.is_boolean() && flag.get<bool>(), d::intOf(it.value("until_ms", Json())));
    }
}

}  // namespace zk
