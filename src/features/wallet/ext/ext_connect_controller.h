// The external wallet connect page ("/main/wallet_ext_connect"): a pairing QR
// code for the wallet app to scan, the connect flow through the signature and
// the binding, and the bound address with its networks at the end. The same
// controller runs inside the sign-in page, where it only collects a sign-in
// signature (a sink is given). One QR attempt is kept alive: after a cancel
// or a failure that followed a shown code, a fresh code starts by itself.
#pragma once

#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "models/wallet/common/wallet_config.h"
#include "services/wallet/ext/ext_connect_flow.h"
#include "services/wallet/ext/ext_login_sink.h"
#include "services/wallet/ext/ext_wallet_service.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class PageChrome;
class ShellSlot;

enum class ExtQrSlot { spinner, qr, timeout, failed };

struct ExtConnectArgs {
    std::optional<QString> address;        // to reconnect
    std::shared_ptr<ExtConnectSink> sink;  // sign-in only
};

struct ExtConnectDeps {
    ExtWalletService* service = nullptr;  // required
    WalletRepository* repo = nullptr;     // required (the configuration, the binding)
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;  // none: every question is a no
    std::function<void(QString text, MessageType type)> say;
    std::function<void()> leave;
    const ShellSlot* shell = nullptr;
    OneShotTimerFactory timers;  // the flow's waits
};

class ExtConnectController : public BaseController {
    Q_OBJECT
public:
    ExtConnectController(ExtConnectDeps deps, ExtConnectArgs args, QObject* parent = nullptr);
    ~ExtConnectController() override;

    void onInit() override;
    void onClose() override;

    const Rx<ExtConnectState>& state() const { return m_state; }
    const Rx<ExtHostState>& hostState() const { return m_hostState; }
    const Rx<std::optional<QString>>& errorText() const { return m_errorText; }
    const Rx<bool>& ocaNotice() const { return m_ocaNotice; }
    const Rx<bool>& qrFailed() const { return m_qrFailed; }
    const Rx<std::optional<QString>>& qrErrorText() const { return m_qrErrorText; }
    const Rx<std::optional<WalletConfig>>& config() const { return m_config; }
    const std::optional<QString>& logo() const { return m_logo; }

    bool signOnly() const { return static_cast<bool>(m_args.sink); }
    bool inProgress() const;
    ExtQrSlot qrSlot() const;
    QString pairingUri() const;
    ExtConnectFlow* flow() const { return m_flow.get(); }
    // The network's name of a chain id, "eip155:<id>" without it in the configuration.
    QString networkName(qint64 chainId) const;
    std::optional<WalletNetwork> networkOf(qint64 chainId) const;

    QCoro::Task<> load();
    void retry() { launch(load()); }
    void refreshQr();
    void cancel();
    void clearRecords() { launch(clearRecordsTask()); }
    QCoro::Task<> clearRecordsTask();
    void finish();
    // Sign-in: runs done with the first proof the sign-in sink takes, while this
    // controller lives (at once when it took one already). Nothing waits for
    // the proof: a page left without one leaves no frame behind.
    void whenProofed(std::function<void(QString proof)> done);


protected:
    void retranslate() override;

private:
    void proofed(const QString& proof);

    enum class Attempt { none, qr };
    void onState(const ExtConnectState& state);
    void afterFailure();
    void startQr(bool automatic);
    void clearNotices();
    QCoro::Task<> loadConfig();

    ExtConnectDeps m_deps;
    ExtConnectArgs m_args;
    Rx<ExtConnectState> m_state{ExtCIdle{}};
    Rx<ExtHostState> m_hostState{ExtHostState::idle};
    Rx<std::optional<QString>> m_errorText;
    Rx<bool> m_ocaNotice{false};
    Rx<bool> m_qrFailed{false};
    Rx<std::optional<QString>> m_qrErrorText;
    Rx<std::optional<WalletConfig>> m_config;
    std::optional<QString> m_logo;
    std::unique_ptr<ExtConnectFlow> m_flow;
    Attempt m_attempt = Attempt::none;
    bool m_paired = false;
    bool m_closed = false;
    std::optional<QString> m_proof;
    std::function<void(QString proof)> m_onProof;
    std::unique_ptr<PageChrome> m_chrome;

};

}  // namespace zk
