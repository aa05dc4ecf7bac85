/*
 * Loads one order and turns the outcome into the flags of a single observable state, next to the
 * address that ShopOrderDetailState fetches on its own. open() creates that page state once and
 * starts the first load; the ids for every later request are read from it. Page actions go out
 * through the callbacks in the deps, which are tested before use, and an invoice that was sent
 * ends in a reload. Code that resumes after an await first checks that the controller still exists
 * and is not closed before it updates the page.
 */
#include "features/shop/order/shop_order_detail_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "features/shop/order/shop_invoice_form.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/order/shop_order_api.h"
#include "services/shop/order/shop_order_detail_state.h"
#include "services/shop/order/shop_order_failure.h"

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
    // From here merchantid() and orderid() return "", and the intents that need m_page do nothing.
    // open() cannot create it again because it also tests isClosed().
    m_page.reset();
}

QString ShopOrderDetailController::merchantid() const { return m_page ? m_page->merchantid() : QString(); }

QString ShopOrderDetailController::orderid() const { return m_page ? m_page->orderid() : QString(); }

// Runs as the page state's changed callback and copies both address fields in one update, so
// observers never see a new address with the old loading flag. Without m_page there is nothing to
// copy, which also covers a call made before open() has stored the new object.
void ShopOrderDetailController::syncAddress() {
    if (!m_page) return;
    m_state.update([this](ShopOrderDetailShown& s) {
        s.address = m_page->address();
        s.addrLoading = m_page->addressLoading();
    });
}

void ShopOrderDetailController::open(const QMap<QString, QString>& query) {
    if (m_page || isClosed()) return;
    ShopOrderDetailState::Deps d;
    d.api = m_deps.api;
    d.changed = [this] { syncAddress(); };
    d.warn = [this](QString text) {
        if (m_deps.toast) m_deps.toast(text, true);
    };
    m_page = std::make_unique<ShopOrderDetailState>(std::move(d), query);
    // Ids that fail here end in notFound at once: neither load() nor flushSent runs, and load()
    // itself refuses later reloads while notFound is set.
    if (!m_page->valid()) {
        m_state.update([](ShopOrderDetailShown& s) {
            s.loading = false;
            s.notFound = true;
        });
        return;
    }
    launch(load());
    if (m_deps.flushSent) m_deps.flushSent();
}

QCoro::Task<> ShopOrderDetailController::load() {
    if (!m_deps.api || !m_page || m_state.get().notFound) co_return;
    QPointer<ShopOrderDetailController> self(this);
    // Taken before the await, so that a reload started meanwhile makes this reply stale, whichever
    // of the two arrives first.
    const quint64 gen = m_gen.next();
    std::optional<ShopOrderDetail> detail;
    bool off = false;
    bool gone = false;
    try {
        auto asking = m_deps.api->detail(m_page->merchantid(), m_page->orderid());
        detail = co_await asking;
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const ShopOrderFailure& f) {
        // Only this key means the order does not exist; any other failure key leaves both flags
        // false and ends as failed, which can be retried.
        gone = f.key() == QLatin1String("shop.not_found");
        if (!gone) qDebug().noquote() << "shop order: not loaded:" << f.key();
    } catch (const std::exception& e) {
        qDebug().noquote() << "shop order: not loaded:" << e.what();
    }
    // self comes first, since isClosed() and m_gen are members and cannot be read once the
    // controller is destroyed.
    if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
    m_state.update([&](ShopOrderDetailShown& s) {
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
    if (m_page && !m_page->addressLoading()) launch(m_page->loadAddress());
}

void ShopOrderDetailController::invoice() {
    if (m_invoicing || !m_deps.invoiceSheet || !m_deps.api || !m_page) return;
    launch(askInvoice());
}

QCoro::Task<> ShopOrderDetailController::askInvoice() {
    QPointer<ShopOrderDetailController> self(this);
    // Set before the first await, so a second tap on the invoice action is turned away by
    // invoice() while the sheet is open.
    m_invoicing = true;
    ShopOrderApi* api = m_deps.api;
    // The ids are copied because m_page may be reset while the sheet is open. The request lambda
    // captures these copies and the api pointer, never the controller.
    const QString merchantid = m_page->merchantid();
    const QString orderid = m_page->orderid();
    // The form is owned by this coroutine and lent to the sheet by reference, so it lives until
    // the sheet's task has finished.
    auto form = std::make_unique<ShopInvoiceForm>(
        keepCaptures([api, merchantid, orderid](QString title, QString tax, QString email) -> QCoro::Task<> {
            // invoiceApply takes e-mail, tax number, title: the reverse of the form's order. All
            // three are QString, so the compiler would not notice a swap.
            auto applying = api->invoiceApply(merchantid, orderid, std::move(email), std::move(tax), std::move(title));
            co_await applying;
        }));
    auto asking = m_deps.invoiceSheet(*form);
    const bool sent = co_await asking;
    if (!self) co_return;
    m_invoicing = false;
    if (!sent || isClosed()) co_return;
    if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopo_invoice_done")), false);
    // Loads the order again so that its invoice section comes from the server's answer, not from a
    // local guess.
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
    // A link that opened needs no message; the toast is only for a failure on a page that is still
    // there.
    if (!self || isClosed() || opened) co_return;
    if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopo_track_failed")), true);
}

void ShopOrderDetailController::copyNo() {
    const std::optional<ShopOrderDetail>& d = m_state.get().detail;
    if (!d || !m_deps.copy) return;
    m_deps.copy(d->order.no);
    if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("copied")), false);
}

void ShopOrderDetailController::copyTrack(const QString& trackNo) {
    if (trackNo.isEmpty() || !m_deps.copy) return;
    m_deps.copy(trackNo);
    if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("copied")), false);
}

void ShopOrderDetailController::openLine(const QString& productid) {
    if (productid.isEmpty() || !m_deps.openProduct || !m_page) return;
    // The lines carry no merchant into this call; the product is opened under the merchant of the
    // page's own order.
    m_deps.openProduct(m_page->merchantid(), productid);
}

}  // namespace zk
