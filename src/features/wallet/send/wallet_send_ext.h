// The send page's external payer: which bound external addresses may pay on
// which network, the form loaded for such a payer, the payment handed to the
// external payment flow (prepare, confirm, the wait for the wallet, the
// result and its clearing), the flow's views turned into the page's phases,
// and the alerts of external payments. One per send controller; it works on the
// page's context and parts through their public API.
#pragma once

#include "core/json.h"
#include "core/rx.h"
#include "features/wallet/send/wallet_send_context.h"
#include "features/wallet/send/wallet_send_rules.h"
#include "models/wallet/common/wallet_source.h"
#include "services/wallet/ext/ext_send_flow.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class OneShotTimer;
class WalletSendForm;
class WalletSendRelay;
class WalletSendTracker;

// What the external payer works on: the page's context and parts, the page's load
// (run again when the flow ends) and whether its form may go on.
struct WalletSendExtParts {
    WalletSendContext& context;
    WalletSendForm& form;
    WalletSendTracker& tracker;
    WalletSendRelay& relay;
    std::function<QCoro::Task<>()> reload;
    std::function<bool()> canNext;
};

// The send page's preset from the map the wallet home opens it with ("network",
// "payer", "extPending", "source", "presets", "peer", "name", "net"); a key the
// map lacks keeps the preset's default.
WalletSendPreset walletSendPresetOf(const QVariantMap& args);

// What a caller hears of an external payment seen on chain.
WalletTransferOutcome walletExtOutcome(const ExtPendingTx& record);

// Why an external payment the server found short cannot go: the amount over the
// token's balance, or what the native balance (balances of the asset's network)
// lacks for the amount and the estimated fee.
QString walletExtShortText(const QList<WalletBalance>& balances, const WalletSendAsset& asset, const ExtSendIntent& intent,
                           const Json& reply);

// The prepared external payment the confirm sheet shows.
struct WalletExtPlan {
    ExtSendIntent intent;
    Json prepared;
    WalletNetwork network;
    WalletToken token;
    QString estimatedFee = QStringLiteral("0");
    bool feeWarnOnly = false;
    bool firstTime = false;
    QString walletName;
};

class WalletSendExt : public QObject {
    Q_OBJECT
public:
    explicit WalletSendExt(WalletSendExtParts parts);
    ~WalletSendExt() override;

    // --- sources and loading
    QCoro::Task<> prime();
    QList<WalletSource> sources() const;
    WalletSource live(const WalletSource& source) const;
    bool notConnected(const WalletSource& source) const;
    bool canPay(const WalletSource& source, const WalletNetwork& network) const;
    std::optional<QString> walletAsset(const WalletSource& source) const;
    std::optional<WalletSource> pick(bool localCanSign) const;
    QCoro::Task<bool> loadRecord(quint64 ticket);
    QCoro::Task<> load(quint64 ticket);
    void onSelect(const WalletSendAsset& asset);
    void openConnect(const QString& address = {});

    // --- prepare, flow and alerts
    QCoro::Task<bool> next();
    // Send-all of the native coin (balance in minor units): the balance less a quarter more than the fee the
    // server estimates for the payer; "0" when that is not above zero; none on failure.
    QCoro::Task<std::optional<QString>> fillAllNative(WalletSendAsset asset, QString to, QString balance);
    QString shortText(const WalletSendAsset& asset, const ExtSendIntent& intent, const Json& reply) const;
    void dismissAlert(const ExtAlert& alert);
    std::optional<QString> txUrl(const QString& network, const QString& txid) const;
    void openTx(const QString& url) const;
    void reset();
    void dispose();
    void clearPlan() { m_plan = std::nullopt; }
    // The shown text of a key the flow reports.
    static QString textOf(const QString& key);

    // --- stages
    QCoro::Task<> recover();
    void cancelWait();
    void reopen();
    void openRebind();
    bool canClear() const;
    QCoro::Task<> clear();
    QCoro::Task<> checkSent();
    QCoro::Task<bool> confirm();
    void requestConfirm();
    void requestRecover();
    void requestClear();
    void requestCheckSent();

    // --- state
    ExtSendFlow* flow() const { return m_flow.get(); }
    bool userPicked() const { return m_userPicked; }
    void setUserPicked() { m_userPicked = true; }
    bool ready() const { return m_ready; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& recordKey() const { return m_recordKey; }
    const Rx<std::optional<ExtSendView>>& view() const { return m_view; }
    const Rx<std::optional<WalletExtPlan>>& plan() const { return m_plan; }
    const Rx<bool>& unavailable() const { return m_unavailable; }
    const Rx<bool>& corrupt() const { return m_corrupt; }
    const Rx<qint64>& sameRecentAt() const { return m_sameRecentAt; }
    const Rx<QString>& unboundAddress() const { return m_unboundAddress; }
    const Rx<int>& tick() const { return m_tick; }
    const Rx<QList<ExtAlert>>& alerts() const { return m_alerts; }
    const Rx<bool>& checking() const { return m_checking; }
    const QString& walletName() const { return m_awaitWallet; }
    bool canReopen() const { return m_awaitReopen; }

private:
    ExtWalletService* service() const;
    QString sn() const;
    qint64 now() const;
    void log(const QString& line) const;
    ExtSendFlow* ensureFlow(ExtWalletService* service);
    void onView(const ExtSendView& v);
    void armClearTimer(const ExtSendView& v);
    void markSent(const ExtSendView& v);
    void reportSent(const ExtSendView& v);
    QCoro::Task<> loadAlerts();
    QCoro::Task<> resumeOnSelect(WalletSendAsset asset, QString key);
    void onSent(const ExtSentOutcome& outcome);
    std::optional<ExtAddress> payerAddress() const;

    WalletSendContext& m_context;
    WalletSendForm& m_form;
    WalletSendTracker& m_tracker;
    WalletSendRelay& m_relay;
    std::function<QCoro::Task<>()> m_reload;
    std::function<bool()> m_canNext;
    std::unique_ptr<ExtSendFlow> m_flow;
    QMetaObject::Connection m_viewSub;
    QList<QMetaObject::Connection> m_subs;
    ExtSendTracking m_ownTracking;  // when the app gives none
    bool m_subscribed = false;
    std::unique_ptr<OneShotTimer> m_clearTimer;
    bool m_userPicked = false;
    bool m_ready = false;
    bool m_clearing = false;
    bool m_busy = false;
    std::optional<QString> m_lastSameKey;
    Rx<std::optional<ExtSendView>> m_view;
    Rx<std::optional<WalletExtPlan>> m_plan;
    Rx<bool> m_unavailable{false};
    Rx<bool> m_corrupt{false};
    Rx<qint64> m_sameRecentAt{0};
    Rx<QString> m_unboundAddress;
    Rx<int> m_tick{0};
    QString m_awaitWallet;
    bool m_awaitReopen = false;
    std::optional<QString> m_recordKey;
    QSet<QString> m_markedTx;
    Rx<QList<ExtAlert>> m_alerts;
    Rx<bool> m_checking{false};
};

}  // namespace zk
