// The buyer's order page "/shop/order?merchantid=&orderid=": one order in
// fixed sections (shop_order_detail_sections.h) with the actions the server
// allows. Ids that are not valid show "not found" without a request. Only
// the newest load lands (LoadGeneration, moved on by every load and by the
// closing page); a reload keeps the shown order, a failed one adds an inline
// error above it. The full address is fetched on demand, one fetch at a time,
// and kept across reloads.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop_order/shop_order.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ShopInvoiceForm;

struct ShopOrderDetailState {
    std::optional<ShopOrderDetail> detail;
    std::optional<ShopOrderAddress> address;
    bool loading = true;
    bool failed = false;
    bool off = false;
    bool notFound = false;
    bool addrLoading = false;
};

struct ShopOrderDetailDeps {
    // The order (quiet); throws ShopFeatureOffError or the order API's failure.
    std::function<QCoro::Task<ShopOrderDetail>(QString merchantid, QString orderid)> detail;
    std::function<QCoro::Task<ShopOrderAddress>(QString merchantid, QString orderid)> address;
    // The invoice request (title, tax number, e-mail, as typed); throws when refused.
    std::function<QCoro::Task<>(QString merchantid, QString orderid, QString title, QString tax, QString email)>
        invoiceApply;
    // Shows the invoice sheet over the form; true when it closed after a sent request.
    std::function<QCoro::Task<bool>(ShopInvoiceForm& form)> invoiceSheet;
    // Opens a link in the system browser; false when it could not.
    std::function<QCoro::Task<bool>(QString url)> openUrl;
    std::function<void(const QString& text)> copy;
    // A translated toast: success or warning.
    std::function<void(const QString& key, bool warning)> toast;
    std::function<void(QString merchantid, QString productid)> openProduct;
    // Sends what the payment page left unsent (crypto payments kept on this device).
    std::function<void()> flushSent;
};

class ShopOrderDetailController : public BaseController {
    Q_OBJECT
public:
    explicit ShopOrderDetailController(ShopOrderDetailDeps deps, QObject* parent = nullptr);
    ~ShopOrderDetailController() override;
    void onClose() override;

    const Rx<ShopOrderDetailState>& state() const { return m_state; }
    const QString& merchantid() const { return m_merchantid; }
    const QString& orderid() const { return m_orderid; }

    // Intents. open() runs once, with the route's parameters.
    void open(const QString& merchantid, const QString& orderid);
    void reload() { launch(load()); }
    void loadAddr();
    void invoice();
    void track(const QString& url);
    void copyNo();
    void copyTrack(const QString& trackNo);
    void openLine(const QString& productid);

    // The retry, the pull to refresh and the actions' reload.
    QCoro::Task<> load();
    QCoro::Task<> fetchAddr();
    QCoro::Task<> askInvoice();
    QCoro::Task<> openTrack(QString url);

private:
    ShopOrderDetailDeps m_deps;
    Rx<ShopOrderDetailState> m_state;
    LoadGeneration m_gen;
    QString m_merchantid;
    QString m_orderid;
    bool m_opened = false;
    bool m_invoicing = false;
};

}  // namespace zk
