/*
 * Runs the buyer's page for one order: open() fixes the ids once, load() fetches the order, and
 * the other calls fetch the address, ask for an invoice, follow a parcel or copy numbers. Outside
 * work goes through the functions in the deps, and results land in one observed state. Each
 * coroutine checks after its wait that the controller still exists and is not closed. The plain
 * methods test the deps and then launch the coroutines.
 */
#include "features/shop_order/shop_order_detail_controller.h"

#include "features/shop_order/shop_invoice_form.h"
#include "models/shop/shop_query.h"
#include "models/shop/shop_values.h"
#include "services/shop_order/shop_order_failure.h"

#include <QDebug>
#include <QPointer>

namespace zk {

ShopOrderDetailController::ShopOrderDetailController(ShopOrderDetailDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

ShopOrderDetailController::~ShopOrderDetailController() { m_gen.invalidate(); }

void ShopOrderDetailController::onClose() {
    BaseController::onClose();
    // Replies still on their way belong to a page that has gone.
    m_gen.invalidate();
}

void ShopOrderDetailController::open(const QString& merchantid, const QString& orderid) {
    // A second call would swap the ids under replies still on their way, so it is ignored.
    if (m_opened) return;
    m_opened = true;
    m_merchantid = merchantid;
    m_orderid = orderid;
    if (!shopCartIdOk(merchantid) || !shopCartIdOk(orderid)) {
        m_state.update([](ShopOrderDetailState& s) {
            s.loading = false;
            s.notFound = true;
        });
        return;
    }
    launch(load());
    if (m_deps.flushSent) m_deps.flushSent();
}

QCoro::Task<> ShopOrderDetailController::load() {
    // Once the order counts as not found, a reload does nothing, so invalid ids never reach the
    // server.
    if (!m_deps.detail || m_state.get().notFound) co_return;
    QPointer<ShopOrderDetailController> self(this);
    const quint64 gen = m_gen.next();
    std::optional<ShopOrderDetail> detail;
    bool off = false;
    bool gone = false;
    try {
        auto asking = m_deps.detail(m_merchantid, m_orderid);
        detail = co_await asking;
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const ShopOrderFailure& f) {
        // Only this key means that the order does not exist; other failures are logged and end as
        // failed, which a reload can mend.
        gone = f.key() == QLatin1String("shop.not_found");
        if (!gone) qDebug().noquote() << "shop order: not loaded:" << f.key();
    } catch (const std::exception& e) {
        qDebug().noquote() << "shop order: not loaded:" << e.what();
    }
    if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
    m_state.update([&](ShopOrderDetailState& s) {
        // loading starts as true and is not set again by a reload, so the shown order does not
        // give way to a busy sign. On a failure s.detail is left untouched.
        s.loading = false;
        if (detail) {
            s.detail = std::move(detail);
            s.failed = false;
        } else if (off) {
            s.off = true;
        } else if (gone) {
            s.notFound = true;
        } else {
            s.failed = true;
        }
    });
}

void ShopOrderDetailController::loadAddr() {
    if (m_state.get().addrLoading || !m_deps.address) return;
    launch(fetchAddr());
}

// Expects m_deps.address to be set, which loadAddr() checks. No generation is needed: the ids stay
// fixed after open(), so a reload does not make the address stale.
QCoro::Task<> ShopOrderDetailController::fetchAddr() {
    if (m_state.get().addrLoading) co_return;
    QPointer<ShopOrderDetailController> self(this);
    // Set before the wait, so a second call in the meantime returns at once.
    m_state.update([](ShopOrderDetailState& s) { s.addrLoading = true; });
    std::optional<ShopOrderAddress> address;
    try {
        auto asking = m_deps.address(m_merchantid, m_orderid);
        address = co_await asking;
    } catch (const std::exception& e) {
        qDebug().noquote() << "shop order: address not loaded:" << e.what();
    }
    if (!self || isClosed()) co_return;
    if (!address && m_deps.toast) m_deps.toast(QStringLiteral("shopo_addr_failed"), true);
    m_state.update([&](ShopOrderDetailState& s) {
        s.addrLoading = false;
        // A failed fetch keeps an address that was loaded before.
        if (address) s.address = std::move(address);
    });
}

void ShopOrderDetailController::invoice() {
    if (m_invoicing || !m_deps.invoiceSheet || !m_deps.invoiceApply) return;
    launch(askInvoice());
}

QCoro::Task<> ShopOrderDetailController::askInvoice() {
    QPointer<ShopOrderDetailController> self(this);
    // Blocks a second sheet until this one has closed, whether or not a request was sent.
    m_invoicing = true;
    // The form's callback gets copies of the function and the ids, so it does not reach back into
    // the controller, which may go while the sheet is open.
    auto apply = m_deps.invoiceApply;
    const QString merchantid = m_merchantid;
    const QString orderid = m_orderid;
    // The coroutine owns the form and lends it to the sheet by reference, so it lives until the
    // wait below is over.
    auto form = std::make_unique<ShopInvoiceForm>(
        [apply, merchantid, orderid](QString title, QString tax, QString email) {
            return apply(merchantid, orderid, std::move(title), std::move(tax), std::move(email));
        });
    auto asking = m_deps.invoiceSheet(*form);
    const bool sent = co_await asking;
    if (!self) co_return;
    m_invoicing = false;
    if (!sent || isClosed()) co_return;
    if (m_deps.toast) m_deps.toast(QStringLiteral("shopo_invoice_done"), false);
    // The order is fetched again, so the page shows what the server holds after the invoice
    // request.
    auto loading = load();
    co_await loading;
}

void ShopOrderDetailController::track(const QString& url) {
    if (url.isEmpty() || !m_deps.openUrl) return;
    launch(openTrack(url));
}

QCoro::Task<> ShopOrderDetailController::openTrack(QString url) {
    QPointer<ShopOrderDetailController> self(this);
    auto opening = m_deps.openUrl(std::move(url));
    const bool opened = co_await opening;
    // Success needs no message, since the link has opened outside; only a failure gives a toast.
    if (!self || isClosed() || opened) co_return;
    if (m_deps.toast) m_deps.toast(QStringLiteral("shopo_track_failed"), true);
}

void ShopOrderDetailController::copyNo() {
    // Before the order has loaded there is no number to copy, and no toast claims otherwise.
    const std::optional<ShopOrderDetail>& d = m_state.get().detail;
    if (!d || !m_deps.copy) return;
    m_deps.copy(d->order.no);
    if (m_deps.toast) m_deps.toast(QStringLiteral("copied"), false);
}

void ShopOrderDetailController::copyTrack(const QString& trackNo) {
    if (trackNo.isEmpty() || !m_deps.copy) return;
    m_deps.copy(trackNo);
    if (m_deps.toast) m_deps.toast(QStringLiteral("copied"), false);
}

void ShopOrderDetailController::openLine(const QString& productid) {
    if (productid.isEmpty() || !m_deps.openProduct) return;
    // The merchant is the order's own, so a line needs to give only its product id.
    m_deps.openProduct(m_merchantid, productid);
}

}  // namespace zk
