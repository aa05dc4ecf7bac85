// The send page's controller ("/main/wallet_send"): one transfer of a coin or
// token from the local wallet. It loads the configuration of the page's net,
// the registered and the vault's addresses and the balances, restores a
// transfer saved before a restart, asks the server to prepare the transfer,
// checks that the request says exactly what the form says, has the vault
// sign it behind the wallet password, checks the signed transaction against
// the request and the vault's address, saves it as pending, forces the state
// to disk and only then broadcasts it. A restored transfer is broadcast again
// with the same bytes, never signed anew.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/rx.h"
#include "features/wallet_send/wallet_relay_nav.h"
#include "features/wallet_send/wallet_send_rules.h"
#include "models/wallet/wallet_amount.h"
#include "models/wallet/wallet_config.h"
#include "models/wallet/wallet_net.h"
#include "models/wallet/wallet_pending.h"
#include "models/wallet/wallet_records.h"
#include "models/wallet/wallet_relay_request.h"
#include "models/wallet/wallet_source.h"
#include "services/wallet/wallet_relay_completer.h"
#include "services/wallet_ext/ext_wallet_service.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zk {

class AppLifecycle;
class WalletAutoLock;
class WalletChannel;
class WalletSendExt;
class WalletSentReports;
struct ExtSendTracking;
class WalletRepository;
class WalletStore;
class WalletStores;
class PageChrome;
class ShellSlot;

// How the send page is opened.
struct WalletSendPreset {
    QString network;  // the network whose native coin is preselected; "" for none
    QString peer;     // a chat peer's account; "" for none
    QString name;
    QString source = QStringLiteral("wallet");  // "wallet", "chat", "news", "shop", "relay"
    bool amountPresets = false;  // offer the quick amounts of walletPresetAmounts
    std::optional<WalletNet> net;
    std::optional<WalletLockTo> lock;  // a payment code's payee address, network and token
    std::optional<WalletMerchantPay> merchant;  // a shop order's payment target
    std::function<void(const WalletTransferOutcome&)> onSent;
    // A sign request of another device of the account (source "relay"): its
    // network, token, recipient and amount are fixed.
    std::optional<WalletRelayRequest> request;
    QString payer;   // the payer key to preselect ("local", "ext:" and an address); "" for none
    QString extKey;  // the key of an external pending payment to reopen; "" for none
};

struct WalletSendDeps {
    WalletChannel* channel = nullptr;        // required: the vault
    WalletRepository* repository = nullptr;  // required
    const WalletStores* stores = nullptr;    // required
    TimeSource time;
    std::function<QString()> accountSn;  // "" when no one is signed in
    // The password's vault key (WalletPassword::derive).
    std::function<QCoro::Task<QByteArray>(QString sn, QString password)> derive;
    // The password sheet: true once check accepted a password; false when left.
    using Check = std::function<QCoro::Task<std::optional<QString>>(QString password)>;
    std::function<QCoro::Task<bool>(QString sn, Check check)> ask;
    std::function<void(QString text, MessageType type)> say;
    std::function<void()> closePage;
    // Asks the live wallet home to load again; none: nothing to refresh.
    std::function<void()> refreshHome;
    std::function<void(const QString&)> log;  // the developer log; none: qInfo
    const ShellSlot* shell = nullptr;
    // The vault locks 120 s after the app went inactive while the page is open; none: no auto-lock.
    AppLifecycle* lifecycle = nullptr;
    // Sign requests: the open pages and owners, the completion reports, the
    // danger confirmation (none: refused). Without nav a request cannot be signed.
    // Both outlive the pages in the app; guarded, since the registry's end order is not the pages'.
    QPointer<WalletRelayNav> relayNav;
    QPointer<WalletRelayCompleter> completer;
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;
    // External payers: the account's external-wallet service (none: only the local wallet
    // pays), the process's record of payments being sent, the recorded WalletConnect answers
    // of an account, the connect page for an address, a link in the browser, and the payer sheet.
    QPointer<ExtWalletService> ext;
    ExtSendTracking* extTracking = nullptr;
    std::function<QCoro::Task<QMap<qint64, ExtRecordedAnswer>>(QString sn, QList<qint64> ids)> extHistory;
    std::function<void(QString address)> openConnect;
    std::function<void(QString url)> openUrl;
    std::function<QCoro::Task<std::optional<WalletSource>>(WalletSourcePick)> pickSource;
    // The scanner (a payment code or an address); none: no scan offered.
    std::function<QCoro::Task<std::optional<QString>>()> pickScan;
    // Callers waiting for a transfer saved here, so that it is reported once when first seen
    // gone out, also on a page restored later or after this page went; none: this page reports.
    WalletSentReports* sentReports = nullptr;
};

// The source itself when it is an external one; else none.
inline const WalletSource* walletExternalOf(const WalletSource& s) { return s.isExternal() ? &s : nullptr; }

// Asks a danger question through confirm, its texts under the three keys;
// no confirm: no.
QCoro::Task<bool> walletAskDanger(std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm, QString titleKey,
                                  QString descKey, QString verbKey);

class WalletSendController : public BaseController {
    Q_OBJECT
public:
    WalletSendController(WalletSendDeps deps, std::optional<WalletSendPreset> preset = std::nullopt,
                         QObject* parent = nullptr);
    ~WalletSendController() override;

    void onInit() override;
    void onClose() override;

    // --- intents
    void reload();
    void select(const WalletSendAsset& asset);
    void setAmount(const QString& text);
    void setAddress(const QString& text);
    // Fills the recipient (and amount) from a scanned payment code; answers the recipient text.
    QString applyScanned(const QString& text);
    void toggleSendMax(bool on);
    void requestFillAll();
    void requestNext();
    void requestTier(const QString& tier);
    void requestConfirm(int planSerial);
    void requestRetry();
    void requestClearPending();
    void finish();
    void requestRejectRelay();
    void requestPickPayer();

    // --- steps (the intents launch them; tests await them)
    QCoro::Task<> load();
    QCoro::Task<std::optional<WalletSendPlan>> next();
    // Send-all: the amount set to the most the selected asset can send after the
    // fee (a token: its whole balance); the amount text, or none (see note()).
    QCoro::Task<std::optional<QString>> fillAll();
    // True when the signed transaction passed its checks and the broadcast started.
    QCoro::Task<bool> confirm(int planSerial);
    QCoro::Task<> switchFeeTier(QString tier);
    QCoro::Task<> retrySend();
    QCoro::Task<> checkExpired();
    void cancelPlan(int planSerial);
    // After the confirm sheet asked for it: the plan dropped and the amount set to
    // what the native balance leaves after the fee; the amount text, or none.
    QCoro::Task<std::optional<QString>> recalcAll(WalletSendPlan plan);
    QCoro::Task<> clearPendingByUser();
    QCoro::Task<> rejectRelay();
    QCoro::Task<> pickPayer();
    QCoro::Task<> selectPayer(WalletSource source);

    // --- state
    const Rx<WalletSendPhase>& phase() const { return m_phase; }
    const Rx<QString>& error() const { return m_error; }
    const Rx<std::optional<WalletConfig>>& config() const { return m_config; }
    const Rx<QList<WalletSendAsset>>& assets() const { return m_assets; }
    const Rx<std::optional<WalletSendAsset>>& asset() const { return m_asset; }
    const Rx<QStringList>& unregistered() const { return m_unregistered; }
    const Rx<QMap<QString, QList<WalletBalance>>>& balances() const { return m_balances; }
    const Rx<QString>& address() const { return m_address; }
    const Rx<QString>& amount() const { return m_amount; }
    const Rx<QString>& formError() const { return m_formError; }
    const Rx<QString>& note() const { return m_note; }
    const Rx<bool>& preparing() const { return m_preparing; }
    const Rx<bool>& fillingAll() const { return m_fillingAll; }
    const Rx<bool>& confirming() const { return m_confirming; }
    const Rx<bool>& switchingTier() const { return m_switchingTier; }
    const Rx<QString>& confirmError() const { return m_confirmError; }
    const Rx<std::optional<WalletSendPlan>>& plan() const { return m_plan; }
    const Rx<std::optional<WalletPendingTx>>& pending() const { return m_pending; }
    const Rx<bool>& restored() const { return m_restored; }
    const Rx<QString>& sendError() const { return m_sendError; }
    const Rx<QString>& txid() const { return m_txid; }
    const Rx<QString>& unreadableKey() const { return m_unreadableKey; }
    const Rx<bool>& sendMax() const { return m_sendMax; }

    // --- earlier transfers: other nets' pending records, cleared ones that may have gone out
    const Rx<QList<WalletPendingTx>>& otherNetPending() const { return m_otherNetPending; }
    const Rx<std::optional<WalletTombstone>>& tombstone() const { return m_tombstone; }
    bool prevFound() const { return m_prevFound; }
    std::optional<QString> tombstoneUrl() const;
    // After a confirmation, passes the shown tombstone and prepares again.
    void requestContinueDespiteTombstone() { launch(continueAndNext()); }
    void requestClearOtherNet(const QString& key) { launch(clearOtherNetPending(key)); }
    QCoro::Task<bool> continueDespiteTombstone();
    QCoro::Task<> clearOtherNetPending(QString key);

    const QString& sn() const { return m_sn; }
    const std::optional<WalletSendPreset>& preset() const { return m_preset; }
    const WalletSendDeps& deps() const { return m_deps; }

    // --- the payer
    const Rx<WalletSource>& payer() const { return m_payer; }
    bool localAvailable() const { return m_localAvailable; }
    bool payerIsExternal() const { return walletExternalOf(m_payer.get()) != nullptr; }
    bool payerNotConnected() const;
    QList<WalletSource> payerOptions(const WalletNetwork& network) const;
    bool payerSelectable() const;
    // The external prepare step's answer, once.
    bool takeExtReady() { return std::exchange(m_extReady, false); }
    WalletSendExt& ext();
    bool isPageClosed() const { return isClosed(); }
    WalletNet net() const;
    QString fromOf(const QString& family) const { return m_own.value(family); }
    int attempts() const { return m_attempts; }
    bool broadcasting() const { return m_broadcasting; }
    bool saveFailed() const { return m_saveFailed; }
    bool holdsSigned() const { return m_signed.has_value(); }
    bool addressLocked() const { return m_preset && (!m_preset->peer.isEmpty() || m_preset->request || merchant()); }
    bool amountLocked() const { return m_preset && (m_preset->request || merchant()); }
    // The shop order's payment target, unless the page signs a sign request.
    const WalletMerchantPay* merchant() const {
        return m_preset && m_preset->merchant && !m_preset->request ? &*m_preset->merchant : nullptr;
    }
    // Less than a minute is left before the target's expiry.
    bool merchantExpired() const;
    // The transfer differs from the merchant target (network, token, recipient, amount); false without one.
    bool merchantMismatch(const WalletSendAsset& asset, const QString& canonicalTo, const QString& amount) const;
    // The quick amounts (smallest units) of the selected token the preset asks for; none when the amount is fixed.
    QStringList presetAmounts() const;
    // The scanner is offered: the recipient can be typed and there is a scanner to ask.
    bool canScan() const { return !addressLocked() && static_cast<bool>(m_deps.pickScan); }
    // The scanner's text applied to the form (applyScanned), once; none while one is open or when the user left.
    QCoro::Task<std::optional<QString>> scan();
    // The finished transfer, or the cleared one that may have gone out, in the browser.
    void openTx();
    void openTombstoneTx();

    // --- sign requests
    const std::optional<WalletRelayRequest>& relayRequest() const;
    const Rx<bool>& relayRebroadcast() const { return m_relayRebroadcast; }
    const Rx<bool>& relayRejecting() const { return m_relayRejecting; }
    const Rx<QString>& rejectError() const { return m_rejectError; }
    bool canRejectRelay() const;
    // Another open send page owns the page's request.
    bool relayBusy() const;
    // The page's route (its page id), for the push and for closing itself.
    void setRouteId(int pageId) { m_routeId = pageId; }
    std::optional<int> routeId() const { return m_routeId; }
    // Whether the form can go on (an asset, a recipient without issue, an amount above zero).
    bool canNext() const;
    // The explorer link of the finished transfer.
    std::optional<QString> txUrl() const;
    std::optional<WalletNetwork> networkOf(const QString& key) const;

private:
    struct Signed {
        QString network;
        QString family;
        QString raw;
    };

    bool stale(quint64 ticket) const { return isClosed() || !m_loads.isCurrent(ticket); }
    void fail(const QString& text);
    void refuse();
    void log(const QString& line) const;
    WalletStore store() const;
    qint64 now() const { return m_deps.time.clock->nowMs(); }
    QCoro::Task<> refreshBalances(quint64 ticket);
    // True when the page now shows a restored transfer or an unreadable record.
    bool restorePending();
    std::optional<QString> parsedAmount() const;
    QCoro::Task<std::optional<QString>> unlockAndSign(const wallet::WalletSignRequest& request);
    QCoro::Task<bool> signerIs(QString family, QString from);
    QCoro::Task<std::optional<WalletSendPlan>> planTiers(WalletSendPlan plan, wallet::BitcoinTransferRequest request);
    // Send-all of Bitcoin: the send amount of the vault's send-max plan; balance in satoshi.
    QCoro::Task<std::optional<QString>> fillAllBtc(WalletSendAsset asset, QString to, QString balance);
    QCoro::Task<> broadcast();
    std::optional<QString> savePending(const WalletPendingTx& record);
    void dropSigned();
    void notifySent(const WalletPendingTx& record, const QString& txid);
    WalletTransferOutcome outcomeOf(const WalletPendingTx& record, const QString& txid) const;
    // True when preparing may go on: no cleared transfer of the network may have reached the chain.
    QCoro::Task<bool> checkTombstone(WalletSendAsset asset);
    QCoro::Task<std::optional<bool>> onChain(QString network, QString txid);
    void settlePrevFound(const WalletTombstone& found);
    QCoro::Task<> continueAndNext();
    void listOtherNet(const QList<WalletPendingTx>& records);
    // Sign requests (wallet_send_relay.cpp).
    bool lockRelay();
    void unlockRelay();
    bool relayGate();
    static QString relayBlockedText(WalletRelayResume resume);
    WalletRelayResume relayResumeNow() const;
    QCoro::Task<std::optional<QList<WalletSendAsset>>> applyRelay(quint64 ticket, QList<WalletSendAsset> assets);
    void applyRelayLocks();
    QString peerSn() const;
    QCoro::Task<bool> peerStillIs(QString family, QString recipient);
    // False when the relay guard refused the broadcast (the page failed).
    bool relayMayBroadcast(const WalletPendingTx& record, const QString& raw);
    bool markRelaySent(const WalletPendingTx& record, const QString& txid);
    void flushRelay();
    void closeSelf();
    // The peer preset's checked addresses and the assets they leave; none: the page failed or went stale.
    QCoro::Task<std::optional<QList<WalletSendAsset>>> applyPeer(quint64 ticket, QList<WalletSendAsset> assets);
    void applyLocks(const WalletSendAsset& asset);
    // The merchant target's one asset; none: the page failed.
    std::optional<QList<WalletSendAsset>> applyMerchant(const QList<WalletSendAsset>& assets);
    friend class WalletSendExt;

    WalletSendDeps m_deps;
    std::unique_ptr<PageChrome> m_chrome;
    std::optional<WalletSendPreset> m_preset;
    std::optional<WalletNet> m_net;
    QString m_sn;
    LoadGeneration m_loads;
    QMap<QString, QString> m_own;  // family -> own address
    QMap<QString, QString> m_peerAddresses;  // family -> the peer's checked address
    bool m_needsRepair = false;
    std::optional<WalletSendInput> m_input;
    std::optional<Signed> m_signed;
    QString m_broadcastRaw;  // the bytes last handed to the server
    QString m_notifiedRaw;
    int m_attempts = 0;
    bool m_saveFailed = false;
    bool m_broadcasting = false;
    int m_planSerial = 0;
    std::optional<QString> m_sendMaxText;

    Rx<WalletSendPhase> m_phase{WalletSendPhase::loading};
    Rx<QString> m_error;
    Rx<std::optional<WalletConfig>> m_config;
    Rx<QList<WalletSendAsset>> m_assets;
    Rx<std::optional<WalletSendAsset>> m_asset;
    Rx<QStringList> m_unregistered;
    Rx<QMap<QString, QList<WalletBalance>>> m_balances;
    Rx<QMap<QString, QString>> m_balanceErrors;
    Rx<QString> m_address;
    Rx<QString> m_amount;
    Rx<QString> m_formError;
    Rx<QString> m_note;
    Rx<bool> m_preparing{false};
    Rx<bool> m_fillingAll{false};
    Rx<bool> m_confirming{false};
    Rx<bool> m_switchingTier{false};
    Rx<QString> m_confirmError;
    Rx<std::optional<WalletSendPlan>> m_plan;
    Rx<std::optional<WalletPendingTx>> m_pending;
    Rx<bool> m_restored{false};
    Rx<QString> m_sendError;
    Rx<QString> m_txid;
    Rx<QString> m_unreadableKey;
    Rx<bool> m_sendMax{false};
    Rx<QList<WalletPendingTx>> m_otherNetPending;
    Rx<std::optional<WalletTombstone>> m_tombstone;
    QSet<qint64> m_allowedTombstones;
    bool m_prevFound = false;
    std::unique_ptr<WalletAutoLock> m_autoLock;
    Rx<bool> m_relayRebroadcast{false};
    Rx<bool> m_relayRejecting{false};
    Rx<QString> m_rejectError;
    std::optional<int> m_routeId;
    Rx<WalletSource> m_payer{WalletSource::local()};
    bool m_localAvailable = false;
    bool m_extReady = false;
    bool m_scanning = false;
    std::unique_ptr<WalletSendExt> m_ext;
};

}  // namespace zk
