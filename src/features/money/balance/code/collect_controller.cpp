/*
 * Requests a payment through a resolved pay code and follows the request to its outcome. load()
 * opens the form, or goes straight to waiting when the code already carries a pending id; submit()
 * creates the request and then waits in the same way. While waiting, a one-second timer drives the
 * countdown and the status polls until a poll, a cancel or the deadline sets the outcome phase. A
 * status that arrives after the wait has ended is dropped.
 */
#include "features/money/balance/code/collect_controller.h"

#include "core/translator.h"
#include "models/money/balance/balance_values.h"
#include "services/money/balance/balance_amount_rules.h"

#include <QPointer>

#include <algorithm>

namespace zk {

CollectController::CollectController(CollectDeps deps, QObject* parent) : BaseController(parent), m_deps(std::move(deps)) {}

CollectController::~CollectController() {
    m_closed = true;
    // The timer's callback holds a plain pointer to this object, so it must stop here. Suspended
    // tasks see their token expire instead.
    m_timer.reset();
    m_live.kill();
}

void CollectController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("balance_collect_title")));
    launch(load());
}

void CollectController::onClose() {
    m_closed = true;
    m_timer.reset();
    BaseController::onClose();
}

void CollectController::log(const QString& where, const std::exception& e) const {
    if (dynamic_cast<const BalanceApiError*>(&e) || !m_deps.logLine) return;
    m_deps.logLine(where + QStringLiteral(": ") + QString::fromUtf8(e.what()));
}

std::optional<BalancePeer> CollectController::payer() const {
    if (!m_deps.code) return std::nullopt;
    return m_deps.code->payer;
}

BalanceCryptoToken CollectController::token() const { return m_deps.code ? m_deps.code->token : BalanceCryptoToken{}; }

std::optional<BigInt> CollectController::amountShown() const {
    // The server's figure wins over the code's, and the code's over the amount the user sent.
    if (m_pending.get() && m_pending.get()->amount) return m_pending.get()->amount;
    if (m_deps.code && m_deps.code->amount) return m_deps.code->amount;
    return m_sentAmount;
}

QString CollectController::tokenName() const {
    const BalanceCryptoToken t = token();
    // Shows the network's key until its name is found, and keeps it if that look-up fails.
    return t.symbol + QStringLiteral(" · ") + (m_network.get() ? m_network.get()->name : t.network);
}

std::optional<WalletToken> CollectController::markToken() const {
    const BalanceCryptoToken t = token();
    if (t.network.isEmpty()) return std::nullopt;
    WalletToken w;
    w.symbol = t.symbol;
    w.contract = t.contract;
    w.decimals = std::max<qint64>(0, t.decimals);
    w.tokenId = t.tokenId;
    w.user = t.pasted() ? 2 : 0;
    return w;
}

QCoro::Task<> CollectController::load() {
    if (!m_deps.code) {
        m_phase.set(CollectPhase::error);
        co_return;
    }
    const auto alive = m_live.token();
    m_phase.set(CollectPhase::loading);
    const BalanceResolvedPaycode code = *m_deps.code;
    if (code.crypto() && !code.token.network.isEmpty() && m_deps.networkOf) {
        // The values are passed as parameters because a coroutine copies those into its frame.
        // Captures would live in the lambda object, which is gone at the end of this block while
        // the look-up may still be waiting.
        auto look = [](QPointer<CollectController> self, std::function<QCoro::Task<std::optional<WalletNetwork>>(QString)> of,
                       QString key) -> QCoro::Task<> {
            std::optional<WalletNetwork> found;
            try {
                found = co_await of(std::move(key));
            } catch (const std::exception&) {
                co_return;
            }
            if (self && !self->m_closed) self->m_network.set(std::move(found));
        };
        launch(look(QPointer<CollectController>(this), m_deps.networkOf, code.token.network));
    }
    try {
        // A code that is not crypto needs its asset from home, because submit() parses the amount
        // with its decimals. If home does not list it, the throw lands in the handler below and
        // gives the error phase.
        if (!code.crypto()) {
            auto loading = m_deps.api.home();
            const BalanceHome home = co_await std::move(loading);
            if (alive.expired() || m_closed) co_return;
            const auto a = home.assetOf(code.asset);
            if (!a) throw BalanceFormatError(QStringLiteral("balance.collect.asset"));
            m_asset.set(a);
        }
        if (!code.pendid.isEmpty()) {
            wait(code.pendid, code.deadline);
        } else {
            m_phase.set(CollectPhase::form);
        }
    } catch (const std::exception& e) {
        if (alive.expired() || m_closed) co_return;
        log(QStringLiteral("balance.collect.home"), e);
        m_phase.set(CollectPhase::error);
    }
}

QCoro::Task<> CollectController::submit() {
    if (!m_deps.code || m_busy.get()) co_return;
    const auto alive = m_live.token();
    std::optional<BigInt> amount;
    if (needAmount()) {
        // Without an asset the 0 has no effect, as the check below refuses the amount anyway.
        const int decimals = m_asset.get() ? int(m_asset.get()->decimals) : 0;
        amount = parseBalanceAmountInput(amountInput.text().get().trimmed(), decimals);
        if (!m_asset.get() || !amount || *amount <= BigInt(0)) {
            // Emptied so that the test further down sees a bad amount. The remark is checked
            // before that test, so both errors can show at once.
            amount.reset();
            m_amountError.set(zk::tr(QStringLiteral("balance_transfer_amount_bad")));
        } else {
            m_amountError.set(std::nullopt);
        }
    }
    const QString remark = remarkInput.text().get().trimmed();
    const bool remarkBad = remark.toUcs4().size() > kRemarkMax;
    m_remarkError.set(remarkBad ? std::optional<QString>(zk::tr(QStringLiteral("balance_remark_too_long"))) : std::nullopt);
    if ((needAmount() && !amount) || remarkBad) co_return;
    // Set before the request, so a second submit returns at the top instead of creating another
    // one.
    m_busy.set(true);
    m_noticeKey.set(std::nullopt);
    m_goWallet.set(false);
    try {
        auto collecting = m_deps.api.paycodeCollect(m_deps.code->ch, amount, remark);
        const BalanceCollect answer = co_await std::move(collecting);
        if (alive.expired() || m_closed) co_return;
        // Stored before wait(), which can run into the timeout at once and then reads it through
        // amountShown().
        m_sentAmount = amount;
        wait(answer.pendid, answer.deadline);
    } catch (const BalanceApiError& e) {
        if (alive.expired() || m_closed) co_return;
        const QString& key = e.key();
        // Refusals with these keys become a notice on the form, and other server errors go to the
        // toast. The phase stays as it is, so the user can try again.
        if (key == QLatin1String("balance.payee_no_network")) {
            m_noticeKey.set(walletOn() ? QStringLiteral("balance_collect_no_network") : QStringLiteral("balance_collect_crypto_off"));
            m_goWallet.set(true);
        } else if (key == QLatin1String("balance.network_unavailable") || key == QLatin1String("balance.token_unavailable")) {
            m_noticeKey.set(QStringLiteral("balance_collect_token_off"));
        } else if (m_deps.failToast) {
            m_deps.failToast(e.result());
        }
    } catch (const std::exception& e) {
        if (alive.expired() || m_closed) co_return;
        if (m_deps.logLine) m_deps.logLine(QStringLiteral("balance.collect: ") + QString::fromUtf8(e.what()));
    }
    if (!alive.expired() && !m_closed) m_busy.set(false);
}

void CollectController::wait(QString pendid, qint64 deadline) {
    m_pendid = std::move(pendid);
    m_deadline = deadline;
    m_phase.set(CollectPhase::waiting);
    m_ticks = 0;
    // Run once directly, so the countdown and the first poll do not wait a second. If deadline and
    // grace are already over, this ends the wait, and the check below keeps a timer from starting.
    onTick();
    if (m_closed || m_phase.get() != CollectPhase::waiting) return;
    m_timer = m_deps.time.periodic(1000, [this] { onTick(); });
}

void CollectController::onTick() {
    if (m_closed) return;
    const qint64 now = m_deps.time.clock->nowSec();
    // With a deadline of 100, a time of 40 shows 60 and a time of 103 shows 0. The upper bound
    // keeps the value within an int. The display stays at 0 during the grace time while polling
    // goes on.
    m_secondsLeft.set(int(std::clamp<qint64>(m_deadline - now, 0, 1 << 30)));
    if (now > m_deadline + kGraceSec) {
        m_timer.reset();
        finishTimeout();
        return;
    }
    const int t = m_ticks++;
    // Polls fall on even ticks, about 2 s apart. If the poll of tick 0 is answered at tick 3, tick
    // 2 passes without one and the next goes out at tick 4.
    if (t % 2 == 0 && !m_polling) launch(poll());
}

QCoro::Task<> CollectController::poll() {
    const auto alive = m_live.token();
    m_polling = true;
    try {
        auto reading = m_deps.api.pendingStatus(m_pendid);
        const BalancePending status = co_await std::move(reading);
        if (alive.expired()) co_return;
        m_polling = false;
        // A timeout or a cancel may have set the outcome during the read, and a late status must
        // not replace it.
        if (m_closed || m_phase.get() != CollectPhase::waiting) co_return;
        m_pending.set(status);
        if (status.state != 1 && status.state != 2) {
            m_timer.reset();
            m_phase.set(CollectPhase::outcome);
        }
    } catch (const std::exception& e) {
        if (alive.expired()) co_return;
        // A failed read leaves the phase alone, so a later tick tries again until the grace time
        // is over.
        m_polling = false;
        if (m_closed) co_return;
        if (!dynamic_cast<const BalanceApiError*>(&e) && m_deps.logLine)
            m_deps.logLine(QStringLiteral("balance.collect.status: ") + QString::fromUtf8(e.what()));
    }
}

void CollectController::finishTimeout() {
    const std::optional<BalancePending> last = m_pending.get();
    // With no status yet, or one still in state 1, a result with state 5 is put together here,
    // from the last status and, where that has nothing, from the code. A last status in state 2 is
    // kept as it is.
    if (!last || last->state == 1) {
        BalancePending p;
        p.pendid = m_pendid;
        p.state = 5;
        if (last) p.payer = last->payer;
        else if (m_deps.code) p.payer = m_deps.code->payer;
        if (last) p.payee = last->payee;
        p.asset = last && !last->asset.isEmpty() ? last->asset : (m_deps.code ? m_deps.code->asset : QString());
        p.chain = last && !last->chain.isEmpty() ? last->chain : (m_deps.code ? m_deps.code->chain : QString());
        // Read before m_pending is replaced, since amountShown() looks there first.
        p.amount = amountShown();
        m_pending.set(p);
    }
    m_phase.set(CollectPhase::outcome);
}

QCoro::Task<> CollectController::cancel() {
    if (m_cancelling.get() || m_pendid.isEmpty() || !m_deps.askDanger) co_return;
    const auto alive = m_live.token();
    auto asking = m_deps.askDanger(zk::tr(QStringLiteral("balance_collect_cancel_title")),
                                   zk::tr(QStringLiteral("balance_collect_cancel_desc")),
                                   zk::tr(QStringLiteral("balance_collect_cancel")));
    const bool yes = co_await std::move(asking);
    if (alive.expired() || m_closed || !yes) co_return;
    m_cancelling.set(true);
    try {
        auto call = m_deps.api.pendingCancel(m_pendid);
        const BalancePending answer = co_await std::move(call);
        if (alive.expired() || m_closed) co_return;
        // The server's answer ends the wait whatever its state. If the call fails, timer and phase
        // are untouched and polling continues.
        m_timer.reset();
        m_pending.set(answer);
        m_phase.set(CollectPhase::outcome);
    } catch (const std::exception& e) {
        if (alive.expired() || m_closed) co_return;
        log(QStringLiteral("balance.collect.cancel"), e);
    }
    if (!alive.expired() && !m_closed) m_cancelling.set(false);
}

}  // namespace zk
