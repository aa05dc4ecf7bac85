/*
 * Holds the inputs of a price simulation in one observable state and sends them as a query when a
 * run is asked for. Choosing a product clears what belonged to the former one, then fetches its
 * SKUs; a run needs both a product and a SKU. Each outside call is a function in the dependencies,
 * and a step whose function is empty ends early. State may change while a call is pending, so
 * answers are compared with the current choice before they are stored.
 */
#include "features/shop/price/shop_price_sim_controller.h"

#include "core/translator.h"
#include "repositories/shop/common/shop_price_repository.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/shop/price/shop_price_check.h"
#include "services/shop/product/shop_product_api.h"

#include <QPointer>

namespace zk {

// The lambdas keep the raw pointers, so both clients must be valid and outlive the returned
// functions. Locations come from the product client, SKUs and the simulation from the pricing
// client.
ShopPriceSimDeps shopPriceSimDeps(ShopPriceApi* api, ShopProductApi* products) {
    ShopPriceSimDeps d;
    d.locations = [products](QString m) { return products->locations(std::move(m)); };
    d.productSkus = [api](QString m, QString p) { return api->productSkus(std::move(m), std::move(p)); };
    d.simulate = [api](QString m, ShopSimQuery q) { return api->simulate(std::move(m), std::move(q)); };
    return d;
}

ShopPriceSimController::ShopPriceSimController(ShopPriceSimDeps deps, ShopManage store, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)) {}

// Blank input "  " gives "1", and " 2.5 " gives "2.5". The check and the query both read this
// text, so what was judged is what is sent.
QString ShopPriceSimController::qtyText() const {
    const QString t = m_qty.value().trimmed();
    return t.isEmpty() ? QStringLiteral("1") : t;
}

// Wraps the text as the lower bound of a "qty" condition and asks the condition check for an
// error, so both places share one definition of a valid quantity.
bool ShopPriceSimController::qtyOk() const {
    // "1,5" or "-2" stays in its field with the field's error; it is never sent as another quantity.
    return !shopCondError(ShopPriceCond::fromJson(Json{{"t", "qty"}, {"min", qtyText().toStdString()}}));
}

QString ShopPriceSimController::locationName(const ShopLocation& location) const {
    return location.name.pick(ShopCategoryRepo::shopLangOf(presentLanguageCode()), m_store.lang);
}

// The busy test keeps a second run from starting while one is waiting for its answer.
bool ShopPriceSimController::canRun() const {
    const ShopPriceSimState& s = m_state.get();
    return s.productid && s.skuid && !s.busy;
}

QCoro::Task<> ShopPriceSimController::load() {
    if (!m_deps.locations) co_return;
    QPointer<ShopPriceSimController> alive = this;
    QList<ShopLocation> all;
    try {
        all = co_await m_deps.locations(m_store.merchantid);
    } catch (const std::exception&) {
        co_return;  // no location select: the simulation runs online
    }
    if (!alive) co_return;
    QList<ShopLocation> used;
    // Locations with state 0 cannot be chosen: of three with states 1, 0 and 1, the two others are
    // offered.
    for (const ShopLocation& l : all)
        if (l.state != 0) used.append(l);
    m_state.update([&](ShopPriceSimState& s) { s.locations = std::move(used); });
}

QCoro::Task<> ShopPriceSimController::choose() {
    if (!m_deps.pickProduct) co_return;
    QPointer<ShopPriceSimController> alive = this;
    const std::optional<QPair<QString, QString>> picked = co_await m_deps.pickProduct(m_store.merchantid);
    if (!alive || !picked) co_return;
    m_state.update([&](ShopPriceSimState& s) { s.title = picked->second; });
    co_await pickProduct(picked->first);
}

QCoro::Task<> ShopPriceSimController::pickProduct(QString productid) {
    // Cleared before the wait, so the former product's SKU cannot be run or priced against the new
    // product while its list loads.
    m_state.update([&](ShopPriceSimState& s) {
        s.productid = productid;
        s.skuid.reset();
        s.skus.clear();
        s.result.reset();
    });
    if (!m_deps.productSkus) co_return;
    QPointer<ShopPriceSimController> alive = this;
    QList<QPair<QString, QString>> skus;
    try {
        skus = co_await m_deps.productSkus(m_store.merchantid, productid);
    } catch (const std::exception&) {
        // An error for a product that has since been replaced stays silent; only the current
        // choice reports its failure.
        if (alive && m_state.get().productid == productid && m_deps.toastError)
            m_deps.toastError(zk::tr(QStringLiteral("sys_load_failed")));
        co_return;
    }
    // A list for a product no longer chosen is dropped.
    if (!alive || m_state.get().productid != productid) co_return;
    m_state.update([&](ShopPriceSimState& s) {
        s.skus = skus;
        // A lone SKU leaves nothing to choose, so the product can be run at once; with two or
        // more, skuid stays empty until setSku.
        if (skus.size() == 1) s.skuid = skus.first().first;
    });
}

void ShopPriceSimController::setSku(const QString& skuid) {
    m_state.update([&](ShopPriceSimState& s) {
        s.skuid = skuid;
        s.result.reset();
    });
}

void ShopPriceSimController::setLocation(const QString& locationid) {
    m_state.update([&](ShopPriceSimState& s) { s.locationid = locationid; });
}

void ShopPriceSimController::setGuest(bool on) {
    m_state.update([&](ShopPriceSimState& s) {
        // Only the guest flag is set in the change; the new buyer is then built from the current
        // one. The three setters below work the same way.
        ShopSimAs::Changes c;
        c.guest = on;
        s.as = s.as.copy(c);
    });
}

void ShopPriceSimController::setType(qint64 type) {
    m_state.update([&](ShopPriceSimState& s) {
        ShopSimAs::Changes c;
        c.type = type;
        s.as = s.as.copy(c);
    });
}

void ShopPriceSimController::setRank(qint64 rank) {
    m_state.update([&](ShopPriceSimState& s) {
        ShopSimAs::Changes c;
        c.rank = rank;
        s.as = s.as.copy(c);
    });
}

void ShopPriceSimController::setPro(bool on) {
    m_state.update([&](ShopPriceSimState& s) {
        ShopSimAs::Changes c;
        c.pro = on;
        s.as = s.as.copy(c);
    });
}

void ShopPriceSimController::clearTime() {
    m_state.update([](ShopPriceSimState& s) { s.atMs = 0; });
}

QCoro::Task<> ShopPriceSimController::pickTime() {
    if (!m_deps.pickTime) co_return;
    QPointer<ShopPriceSimController> alive = this;
    const std::optional<qint64> at = co_await m_deps.pickTime();
    // A dismissed wheel keeps the moment chosen earlier; going back to "now" takes clearTime.
    if (!alive || !at) co_return;
    m_state.update([&](ShopPriceSimState& s) { s.atMs = *at; });
}

QCoro::Task<> ShopPriceSimController::run() {
    if (!canRun() || !qtyOk() || !m_deps.simulate) co_return;
    const ShopPriceSimState& s = m_state.get();
    // The query is a snapshot taken before the wait. Later edits do not alter it, and its product
    // and SKU serve to match the answer afterwards.
    ShopSimQuery q;
    q.as = s.as;
    q.atMs = s.atMs;
    q.locationid = s.locationid;
    q.productid = *s.productid;
    q.qty = qtyText();
    q.skuid = *s.skuid;
    m_state.update([](ShopPriceSimState& st) { st.busy = true; });
    QPointer<ShopPriceSimController> alive = this;
    std::optional<ShopPriceBreakdown> answer;
    try {
        answer = co_await m_deps.simulate(m_store.merchantid, q);
    } catch (const std::exception&) {
        answer.reset();  // a failure the call did not turn into none keeps the shown breakdown too
    }
    if (!alive) co_return;
    m_state.update([&](ShopPriceSimState& st) {
        // Released on success and failure alike, even when the answer is dropped; otherwise canRun
        // would stay false.
        st.busy = false;
        // A price of a product or SKU no longer chosen is not shown for the new one.
        if (answer && st.productid == q.productid && st.skuid == q.skuid) st.result = std::move(answer);
    });
}

}  // namespace zk
