// "/main/wallet_relay_create": a device asks the account's key-holding device
// to send coins or tokens. Only assets of networks with a registered address
// are offered; recipient, amount and memo are checked as on the send form; the
// intent goes to "/wallet/signreq/create" behind the wallet step-up. An
// outcome that may have created a request locks the form: it can only be sent
// again under the same client id, or abandoned after a confirmation.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/wallet/send/wallet_relay_deps.h"
#include "features/wallet/send/wallet_scan_fill.h"
#include "features/wallet/send/wallet_send_rules.h"
#include "models/wallet/common/wallet_config.h"
#include "platform/wallet_core/wallet_address.h"
#include "platform/wallet_core/wallet_requests.h"

#include <QMap>

#include <memory>

namespace zk {

class PageChrome;

enum class WalletRelayCreatePhase { loading, error, form };

class WalletRelayCreateController : public BaseController {
    Q_OBJECT
public:
    WalletRelayCreateController(WalletRelayDeps deps, std::optional<WalletSendPreset> preset = std::nullopt,
                                QObject* parent = nullptr);
    ~WalletRelayCreateController() override;

    void onInit() override;

    void reload();
    void select(const WalletSendAsset& asset);
    void setAddress(const QString& text);
    void setAmount(const QString& text);
    void setMemo(const QString& text);
    // Fills the recipient from a scanned wallet code; answers the recipient text.
    QString applyScanned(const QString& text);
    void requestSubmit();
    void requestAbandon();

    QCoro::Task<> load();
    QCoro::Task<> submit();
    QCoro::Task<> abandon();

    const Rx<WalletRelayCreatePhase>& phase() const { return m_phase; }
    const Rx<QString>& error() const { return m_error; }
    const Rx<QList<WalletSendAsset>>& assets() const { return m_assets; }
    const Rx<std::optional<WalletSendAsset>>& asset() const { return m_asset; }
    const Rx<QString>& address() const { return m_to; }
    const Rx<QString>& amount() const { return m_amount; }
    const Rx<QString>& memo() const { return m_memo; }
    const Rx<QString>& submitError() const { return m_submitError; }
    const Rx<bool>& submitting() const { return m_submitting; }
    const Rx<bool>& uncertain() const { return m_uncertain; }
    const Rx<bool>& busyLocked() const { return m_busyLocked; }

    WalletNet net() const;
    bool addressLocked() const { return m_preset && !m_preset->peer.isEmpty(); }
    bool locked() const { return m_uncertain.get(); }
    bool memoTooLong() const;
    std::optional<QString> parsedAmount() const;
    QString addressError() const;
    QString amountError() const;
    bool canSubmit() const;
    // The quick amounts (smallest units) the preset asks for, of the selected token; none on a locked form.
    QStringList presetAmounts() const;
    // The scanner is offered: a recipient that can be typed and a scanner to ask.
    bool canScan() const { return !addressLocked() && !locked() && static_cast<bool>(m_deps.pickScan); }
    // The scanner's text, once; none when it is already open or the user left.
    QCoro::Task<std::optional<QString>> scan();
    // Opens the scanner (scan()); the recipient field follows address().
    void requestScan();
    // The asset sheet, with two or more assets on an open form; its answer is selected.
    void requestPickAsset();
    QCoro::Task<> pickAsset();
    const QString& cid() const { return m_cid; }
    const std::optional<WalletSendPreset>& preset() const { return m_preset; }
    // The outcome may have created a request on the server.
    static bool uncertainFailure(const Result& result);

private:
    bool stale(quint64 ticket) const { return isClosed() || !m_loads.isCurrent(ticket); }
    void fail(const QString& text);
    std::optional<wallet::WalletAddressIssue> addressIssue() const;
    wallet::WalletSignIntent intent();

    WalletRelayDeps m_deps;
    std::optional<WalletSendPreset> m_preset;
    std::unique_ptr<PageChrome> m_chrome;
    mutable std::optional<WalletNet> m_net;
    LoadGeneration m_loads;
    QString m_cid;
    std::optional<QString> m_lastIntent;
    std::optional<WalletConfig> m_config;
    QMap<QString, QString> m_own;
    QMap<QString, QString> m_peerAddresses;
    WalletScanFill m_scan{m_deps.pickScan};

    Rx<WalletRelayCreatePhase> m_phase{WalletRelayCreatePhase::loading};
    Rx<QString> m_error;
    Rx<QList<WalletSendAsset>> m_assets;
    Rx<std::optional<WalletSendAsset>> m_asset;
    Rx<QString> m_to;
    Rx<QString> m_amount;
    Rx<QString> m_memo;
    Rx<QString> m_submitError;
    Rx<bool> m_submitting{false};
    Rx<bool> m_uncertain{false};
    Rx<bool> m_busyLocked{false};
};

}  // namespace zk
