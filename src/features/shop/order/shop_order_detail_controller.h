// The buyer's order page "/shop/order?merchantid=&orderid=": one order in
// fixed sections (shop_order_detail_sections.h) with the actions the server
// allows. Which order and its full address (on demand, one fetch at a time,
// kept across reloads) are ShopOrderDetailState's. Ids that are not valid
// show "not found" without a request. Only the newest load lands
// (LoadGeneration, moved on by every load and by the closing page); a reload
// keeps the shown order, a failed one adds an inline error above it.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/order/shop_order.h"

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ShopInvoiceForm;
class ShopOrderApi;
class ShopOrderDetailState;

struct ShopOrderDetailShown {
    std::optional<ShopOrderDetail> detail;
    std::optional<ShopOrderAddress> address;
    bool loading = true;
    bool failed = false;
    bool off = false;
    bool notFound = false;
    bool addrLoading = false;
};

struct ShopOrderDetailDeps {
    ShopOrderApi* api = nullptr;
    // Shows the invoice sheet over the form; true when it closed after a sent request.
    std::function<QCoro::Task<bool>(ShopInvoiceForm& form)> invoiceSheet;
    // Opens a link in the system browser; false when it could not.
    std::function<QCoro::Task<bool>(QString url)> openUrl;
    std::function<void(const QString& text)> copy;
    // A toast of a translated text: success or warning.
    std::function<void(const QString& text, bool warning)> toast;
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

    const Rx<ShopOrderDetailShown>& state() const { return m_state; }
    QString merchantid() const;
    QString orderid() const;

    // Intents. open() runs once, with the route's query.
    void open(const QMap<QString, QString>& query);
    void reload() { launch(load()); }
    void loadAddr();
    void invoice();
    void track(const QString& url);
    void copyNo();
    void copyTrack(const QString& trackNo);
    void openLine(const QString& productid);

    // The retry, the pull to refresh and the actions' reload.
    QCoro::Task<> load();
    QCoro::Task<> askInvoice();
    QCoro::Task<> openTrack(QString url);

private:
    void syncAddress();

    ShopOrderDetailDeps m_deps;
    std::unique_ptr<ShopOrderDetailState> m_page;
    Rx<ShopOrderDetailShown> m_state;
    LoadGeneration m_gen;
    bool m_invoicing = false;
};

}  // namespace zk
