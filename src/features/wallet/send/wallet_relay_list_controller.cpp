/*
 * Loads one account's sign requests, decides from their server state and the account's local
 * records what this device may do with them, and runs those actions. List data comes in through
 * refreshList, which drops a reply when a newer load has begun or the account has changed. The
 * actions share m_busy, so one claim, rejection, cancellation or send runs at a time; once begun,
 * they finish with a refresh unless the page has closed. Coroutines hold a QPointer to the
 * controller and test it after a wait before they touch its members.
 */
#include "features/wallet/send/wallet_relay_list_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/wallet/send/wallet_relay_nav.h"
#include "features/wallet/send/wallet_relay_rules.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "platform/wallet_signer.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_relay_completer.h"
#include "services/wallet/state/wallet_store.h"

#include <QPointer>

namespace zk {

namespace wallet_relay_list_detail {

// A claimed request still counts as open, so the claim alone does not end canGoSign; resumeOf then
// decides whether this device may sign.
bool open(const WalletRelayRequest& r) {
    return r.state == WalletRelayState::pending || r.state == WalletRelayState::claimed;
}

// Runs detached and may outlive the list page, so it holds the completer as a QPointer, owns its
// account id and touches no controller. The after callback runs on success and after a logged
// std::exception alike; without a completer nothing runs, not even after.
QCoro::Task<> flushLogged(QPointer<WalletRelayCompleter> completer, QString sn, std::function<void()> after) {
    if (!completer) co_return;
    try {
        auto flushing = completer->flush(std::move(sn));
        co_await flushing;
    } catch (const std::exception& e) {
        qInfo().noquote() << QStringLiteral("wallet relay: the report run failed: ") + QString::fromUtf8(e.what());
    }
    if (after) after();
}

}  // namespace wallet_relay_list_detail

WalletRelayListController::WalletRelayListController(WalletRelayDeps deps, std::optional<QString> initial, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_initial(std::move(initial)) {
    // Repository, stores and channel are plain pointers used unchecked from here on, so
    // construction fails without them. The nav is a QPointer and may still go away later.
    if (!m_deps.repository || !m_deps.stores || !m_deps.channel || !m_deps.nav)
        throw std::logic_error("the request list needs the wallet repository, stores, vault and relay navigation");
    if (m_initial && m_initial->isEmpty()) m_initial.reset();
}

// Defined here because the header only forward-declares PageChrome and PeriodicTimer, and deleting
// through unique_ptr needs the complete types.
WalletRelayListController::~WalletRelayListController() = default;

void WalletRelayListController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("wallet_relay_requests")));
    if (m_deps.shell) m_chrome = m_deps.shell->pageChrome();
    if (m_chrome) {
        m_chrome->enterPage();
        m_chrome->setTitle(zk::tr(QStringLiteral("wallet_relay_requests")));
    }
    QPointer<WalletRelayListController> self(this);
    QPointer<WalletRelayNav> nav = m_deps.nav;
    // The nav may call either callback after the controller is gone, hence the QPointers. A push
    // raises the page first and then asks for the refresh. While m_routeId is unset the raise does
    // nothing, but the nav still counts the list as open.
    nav->registerList(
        this,
        [self, nav](std::optional<QString> id) {
            if (!self || !nav) return;
            nav->bringToFront(self->m_routeId);
            self->requestOpen(std::move(id));
        },
        [self]() -> std::optional<int> { return self ? self->m_routeId : std::nullopt; });
    if (m_deps.lifecycle)
        connect(m_deps.lifecycle, &AppLifecycle::stateChanged, this, [this](AppLifecycle::State state) { onAppState(state); });
    launch(load());
}

void WalletRelayListController::onClose() {
    if (m_deps.lifecycle) disconnect(m_deps.lifecycle, nullptr, this, nullptr);
    if (m_deps.nav) m_deps.nav->unregisterList(this);
    m_timer.reset();
    BaseController::onClose();
}

void WalletRelayListController::say(const QString& text, MessageType type) const {
    if (m_deps.say) m_deps.say(text, type);
}

// Only a change from hidden to shown resumes. A repeated setShown(true) does nothing, so it cannot
// restart the timer and push the next refresh back.
void WalletRelayListController::setShown(bool shown) {
    const bool again = shown && !m_shown;
    m_shown = shown;
    if (!shown) {
        m_timer.reset();
        return;
    }
    if (again) resume();
}

// The timer needs both m_shown and m_foreground. A resumed state counts only after hidden, paused
// or detached has cleared m_foreground, so it causes no extra refresh on a page that never left
// the front. Other states change nothing.
void WalletRelayListController::onAppState(AppLifecycle::State state) {
    using S = AppLifecycle::State;
    if (state == S::hidden || state == S::paused || state == S::detached) {
        m_foreground = false;
        m_timer.reset();
    } else if (state == S::resumed && !m_foreground) {
        m_foreground = true;
        resume();
    }
}

void WalletRelayListController::resume() {
    // Outside phase ready there is nothing to resume: load starts the timer itself when it
    // succeeds, and an error is not retried from here.
    if (isClosed() || !m_shown || !m_foreground || m_phase.get() != WalletRelayListPhase::ready) return;
    // The pointer is passed as a parameter because parameters are copied into the coroutine frame.
    // A capture would live in the temporary lambda, which is gone after this statement while the
    // coroutine is still waiting.
    launch([](QPointer<WalletRelayListController> self) -> QCoro::Task<> {
        if (!self) co_return;
        auto refreshing = self->refreshList();
        co_await refreshing;
    }(this));
    startTimer();
}

// Replaces a running timer, so the next refresh is due a full kRefreshMs after this call:
// restarted at 10000 ms, it fires at 25000, not 15000.
void WalletRelayListController::startTimer() {
    m_timer.reset();
    if (isClosed() || !m_shown || !m_foreground) return;
    QPointer<WalletRelayListController> self(this);
    m_timer = m_deps.time.periodic(kRefreshMs, [self] {
        if (!self) return;
        self->launch([](QPointer<WalletRelayListController> me) -> QCoro::Task<> {
            if (!me) co_return;
            auto refreshing = me->refreshList();
            co_await refreshing;
        }(self));
    });
}

void WalletRelayListController::reload() { launch(load()); }

// Takes a new ticket, which makes earlier loads and the refreshes begun under them stale. Whether
// this device can sign is settled before the list is fetched, so by phase ready m_canSign belongs
// to the account in m_sn.
QCoro::Task<> WalletRelayListController::load() {
    QPointer<WalletRelayListController> self(this);
    const quint64 ticket = m_loads.next();
    m_phase = WalletRelayListPhase::loading;
    m_sn = currentSn();
    auto settling = m_deps.channel->walletCapabilityReady();
    co_await settling;
    if (!self || stale(ticket)) co_return;
    bool can = false;
    if (!m_sn.isEmpty() && m_deps.channel->supportsWalletSigning()) {
        // A failed lookup counts as having no wallet: the list still loads, but signing is not
        // offered.
        try {
            auto asking = m_deps.channel->walletExists(m_sn);
            can = co_await asking;
        } catch (...) {
            can = false;
        }
        if (!self || stale(ticket)) co_return;
        // Asked a second time because the capability may have changed during the wait for
        // walletExists.
        can = can && m_deps.channel->supportsWalletSigning();
    }
    m_canSign = can;
    // Not awaited, so a slow report run does not hold up the list; its callback moves m_tick when
    // it ends.
    if (can) flush();
    auto refreshing = refreshList();
    const bool listed = co_await refreshing;
    if (!self || stale(ticket)) co_return;
    // With earlier items a failed refresh still ends in ready and keeps showing them. Only an
    // empty list stops here, in the phase refreshList left, and without a timer.
    if (!listed && m_items.get().isEmpty()) co_return;
    m_phase = WalletRelayListPhase::ready;
    startTimer();
}

// Reads the current ticket instead of taking a new one, so a periodic refresh does not outdate a
// load, while a new load does outdate the refresh. Returns true only when m_items was replaced.
QCoro::Task<bool> WalletRelayListController::refreshList() {
    QPointer<WalletRelayListController> self(this);
    if (isClosed()) co_return false;
    const quint64 ticket = m_loads.current();
    auto listing = m_deps.repository->signList();
    const Reply<QList<WalletRelayRequest>> reply = co_await listing;
    // After an account change the reply is dropped too, since m_canSign and the local records read
    // through m_sn would not match it.
    if (!self || stale(ticket) || currentSn() != m_sn) co_return false;
    if (reply.result.isSuccess() && reply.value) {
        m_items = *reply.value;
        // Answers such as resumeOf and canReject depend on local records as well as on m_items, so
        // the tick moves even when the list comes back the same.
        m_tick = m_tick.get() + 1;
        co_return true;
    }
    // In phase ready a failed refresh stays silent, even over an empty list; the error phase is
    // for a page that has had nothing to show.
    if (m_items.get().isEmpty() && m_phase.get() != WalletRelayListPhase::ready) {
        m_error = reply.result.message().isEmpty() ? zk::tr(QStringLiteral("wallet_load_failed")) : reply.result.message();
        m_phase = WalletRelayListPhase::error;
    }
    co_return false;
}

void WalletRelayListController::flush() {
    if (!m_deps.completer) return;
    QPointer<WalletRelayListController> self(this);
    runDetached(wallet_relay_list_detail::flushLogged(m_deps.completer, m_sn,
                                                      [self] {
                                                          if (self && !self->isClosed()) self->m_tick = self->m_tick.get() + 1;
                                                      }),
                QStringLiteral("wallet relay list flush"));
}

void WalletRelayListController::requestOpen(std::optional<QString> id) {
    if (isClosed()) return;
    // Without an id, an earlier one that has not been taken yet stays in place.
    if (id) m_initial = *id;
    launch([](QPointer<WalletRelayListController> self) -> QCoro::Task<> {
        if (!self) co_return;
        auto refreshing = self->refreshList();
        co_await refreshing;
        // Moves even when the refresh failed, so the named request can still be looked up in the
        // items already held.
        if (self && !self->isClosed()) self->m_openTick = self->m_openTick.get() + 1;
    }(this));
}

// Hands the id out once. It is dropped before the lookup, so an id that is not in the list gives
// none and is not searched for again.
std::optional<WalletRelayRequest> WalletRelayListController::takeInitial() {
    if (!m_initial || m_phase.get() != WalletRelayListPhase::ready) return std::nullopt;
    const QString id = *m_initial;
    m_initial.reset();
    return find(id);
}

std::optional<WalletRelayRequest> WalletRelayListController::find(const QString& reqid) const {
    for (const WalletRelayRequest& r : m_items.get())
        if (r.reqid == reqid) return r;
    return std::nullopt;
}

WalletRelayResume WalletRelayListController::resumeOf(const WalletRelayRequest& request) const {
    return walletRelayResumeOf(m_deps.stores->of(m_sn), request.reqid);
}

bool WalletRelayListController::localPending() const { return walletLocalPending(m_deps.stores->of(m_sn)); }

bool WalletRelayListController::canGoSign(const WalletRelayRequest& request) const {
    return m_canSign.get() && wallet_relay_list_detail::open(request) && resumeOf(request) == WalletRelayResume::canSign;
}

// localPending covers the whole account: one pending or unreadable local transaction blocks
// rejecting every request, not just the one it belongs to.
bool WalletRelayListController::canReject(const WalletRelayRequest& request) const {
    return canGoSign(request) && !localPending();
}

// A claimed request is left out, because a device that holds the wallet may already be signing it.
bool WalletRelayListController::canCancel(const WalletRelayRequest& request) const {
    return !m_canSign.get() && request.state == WalletRelayState::pending;
}

// The server state is not consulted; the local record alone says that a broadcast has to be
// repeated.
bool WalletRelayListController::canContinue(const WalletRelayRequest& request) const {
    return m_canSign.get() && resumeOf(request) == WalletRelayResume::rebroadcast;
}

// Skips the request itself by reqid. Of two listed requests with the same intent, both are
// reported as long as sameIntent is symmetric.
bool WalletRelayListController::duplicated(const WalletRelayRequest& request) const {
    for (const WalletRelayRequest& other : m_items.get())
        if (other.reqid != request.reqid && other.sameIntent(request)) return true;
    return false;
}

// Has side effects beyond the answer: resendComplete starts a report run and still opens the
// sheet, while rebroadcast launches continueSend and keeps the sheet shut. Without a wallet here,
// local records are not consulted.
bool WalletRelayListController::openDetail(const WalletRelayRequest& request) {
    if (!m_canSign.get()) return true;
    const WalletRelayResume resume = resumeOf(request);
    if (resume == WalletRelayResume::resendComplete) {
        flush();
        return true;
    }
    if (resume == WalletRelayResume::rebroadcast) {
        requestContinue(request);
        return false;
    }
    return true;
}

WalletSendPreset WalletRelayListController::presetOf(const WalletRelayRequest& request) const {
    WalletSendPreset preset;
    preset.source = QStringLiteral("relay");
    preset.request = request;
    return preset;
}

void WalletRelayListController::requestSign(const WalletRelayRequest& request) { launch(sign(request)); }
void WalletRelayListController::requestReject(const WalletRelayRequest& request) { launch(reject(request)); }
void WalletRelayListController::requestCancel(const WalletRelayRequest& request) { launch(cancel(request)); }
void WalletRelayListController::requestContinue(const WalletRelayRequest& request) { launch(continueSend(request)); }

// Claims the request on the server, tests it again, then opens the send page and waits until that
// page is left. m_busy is held for that whole time, and every exit after it is set goes through
// endSign, apart from the controller being destroyed.
QCoro::Task<> WalletRelayListController::sign(WalletRelayRequest request) {
    QPointer<WalletRelayListController> self(this);
    if (m_busy.get() || !canGoSign(request)) co_return;
    if (m_deps.nav && m_deps.nav->sendOpen(request.reqid)) {
        say(zk::tr(QStringLiteral("wallet_relay_busy")), MessageType::info);
        co_return;
    }
    m_busy = true;
    auto claiming = m_deps.repository->signClaim(request.reqid);
    const Reply<WalletRelayRequest> claimed = co_await claiming;
    if (!self) co_return;
    if (isClosed()) {
        co_await endSign();
        co_return;
    }
    // A request taken by another device, or a device that cannot sign, always gets a text, with a
    // translated fallback. Expired and wrong-state answers stay silent because the refresh in
    // endSign brings the new state. Other failures speak only when the server sent a message.
    if (!claimed.result.isSuccess()) {
        const QString key = claimed.result.key();
        if (key == QLatin1String("wallet.sign_request_taken") || key == QLatin1String("wallet.device_cannot_sign")) {
            say(claimed.result.message().isEmpty() ? zk::tr(QStringLiteral("wallet_relay_taken")) : claimed.result.message(),
                MessageType::fail);
        } else if (key != QLatin1String("wallet.sign_request_expired") && key != QLatin1String("wallet.sign_request_state") &&
                   !claimed.result.message().isEmpty()) {
            say(claimed.result.message(), MessageType::fail);
        }
        co_await endSign();
        co_return;
    }
    // The server's copy replaces the listed one only when it carries the same reqid. A different
    // net stops the signing, since the user chose the request as it was listed.
    if (claimed.value && claimed.value->reqid == request.reqid) {
        if (claimed.value->net != request.net) {
            say(zk::tr(QStringLiteral("wallet_relay_mismatch")), MessageType::fail);
            co_await endSign();
            co_return;
        }
        request = *claimed.value;
    }
    // Local records may have changed while the claim was under way, so the test made before it is
    // repeated on the request as it now stands.
    if (resumeOf(request) != WalletRelayResume::canSign || !m_deps.openSend) {
        co_await endSign();
        co_return;
    }
    auto sending = m_deps.openSend(presetOf(request));
    co_await sending;
    if (!self) co_return;
    co_await endSign();
}

// Clears m_busy even when closed. The tick moves before the refresh because the send page may have
// changed local records, which must show even if the list cannot be fetched.
QCoro::Task<> WalletRelayListController::endSign() {
    m_busy = false;
    if (isClosed()) co_return;
    m_tick = m_tick.get() + 1;
    auto refreshing = refreshList();
    co_await refreshing;
}

QCoro::Task<> WalletRelayListController::reject(WalletRelayRequest request) {
    QPointer<WalletRelayListController> self(this);
    if (m_busy.get() || !canReject(request)) co_return;
    m_busy = true;
    auto asking = walletAskDanger(m_deps.confirm, QStringLiteral("wallet_relay_reject_title"), QStringLiteral("wallet_relay_reject_desc"),
                                  QStringLiteral("wallet_relay_reject_verb"));
    const bool confirmed = co_await asking;
    if (!self) co_return;
    // Tested again after the dialog: while it was open a refresh may have changed m_canSign's
    // companions, the local records, and a new pending transaction rules rejection out.
    if (confirmed && !isClosed() && canReject(request)) {
        auto rejecting = m_deps.repository->signReject(request.reqid);
        const Result answer = co_await rejecting;
        if (!self) co_return;
        if (!isClosed() && !answer.isSuccess() && !answer.message().isEmpty() &&
            answer.key() != QLatin1String("wallet.sign_request_expired"))
            say(answer.message(), MessageType::fail);
    }
    m_busy = false;
    if (isClosed()) co_return;
    auto refreshing = refreshList();
    co_await refreshing;
}

QCoro::Task<> WalletRelayListController::cancel(WalletRelayRequest request) {
    QPointer<WalletRelayListController> self(this);
    if (m_busy.get() || !canCancel(request)) co_return;
    m_busy = true;
    auto asking = walletAskDanger(m_deps.confirm, QStringLiteral("wallet_relay_cancel_title"), QStringLiteral("wallet_relay_cancel_desc"),
                                  QStringLiteral("wallet_relay_cancel"));
    const bool confirmed = co_await asking;
    if (!self) co_return;
    // canCancel is not repeated after the dialog. If another device has claimed the request
    // meanwhile, the server answers with wallet.sign_request_state, which gets its own text below.
    if (confirmed && !isClosed()) {
        auto cancelling = m_deps.repository->signCancel(request.reqid);
        const Result answer = co_await cancelling;
        if (!self) co_return;
        if (!isClosed() && !answer.isSuccess()) {
            if (answer.key() == QLatin1String("wallet.sign_request_state"))
                say(zk::tr(QStringLiteral("wallet_relay_cancel_taken")), MessageType::fail);
            else if (!answer.message().isEmpty() && answer.key() != QLatin1String("wallet.sign_request_expired"))
                say(answer.message(), MessageType::fail);
        }
    }
    m_busy = false;
    if (isClosed()) co_return;
    auto refreshing = refreshList();
    co_await refreshing;
}

// Takes up an interrupted broadcast. There is no claim here, unlike in sign; the send page is
// opened directly with the request, and m_busy is held until it is left.
QCoro::Task<> WalletRelayListController::continueSend(WalletRelayRequest request) {
    QPointer<WalletRelayListController> self(this);
    if (m_busy.get() || !canContinue(request)) co_return;
    if (m_deps.nav && m_deps.nav->sendOpen(request.reqid)) {
        say(zk::tr(QStringLiteral("wallet_relay_busy")), MessageType::info);
        co_return;
    }
    m_busy = true;
    if (m_deps.openSend) {
        auto sending = m_deps.openSend(presetOf(request));
        co_await sending;
        if (!self) co_return;
    }
    m_busy = false;
    if (isClosed()) co_return;
    m_tick = m_tick.get() + 1;
    auto refreshing = refreshList();
    co_await refreshing;
}

}  // namespace zk
