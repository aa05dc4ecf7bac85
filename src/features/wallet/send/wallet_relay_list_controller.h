// "/main/wallet_relay_list": the account's sign requests on any device. On the
// device that holds the wallet a request is claimed and signed (on the relay
// send page), continued after an interrupted broadcast, or rejected; a device
// without the wallet may only cancel pending requests. Refreshes every 15 s
// while shown; a push asks it to open one request.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/net/app_lifecycle.h"
#include "core/rx.h"
#include "features/wallet/send/wallet_relay_deps.h"
#include "models/wallet/common/wallet_pending.h"
#include "models/wallet/common/wallet_relay_request.h"

#include <memory>

namespace zk {

class PageChrome;
class PeriodicTimer;

enum class WalletRelayListPhase { loading, error, ready };

class WalletRelayListController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kRefreshMs = 15000;

    WalletRelayListController(WalletRelayDeps deps, std::optional<QString> initial = std::nullopt,
                              QObject* parent = nullptr);
    ~WalletRelayListController() override;

    void onInit() override;
    void onClose() override;
    void setShown(bool shown);
    // The app's life cycle: the refresh stops in the background and runs at once back in front.
    void onAppState(AppLifecycle::State state);
    bool foreground() const { return m_foreground; }
    void setRouteId(int pageId) { m_routeId = pageId; }

    void reload();
    QCoro::Task<> load();
    QCoro::Task<bool> refreshList();
    void requestOpen(std::optional<QString> id);
    // The request a push or the route named, once listed; none while loading (the id is kept).
    std::optional<WalletRelayRequest> takeInitial();
    // True when the detail sheet should open (a request to continue opens its send page instead).
    bool openDetail(const WalletRelayRequest& request);

    WalletRelayResume resumeOf(const WalletRelayRequest& request) const;
    bool localPending() const;
    bool canGoSign(const WalletRelayRequest& request) const;
    bool canReject(const WalletRelayRequest& request) const;
    bool canCancel(const WalletRelayRequest& request) const;
    bool canContinue(const WalletRelayRequest& request) const;
    bool duplicated(const WalletRelayRequest& request) const;
    std::optional<WalletRelayRequest> find(const QString& reqid) const;

    void requestSign(const WalletRelayRequest& request);
    void requestReject(const WalletRelayRequest& request);
    void requestCancel(const WalletRelayRequest& request);
    void requestContinue(const WalletRelayRequest& request);
    QCoro::Task<> sign(WalletRelayRequest request);
    QCoro::Task<> reject(WalletRelayRequest request);
    QCoro::Task<> cancel(WalletRelayRequest request);
    QCoro::Task<> continueSend(WalletRelayRequest request);

    const Rx<WalletRelayListPhase>& phase() const { return m_phase; }
    const Rx<QString>& error() const { return m_error; }
    const Rx<QList<WalletRelayRequest>>& items() const { return m_items; }
    const Rx<bool>& canSign() const { return m_canSign; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<int>& tick() const { return m_tick; }
    const Rx<int>& openTick() const { return m_openTick; }
    bool timerRunning() const { return static_cast<bool>(m_timer); }

private:
    bool stale(quint64 ticket) const { return isClosed() || !m_loads.isCurrent(ticket); }
    QString currentSn() const { return m_deps.accountSn ? m_deps.accountSn() : QString(); }
    void startTimer();
    // Open, shown and in front again: in phase ready, refresh now and restart the timer.
    void resume();
    QCoro::Task<> endSign();
    void flush();
    WalletSendPreset presetOf(const WalletRelayRequest& request) const;
    void say(const QString& text, MessageType type) const;

    WalletRelayDeps m_deps;
    std::optional<QString> m_initial;
    std::unique_ptr<PageChrome> m_chrome;
    LoadGeneration m_loads;
    QString m_sn;
    bool m_shown = true;
    bool m_foreground = true;
    std::optional<int> m_routeId;
    std::unique_ptr<PeriodicTimer> m_timer;

    Rx<WalletRelayListPhase> m_phase{WalletRelayListPhase::loading};
    Rx<QString> m_error;
    Rx<QList<WalletRelayRequest>> m_items;
    Rx<bool> m_canSign{false};
    Rx<bool> m_busy{false};
    Rx<int> m_tick{0};
    Rx<int> m_openTick{0};
};

}  // namespace zk
