/*
 * Runs two forms for a pool, one that changes its quantity and one that binds it to a SKU or an
 * option. Field setters write to the form's state; submit takes a snapshot, checks it, raises busy
 * against a second submit and sends the request through m_deps. Success is reported by
 * finished(true), while a "shop.bad_stock" reply stays in the form as an error text. The bind form
 * also looks up which pools the target already uses and asks before they are replaced.
 */
#include "features/shop/stock/shop_stock_sheets_controller.h"

#include "core/translator.h"
#include "models/shop/common/shop_values.h"

#include <QPointer>
#include <QTextBoundaryFinder>

namespace zk {

namespace shop_stock_sheets_detail {

// Counts characters as a reader sees them, so a letter with a combining accent is one. The finder
// starts at 0 and returns -1 past the end: "ab" stops at 1 and 2, which gives 2.
int graphemes(const QString& text) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (f.toNextBoundary() > 0) ++n;
    return n;
}

// An option without an id, or with id "0", has nothing a binding could point at.
bool usable(const ShopOption2& o) { return !o.optid.isEmpty() && o.optid != QLatin1String("0"); }

QString replyText(const Result& r) {
    return r.message().isEmpty() ? zk::tr(QStringLiteral("shopstk_err_field")) : r.message();
}

}  // namespace shop_stock_sheets_detail

ShopStockAdjustController::ShopStockAdjustController(ShopStockAdjustDeps deps, QString merchantid, ShopStockItem pool,
                                                     QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_merchantid(std::move(merchantid)), m_pool(std::move(pool)) {}

std::optional<QString> ShopStockAdjustController::noteError() const {
    // Trimmed first, so a note of spaces counts as empty. Exactly 64 characters pass, 65 do not.
    const QString note = m_note.value().trimmed();
    if (note.isEmpty()) return QStringLiteral("shopstk_err_note");
    if (shop_stock_sheets_detail::graphemes(note) > 64) return QStringLiteral("shopstk_err_note_long");
    return std::nullopt;
}

QString ShopStockAdjustController::noteErrorText() const {
    const auto e = noteError();
    if (!e) return {};
    return zk::tr(*e == QLatin1String("shopstk_err_note") ? QStringLiteral("shopstk_err_note") : QStringLiteral("shopstk_err_note_long"));
}

void ShopStockAdjustController::setOp(const QString& op) {
    m_state.update([&](ShopStockAdjustState& s) {
        s.op = op;
        // The error may belong to the old operation: a zero amount is refused for adding but
        // allowed for "set".
        s.error.reset();
    });
}

void ShopStockAdjustController::setQty(const QString& qty) {
    m_state.update([&](ShopStockAdjustState& s) { s.qty = qty; });
}

QCoro::Task<> ShopStockAdjustController::submit() {
    namespace d = shop_stock_sheets_detail;
    // Set before any check so that the state records the attempt even when the note stops it.
    m_state.update([](ShopStockAdjustState& s) { s.tried = true; });
    const ShopStockAdjustState now = m_state.get();
    if (now.busy || noteError()) co_return;
    // Text that does not parse counts as 0, which the next check refuses for adding and
    // subtracting.
    const qint64 milli = ShopQty::milli(now.qty.trimmed()).value_or(0);
    if (now.op != QLatin1String("set") && milli <= 0) {
        m_state.update([](ShopStockAdjustState& s) { s.error = zk::tr(QStringLiteral("shopstk_err_adjust_zero")); });
        co_return;
    }
    m_state.update([](ShopStockAdjustState& s) {
        s.busy = true;
        s.error.reset();
    });
    QStringList productids;
    // Several SKUs of one product can be bound to the pool; each product id is sent once, in order
    // of first appearance.
    for (const ShopStockBind& b : m_pool.binds)
        if (!productids.contains(b.productid)) productids << b.productid;
    const QString op = now.op == QLatin1String("set") ? QStringLiteral("set") : QStringLiteral("add");
    // Subtracting travels as "add" with a minus sign: "sub" and "2.5" become "add" and "-2.5". The
    // sign cannot double, since the check above refused amounts that are not positive.
    const QString qty = now.op == QLatin1String("sub") ? QStringLiteral("-") + now.qty.trimmed() : now.qty.trimmed();
    QPointer guard = this;
    // The version says which state of the pool the user saw; a "shop.conflict" reply closes the
    // form with finished(false) instead of offering another try on old data.
    const Result r = co_await m_deps.adjust(m_merchantid, m_pool.stockid, m_pool.version, op, qty,
                                            m_note.value().trimmed(), productids);
    if (!guard) co_return;
    // Cleared before the reply is sorted out, so the form is unlocked whatever the result.
    m_state.update([](ShopStockAdjustState& s) { s.busy = false; });
    if (r.key() == QLatin1String("shop.conflict")) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopstk_adjust_conflict")), MessageType::warn);
        Q_EMIT finished(false);
    } else if (r.key() == QLatin1String("shop.bad_stock")) {
        m_state.update([&](ShopStockAdjustState& s) { s.error = d::replyText(r); });
    } else if (r.isSuccess()) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopstk_adjusted")), MessageType::success);
        Q_EMIT finished(true);
    }
}

ShopStockBindController::ShopStockBindController(ShopStockBindDeps deps, QString merchantid, ShopStockItem pool,
                                                 QString locName, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_merchantid(std::move(merchantid)),
      m_pool(std::move(pool)),
      m_locName(std::move(locName)) {}

bool ShopStockBindController::showSkuField() const {
    const auto& skus = m_state.get().skus;
    // A single SKU with an empty second part offers no choice, so the field stays hidden and
    // loadSkus selects it.
    return skus && (skus->size() > 1 || (skus->size() == 1 && !skus->first().second.isEmpty()));
}

QList<ShopOptGroup> ShopStockBindController::usableGroups() const {
    QList<ShopOptGroup> out;
    const auto& groups = m_state.get().optGroups;
    if (!groups) return out;
    for (ShopOptGroup g : *groups) {
        QList<ShopOption2> keep;
        for (const ShopOption2& o : g.options)
            if (shop_stock_sheets_detail::usable(o)) keep << o;
        // A group left without usable options is dropped whole. Before the groups are loaded the
        // result is an empty list.
        if (keep.isEmpty()) continue;
        g.options = keep;
        out << g;
    }
    return out;
}

void ShopStockBindController::setSrc(qint64 src) {
    // Groups load when source 2 is first chosen. After a failed load optGroups is still empty, so
    // choosing 2 again retries.
    const bool loadNow = src == 2 && !m_state.get().optGroups;
    m_state.update([&](ShopStockBindState& s) {
        s.src = src;
        s.error.reset();
    });
    if (loadNow) launch(loadGroups());
}

void ShopStockBindController::setSku(const QString& skuid) {
    m_state.update([&](ShopStockBindState& s) { s.skuid = skuid; });
}

void ShopStockBindController::setOpt(const QString& optid) {
    m_state.update([&](ShopStockBindState& s) { s.optid = optid; });
}

void ShopStockBindController::setFactor(const QString& factor) {
    m_state.update([&](ShopStockBindState& s) { s.factor = factor; });
}

void ShopStockBindController::fail(const QString& text) {
    m_state.update([&](ShopStockBindState& s) { s.error = text; });
}

QCoro::Task<> ShopStockBindController::loadGroups() {
    QPointer guard = this;
    m_state.update([](ShopStockBindState& s) {
        s.optGroups.reset();
        s.optGroupsFailed = false;
    });
    std::optional<QList<ShopOptGroup>> groups;
    try {
        groups = co_await m_deps.optGroups(m_merchantid);
    } catch (const std::exception&) {
        groups.reset();
    }
    if (!guard) co_return;
    m_state.update([&](ShopStockBindState& s) {
        s.optGroups = groups;
        s.optGroupsFailed = !groups;
    });
}

QCoro::Task<> ShopStockBindController::pickProduct() {
    if (m_state.get().busy || !m_deps.pickProduct) co_return;
    QPointer guard = this;
    const auto picked = co_await m_deps.pickProduct(m_merchantid);
    if (!guard || !picked) co_return;
    m_state.update([&](ShopStockBindState& s) {
        s.product = picked;
        // The SKU belonged to the previous product and must not be submitted with the new one.
        s.skuid.clear();
        s.error.reset();
    });
    co_await loadSkus();
}

QCoro::Task<> ShopStockBindController::loadSkus() {
    // A copy, because the state is updated and the request awaited before the function ends.
    const auto product = m_state.get().product;
    if (!product) co_return;
    QPointer guard = this;
    m_state.update([](ShopStockBindState& s) {
        s.skus.reset();
        s.skusFailed = false;
    });
    std::optional<QList<QPair<QString, QString>>> skus;
    try {
        skus = co_await m_deps.productSkus(m_merchantid, product->first);
    } catch (const std::exception&) {
        skus.reset();
    }
    if (!guard) co_return;
    m_state.update([&](ShopStockBindState& s) {
        s.skus = skus;
        s.skusFailed = !skus;
        // With one SKU there is nothing to choose; submit would otherwise stop at the missing
        // skuid.
        if (skus && skus->size() == 1) s.skuid = skus->first().first;
    });
}

QCoro::Task<> ShopStockBindController::submit() {
    namespace d = shop_stock_sheets_detail;
    // The snapshot is used to the end, so what is sent is what was checked, even if a field
    // changes while a request or question is open.
    const ShopStockBindState now = m_state.get();
    if (now.busy) co_return;
    // Both parts are required: the product is dereferenced further down for its id.
    if (now.src == 1 && (!now.product || now.skuid.isEmpty())) co_return fail(zk::tr(QStringLiteral("shopstk_err_pick_sku")));
    if (now.src == 2 && now.optid.isEmpty()) co_return fail(zk::tr(QStringLiteral("shopstk_err_pick_opt")));
    // A factor that does not parse counts as 0 and is refused like a negative one.
    if (ShopQty::milli(now.factor.trimmed()).value_or(0) <= 0) co_return fail(zk::tr(QStringLiteral("shopstk_err_factor")));
    m_state.update([](ShopStockBindState& s) {
        s.busy = true;
        s.error.reset();
    });
    // Source 1 sends the SKU with its product; an option has no product and sends "0".
    const QString srcid = now.src == 1 ? now.skuid : now.optid;
    const QString productid = now.src == 1 ? now.product->first : QStringLiteral("0");
    QPointer guard = this;
    // The write replaces the target's whole set here: other pools it takes
    // stock from are named and asked about first, never dropped unasked.
    QList<ShopStockBindItem> before;
    bool scanned = true;
    try {
        before = co_await m_deps.bindGroup(m_merchantid, m_pool.locationid, now.src, srcid);
    } catch (const std::exception&) {
        scanned = false;
    }
    if (!guard) co_return;
    // Without the scan the pools about to be replaced are unknown, so nothing is written. Busy is
    // released here, as on the other ways out, or the form would stay locked.
    if (!scanned) {
        m_state.update([](ShopStockBindState& s) { s.busy = false; });
        co_return fail(zk::tr(QStringLiteral("shopstk_unbind_scan_failed")));
    }
    QStringList others;
    for (const ShopStockBindItem& it : before) {
        // This pool is part of the new set anyway, so binding it again, perhaps with another
        // factor, needs no question.
        if (it.stockid == m_pool.stockid) continue;
        QString title;
        try {
            if (m_deps.poolTitle) title = co_await m_deps.poolTitle(m_merchantid, it.stockid);
        } catch (const std::exception&) {
            // A title that cannot be fetched does not stop the binding; the pool is listed by id,
            // such as "#15".
            title.clear();
        }
        if (!guard) co_return;
        others << (title.isEmpty() ? QStringLiteral("#") + it.stockid : title);
    }
    if (!others.isEmpty()) {
        // Without a confirmReplace callback the answer is no, so other pools are not replaced
        // unasked.
        const bool go = m_deps.confirmReplace && co_await m_deps.confirmReplace(others);
        if (!guard) co_return;
        if (!go) {
            m_state.update([](ShopStockBindState& s) { s.busy = false; });
            co_return;
        }
    }
    // The new set holds this pool alone. If the target drew on pools 12 and 15 and this one is 20,
    // just 20 remains after the write.
    QList<ShopStockBindItem> items;
    items.append(ShopStockBindItem{m_pool.stockid, now.factor});
    const Result r = co_await m_deps.bind(m_merchantid, m_pool.locationid, now.src, srcid, items, productid);
    if (!guard) co_return;
    m_state.update([](ShopStockBindState& s) { s.busy = false; });
    if (r.key() == QLatin1String("shop.bad_stock")) co_return fail(d::replyText(r));
    if (r.isSuccess()) Q_EMIT finished(true);
}

}  // namespace zk
