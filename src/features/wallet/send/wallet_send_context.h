// What the send page's parts share: the page's deps and preset, the account and
// net it was opened for, the load generation, the page's phase and error, the
// network configuration, the payer and the own addresses, and the two busy flags
// (preparing, confirming) that every part reads before it acts. The controller
// owns one and hands it to its parts (form, signer, tracker, relay, external payer).
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/dialogs.h"
#include "core/rx.h"
#include "features/wallet/send/wallet_asset_pick.h"
#include "features/wallet/send/wallet_relay_nav.h"
#include "features/wallet/send/wallet_send_rules.h"
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_net.h"
#include "models/wallet/common/wallet_pending.h"
#include "models/wallet/common/wallet_records.h"
#include "models/wallet/common/wallet_relay_request.h"
#include "models/wallet/common/wallet_source.h"
#include "services/wallet/state/wallet_relay_completer.h"
#include "services/wallet/ext/ext_wallet_service.h"

#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

class AppLifecycle;
class IWalletSigner;
class WalletSentReports;
struct ExtSendTracking;
class WalletRepository;
class WalletStore;
class WalletStores;
class ShellSlot;
class WalletSendController;

// What the user did with a confirm sheet.
enum class WalletConfirmResult { confirmed, recalc, cancelled };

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
    IWalletSigner* channel = nullptr;        // required: the vault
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
    // The confirm sheets over the page, once a plan is prepared (the local wallet's, an external
    // payer's); none: no sheet opens by itself (the caller confirms).
    std::function<QCoro::Task<WalletConfirmResult>(WalletSendController*)> showConfirm;
    std::function<QCoro::Task<WalletConfirmResult>(WalletSendController*)> showExtConfirm;
    // The asset sheet: the tapped asset, or none; none: the asset tile opens nothing.
    std::function<QCoro::Task<std::optional<WalletSendAsset>>(WalletAssetSheet)> pickAsset;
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

// The reply's message, else "wallet_load_failed".
QString walletSendReplyText(const Result& result);

class WalletSendContext {
public:
    // page: the object the sign-request owners know the page by; closed: whether the
    // page closed; launch: runs an intent's task as the page's (BaseController::launch).
    WalletSendContext(WalletSendDeps deps, std::optional<WalletSendPreset> preset, QObject* page,
                      std::function<bool()> closed, std::function<void(QCoro::Task<>)> launch);

    const WalletSendDeps& deps() const { return m_deps; }
    const std::optional<WalletSendPreset>& preset() const { return m_preset; }
    QObject* page() const { return m_page; }
    bool closed() const { return m_closed(); }
    void launch(QCoro::Task<> task) const { m_launch(std::move(task)); }

    // --- the account and net; a load's ticket
    const QString& sn() const { return m_sn; }
    void setSn(QString sn) { m_sn = std::move(sn); }
    WalletNet net() const;
    quint64 nextLoad() { return m_loads.next(); }
    bool stale(quint64 ticket) const { return closed() || !m_loads.isCurrent(ticket); }
    WalletStore store() const;
    qint64 now() const { return m_deps.time.clock->nowMs(); }
    void log(const QString& line) const;
    // Says the page is unavailable and closes it.
    void refuse() const;
    // A link in the browser; nothing without one.
    void openUrl(const std::optional<QString>& url) const {
        if (url && m_deps.openUrl) m_deps.openUrl(*url);
    }

    // --- the page's phase and configuration
    const Rx<WalletSendPhase>& phase() const { return m_phase; }
    void setPhase(WalletSendPhase phase) { m_phase = phase; }
    const Rx<QString>& error() const { return m_error; }
    void setError(const QString& text) { m_error = text; }
    void fail(const QString& text);
    const Rx<std::optional<WalletConfig>>& config() const { return m_config; }
    void setConfig(std::optional<WalletConfig> config) { m_config = std::move(config); }
    bool testnet() const { return m_config.get() && m_config.get()->isTestnet(); }
    std::optional<WalletNetwork> networkOf(const QString& key) const;
    const Rx<bool>& preparing() const { return m_preparing; }
    void setPreparing(bool on) { m_preparing = on; }
    const Rx<bool>& confirming() const { return m_confirming; }
    void setConfirming(bool on) { m_confirming = on; }
    const Rx<WalletSource>& payer() const { return m_payer; }
    void setPayer(const WalletSource& payer) { m_payer = payer; }
    bool payerIsExternal() const { return walletExternalOf(m_payer.get()) != nullptr; }
    // family -> the own address the page sends from
    const QMap<QString, QString>& own() const { return m_own; }
    void setOwn(QMap<QString, QString> own) { m_own = std::move(own); }
    QString fromOf(const QString& family) const { return m_own.value(family); }
    std::optional<int> routeId() const { return m_routeId; }
    void setRouteId(int pageId) { m_routeId = pageId; }

    // --- what the preset fixes
    const std::optional<WalletRelayRequest>& relayRequest() const;
    // The shop order's payment target, unless the page signs a sign request.
    const WalletMerchantPay* merchant() const {
        return m_preset && m_preset->merchant && !m_preset->request ? &*m_preset->merchant : nullptr;
    }
    bool addressLocked() const { return m_preset && (!m_preset->peer.isEmpty() || m_preset->request || merchant()); }
    bool amountLocked() const { return m_preset && (m_preset->request || merchant()); }
    // Less than a minute is left before the target's expiry.
    bool merchantExpired() const;
    // The transfer differs from the merchant target (network, token, recipient, amount); false without one.
    bool merchantMismatch(const WalletSendAsset& asset, const QString& canonicalTo, const QString& amount) const;
    // The account whose registered address the recipient must stay: the request's or the chat peer's.
    QString peerSn() const;

private:
    WalletSendDeps m_deps;
    std::optional<WalletSendPreset> m_preset;
    QObject* m_page;
    std::function<bool()> m_closed;
    std::function<void(QCoro::Task<>)> m_launch;
    QString m_sn;
    mutable std::optional<WalletNet> m_net;
    LoadGeneration m_loads;
    QMap<QString, QString> m_own;
    std::optional<int> m_routeId;
    Rx<WalletSendPhase> m_phase{WalletSendPhase::loading};
    Rx<QString> m_error;
    Rx<std::optional<WalletConfig>> m_config;
    Rx<bool> m_preparing{false};
    Rx<bool> m_confirming{false};
    Rx<WalletSource> m_payer{WalletSource::local()};
};

}  // namespace zk
