// One refund or return request followed by either party: the buyer's or the
// store's paths by the store flag, the refund as the server answers it, its
// order, the crypto facts of its payout legs and, for the store, its return
// address as side loads, and exactly the buttons of the actions the server
// lists for that side. Every action, failed or not, ends in a reload; only the
// newest load and the side loads it started may change the page.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/shop/refund/shop_refund_legs.h"
#include "services/shop/refund/shop_refund_units.h"
#include "models/shop/order/shop_order.h"

#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ConfirmDialogArgs;

struct ShopRefundDetailArgs {
    QString merchantId;
    QString refundId;
    bool store = false;  // a member of the store's staff looks at it
};

// The note sheet's texts and its call; the sheet uploads picked pictures for
// merchantid and orderid first when withProofs is set.
struct ShopRefundNoteAsk {
    // Translation keys of the sheet's texts.
    QString titleKey;
    QString labelKey;
    QString submitKey;
    QString noticeKey;
    QString keyPrefix;
    bool withProofs = false;
    QString merchantid;
    QString orderid;
    // Throws when the call failed (the transport showed it); the sheet stays open.
    std::function<QCoro::Task<>(QString note, QStringList proofs)> onSubmit;
};

struct ShopRefundDetailDeps {
    // Throw ShopFeatureOffError or ShopOrderFailure.
    std::function<QCoro::Task<ShopRefund>(QString merchantid, QString refundid, bool store)> detail;
    std::function<QCoro::Task<ShopOrderDetail>(QString merchantid, QString orderid, bool store)> order;
    ShopCryptoNetsFetch cryptoNets;
    std::function<QCoro::Task<std::optional<ShopReturnAddr>>(QString merchantid)> returnAddr;
    // The direct calls; all go to loud paths, so a throw was shown already.
    std::function<QCoro::Task<>(ShopRefund)> cancel;
    std::function<QCoro::Task<>(ShopRefund)> reshipAck;
    std::function<QCoro::Task<>(ShopRefund)> agree;
    std::function<QCoro::Task<>(ShopRefund, QString execid)> ack;
    std::function<QCoro::Task<>(ShopRefund, QString note)> nack;
    std::function<QCoro::Task<>(ShopRefund, QString note)> reject;
    std::function<QCoro::Task<>(ShopRefund, QString note, QStringList proofs)> disputeOpen;
    std::function<QCoro::Task<>(ShopRefund, QString objection, bool restock)> receive;
    std::function<QCoro::Task<>(ShopRefund, int carrier, QString trackNo)> shipBack;
    std::function<QCoro::Task<>(ShopRefund, int carrier, QString trackNo)> reship;
    std::function<QCoro::Task<>(ShopRefund, QString execid, QString txhash, QString refNo, QString filekey)> proof;
    // The sheets: true when they completed their call.
    std::function<QCoro::Task<bool>(ShopRefundNoteAsk)> noteSheet;
    // reship: the store's replacement; else the buyer's parcel back.
    std::function<QCoro::Task<bool>(bool reship, std::function<QCoro::Task<>(int carrier, QString trackNo)> submit)> shipSheet;
    std::function<QCoro::Task<bool>(std::function<QCoro::Task<>(bool restock)> submit)> receiveSheet;
    // The payout address sheet makes its own calls.
    std::function<QCoro::Task<bool>(ShopRefund, ShopRefundLeg, std::optional<ShopCryptoInfo>)> addrSheet;
    // The proof sheet uploads its file for merchantid and orderid, then submits.
    std::function<QCoro::Task<bool>(ShopRefund, ShopRefundLeg,
                                    std::function<QCoro::Task<>(QString txhash, QString refNo, QString filekey)> submit)>
        proofSheet;
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;
    // Pages above this one; each ends when its page closes.
    std::function<QCoro::Task<>(QString merchantid, QString disputeid, bool store)> openDispute;
    std::function<QCoro::Task<>(QString merchantid)> openReturnAddr;
    std::function<void(QString merchantid, QString orderid)> viewOrder;
    std::function<void(QString text)> copy;
    std::function<void(QString text, MessageType kind)> toast;
};

struct ShopRefundDetailState {
    std::optional<ShopRefund> refund;
    std::optional<ShopOrderDetail> order;
    QMap<QString, ShopCryptoInfo> cryptoInfos;  // by the leg's execid
    std::optional<ShopReturnAddr> storeAddr;
    bool storeAddrLoaded = false;
    bool loading = true;
    bool failed = false;
    bool featureOff = false;
    bool notFound = false;
    bool busy = false;
};

class ShopRefundDetailController : public BaseController {
    Q_OBJECT
public:
    ShopRefundDetailController(ShopRefundDetailDeps deps, ShopRefundDetailArgs args, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopRefundDetailState>& state() const { return m_state; }
    const ShopRefundDetailArgs& args() const { return m_args; }

    // The refund-level buttons for the viewer's side, one per known name, in the server's order.
    static QList<ShopRefundControl> actionsOf(const ShopRefund& refund, bool store);
    // The text of the store's "agree" question.
    static QString agreeTextKey(const ShopRefund& refund, bool addrLoaded, bool hasAddr);
    // The store lacks the return address the refund needs: it may agree, but the lookup found none.
    static bool missingReturnAddr(const ShopRefundDetailState& state, bool store);
    // The order's title of a refund line; "shopr_line_n" without the order or the line.
    static QString lineTitle(const std::optional<ShopOrderDetail>& order, const QString& lineid);
    static bool lineGift(const std::optional<ShopOrderDetail>& order, const QString& lineid);

    // Checks the ids and loads; runs once.
    void start();
    void reload() { launch(load()); }
    // A refund-level or leg button.
    void act(const ShopRefundControl& control);
    void openDispute();
    void openReturnAddr();
    void viewOrder();
    void copyReturnAddr();

    QCoro::Task<> load();

private:
    QCoro::Task<> side(ShopRefund refund, quint64 gen);
    bool current(quint64 gen) const { return !isClosed() && m_gen.isCurrent(gen); }
    QCoro::Task<> runTask(std::function<QCoro::Task<>()> call, QString ok);
    QCoro::Task<> confirmTask(ConfirmDialogArgs ask, std::function<QCoro::Task<>()> call, QString ok);
    QCoro::Task<> sheetTask(std::function<QCoro::Task<bool>()> sheet);
    QCoro::Task<> pageTask(std::function<QCoro::Task<>()> page);
    void setBusy(bool busy);

    ShopRefundDetailDeps m_deps;
    ShopRefundDetailArgs m_args;
    Rx<ShopRefundDetailState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
