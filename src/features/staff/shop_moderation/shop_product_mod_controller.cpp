/*
 * Drives the moderation list and the detail of one product. Both take a ticket from m_gen for a
 * load and drop a reply whose ticket is no longer current, leaving the shown data in place on
 * failure. The list passes its api client to the pages it opens and reloads by what they hand
 * back. In the detail, ban, unban and closing the audit item share m_busy, so one runs at a time,
 * and their success is kept in m_changed for the list.
 */
#include "features/staff/shop_moderation/shop_product_mod_controller.h"

#include "core/translator.h"
#include "features/staff/shop_moderation/shop_product_mod_rules.h"
#include "models/staff/shop_admin/shop_admin_read.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"

#include <QPointer>

#include <exception>

namespace zk {

namespace shop_product_mod_controller_detail {

// A ShopAdminError carries its own text for the user; other exceptions, such as the missing client
// thrown by the loads here, show the general load failure.
QString failText(const std::exception& e) {
    if (const auto* refused = dynamic_cast<const ShopAdminError*>(&e)) return refused->text();
    return zk::tr(QStringLiteral("sys_load_failed"));
}

}  // namespace shop_product_mod_controller_detail

ShopProductModListController::ShopProductModListController(ShopProductModListDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void ShopProductModListController::onInit() {
    BaseController::onInit();
    retranslate();
    launch(load(true));
}

void ShopProductModListController::retranslate() { updateTitle(zk::tr(QStringLiteral("shopadm_title"))); }

QCoro::Task<> ShopProductModListController::load(bool reset) {
    if (m_busy && !reset) co_return;
    QPointer<ShopProductModListController> guard = this;
    // A reset takes a new ticket and so outdates a load still running. Paging on reuses the
    // current one: if a search starts while page 2 is on its way, page 2 is dropped and not
    // appended to the new rows.
    const quint64 ticket = reset ? m_gen.next() : m_gen.current();
    m_busy = true;
    m_failed = false;
    m_errorText.clear();
    bump();
    // Copied because m_filter may change during the wait, and the sample check below must use the
    // filter this request was sent with.
    const AdminProductFilter filter = m_filter;
    const QString after = reset ? QString() : m_next;
    std::shared_ptr<ShopProductAdminApi> api = m_deps.api;
    QString failed;
    try {
        if (!api) throw std::runtime_error("no product client");
        AdminProductPage page = co_await api->list(filter, after, m_keyword);
        // An outdated load leaves without clearing m_busy, which by now belongs to the newer load.
        if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
        if (reset) m_rows = std::move(page.rows);
        else m_rows.append(page.rows);
        // A sample is one page and never pages on.
        m_next = filter.sample > 0 ? QString() : page.next;
        m_busy = false;
        m_loaded = true;
        bump();
        co_return;
    } catch (const std::exception& e) {
        failed = shop_product_mod_controller_detail::failText(e);
    }
    if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    m_busy = false;
    m_failed = true;
    m_errorText = failed;  // the rows stay as they were
    bump();
}

void ShopProductModListController::search(const QString& keyword) {
    m_keyword = keyword.trimmed();
    launch(load(true));
}

void ShopProductModListController::setFilter(AdminProductFilter filter) {
    m_filter = std::move(filter);
    launch(load(true));
}

// The two arguments are the store's id and name; both are emptied so the filter names no store.
void ShopProductModListController::clearStore() { setFilter(m_filter.copy(QString(), QString())); }

QCoro::Task<> ShopProductModListController::chooseFilter() {
    if (!m_deps.pickFilter) co_return;
    QPointer<ShopProductModListController> guard = this;
    const std::optional<AdminProductFilter> picked = co_await m_deps.pickFilter(m_filter);
    if (!guard || isClosed() || !picked) co_return;
    setFilter(*picked);
}

QCoro::Task<> ShopProductModListController::open(AdminProductRow row) {
    QPointer<ShopProductModListController> guard = this;
    if (row.isCatalog()) {
        if (!m_deps.openCatalog) co_return;
        const bool changed = co_await m_deps.openCatalog(m_deps.api, std::move(row));
        if (!guard || isClosed() || !changed) co_return;
        co_await load(true);
        co_return;
    }
    if (!m_deps.openProduct) co_return;
    const ShopProductModReturn back = co_await m_deps.openProduct(m_deps.api, std::move(row));
    if (!guard || isClosed()) co_return;
    if (back.store) {
        // Only the store is taken over; the rest of the list's own filter is kept through copy().
        // A named store wins over the changed flag, and either way the list loads once.
        m_filter = m_filter.copy(back.store->merchantid, back.store->merchantName);
        co_await load(true);
    } else if (back.changed) {
        co_await load(true);
    }
}

ShopProductModDetailController::ShopProductModDetailController(ShopProductModDetailDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void ShopProductModDetailController::onInit() {
    BaseController::onInit();
    retranslate();
    launch(load());
}

void ShopProductModDetailController::retranslate() {
    updateTitle(m_detail ? m_detail->text("title") : zk::tr(QStringLiteral("shopadm_title")));
}

// An m_rev of 0 means no choice was made. With the detail at revision 7, m_rev 0 gives 7 and m_rev
// 5 gives 5; before a detail has loaded and without a choice the result is 0.
qint64 ShopProductModDetailController::shownRev() const { return m_rev != 0 ? m_rev : (m_detail ? m_detail->rev() : 0); }

AdminProductFilter ShopProductModDetailController::storeFilter() const {
    AdminProductFilter f;
    if (!m_detail) return f;
    f.merchantid = m_detail->text("merchantid");
    f.merchantName = shop_admin_read::text(shop_admin_read::at(m_detail->merchant(), "name"));
    return f;
}

QCoro::Task<> ShopProductModDetailController::load(std::optional<qint64> rollback) {
    QPointer<ShopProductModDetailController> guard = this;
    const quint64 ticket = m_gen.next();
    m_errorText.clear();
    bump();
    std::shared_ptr<ShopProductAdminApi> api = m_deps.api;
    QString failed;
    try {
        if (!api) throw std::runtime_error("no product client");
        AdminProductDetail d = co_await api->detail(m_deps.merchantid, m_deps.productid, m_rev);
        if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
        m_detail = std::move(d);
        // The title comes from the product, so it is set again once m_detail holds the new one.
        retranslate();
        bump();
        co_return;
    } catch (const std::exception& e) {
        failed = shop_product_mod_controller_detail::failText(e);
    }
    if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    m_errorText = failed;
    // The old detail is still shown after a failure, so the choice must go back with it. Moving
    // from 7 to 5 and failing returns m_rev to 7, and the select field agrees with the page again.
    if (rollback) m_rev = *rollback;
    bump();
}

QCoro::Task<> ShopProductModDetailController::chooseRev(qint64 rev) {
    const qint64 before = m_rev;
    // Must be set before load() is called, since load() reads m_rev for its request.
    m_rev = rev;
    return load(before);
}

QCoro::Task<> ShopProductModDetailController::pickRevision() {
    if (!m_detail || !m_deps.pickRev) co_return;
    QPointer<ShopProductModDetailController> guard = this;
    const qint64 present = shownRev();
    const std::optional<qint64> picked = co_await m_deps.pickRev(m_detail->revs(), m_detail->liveRev(), present);
    // Picking the revision already shown loads nothing.
    if (!guard || isClosed() || !picked || *picked == present) co_return;
    co_await chooseRev(*picked);
}

QCoro::Task<> ShopProductModDetailController::pickReason() {
    if (!m_deps.pickReason || m_busy) co_return;
    QPointer<ShopProductModDetailController> guard = this;
    const std::optional<QString> picked = co_await m_deps.pickReason(m_reason);
    if (!guard || isClosed() || !picked) co_return;
    setReason(*picked);
}

void ShopProductModDetailController::setReason(const QString& reason) {
    // A code outside the list is ignored and the earlier reason stays, so ban() can only send a
    // code from shopProductBanReasons().
    if (!shopProductBanReasons().contains(reason)) return;
    m_reason = reason;
    bump();
}

QCoro::Task<> ShopProductModDetailController::ban() { return act(true); }
QCoro::Task<> ShopProductModDetailController::unban() { return act(false); }

QCoro::Task<> ShopProductModDetailController::act(bool banIt) {
    // A ban needs a reason and an unban does not; m_reason is read below only on the ban path,
    // which this check covers.
    if (m_busy || !m_detail || !m_deps.api || (banIt && !m_reason)) co_return;
    QPointer<ShopProductModDetailController> guard = this;
    m_busy = true;
    bump();
    std::shared_ptr<ShopProductAdminApi> api = m_deps.api;
    const QString merchantid = m_detail->text("merchantid"), productid = m_detail->text("productid");
    auto acting = banIt ? api->ban(merchantid, productid, *m_reason) : api->unban(merchantid, productid);
    const WriteOutcome<Json> outcome = co_await acting;
    if (!guard || isClosed()) co_return;
    m_busy = false;
    bump();
    // A refusal was said by the step-up; without an answer the product read
    // again shows whether it was done.
    if (!outcome.mayStand()) co_return;
    // Set before the reload, so the list still learns of the change if that load fails or the page
    // closes first.
    m_changed = true;
    co_await load();
}

QCoro::Task<> ShopProductModDetailController::done(int result) {
    if (!m_deps.auditItem || m_busy || !m_deps.api) co_return;
    QPointer<ShopProductModDetailController> guard = this;
    m_busy = true;
    bump();
    std::shared_ptr<ShopProductAdminApi> api = m_deps.api;
    const bool ok = co_await api->auditDone(m_deps.auditItem->auditid, result);
    if (!guard || isClosed()) co_return;
    m_busy = false;
    if (ok) {
        // From here auditItem() returns none while auditItemGiven() still has the item. If the
        // call fails, the item stays open and can be tried again.
        m_auditDone = true;
        m_changed = true;
    }
    bump();
}

}  // namespace zk
