// "/main/wallet_relay_wait": the creating device follows its sign request. It
// watches the request on the server, never moves the shown state backwards,
// backs off from 3 s to 60 s only while the answers are unusable, and believes
// "expired" only when it saw the request pending within the last 300 s since
// it created it; otherwise the request may have been signed meanwhile and the
// outcome is unknown. The opener's on-sent callback learns of a done request once.
#pragma once

#include "core/controller/base_controller.h"
#include "core/net/app_lifecycle.h"
#include "core/reply.h"
#include "core/rx.h"
#include "core/waker.h"
#include "features/wallet/send/wallet_relay_deps.h"
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_relay_request.h"

#include <memory>

namespace zk {

class OneShotTimer;
class PageChrome;

enum class WalletRelayWaitOutcome { waiting, claimed, done, rejected, cancelled, expired, unknown };

class WalletRelayWaitController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kFirstWaitMs = 3000;
    static constexpr qint64 kLongestWaitMs = 60000;
    static constexpr qint64 kExpiryTrustMs = 300000;

    WalletRelayWaitController(WalletRelayDeps deps, std::optional<WalletRelayWaitArgs> args, QObject* parent = nullptr);
    ~WalletRelayWaitController() override;

    void onInit() override;
    void onClose() override;
    // The page's visibility: shown again starts watching again.
    void setShown(bool shown);
    // The app's life cycle: in the background the watch stops; back in front it starts again.
    void onAppState(AppLifecycle::State state);
    bool foreground() const { return m_foreground; }

    bool terminal() const;
    bool canAgain() const;
    std::optional<QString> txUrl() const;
    void again();
    void requestCancel();
    QCoro::Task<> cancel();
    QCoro::Task<> refreshNow();
    void finish();
    void openTx();

    const Rx<std::optional<WalletRelayRequest>>& request() const { return m_request; }
    const Rx<WalletRelayWaitOutcome>& outcome() const { return m_outcome; }
    const Rx<QString>& message() const { return m_message; }
    const Rx<std::optional<WalletConfig>>& config() const { return m_config; }
    const Rx<bool>& cancelling() const { return m_cancelling; }
    const QString& reqid() const { return m_reqid; }
    bool pushed() const { return m_pushed; }
    const std::optional<WalletSendPreset>& preset() const { return m_preset; }
    WalletNet net() const;
    bool looping() const { return m_looping; }
    std::optional<qint64> backoffMs() const { return m_backoff; }

private:
    QCoro::Task<> loop();
    QCoro::Task<> loadConfig();
    bool handle(const Reply<WalletRelayRequest>& reply);
    void apply(const WalletRelayRequest& request);
    void expired();
    void markPending();
    void notifyDone(const WalletRelayRequest& request);
    void wake();
    QString currentSn() const { return m_deps.accountSn ? m_deps.accountSn() : QString(); }

    WalletRelayDeps m_deps;
    QString m_reqid;
    bool m_pushed = true;
    std::optional<WalletSendPreset> m_preset;
    bool m_stateGiven = false;
    std::optional<WalletNet> m_givenNet;
    mutable std::optional<WalletNet> m_net;
    std::unique_ptr<PageChrome> m_chrome;

    Rx<std::optional<WalletRelayRequest>> m_request;
    Rx<WalletRelayWaitOutcome> m_outcome{WalletRelayWaitOutcome::waiting};
    Rx<QString> m_message;
    Rx<std::optional<WalletConfig>> m_config;
    Rx<bool> m_cancelling{false};
    int m_lastState = 0;
    std::optional<WalletRelayState> m_lastApplied;
    std::optional<qint64> m_pendingSince;  // wall clock
    std::optional<qint64> m_pendingWatch;  // steady clock
    QString m_sessionSn;
    std::optional<qint64> m_backoff;
    bool m_notified = false;
    bool m_shown = true;
    bool m_foreground = true;
    bool m_looping = false;
    std::unique_ptr<OneShotTimer> m_timer;
    Waker m_waker;
    Waker m_configWaker;
};

}  // namespace zk
