/*
 * Turns the stock choice for one SKU into a pending edit on the product, and feeds a searchable,
 * paged list of pools to choose from. In the form, initialWay fills the fields, change checks them
 * and builds the edit, and confirm stores it. The sheet controller wraps the form, asks for
 * redraws through a counter and fetches the store's date for slot stock. A picked pool comes back
 * into the form through takePool. The coroutines hold a QPointer to their controller and test it
 * after a wait, before they touch members again.
 */
#include "features/shop/stock/shop_sku_stock_form.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/stock/shop_stock_edit_slots.h"
#include "features/shop/stock/shop_stock_typed.h"
#include "models/shop/common/shop_hours.h"
#include "models/shop/common/shop_values.h"
#include "services/shop/stock/shop_stock_texts.h"

#include <QPointer>
#include <QSet>

namespace zk {

ShopSkuStockForm::ShopSkuStockForm(ShopProductEdit& product, int sku)
    : m_product(product), m_sku(sku), m_cur(product.skus.at(sku).stock.value_or(ShopSkuStock{})) {
    // m_cur stands for the saved stock alone. With the pending edit dropped from this copy, ways
    // and currentLines describe what is saved, while initialWay reads the edit from the product.
    m_cur.pending.reset();
    // Called in the body, once the field defaults are in place; from the initializer list, the
    // defaults of the later members would overwrite what it fills in.
    way = initialWay();
}

// Fills the fields as a side effect, but only returns the way; the caller assigns it.
QString ShopSkuStockForm::initialWay() {
    const std::optional<ShopSkuStock>& stock = sku().stock;
    const std::optional<ShopSkuStockEdit> e = stock ? stock->pending : std::nullopt;
    if (!e) return has() ? QStringLiteral("keep") : QStringLiteral("none");
    if (e->op == QLatin1String("new")) {
        const ShopStockNew& n = e->fresh;
        qty = n.qty;
        showLeft = n.showLeft.isEmpty() ? QStringLiteral("0") : n.showLeft;
        lowAt = n.lowAt.isEmpty() ? QStringLiteral("0") : n.lowAt;
        // An edit without a reset or slot rule leaves the form's default one in place.
        if (n.reset) reset = *n.reset;
        if (n.slot) slot = *n.slot;
        oversell = n.oversell;
        shipDays = n.shipDays;
        // Must agree with mode(), which maps the same ways back to 2 and 3. Any other number opens
        // as "fixed".
        if (n.mode == 2) return QStringLiteral("periodic");
        if (n.mode == 3) return QStringLiteral("slot");
        return QStringLiteral("fixed");
    }
    if (e->op == QLatin1String("pool")) {
        poolId = e->stockid;
        poolName = e->name;
        factor = e->factor;
        return QStringLiteral("pool");
    }
    return QStringLiteral("none");
}

QString ShopSkuStockForm::unit() const { return ShopQtyUnit::of(scale()); }

QStringList ShopSkuStockForm::currentLines() const {
    QStringList out;
    for (const ShopSkuStockItem& item : m_cur.items) {
        QStringList parts;
        parts << (item.name.isEmpty() ? zk::tr(QStringLiteral("shopstk_dedicated")) : item.name);
        parts << shopStockModeText(item.mode);
        parts << zk::tr(QStringLiteral("shopstk_sku_avail"), {{QStringLiteral("n"), item.qty}});
        if (item.factor != QLatin1String("1")) parts << QStringLiteral("×") + item.factor;
        out << parts.join(QStringLiteral(" · "));
    }
    return out;
}

QString ShopSkuStockForm::errorText() const { return error ? shopStockCheckText(*error) : QString(); }

// "keep", "none" and "pool" also give 1, so the number describes new stock only while creating()
// is true.
int ShopSkuStockForm::mode() const {
    if (way == QLatin1String("periodic")) return 2;
    if (way == QLatin1String("slot")) return 3;
    return 1;
}

bool ShopSkuStockForm::creating() const {
    return way == QLatin1String("fixed") || way == QLatin1String("periodic") || way == QLatin1String("slot");
}

QList<ShopSkuStockWay> ShopSkuStockForm::ways() const {
    QList<ShopSkuStockWay> out;
    if (has()) {
        // The note is built from a copy of the SKU carrying m_cur, so it tells the saved stock
        // even when the product holds a pending edit.
        ShopSku saved = sku();
        saved.stock = m_cur;
        out.append({QStringLiteral("keep"), QStringLiteral("shopstk_way_keep"), shopSkuStockText(saved)});
    }
    out.append({QStringLiteral("none"), QStringLiteral("shopstk_way_none"),
                has() ? zk::tr(QStringLiteral("shopstk_way_none_sub")) : QString()});
    // New stock is offered only where none is saved: a SKU with stock gets keep, none and pool;
    // one without gets none, fixed, periodic, slot if the capability is on, and pool.
    if (!has()) {
        out.append({QStringLiteral("fixed"), QStringLiteral("shopstk_way_fixed"), QString()});
        out.append({QStringLiteral("periodic"), QStringLiteral("shopstk_way_periodic"), QString()});
        if (m_product.capOn(QStringLiteral("stock_slot")))
            out.append({QStringLiteral("slot"), QStringLiteral("shopstk_way_slot"), QString()});
    }
    out.append({QStringLiteral("pool"), QStringLiteral("shopstk_way_pool"), QString()});
    return out;
}

bool ShopSkuStockForm::choose(const QString& next) {
    way = next;
    error.reset();
    // Stays true for "slot" until a date has arrived, so choosing it again after a failed load
    // asks once more.
    return way == QLatin1String("slot") && !storeToday;
}

// The name is kept beside the id because the edit carries both, and initialWay restores both when
// the sheet is reopened.
void ShopSkuStockForm::takePool(const ShopStockItem& pool) {
    poolId = pool.stockid;
    poolName = pool.title();
    error.reset();
}

// 400 is stored as 365. After -1 the earlier days stay and the refusal flag is set, until a later
// valid number clears it.
void ShopSkuStockForm::setShipDays(qint64 days) {
    m_shipDaysRefused = days < 0;
    if (!m_shipDaysRefused) shipDays = std::clamp<qint64>(days, 0, 365);
}

// Without the capability a pool serves one SKU: an unbound pool is free to take, one with two
// bindings is refused, and one with a single binding passes only if that binding is found in binds
// and is this SKU's own.
bool ShopSkuStockForm::canShare(const ShopStockItem& pool) const {
    if (m_product.capOn(QStringLiteral("stock_pool"))) return true;
    if (pool.bindsTotal == 0) return true;
    if (pool.bindsTotal != 1) return false;
    // The pool's one binding must be this SKU at the store itself.
    for (const ShopStockBind& b : pool.binds)
        if (b.src == 1 && b.srcid == sku().skuid && b.locationid == QLatin1String("0")) return true;
    return false;
}

// An empty return has two meanings, told apart by err: with err empty there is nothing to change,
// with err set the choice is refused. Callers must look at err first.
std::optional<ShopSkuStockEdit> ShopSkuStockForm::change(std::optional<QString>* err) const {
    *err = std::nullopt;
    if (way == QLatin1String("keep")) return std::nullopt;
    if (way == QLatin1String("none")) {
        // With no saved stock there is nothing to remove, so "none" yields no edit at all.
        if (!has()) return std::nullopt;
        ShopSkuStockEdit e;
        e.op = QStringLiteral("none");
        return e;
    }
    if (way == QLatin1String("pool")) {
        if (poolId.isEmpty()) {
            *err = QStringLiteral("shopstk_err_pick_pool");
            return std::nullopt;
        }
        // The factor is compared as a parsed number, so "0" and negative values are refused along
        // with text that does not parse; the edit then carries the trimmed text, not the parsed
        // value.
        const std::optional<qint64> f = ShopQty::milli(factor.trimmed());
        if (!f || *f <= 0) {
            *err = QStringLiteral("shopstk_err_factor");
            return std::nullopt;
        }
        ShopSkuStockEdit e;
        e.op = QStringLiteral("pool");
        e.stockid = poolId;
        e.factor = factor.trimmed();
        e.name = poolName;
        return e;
    }
    const int m = mode();
    if (m == 2) *err = reset.error();
    if (m == 3) *err = slot.error(QStringLiteral("0"), false);
    // Ship days the field refused are never sent as some other number.
    if (!*err && m != 3 && oversell && m_shipDaysRefused) *err = QStringLiteral("shopstk_err_field");
    if (*err) return std::nullopt;
    ShopSkuStockEdit e;
    e.op = QStringLiteral("new");
    ShopStockNew& n = e.fresh;
    n.mode = m;
    // Slot stock sends "0" here, whatever was typed for another way before.
    n.qty = m == 3 ? QStringLiteral("0") : qty;
    if (m == 2) n.reset = reset;
    // The rule is filtered in a copy, so the form keeps the exceptions as entered and can be
    // confirmed again once the date is known.
    if (m == 3) {
        // Only against the store's own date: a device a day ahead must not drop a live exception.
        ShopSlotRule live = slot;
        live.exc = slot.excLive(storeToday ? storeToday->toString(Qt::ISODate) : QString());
        n.slot = live;
    }
    n.oversell = m != 3 && oversell;
    n.shipDays = oversell ? shipDays : 0;
    n.showLeft = showLeft;
    n.lowAt = lowAt;
    return e;
}

// A refused choice leaves the product untouched and keeps its message in error for errorText.
std::optional<QString> ShopSkuStockForm::confirm() {
    std::optional<QString> err;
    const std::optional<ShopSkuStockEdit> e = change(&err);
    if (err) {
        error = err;
        return err;
    }
    if (m_sku >= m_product.skus.size()) return std::nullopt;
    // Saved parts are copied from m_cur and only pending is new. An empty e therefore clears an
    // earlier pending edit, which is how "keep" undoes one.
    ShopSkuStock next;
    next.op = m_cur.op;
    next.items = m_cur.items;
    next.overrides = m_cur.overrides;
    next.pending = e;
    m_product.skus[m_sku].stock = next;
    return std::nullopt;
}

ShopStockPickController::ShopStockPickController(Fetch fetch, std::function<bool(const ShopStockItem&)> canPick,
                                                 bool slotsOnArg, QObject* parent)
    : QObject(parent), m_fetch(std::move(fetch)), m_canPick(std::move(canPick)), slotsOn(slotsOnArg) {}

QString ShopStockPickController::subtitleOf(const ShopStockItem& pool) const {
    QStringList sub;
    sub << shopStockModeText(pool.mode) << shopStockQtyText(pool);
    if (pool.bindsTotal > 0)
        sub << zk::tr(QStringLiteral("shopstk_pick_used"), {{QStringLiteral("n"), QString::number(pool.bindsTotal)}});
    if (pool.state != 1) sub << zk::tr(QStringLiteral("shopstk_disabled"));
    if (!canPick(pool)) sub << zk::tr(QStringLiteral("shopstk_pick_need_pool"));
    return sub.join(QStringLiteral(" · "));
}

void ShopStockPickController::start() { runDetached(load(true), QStringLiteral("stock pick")); }

void ShopStockPickController::search(const QString& text) {
    m_query = text.trimmed();
    runDetached(load(true), QStringLiteral("stock pick"));
}

void ShopStockPickController::more() { runDetached(load(false), QStringLiteral("stock pick")); }

// A failure after some rows were listed continues from the stored cursor and keeps those rows.
void ShopStockPickController::retry() {
    runDetached(load(m_state.get().items.isEmpty()), QStringLiteral("stock pick"));
}

// A reset starts a new generation and overrides a running load; a request for more is turned away
// while one runs. A result whose generation has passed is dropped without touching the state, as
// the newer load owns the loading flag.
QCoro::Task<> ShopStockPickController::load(bool reset) {
    QPointer<ShopStockPickController> self = this;
    if (m_state.get().loading && !reset) co_return;
    if (reset) ++m_gen;
    const quint64 g = m_gen;
    m_state.update([](ShopStockPickState& s) {
        s.loading = true;
        s.failed = false;
    });
    // Copied before the wait, so the skipped pages are fetched for the same text as the first.
    const QString query = m_query;
    QString after = reset ? QString() : m_state.get().next;
    QList<ShopStockItem> kept;
    QString next;
    try {
        ShopStockPage page = co_await m_fetch(query, after);
        if (!self || m_gen != g) co_return;
        // Fetches on while no row may be listed and a cursor remains. With kSkipPages at 5 that is
        // at most six fetches in one load; the cursor is then stored, so more() can go on from
        // there.
        for (int skipped = 0;; ++skipped) {
            for (const ShopStockItem& p : std::as_const(page.items))
                if (listable(p)) kept.append(p);
            next = page.next;
            if (!kept.isEmpty() || page.next.isEmpty() || skipped >= kSkipPages) break;
            page = co_await m_fetch(query, page.next);
            if (!self || m_gen != g) co_return;
        }
    } catch (...) {
        if (!self || m_gen != g) co_return;
        m_state.update([](ShopStockPickState& s) {
            s.loading = false;
            s.failed = true;
        });
        co_return;
    }
    m_state.update([&](ShopStockPickState& s) {
        // Old rows are cleared only once the new ones have arrived, so they stay listed during a
        // reset.
        if (reset) s.items.clear();
        // Pools can shift between pages while the list is read, so an id already listed is
        // skipped.
        QSet<QString> listed;
        for (const ShopStockItem& p : std::as_const(s.items)) listed.insert(p.stockid);
        for (const ShopStockItem& p : std::as_const(kept)) {
            if (listed.contains(p.stockid)) continue;
            listed.insert(p.stockid);
            s.items.append(p);
        }
        s.next = next;
        s.loading = false;
        s.loaded = true;
    });
}

ShopSkuStockSheetController::ShopSkuStockSheetController(ShopSkuStockSheetDeps deps, QString merchantid,
                                                         ShopProductEdit& product, int sku, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_merchantid(std::move(merchantid)), m_form(product, sku) {}

void ShopSkuStockSheetController::start() {
    if (m_form.way == QLatin1String("slot")) runDetached(loadToday(), QStringLiteral("stock sheet today"));
}

void ShopSkuStockSheetController::choose(const QString& way) {
    if (m_form.choose(way)) runDetached(loadToday(), QStringLiteral("stock sheet today"));
    changed();
}

void ShopSkuStockSheetController::setOversell(bool on) {
    m_form.oversell = on;
    changed();
}

// A returned message means refusal: the sheet is redrawn with it and stays open.
void ShopSkuStockSheetController::confirm() {
    if (m_form.confirm()) {
        changed();
        return;
    }
    if (m_deps.close) m_deps.close(true);
}

void ShopSkuStockSheetController::pickPool() { runDetached(pickPoolTask(), QStringLiteral("stock pool pick")); }

QCoro::Task<> ShopSkuStockSheetController::pickPoolTask() {
    QPointer<ShopSkuStockSheetController> self = this;
    if (!m_deps.pick || !m_deps.pools) co_return;
    auto pools = m_deps.pools;
    const QString m = m_merchantid;
    // Captures the function and merchant id by value, so paging does not depend on this
    // controller.
    ShopStockPickController::Fetch fetch = [pools, m](QString query, QString after) {
        return pools(m, std::move(query), std::move(after));
    };
    // The picker may outlive the sheet; its test answers no once the sheet is gone.
    auto canPick = [self](const ShopStockItem& pool) { return self && self->m_form.canShare(pool); };
    const bool slotsOn = m_form.product().capOn(QStringLiteral("stock_slot"));
    std::optional<ShopStockItem> picked;
    try {
        picked = co_await m_deps.pick(std::move(fetch), std::move(canPick), slotsOn);
    } catch (const std::exception&) {
        co_return;  // no window to show the picker in
    }
    // Backing out of the picker leaves the earlier pool and message as they were.
    if (!self || !picked) co_return;
    m_form.takePool(*picked);
    changed();
}

// Any failure is swallowed and storeToday stays unset; change then hands excLive an empty date.
QCoro::Task<> ShopSkuStockSheetController::loadToday() {
    QPointer<ShopSkuStockSheetController> self = this;
    if (!m_deps.today) co_return;
    QString text;
    try {
        text = co_await m_deps.today(m_merchantid);
    } catch (...) {
        co_return;
    }
    if (!self) co_return;
    if (const std::optional<QDate> date = shopDateOf(text)) m_form.storeToday = date;
}

}  // namespace zk
