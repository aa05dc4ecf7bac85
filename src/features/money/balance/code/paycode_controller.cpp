/*
 * Keeps a pay code on screen and turns a merchant's collect request into a sheet. Loading picks a
 * source, and the paths that need a code meet in regenerate(), which numbers its calls through
 * m_gen so that an outdated answer does not reach the page. A request comes in through the watcher
 * or offerPending(), is matched against m_issued and put into m_presented, whose change opens the
 * sheet. pendingDone() then decides between a new code, another source, a hand-over and a result.
 * shutDown() ends the work and withdraws the code.
 */
#include "features/money/balance/code/paycode_controller.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "core/util/int_range.h"
#include "models/money/balance/balance_values.h"
#include "services/money/balance/balance_amount_rules.h"
#include "services/money/balance/balance_send_flow.h"

#include <algorithm>

namespace zk {

namespace paycode_controller_detail {

// Fire and forget: a code that is not withdrawn still runs out on its own.
void withdraw(const BalanceApi& api, const QString& hash) {
    if (hash.isEmpty()) return;
    // The lambda captures nothing and takes api and hash by value: coroutine parameters live in
    // the coroutine's frame, while captures would go with the lambda object when withdraw returns.
    auto cancel = [](BalanceApi api, QString hash) -> QCoro::Task<> {
        try {
            auto call = api.codeCancel(std::move(hash));
            co_await std::move(call);
        } catch (const std::exception&) {
        }
    };
    runDetached(cancel(api, hash), QStringLiteral("paycode cancel"));
}

}  // namespace paycode_controller_detail

QString paycodeStateKey(qint64 state) {
    switch (state) {
    case 3:
        return QStringLiteral("balance_pay_done");
    case 4:
        return QStringLiteral("balance_pending_rejected_done");
    case 5:
        return QStringLiteral("balance_pending_expired");
    case 6:
        return QStringLiteral("balance_pending_cancelled");
    case 7:
        return QStringLiteral("balance_pending_crypto_title");
    default:
        return QStringLiteral("balance_txn_later");
    }
}

PaycodeController::PaycodeController(PaycodeDeps deps) : m_deps(std::move(deps)) {}

// The page can be destroyed without onClose, so shutDown runs here too; a second run does nothing.
// Killing m_live expires the tokens held by suspended coroutines, which then return before
// touching members.
PaycodeController::~PaycodeController() {
    shutDown();
    m_live.kill();
}

void PaycodeController::onInit() {
    BaseController::onInit();
    m_presented.changes(this, [this](const std::optional<BalancePending>& p) {
        if (p) launch(presentSheet(*p));
    });
    // A counter, not a flag: a repeated request is a new value and so a change, with nothing to
    // reset in between.
    m_pickRequests.changes(this, [this](int) { openPicker(); });
    updateTitle(zk::tr(QStringLiteral("payment")));
    // 900000 ms are 15 minutes, counted from opening the page; a new code or source does not
    // restart them.
    m_pageTimer = m_deps.time.oneShot(kPageLifetimeMs, [this] { timeout(); });
    launch(load());
}

void PaycodeController::onClose() {
    shutDown();
    BaseController::onClose();
}

bool PaycodeController::selectable(const PaySource& s) {
    return s.kind == PaySourceKind::crypto || (s.kind == PaySourceKind::balance && s.usable());
}

// Tries in order the saved source if it can still pay, a usable balance whose asset is not of kind
// 2, another usable balance, then a coin. With the saved A unusable, B of kind 2 and C of kind 1
// usable, the answer is C.
std::optional<PaySource> PaycodeController::defaultSource(const QList<PaySource>& sources, const QString& savedId) {
    if (!savedId.isEmpty())
        for (const PaySource& s : sources)
            if (s.id() == savedId && selectable(s)) return s;
    const auto usableBalance = [](const PaySource& s) { return s.kind == PaySourceKind::balance && s.usable(); };
    for (const PaySource& s : sources)
        if (usableBalance(s) && s.asset && s.asset->kind != 2) return s;
    for (const PaySource& s : sources)
        if (usableBalance(s)) return s;
    for (const PaySource& s : sources)
        if (selectable(s)) return s;
    return std::nullopt;
}

std::optional<PaySource> PaycodeController::source() const {
    if (!m_chosenId.get()) return std::nullopt;
    for (const PaySource& s : m_sources.get())
        if (s.id() == *m_chosenId.get()) return s;
    return std::nullopt;
}

bool PaycodeController::showAmount() const {
    const auto s = source();
    return s && s->kind == PaySourceKind::balance && s->asset;
}

bool PaycodeController::hasChoices() const {
    const QList<PaySource>& all = m_sources.get();
    return std::any_of(all.cbegin(), all.cend(), &PaycodeController::selectable);
}

std::optional<BalanceAsset> PaycodeController::pendingAsset(const BalancePending& request) const {
    if (!m_home.get()) return std::nullopt;
    return m_home.get()->assetOf(request.asset);
}

void PaycodeController::log(const QString& where, const std::exception& e) const {
    if (dynamic_cast<const BalanceApiError*>(&e) || !m_deps.logLine) return;
    m_deps.logLine(where + QStringLiteral(": ") + QString::fromUtf8(e.what()));
}

QCoro::Task<> PaycodeController::load() {
    // Held in the coroutine's frame, so it can be asked after a wait even when the page is gone.
    // That is why alive is tested before m_closed, which is a member.
    const auto alive = m_live.token();
    m_phase.set(BalancePagePhase::loading);
    try {
        // QCoro tasks start when called, so the balance is already being fetched while the coins
        // are read.
        auto homeTask = m_deps.api.home();
        QList<PaySource> crypto;
        if (m_deps.cryptoSources) {
            try {
                crypto = co_await m_deps.cryptoSources();
            } catch (const std::exception&) {
                crypto.clear();  // the coins are extra: the balance still pays
            }
        }
        BalanceHome loaded = co_await std::move(homeTask);
        if (alive.expired() || m_closed) co_return;
        QList<PaySource> built = paySourcesOf(loaded, crypto);
        m_home.set(std::move(loaded));
        m_sources.set(built);
        m_phase.set(BalancePagePhase::ready);
        const QString account = m_deps.accountSn ? m_deps.accountSn() : QString();
        const QString saved = m_deps.readSource && !account.isEmpty() ? m_deps.readSource(account) : QString();
        // Without remember: a source picked by default is not written back as the user's choice.
        if (const auto first = defaultSource(built, saved)) co_await choose(*first);
    } catch (const std::exception& e) {
        if (alive.expired() || m_closed) co_return;
        m_phase.set(BalancePagePhase::error);
        log(QStringLiteral("balance.paycode.home"), e);
    }
}

QCoro::Task<> PaycodeController::choose(PaySource s, bool remember) {
    if (m_closed || s.kind == PaySourceKind::bank || (s.kind == PaySourceKind::balance && !s.usable())) co_return;
    m_repickPending = false;
    // Held until a code has been issued for the source; regenerate() writes it then, so a source
    // the server refuses is not saved.
    m_rememberId = remember ? std::optional<QString>(s.id()) : std::nullopt;
    // Same source with a code on screen: the code and its fixed amount stay, and at most the
    // preference is saved. With no code, as after a failure, it goes on and asks for one.
    if (m_chosenId.get() == s.id() && m_code.get()) {
        const QString account = m_deps.accountSn ? m_deps.accountSn() : QString();
        if (remember && m_deps.writeSource && !account.isEmpty()) m_deps.writeSource(account, s.id());
        co_return;
    }
    m_chosenId.set(s.id());
    m_amountError.set(std::nullopt);
    // The amount was parsed with the former asset's decimals, so it does not carry over.
    m_amount.reset();
    m_shownAmount.set(std::nullopt);
    co_await regenerate();
}

// Asks for a code and shows it unless a newer call has started. If call 7 is waiting when a tap
// starts call 8, the code that answers 7 is withdrawn and changes nothing on the page, whichever
// answer comes first.
QCoro::Task<> PaycodeController::regenerate() {
    const std::optional<PaySource> s = source();
    if (!s || m_closed) co_return;
    const auto alive = m_live.token();
    const quint64 g = m_gen.next();
    const std::optional<BalanceCode> previous = m_code.get();
    m_generating.set(true);
    m_failed.set(false);
    // Started again when a code arrives, so a failed request is not repeated by the timer.
    stopCountdown();
    const BalanceApi api = m_deps.api;  // outlives the page for a late withdrawal
    const bool balance = s->kind == PaySourceKind::balance;
    // Copied before the wait: m_amount can change meanwhile, and the issued entry must hold the
    // amount this code was made for.
    const std::optional<BigInt> fixed = balance ? m_amount : std::nullopt;
    try {
        const QString contract = s->token ? s->token->contract : QString();
        const QString network = s->network ? s->network->key : QString();
        std::optional<QString> prev;
        if (previous) prev = previous->codeHash;
        const qint64 tokenId = s->token ? s->token->tokenId : 0;
        auto request = api.paycodeNew(fixed, contract, network, prev, s->source(), tokenId);
        BalanceCode fresh = co_await std::move(request);
        if (alive.expired() || m_closed || !m_gen.isCurrent(g)) {
            // Nobody will show it: a code left standing could still be collected.
            paycode_controller_detail::withdraw(api, fresh.codeHash);
            co_return;
        }
        m_code.set(fresh);
        const QString account = m_deps.accountSn ? m_deps.accountSn() : QString();
        if (m_rememberId && *m_rememberId == s->id()) {
            if (m_deps.writeSource && !account.isEmpty()) m_deps.writeSource(account, s->id());
            m_rememberId.reset();
        }
        // The list holds codes of one source and one amount. Going from no amount to 500 empties
        // it before the new code is added, so requests are matched against the present terms.
        if (!m_issued.isEmpty() && (m_issued.last().source.id() != s->id() || m_issued.last().amount != fixed))
            m_issued.clear();
        const PaycodeIssued entry{fresh.codeHash, *s, fixed};
        // At most two stay: the code on screen and the one before it, which a merchant may have
        // read just before the renewal.
        m_issued.append(entry);
        while (m_issued.size() > kMaxIssued) m_issued.removeFirst();
        if (m_deps.issuedLog) m_deps.issuedLog->record(account, entry);
        const qint64 left = saturatedDistance(fresh.exp, m_deps.time.clock->nowSec());
        // An exp 45 s ahead gives 45. One 300 s ahead, or already past by this device's clock,
        // gives 60, so a clock that runs fast does not show a new code as expired.
        const int life = left <= 0 || left > 60 ? 60 : int(left);
        m_lifetime.set(life);
        m_remaining.set(life);
        m_ticks = 0;
        m_countdown = m_deps.time.periodic(1000, [this] { onTick(); });
        // Without a sheet to answer in, a merchant's request is left to expire.
        if (m_deps.showPending) watcher().resume();
    } catch (const std::exception& e) {
        if (alive.expired() || m_closed || !m_gen.isCurrent(g)) co_return;
        log(QStringLiteral("balance.paycode.new"), e);
        m_code.set(std::nullopt);
        m_failed.set(true);
        if (const auto* apiError = dynamic_cast<const BalanceApiError*>(&e)) {
            // Two answers mean that the source itself cannot be used, so the user is told and the
            // picker opens; other errors just leave the page in its failed state.
            const QString key = apiError->key();
            QString toast;
            if (key == QLatin1String("balance.network_unavailable"))
                toast = zk::tr(QStringLiteral("balance_pay_network_off"));
            else if (key == QLatin1String("balance.token_unavailable"))
                toast = zk::tr(QStringLiteral("balance_pay_token_off"));
            if (!toast.isEmpty()) {
                if (m_deps.warn) m_deps.warn(toast);
                m_pickRequests.set(m_pickRequests.get() + 1);
            }
        }
    }
    // An outdated call leaves the flag alone, because a newer request may still be running under
    // it.
    if (!alive.expired() && !m_closed && m_gen.isCurrent(g)) m_generating.set(false);
}

void PaycodeController::onTick() {
    if (m_closed) return;
    ++m_ticks;
    // With a life of 60 the 50th tick leaves 10 on display and starts the renewal, so the next
    // code can arrive before this one runs out.
    m_remaining.set(std::clamp(m_lifetime.get() - m_ticks, 0, 60));
    if (m_ticks >= kRenewTicks && !m_generating.get()) {
        stopCountdown();
        launch(regenerate());
    }
}

// done(true) means that the amount was accepted, not that a code came: applyAmount() answers true
// once regenerate() has ended, even if its request failed.
void PaycodeController::submitAmount(QString text, std::function<void(bool taken)> done) {
    launch(mapTask(applyAmount(std::move(text)), [done = std::move(done)](bool taken) {
        if (done) done(taken);
    }));
}

QCoro::Task<bool> PaycodeController::applyAmount(QString text) {
    const auto s = source();
    if (!s || s->kind != PaySourceKind::balance || !s->asset) co_return false;
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        const std::optional<BigInt> parsed = parseBalanceAmountInput(trimmed, s->asset->decimals);
        // Unreadable text, zero or a negative number sets the error and leaves the former amount
        // and code in place.
        if (!parsed || *parsed <= 0) {
            m_amountError.set(zk::tr(QStringLiteral("balance_transfer_amount_bad")));
            co_return false;
        }
        m_amount = parsed;
    } else {
        m_amount.reset();
    }
    m_amountError.set(std::nullopt);
    m_shownAmount.set(m_amount);
    co_await regenerate();
    co_return true;
}

QCoro::Task<> PaycodeController::clearAmount() {
    m_amountError.set(std::nullopt);
    m_amount.reset();
    m_shownAmount.set(std::nullopt);
    co_await regenerate();
}


void PaycodeController::cancelCode(const std::optional<BalanceCode>& c) {
    if (c) paycode_controller_detail::withdraw(m_deps.api, c->codeHash);
}

// Made at first use and then kept. Fetching works on its own copy of api, but the callback holds
// this, so the watcher must not outlive the page's shutdown.
PendingWatcher& PaycodeController::watcher() {
    if (!m_watcher) {
        BalanceApi api = m_deps.api;
        m_watcher = std::make_unique<PendingWatcher>(
            [api](QString after) { return api.pendingWatch(std::move(after)); },
            [this](const BalancePending& p) { onPending(p); }, m_deps.time, m_deps.logLine);
    }
    return *m_watcher;
}

void PaycodeController::onPending(const BalancePending& request) {
    if (m_closed) return;
    const QString account = m_deps.accountSn ? m_deps.accountSn() : QString();
    // A request that fits none of the codes in m_issued is not shown, and a new code is requested
    // in place of the present one.
    if (!paycodePendingMatches(request, m_issued, account)) {
        if (m_deps.warn) m_deps.warn(zk::tr(QStringLiteral("balance_pending_mismatch")));
        launch(regenerate());
        return;
    }
    // A code still on its way becomes outdated and is withdrawn on arrival. An outdated call does
    // not clear m_generating, so that has to happen here.
    m_gen.invalidate();
    m_generating.set(false);
    stopCountdown();
    m_code.set(std::nullopt);
    if (m_deps.locked && m_deps.locked->get())
        launch(presentAfterUnlock(request));
    else
        m_presented.set(request);
}

QCoro::Task<> PaycodeController::presentSheet(BalancePending request) {
    if (m_pendingShown || !m_deps.showPending) co_return;
    const auto alive = m_live.token();
    m_pendingShown = true;
    auto showing = m_deps.showPending(*this, request);
    const std::optional<PendingSheetOutcome> outcome = co_await std::move(showing);
    if (alive.expired()) co_return;
    // Cleared first: pendingDone() may ask for the picker, and pick() refuses while a sheet counts
    // as shown.
    m_pendingShown = false;
    pendingDone(request, outcome);
}

void PaycodeController::openPicker() { launch(pick()); }

QCoro::Task<> PaycodeController::pick() {
    if (m_pickerShown || m_pendingShown || !m_deps.pickSource || m_closed) co_return;
    const auto alive = m_live.token();
    m_pickerShown = true;
    auto picking = m_deps.pickSource(source(), m_sources.get());
    const std::optional<PaySource> chosen = co_await std::move(picking);
    if (alive.expired()) co_return;
    // Cleared before choose(), whose request can fail and ask for the picker again.
    m_pickerShown = false;
    if (chosen)
        co_await choose(*chosen, true);
    else
        pickDismissed();
}

void PaycodeController::openAmount() {
    if (!m_deps.askAmount || m_closed) return;
    launch(m_deps.askAmount(*this));
}

QCoro::Task<> PaycodeController::presentAfterUnlock(BalancePending request) {
    const auto alive = m_live.token();
    // Also tells offerPending() that a request is in hand although m_presented is still empty.
    m_waitingUnlock.set(true);
    const bool unlocked = co_await waitScreenUnlocked(m_deps.locked, m_deps.time);
    if (alive.expired()) co_return;
    if (m_closed) {
        m_waitingUnlock.set(false);
        co_return;
    }
    if (!unlocked) {
        m_waitingUnlock.set(false);
        launch(regenerate());
        co_return;
    }
    try {
        // Read again, since the request can have been answered or run out behind the lock. Its id,
        // state and match are checked anew before it is shown.
        const BalancePending fresh = co_await m_deps.api.pendingStatus(request.pendid);
        if (alive.expired()) co_return;
        m_waitingUnlock.set(false);
        if (m_closed) co_return;
        if (fresh.pendid != request.pendid) {
            launch(regenerate());
        } else if (fresh.state == 1) {
            const QString account = m_deps.accountSn ? m_deps.accountSn() : QString();
            if (paycodePendingMatches(fresh, m_issued, account)) {
                m_presented.set(fresh);
            } else {
                if (m_deps.warn) m_deps.warn(zk::tr(QStringLiteral("balance_pending_mismatch")));
                launch(regenerate());
            }
        } else {
            if (m_deps.say) m_deps.say(zk::tr(paycodeStateKey(fresh.state)));
            launch(regenerate());
        }
    } catch (const std::exception& e) {
        if (alive.expired()) co_return;
        m_waitingUnlock.set(false);
        log(QStringLiteral("balance.paycode.relock"), e);
        if (!m_closed) launch(regenerate());
    }
}

// True also while another request is shown or waits for the unlock, so the caller opens no second
// sheet over this page. False once the page is closed, handed over or has a result.
bool PaycodeController::offerPending(const BalancePending& request) {
    if (m_closed || m_handedOver.get() || m_result.get()) return false;
    if (!m_presented.get() && !m_waitingUnlock.get()) {
        watcher().handled(request.pendid);
        onPending(request);
    }
    return true;
}

void PaycodeController::pendingDone(const BalancePending& request, const std::optional<PendingSheetOutcome>& outcome) {
    if (m_closed) return;
    m_presented.set(std::nullopt);
    // For a page whose time ran out under the sheet. It stands in the branches that would
    // otherwise make another code; a coin transfer or a payment result goes its own way.
    const auto timedOut = [this] {
        if (m_deps.say) m_deps.say(zk::tr(QStringLiteral("balance_paycode_timeout")));
        leaveNow();
    };
    if (outcome && outcome->switchTo) {
        if (m_timedOut) return timedOut();
        PaySource next = *outcome->switchTo;
        for (const PaySource& s : m_sources.get())
            if (s.id() == next.id()) next = s;
        m_code.set(std::nullopt);
        // choose() would return without a code for such a source, so a new code is made for the
        // one chosen before.
        if (next.kind == PaySourceKind::bank || (next.kind == PaySourceKind::balance && !next.usable())) {
            launch(regenerate());
        } else {
            m_chosenId.set(std::nullopt);
            launch(choose(next, true));
        }
        return;
    }
    if (outcome && outcome->repick) {
        if (m_timedOut) return timedOut();
        m_code.set(std::nullopt);
        // Lets pickDismissed() make a new code for the former source; without it, dismissing the
        // picker would leave the page with no code.
        m_repickPending = true;
        m_pickRequests.set(m_pickRequests.get() + 1);
        return;
    }
    if (outcome && outcome->crypto) {
        watcher().stop();
        stopCountdown();
        m_pageTimer.reset();
        m_code.set(std::nullopt);
        m_handedOver.set(true);
        return;
    }
    if (outcome && outcome->result) {
        const BalanceSendResult& r = *outcome->result;
        watcher().stop();
        if (!BalanceSendFlow::definite(r.state)) {
            if (m_deps.replace) m_deps.replace(RouteId::balanceTxn, std::any(r.txnid));
            return;
        }
        // Plain fields that announce no change, so they are filled before m_result wakes its
        // listeners.
        resultPayee = request.payee;
        resultAsset = pendingAsset(request);
        m_result.set(r);
        stopCountdown();
        m_pageTimer.reset();
        return;
    }
    if (m_timedOut) return timedOut();
    launch(regenerate());
}

void PaycodeController::pickDismissed() {
    if (m_closed || !m_repickPending) return;
    m_repickPending = false;
    launch(regenerate());
}

void PaycodeController::leaveNow() {
    if (m_deps.leave) m_deps.leave();
}

void PaycodeController::timeout() {
    if (m_closed) return;
    // Under an open sheet the page stays; m_timedOut then makes pendingDone() leave instead of
    // making another code.
    if (!m_presented.get()) {
        if (m_deps.say) m_deps.say(zk::tr(QStringLiteral("balance_paycode_timeout")));
        leaveNow();
        return;
    }
    m_timedOut = true;
}

void PaycodeController::shutDown() {
    if (m_closed) return;
    m_closed = true;
    // Makes a code still being requested outdated, so regenerate() withdraws it when it comes; the
    // one on screen is withdrawn below.
    m_gen.invalidate();
    stopCountdown();
    m_pageTimer.reset();
    if (m_watcher) m_watcher->stop();
    cancelCode(m_code.get());
}

}  // namespace zk
