// One order of a store for its staff: state, the buyer's paid claim, the buyer with the address masked until revealed, lines,
// amounts, payments, fulfilments and the timeline, and exactly the actions the
// server lists. Direct actions run one at a time behind one busy gate; the
// page reloads after every action, failed or not, and only the newest load's
// answer is applied.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/morder/shop_morder.h"
#include "models/shop/order/shop_order.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ConfirmDialogArgs;

struct ShopMOrderDetailArgs {
    QString merchantid;
    QString orderid;
    QString locationid = QStringLiteral("0");  // as the list knew it
};

struct ShopMOrderDetailDeps {
    // Throws ShopMOrderFailure or ShopFeatureOffError.
    std::function<QCoro::Task<ShopOrderDetail>(QString merchantid, QString orderid, QString locationid)> detail;
    // The direct calls; all go to toast paths, so a throw was shown already.
    std::function<QCoro::Task<>(ShopOrderCard)> accept;
    std::function<QCoro::Task<>(ShopOrderCard, QString fulfilid)> ready;
    std::function<QCoro::Task<>(ShopOrderCard, QString fulfilid)> delivered;
    std::function<QCoro::Task<>(ShopOrderCard, QString fulfilid)> closeUnpicked;
    std::function<QCoro::Task<>(ShopOrderCard, QString payid)> confirmPay;
    std::function<QCoro::Task<ShopOrderAddress>(ShopOrderCard)> address;
    // The sheets: true when they acted.
    std::function<QCoro::Task<bool>(ShopOrderCard)> rejectSheet;
    std::function<QCoro::Task<bool>(ShopOrderCard, ShopFulfil, QList<ShopMShipLine>)> shipSheet;
    std::function<QCoro::Task<bool>(ShopOrderCard, ShopFulfil)> pickupSheet;
    std::function<QCoro::Task<bool>(ShopOrderCard, QString payid, qint64 n)> denySheet;
    std::function<QCoro::Task<>(ShopOrderAddress)> addressSheet;
    // Dialogs: true when confirmed. The claim's asks with the amount due.
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;
    std::function<QCoro::Task<bool>(ShopPayRow)> confirmClaim;
    // The refund hook; empty until the refunds feature fills it. Ends when its pages close.
    std::function<QCoro::Task<>(ShopOrderDetail)> refund;
    std::function<void(QString text, MessageType kind)> toast;
};

// One button at the page's end.
struct ShopMDetailAction {
    enum class Kind { filled, reject, outlined };
    QString name;
    Kind kind = Kind::filled;
    QString fulfilid;  // for a fulfilment action
    bool operator==(const ShopMDetailAction&) const = default;
};

struct ShopMOrderDetailState {
    std::optional<ShopOrderDetail> detail;
    bool loading = true;
    bool featureOff = false;
    bool busy = false;
    bool addrBusy = false;
    std::optional<QString> error;
};

class ShopMOrderDetailController : public BaseController {
    Q_OBJECT
public:
    ShopMOrderDetailController(ShopMOrderDetailDeps deps, ShopMOrderDetailArgs args, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopMOrderDetailState>& state() const { return m_state; }
    const ShopMOrderDetailArgs& args() const { return m_args; }

    // The buttons the order allows now, in the server's order.
    static QList<ShopMDetailAction> actionsOf(const ShopOrderDetail& detail);
    // The pay row awaiting the store's decision, when the order allows deciding.
    static std::optional<ShopPayRow> claimOf(const ShopOrderDetail& detail);
    // "× 2", or with parcels "shopm_ord_qty" with the sent thousandths.
    static QString qtyText(const ShopOrderDetail& detail, const ShopOrderLine& line);

    // Intents. start() runs once.
    void start();
    void reload() { launch(load()); }
    void run(const ShopMDetailAction& action);
    void confirmClaim();
    void denyClaim();
    void viewAddress();

    QCoro::Task<> load();

private:
    void setBusy(bool busy);
    // ok: the success toast's text, empty for none.
    QCoro::Task<> runTask(std::function<QCoro::Task<>()> call, QString ok);
    QCoro::Task<> sheetTask(std::function<QCoro::Task<bool>()> sheet);
    QCoro::Task<> deliveredTask(QString fulfilid, QString name);
    QCoro::Task<> closeUnpickedTask(QString fulfilid);
    QCoro::Task<> confirmClaimTask(ShopPayRow row);
    QCoro::Task<> addressTask(ShopOrderCard order);
    QCoro::Task<> refundTask(ShopOrderDetail detail);

    ShopMOrderDetailDeps m_deps;
    ShopMOrderDetailArgs m_args;
    Rx<ShopMOrderDetailState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
