// The checkout payment page ("/shop/pay"): loads the checkout (only the newest
// answer lands), watches it (a 30-reload window after opening and after each
// payment action, a clock while a deadline is ahead, both held in the
// background and stopped when settled or closed) and pays it step by step:
// points under the trading-password step-up with one idempotency key per page;
// crypto from a wallet against a server quote (top-ups of short rows, hashes
// typed by hand; sent payments recorded in the sent store and submitted with
// retries); QR and offline transfers claimed with the claim sheet. The server
// decides every state; the page shows the last load, as a page model.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/clock.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "features/shop/order/shop_pay_page_model.h"
#include "features/shop/order/shop_pay_watch.h"
#include "models/shop/order/shop_pay_hints.h"
#include "models/shop/order/shop_pay_records.h"
#include "models/wallet/common/wallet_records.h"
#include "models/wallet/common/wallet_targets.h"
#include "services/shop/order/shop_crypto_sender.h"
#include "services/shop/order/shop_crypto_sent.h"
#include "services/shop/order/shop_pay_rules.h"
#include "services/shop/order/shop_pay_calls.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ShopOrderFailure;
struct ShopCryptoNet;

// Where a wallet pays a crypto row.
struct ShopCryptoTarget {
    WalletMerchantPay merchant;
    QString networkName;
};

// The target of a quote from the networks the server takes: the network of
// networkid, its token of tokenid ("0" or "": its own coin), matching the quote's
// symbol and decimals; none when any of it is missing or the payment is not valid.
std::optional<ShopCryptoTarget> shopCryptoTargetOf(const QList<ShopCryptoNet>& networks, const QString& networkid,
                                                   const QString& tokenid, const ShopCryptoQuote& quote,
                                                   const QString& storeName);

// How a wallet start ended.
enum class ShopPayWalletStart { opened, busy, invalid, noLocal, noExternal };

// Which wallets can pay: an external one bound and usable, the app's own on this device.
struct ShopPayCaps {
    bool ext = false;
    bool local = false;
};

// What the claim sheet closes with: filed, one of the three refusals that close it, or nothing.
struct ShopPayClaimEnd {
    bool filed = false;
    QString refusal;  // "shop.qr_changed", "shop.claim_limit", "shop.store_paused_pay"
};

// The claim sheet's three operations, bound to one order and pay row.
struct ShopPayClaimOps {
    std::function<QCoro::Task<>(QString refNo, QString fileKey)> submit;
    std::function<QCoro::Task<std::optional<ShopClaimShot>>()> pick;
    std::function<QCoro::Task<std::optional<QString>>(ShopClaimShot shot)> upload;
};

struct ShopPayDeps {
    ShopPayCalls* api = nullptr;
    ShopCryptoSender* sender = nullptr;  // null: wallet reports go nowhere
    TimeSource time;
    std::function<QString()> newIdem;  // null: BalanceApi::newIdem
    // The wallet target of a quote; none when it cannot be made. Null: none.
    std::function<QCoro::Task<std::optional<ShopCryptoTarget>>(QString networkid, QString tokenid,
                                                                ShopCryptoQuote quote, QString storeName)>
        resolve;
    // Opens the wallet's send page for the payment; onSent gets the transfer once sent.
    std::function<QCoro::Task<ShopPayWalletStart>(bool external, WalletMerchantPay merchant,
                                                   std::function<void(const WalletTransferOutcome&)> onSent)>
        open;
    // The wallets that can pay; null: neither.
    std::function<QCoro::Task<ShopPayCaps>()> caps;
    // The manual hash sheet (given the hash rule); none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(std::function<bool(const QString&)> valid)> askHash;
    // The claim sheet; none when dismissed.
    std::function<QCoro::Task<std::optional<ShopPayClaimEnd>>(ShopPayClaimOps ops)> claimSheet;
    std::function<QCoro::Task<std::optional<ShopClaimShot>>()> pickShot;
    std::function<void(QString text, MessageType type)> say;
    std::function<void(QString text)> copy;  // the guarded clipboard
    std::function<void()> viewOrders;
    std::function<void()> backToCart;
    // The local time of an epoch ms; null: localTimeText.
    std::function<QString(qint64 ms)> timeText;
};

class ShopPayController : public BaseController, public ShopPayViewPort {
    Q_OBJECT
public:
    using Step = ShopPayStep;

    ShopPayController(ShopPayDeps deps, QString checkoutid, ShopPayHints hints, QObject* parent = nullptr);
    ~ShopPayController() override;
    void onInit() override;
    void onClose() override;

    // The app's life cycle: paused or hidden hold the poll, resumed re-arms it.
    void setBackground(bool background);

    // ShopPayViewPort
    const ShopPayPageModel& model() const override { return m_model; }
    const Rx<int>& changes() const override { return m_changes; }
    const Rx<qint64>& now() const override { return m_watch.now(); }
    QString leftText(qint64 ms) const override;
    QCoro::Task<> reload() override;
    void retryFirst() override;
    void refresh() override;
    void viewOrders() override;
    void backToCart() override;
    void copy(const QString& text) override;

    // State, for the view's tests and the bench.
    const std::optional<ShopPayCheckout>& checkout() const { return m_checkout; }
    const QString& pointsIdem() const { return m_ptsIdem; }
    QList<Step> steps() const;
    bool allPaid() const;
    bool closed() const;
    bool terminal() const;
    QList<qint64> deadlines() const;
    const ShopPayWatch& watch() const { return m_watch; }
    QString noteOf(const QString& payid) const { return m_notes.value(payid); }
    std::optional<ShopSentState> sentStateOf(const QString& payid) const;
    bool firstLoading() const { return m_loading; }

    // Makes the page model anew and tells the view, as a passing deadline does (the bench).
    void redraw() { touch(); }

    // Actions (the model's buttons run these).
    QCoro::Task<> load(bool first = false);
    QCoro::Task<> payPoints();
    QCoro::Task<> quote(QString payid);
    QCoro::Task<> walletPay(QString payid, QString diff, bool external);
    QCoro::Task<> manualHash(QString payid);
    QCoro::Task<> showQr(QString payid);
    QCoro::Task<> claim(QString payid);
    void resubmit(const QString& payid);

    // The texts of a failed action and of a failed points payment.
    static QString failText(const ShopOrderFailure& failure);
    static QString ptsFailText(const QString& why);

private:
    struct Found {
        const ShopPayOrder* order = nullptr;
        const ShopPayRow* row = nullptr;
    };
    Found foundRow(const QString& payid) const;
    ShopPayCheckout withHints(ShopPayCheckout checkout) const;
    bool offsetPending(const ShopPayOrder& order) const;
    std::optional<std::pair<QString, QString>> cryptoIds(const ShopPayOrder& order, const ShopPayRow& row) const;
    std::optional<ShopCryptoQuote> rowQuote(const ShopPayRow& row) const;
    QCoro::Task<> rowBusy(QString payid, std::function<QCoro::Task<>()> action);
    QCoro::Task<> resolveRows();
    QCoro::Task<> reconcileSent();
    QCoro::Task<> submitHash(QString payid, QString intentid, QString hash);
    QCoro::Task<> loadCaps();
    void onAccepted(const QString& payid, const ShopCryptoSubmitRes& answer);
    void tell(const QString& text, MessageType type);
    void touch();
    QString timeText(qint64 ms) const;

    // The page model.
    void rebuildModel();
    QString stepName(const Step& step) const;
    ShopPayEntry entryOf(const Step& step, int index) const;
    QList<ShopPayPart> pointsBody();
    QList<ShopPayPart> rowBody(const ShopPayOrder& order, const ShopPayRow& row);
    void cryptoBody(QList<ShopPayPart>& out, const ShopPayOrder& order, const ShopPayRow& row);
    void walletButtons(QList<ShopPayPart>& out, const ShopPayRow& row, bool hasTarget, const QString& diff);
    void quoteView(QList<ShopPayPart>& out, const ShopPayRow& row, const ShopCryptoQuote& q, bool hasTarget,
                   bool resume);
    void shortBody(QList<ShopPayPart>& out, const ShopPayRow& row, const std::optional<ShopCryptoQuote>& q,
                   bool hasTarget);
    void sentNotice(QList<ShopPayPart>& out, const QString& payid);
    void qrBody(QList<ShopPayPart>& out, const ShopPayOrder& order, const ShopPayRow& row);
    void offlineBody(QList<ShopPayPart>& out, const ShopPayRow& row);
    void claimState(QList<ShopPayPart>& out, const ShopPayRow& row);

    ShopPayDeps m_deps;
    QString m_checkoutid;
    ShopPayHints m_hints;
    QString m_ptsIdem;
    std::optional<ShopPayCheckout> m_checkout;
    bool m_loading = true;
    bool m_loadFailed = false;
    bool m_featureOff = false;
    bool m_notFound = false;
    LoadGeneration m_gen;
    bool m_ptsBusy = false;
    std::optional<QString> m_ptsError;
    QMap<QString, ShopCryptoQuote> m_quotes;
    QHash<QString, std::optional<ShopCryptoTarget>> m_targets;
    QHash<QString, ShopQrView> m_qrViews;
    QSet<QString> m_busy;
    QHash<QString, QString> m_notes;
    QHash<QString, std::pair<QString, QString>> m_shortAmounts;
    QSet<QString> m_claimed;
    QSet<QString> m_claimLimited;
    QSet<QString> m_claiming;
    std::optional<ShopPayCaps> m_caps;
    ShopPayWatch m_watch;
    ShopPayPageModel m_model;
    Rx<int> m_changes{0};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace zk
