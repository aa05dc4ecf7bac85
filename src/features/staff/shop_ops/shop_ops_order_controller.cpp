/*
 * Loads one order with its permissions and fund adjustments, and decides from that which actions
 * the page offers. load() gathers everything in locals and stores it in one step; the offered
 * checks read that stored state, and the action methods repeat them before launching anything.
 * launchFlow() reloads after a flow that gave an outcome; an unsure one sets m_unsure, which
 * withholds refunds and adjustments until a load succeeds.
 */
#include "features/staff/shop_ops/shop_ops_order_controller.h"

#include "core/text/big_int.h"
#include "core/translator.h"
#include "core/util/load_fail.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include <QPointer>

namespace zk {

namespace shop_ops_order_controller_detail {

// False for text that does not parse as well as for zero: "12" gives true, "0" false.
bool positive(const QString& integer) {
    const std::optional<BigInt> v = parseBigInt(integer);
    return v && *v > 0;
}

}  // namespace shop_ops_order_controller_detail

ShopOpsOrderController::ShopOpsOrderController(ShopOpsOrderDeps deps, QString merchantid, QString orderid,
                                               QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_merchantid(std::move(merchantid)), m_orderid(std::move(orderid)) {}

void ShopOpsOrderController::onInit() {
    BaseController::onInit();
    retranslate();
    reload();
}

void ShopOpsOrderController::onClose() {
    m_generation.invalidate();
    m_detail.reset();
    BaseController::onClose();
}

void ShopOpsOrderController::retranslate() { updateTitle(zk::tr(QStringLiteral("shopops_ord_detail"))); }

bool ShopOpsOrderController::forceRefundOffered() const {
    namespace d = shop_ops_order_controller_detail;
    // The permission is an optional, so comparing with true treats unknown like refused.
    if (!m_detail || m_mayForceRefund != true || m_unsure) return false;
    return m_detail->order.paidMs > 0 && d::positive(m_detail->refundCap()) && m_detail->order.unit().templ.has_value();
}

bool ShopOpsOrderController::refundNoUnit() const {
    // The missing template already makes forceRefundOffered() false, so the result rests on the
    // permission and the template; payment and cap do not enter.
    return m_detail && m_mayForceRefund == true && !forceRefundOffered() && !m_detail->order.unit().templ;
}

bool ShopOpsOrderController::addrViewOffered() const {
    return m_detail && m_home && m_home->can(QStringLiteral("addr_view")) && !m_detail->addrMasked;
}

std::optional<bool> ShopOpsOrderController::mayViewInvoice() const {
    if (!m_home) return std::nullopt;
    return m_home->can(QStringLiteral("invoice_view"));
}

ShopOpsUnit ShopOpsOrderController::fundUnit(const AdminShopOrderFund& fund) {
    return ShopOpsUnit::of(fund.asset, std::nullopt, fund.escrow == 1);
}

// An empty result also stands for adjustments not loaded; a caller that must tell the two apart
// checks m_adjusts itself, as adjustOffered() does.
QList<AdminShopFundAdjust> ShopOpsOrderController::fundAdjusts(const AdminShopOrderFund& fund) const {
    QList<AdminShopFundAdjust> out;
    if (!m_adjusts) return out;
    for (const AdminShopFundAdjust& a : *m_adjusts) {
        if (a.fundid == fund.fundid) out.append(a);
    }
    return out;
}

bool ShopOpsOrderController::fundInFlight(const AdminShopOrderFund& fund) const {
    for (const AdminShopFundAdjust& a : fundAdjusts(fund)) {
        if (a.state == 1) return true;
    }
    return false;
}

bool ShopOpsOrderController::adjustOffered(const AdminShopOrderFund& fund) const {
    namespace d = shop_ops_order_controller_detail;
    // m_adjusts must have a value here: with the list unknown, fundInFlight() returns false and a
    // second adjustment could be offered beside a running one.
    return !m_unsure && m_mayAdjust == true && fund.escrow == 1 && d::positive(fund.r()) && m_adjusts.has_value() &&
           !fundInFlight(fund) && fundUnit(fund).templ.has_value();
}

QCoro::Task<> ShopOpsOrderController::load() {
    QPointer<ShopOpsOrderController> guard = this;
    // Two overlapping loads are told apart by this ticket; the older one stores nothing, whether
    // it succeeds or fails.
    const quint64 ticket = m_generation.next();
    // A reload keeps the old detail on screen.
    if (!m_detail) m_busy = true;
    m_errorText.reset();
    m_error = nullptr;
    changed();
    try {
        if (!m_deps.detail) throw AdminShopOpsError({}, {});
        auto reading = m_deps.detail(m_merchantid, m_orderid);
        AdminShopOrderDetail detail = co_await reading;
        if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
        std::optional<AdminShopOpsHome> home;
        if (m_deps.home) {
            auto homing = m_deps.home();
            home = co_await homing;
            // Between requests the object is checked before m_deps is used again; the ticket is
            // checked once more before storing.
            if (!guard || isClosed()) co_return;
        }
        std::optional<bool> mayAdjust;
        std::optional<bool> mayRefund;
        if (m_deps.canStart) {
            auto asking = m_deps.canStart(QStringLiteral("shop_adjust"));
            mayAdjust = co_await asking;
            if (!guard || isClosed()) co_return;
            auto askingRefund = m_deps.canStart(QStringLiteral("shop_force_refund"));
            mayRefund = co_await askingRefund;
            if (!guard || isClosed()) co_return;
        }
        bool escrow = false;
        // Adjustments are fetched if at least one fund is in escrow and the permission is known to
        // be granted; m_adjustsWanted lets a skipped list be told from one that failed to load.
        for (const AdminShopOrderFund& f : detail.funds) escrow = escrow || f.escrow == 1;
        const bool wanted = escrow && mayAdjust == true;
        std::optional<QList<AdminShopFundAdjust>> adjusts;
        if (wanted) {
            auto listing = loadAdjusts(detail.order.merchantid, detail.order.orderid);
            adjusts = co_await listing;
            if (!guard || isClosed()) co_return;
        }
        // No await follows before the fields are stored, so detail, permissions and adjustments
        // change together and the page is not drawn from a mix of two loads.
        if (!m_generation.isCurrent(ticket)) co_return;
        m_detail = std::move(detail);
        m_home = std::move(home);
        m_mayAdjust = mayAdjust;
        m_mayForceRefund = mayRefund;
        m_adjusts = std::move(adjusts);
        m_adjustsWanted = wanted;
        m_busy = false;
        // Read back: a flow filed without an answer now shows among the adjustments, or was not filed.
        m_unsure = false;
        changed();
    } catch (const AdminShopOpsError& e) {
        if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
        m_busy = false;
        m_error = std::current_exception();
        if (loadFailPermDenied(e)) {
            m_denied = true;
        } else {
            m_errorText = e.message().isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : e.message();
        }
        changed();
    } catch (...) {
        if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
        m_busy = false;
        m_error = nullptr;
        m_errorText = zk::tr(QStringLiteral("msg_load_failed"));
        changed();
    }
}

// A list means the adjustments were read to the end, even if none belongs to the order; none means
// they could not be read whole. adjustOffered() withholds the action in the second case.
QCoro::Task<std::optional<QList<AdminShopFundAdjust>>> ShopOpsOrderController::loadAdjusts(QString merchantid,
                                                                                           QString orderid) {
    QPointer<ShopOpsOrderController> guard = this;
    if (!m_deps.adjusts) co_return std::nullopt;
    QList<AdminShopFundAdjust> kept;
    QString cursor;
    for (int i = 0; i < kAdjustPages; ++i) {
        ShopOpsPage<AdminShopFundAdjust> page;
        try {
            auto listing = m_deps.adjusts(merchantid, cursor);
            page = co_await listing;
        } catch (...) {
            co_return std::nullopt;
        }
        if (!guard) co_return std::nullopt;
        for (const AdminShopFundAdjust& a : page.items) {
            if (a.orderid == orderid) kept.append(a);
        }
        // An empty cursor marks the last page. If page one has cursor "c1" and rows for orders A
        // and B, and page two has an empty cursor and a row for A, asking for A gives two rows
        // after two calls.
        if (page.cursor.isEmpty()) co_return kept;
        cursor = page.cursor;
    }
    // More pages than are read: the list is not known whole.
    co_return std::nullopt;
}

QCoro::Task<> ShopOpsOrderController::launchFlow(QString biztype, Json data) {
    QPointer<ShopOpsOrderController> guard = this;
    if (m_launching || m_unsure || !m_deps.launch) co_return;
    m_launching = true;
    changed();
    auto launching = m_deps.launch(std::move(biztype), std::move(data));
    const std::optional<ShopOpsStartResult> outcome = co_await launching;
    if (!guard || isClosed()) co_return;
    m_launching = false;
    // An empty outcome compares unequal to unsure, so the flag stays false and no reload follows.
    // After unsure, the reload below clears the flag if it succeeds; if it fails, the flag stays
    // and further flows are refused.
    m_unsure = outcome == ShopOpsStartResult::unsure;
    changed();
    if (outcome) co_await load();
}

void ShopOpsOrderController::forceRefund() {
    // Also guarantees that m_detail is set, which the lines below dereference.
    if (!forceRefundOffered()) return;
    ShopOpsOrderCtx ctx;
    ctx.merchantid = m_detail->order.merchantid;
    ctx.orderid = m_detail->order.orderid;
    ctx.currency = m_detail->order.currency;
    ctx.cap = m_detail->refundCap();
    launch(launchFlow(QStringLiteral("shop_force_refund"), Json{{"_ctx", ctx.toJson()}}));
}

void ShopOpsOrderController::adjust(const AdminShopOrderFund& fund) {
    // adjustOffered() does not look at m_detail, so it is tested separately before its fields are
    // read.
    if (!m_detail || !adjustOffered(fund)) return;
    ShopOpsFundCtx ctx;
    ctx.merchantid = m_detail->order.merchantid;
    ctx.fundid = fund.fundid;
    ctx.asset = fund.asset;
    // The form parses the typed amount in the unit's decimals; offered only with a template.
    ctx.decimals = fundUnit(fund).templ->decimals;
    ctx.r = fund.r();
    ctx.escrow = true;
    launch(launchFlow(QStringLiteral("shop_adjust"), Json{{"op", "owner"}, {"_ctx", ctx.toJson()}}));
}

void ShopOpsOrderController::openAddress() {
    if (addrViewOffered() && m_deps.openAddress) launch(m_deps.openAddress(m_detail->order.merchantid, m_detail->order.orderid));
}

bool ShopOpsOrderController::invoiceOpenOffered() const {
    if (!m_detail) return false;
    const AdminShopInvoiceBrief& brief = m_detail->invoice;
    // States 1 to 3 can be opened; 0 and 4 cannot, nor can a masked invoice.
    return mayViewInvoice() == true && !brief.masked && brief.state >= 1 && brief.state <= 3;
}

void ShopOpsOrderController::openInvoice() {
    if (!invoiceOpenOffered() || !m_deps.openInvoice) return;
    const AdminShopInvoiceBrief& brief = m_detail->invoice;
    launch(m_deps.openInvoice(brief.hasFile, m_detail->order.merchantid, m_detail->order.orderid));
}

}  // namespace zk
