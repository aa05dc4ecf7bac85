/*
 * Holds the basket, destination and answer of the shipping simulation. Edits go through changed(),
 * which applies them and, in the same update, raises the generation and drops the running mark,
 * result and error. runTask() remembers the generation it started with and publishes a reply only
 * while that is still current. The line tasks are chains of awaited pages and sheets; after each
 * await they check that the controller still exists and is open, and the basket is touched only at
 * the end. The remaining getters format the state for the page.
 */
#include "features/shop/ship/shop_ship_sim_controller.h"

#include "core/caught.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/ship/shop_ship_regions.h"
#include "services/shop/ship/shop_ship_texts.h"

#include <QPointer>

namespace zk {

namespace shop_ship_sim_controller_detail {

// The store's country when the region tree knows it, else the first of the six.
QString firstCountry(const QString& country) {
    // The code is upper-cased before the lookup, so one stored in lower case can match too. An
    // empty or unknown code falls back to the first entry, which needs the country list to be
    // non-empty.
    const QString code = country.toUpper();
    return shopRegionCountries().contains(code) ? code : shopRegionCountries().first();
}

// Rethrowing is the way to sort a stored exception by its type. A ShopManageError with a message
// shows that message; one without, or another exception, ends at the general load text.
QString failureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ShopManageError& e) {
        if (!e.result().message().isEmpty()) return e.result().message();
    } catch (...) {
    }
    return zk::tr(QStringLiteral("sys_load_failed"));
}

}  // namespace shop_ship_sim_controller_detail

ShopShipSimController::ShopShipSimController(ShopShipSimDeps deps, ShopManage store, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)) {
    m_state.update(
        [this](ShopShipSimState& s) { s.country = shop_ship_sim_controller_detail::firstCountry(m_store.country); });
    // A typed postcode or distance is an edit like any other.
    m_postcode.text().changes(this, [this](const QString&) { changed({}); });
    m_distance.text().changes(this, [this](const QString&) { changed({}); });
}

void ShopShipSimController::onClose() {
    // A reply on its way finds the page gone.
    m_state.update([](ShopShipSimState& s) { ++s.gen; });
    BaseController::onClose();
}

void ShopShipSimController::start() {
    launch(fetchRegions());
}

QCoro::Task<> ShopShipSimController::fetchRegions() {
    if (!m_deps.fetchRegions) co_return;
    QPointer<ShopShipSimController> guard = this;
    // The outcome is not looked at: after a failure the counter below goes up as well, and the
    // page asks regionRoot() again and shows what it answers then.
    auto fetch = caught([f = m_deps.fetchRegions] { return f(); });
    co_await fetch;
    if (!guard || isClosed()) co_return;
    m_state.update([](ShopShipSimState& s) { ++s.regions; });
}

void ShopShipSimController::changed(const std::function<void(ShopShipSimState&)>& change) {
    m_state.update([&change](ShopShipSimState& s) {
        // The postcode and distance fields pass an empty function, because their text lives in
        // their own controllers and not in the state. They still need the reset below: a run
        // started at generation 4 finds 5 after the edit and discards its reply.
        if (change) change(s);
        ++s.gen;
        s.running = false;
        s.result.reset();
        s.error.reset();
    });
}

void ShopShipSimController::setDelivery(int delivery) {
    // A value other than 2 counts as express, so the state holds only 1 or 2.
    changed([delivery](ShopShipSimState& s) { s.delivery = delivery == 2 ? 2 : 1; });
}

void ShopShipSimController::setCountry(const QString& code) {
    // A region id belongs to one country's tree, so keeping it would pair the new country with a
    // region of the old one.
    changed([code](ShopShipSimState& s) {
        s.country = code;
        s.region1.clear();
    });
}

void ShopShipSimController::setRegion(const QString& id) {
    changed([id](ShopShipSimState& s) { s.region1 = id; });
}

QCoro::Task<> ShopShipSimController::addLineTask() {
    // Checked before the first page opens, so that nobody picks a product for a full basket. The
    // limit is tested again when the line is appended, as the basket may have changed while the
    // sheets were open.
    if (!canAddLine() || !m_deps.pickProduct) co_return;
    QPointer<ShopShipSimController> guard = this;
    const QString merchantid = m_store.merchantid;
    auto picking = m_deps.pickProduct(merchantid);
    const std::optional<QPair<QString, QString>> product = co_await picking;
    if (!guard || isClosed() || !product) co_return;
    const QString productid = product->first;
    const QString title = product->second;
    // The callback and its arguments are copied into the lambda, so the read does not reach back
    // into a controller that may be gone by then.
    auto reading = caught([f = m_deps.productSkus, merchantid, productid] { return f(merchantid, productid); });
    Caught<QList<QPair<QString, QString>>> skus = co_await reading;
    if (!guard || isClosed()) co_return;
    if (skus.error || !skus.value) {
        // Written without changed(), since the input is still the same: an answer already shown
        // stays, and a run on its way keeps its generation.
        m_state.update([](ShopShipSimState& s) { s.error = zk::tr(QStringLiteral("shopship_sim_skus_failed")); });
        co_return;
    }
    if (skus.value->isEmpty()) co_return;
    // A single SKU is taken without asking. With several, the first is only a starting value until
    // the choice is made.
    QPair<QString, QString> sku = skus.value->first();
    if (skus.value->size() > 1) {
        if (!m_deps.pickOne) co_return;
        AppSelectOptions<QString> options;
        for (const auto& s : *skus.value)
            options.push_back({s.first, s.second.isEmpty() ? title : s.second, {}, {}, {}});
        auto choosing = m_deps.pickOne(title, QStringLiteral("shopship_sim_sku_"), std::move(options));
        const std::optional<QString> chosen = co_await choosing;
        if (!guard || isClosed() || !chosen) co_return;
        // The pick list answers only the id, so the pair is looked up again to get the option text
        // for the line.
        for (const auto& s : *skus.value)
            if (s.first == *chosen) sku = s;
    }
    // This is a draft with a quantity of 1; it enters the basket only when the line sheet hands a
    // line back.
    ShopShipSimLine line;
    line.productid = productid;
    line.skuid = sku.first;
    line.productTitle = title;
    line.specText = sku.second;
    line.qty = QStringLiteral("1");
    if (!m_deps.lineSheet) co_return;
    auto editing = m_deps.lineSheet(line, m_store.currency);
    const std::optional<ShopShipSimLine> made = co_await editing;
    if (!guard || isClosed() || !made) co_return;
    const ShopShipSimLine added = *made;
    changed([added](ShopShipSimState& s) {
        if (s.lines.size() < ShopShipSimLimits::kLinesMax) s.lines.append(added);
    });
}

QCoro::Task<> ShopShipSimController::editLineTask(int index) {
    const QList<ShopShipSimLine>& lines = m_state.get().lines;
    if (index < 0 || index >= lines.size() || !m_deps.lineSheet) co_return;
    QPointer<ShopShipSimController> guard = this;
    const ShopShipSimLine before = lines.at(index);
    auto editing = m_deps.lineSheet(before, m_store.currency);
    const std::optional<ShopShipSimLine> after = co_await editing;
    if (!guard || isClosed() || !after) co_return;
    const ShopShipSimLine edited = *after;
    changed([index, before, edited](ShopShipSimState& s) {
        // In its place, unless the list moved meanwhile.
        if (index < s.lines.size() && s.lines.at(index) == before) s.lines[index] = edited;
    });
}

QCoro::Task<> ShopShipSimController::removeLineTask(int index) {
    const QList<ShopShipSimLine>& lines = m_state.get().lines;
    if (index < 0 || index >= lines.size()) co_return;
    QPointer<ShopShipSimController> guard = this;
    const ShopShipSimLine line = lines.at(index);
    // Without a confirm callback the line is removed at once. The copy taken above serves the same
    // purpose as in editLineTask(): only a line equal to the one asked about is removed.
    if (m_deps.confirmRemove) {
        auto asking = m_deps.confirmRemove(lineTitle(index));
        const bool yes = co_await asking;
        if (!guard || isClosed() || !yes) co_return;
    }
    changed([index, line](ShopShipSimState& s) {
        if (index < s.lines.size() && s.lines.at(index) == line) s.lines.removeAt(index);
    });
}

QCoro::Task<> ShopShipSimController::runTask() {
    if (m_state.get().running) co_return;
    // Set before the input is checked, so that a run refused for an empty basket or a bad distance
    // makes needLineShown() and distanceError() speak up.
    m_state.update([](ShopShipSimState& s) { s.tried = true; });
    // A copy, so that the request is built from one consistent set of values whatever is edited
    // while it runs.
    const ShopShipSimState now = m_state.get();
    const std::optional<Json> dest =
        shopShipSimDest(now.delivery, now.country, now.region1, m_postcode.value(), m_distance.value());
    // Refused input leaves before the generation is raised.
    if (now.lines.isEmpty() || !dest || !m_deps.simulate) co_return;
    quint64 gen = 0;
    m_state.update([&gen](ShopShipSimState& s) {
        // Raised and remembered in one step. A reply that no longer matches returns without
        // clearing the running mark: changed() has cleared it already, and by then it may belong
        // to a newer run. The earlier result is left in place while the same input runs again.
        gen = ++s.gen;
        s.running = true;
        s.error.reset();
    });
    QPointer<ShopShipSimController> guard = this;
    auto asking = caught([f = m_deps.simulate, m = m_store.merchantid, d = now.delivery, lines = now.lines, j = *dest] {
        return f(m, d, lines, j);
    });
    Caught<ShopShipSimResult> got = co_await asking;
    // A reply for a page gone, or for input changed since, counts for nothing.
    if (!guard || isClosed() || m_state.get().gen != gen) co_return;
    if (got.error || !got.value) {
        const QString text = shop_ship_sim_controller_detail::failureText(got.error);
        m_state.update([&text](ShopShipSimState& s) {
            s.running = false;
            s.error = text;
        });
        co_return;
    }
    ShopShipSimResult result = std::move(*got.value);
    m_state.update([&result](ShopShipSimState& s) {
        s.running = false;
        s.result = std::move(result);
    });
}

QString ShopShipSimController::linesTitle() const {
    return zk::tr(QStringLiteral("shopship_sim_lines_n"),
                  {{QStringLiteral("n"), QString::number(m_state.get().lines.size())},
                   {QStringLiteral("max"), QString::number(ShopShipSimLimits::kLinesMax)}});
}

// An index outside the basket gives an empty text instead of reading past the list; lineText()
// does the same.
QString ShopShipSimController::lineTitle(int index) const {
    const QList<ShopShipSimLine>& lines = m_state.get().lines;
    return index >= 0 && index < lines.size() ? shopShipSimLineTitle(lines.at(index)) : QString();
}

QString ShopShipSimController::lineText(int index) const {
    const QList<ShopShipSimLine>& lines = m_state.get().lines;
    return index >= 0 && index < lines.size() ? shopShipSimLineText(lines.at(index), m_store.currency) : QString();
}

bool ShopShipSimController::needLineShown() const {
    const ShopShipSimState& s = m_state.get();
    return s.tried && s.lines.isEmpty();
}

// The delivery kind is not looked at: after a run the error is there for express too when the
// distance does not read, so the caller has to ask only where the distance field applies.
std::optional<QString> ShopShipSimController::distanceError() const {
    if (!m_state.get().tried || shopShipSimDistance(m_distance.value())) return std::nullopt;
    return zk::tr(QStringLiteral("shopship_err_distance"));
}

QList<QPair<QString, QString>> ShopShipSimController::countries() const {
    QList<QPair<QString, QString>> out;
    // Without a label callback the bare code serves as the label.
    for (const QString& code : shopRegionCountries())
        out.append({code, m_deps.countryLabel ? m_deps.countryLabel(code) : code});
    return out;
}

// No value has three causes: the dictionary service is not registered, there is no callback, or
// the chosen country has no tree with children.
std::optional<QString> ShopShipSimController::regionRoot() const {
    if (!regionsReady() || !m_deps.regionRoot) return std::nullopt;
    return m_deps.regionRoot(m_state.get().country);
}

// Empty while there is no result, which is also the case right after an edit, so an old total does
// not stand beside new input.
QString ShopShipSimController::totalText() const {
    const auto& r = m_state.get().result;
    return r ? ShopMoney::text(r->fee, m_store.currency) : QString();
}

QString ShopShipSimController::groupTitle(const ShopShipGroup& group) const {
    return group.name.isEmpty() ? zk::tr(QStringLiteral("shopship_sim_no_tpl")) : group.name;
}

QString ShopShipSimController::groupText(const ShopShipGroup& group) const {
    return shopShipGroupText(group, m_store.currency);
}

QString ShopShipSimController::groupFee(const ShopShipGroup& group) const {
    return ShopMoney::text(group.fee, m_store.currency);
}

QString ShopShipSimController::failText() const {
    const auto& r = m_state.get().result;
    return r ? shopShipFailText(*r) : QString();
}

}  // namespace zk
