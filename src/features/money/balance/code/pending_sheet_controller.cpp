/*
 * Runs the sheet on which the payer confirms or rejects one collect request. A balance payment
 * goes through flow, whose hooks call back into send() and onSendError(); a coin payment asks the
 * server for an address and opens the wallet's transfer. Beside them step() watches the deadline
 * once a second. An answer from the sheet leaves through finish(), which reports one outcome and
 * sets m_finished. Coroutines that go on using the sheet after a wait first test whether it still
 * exists and is unfinished.
 */
#include "features/money/balance/code/pending_sheet_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/money/balance/balance_amount_rules.h"

#include <QPointer>

namespace zk {

namespace pending_sheet_controller_detail {

bool tokenHeld(const PaySource& s, const BalancePending& r) {
    return s.kind == PaySourceKind::crypto && s.network && s.network->family == r.chain && s.matchesToken(r.token);
}

}  // namespace pending_sheet_controller_detail

// Runs while the controller is still being constructed, before flow exists, so it just stores self
// in the hooks and reads nothing from it. The hooks belong to flow, a member, and use self when
// the flow calls them.
BalanceSendHooks PendingSheetController::hooksFor(PendingSheetController* self) {
    BalanceSendHooks hooks;
    hooks.checkForm = [self]() -> std::optional<BigInt> { return self->request.amount; };
    hooks.sendRemark = [self] { return self->request.remark; };
    hooks.send = [self](BigInt amount, QString) { return self->send(std::move(amount)); };
    hooks.onSendError = [self](const BalanceApiError& e) { self->onSendError(e); };
    hooks.confirmTitleKey = QStringLiteral("balance_pending_title");
    hooks.firstWarnKey = QStringLiteral("balance_first_pay_warn");
    hooks.mustViewPayee = true;
    hooks.sendNav = [](RouteId, std::any) {};  // the page that opened the sheet goes on
    return hooks;
}

// request is copied out of deps before deps is moved into m_deps. Members are initialised in the
// order they are declared, so request has to stay declared ahead of m_deps.
PendingSheetController::PendingSheetController(PendingSheetDeps deps, QObject* parent)
    : QObject(parent), request(deps.request), flow(hooksFor(this)), m_deps(std::move(deps)) {
    flow.setPayee(request.payee);
    flow.setFirstTime(request.first);
    flow.setAsset(m_deps.asset);
    flow.amount = request.amount;
}

PendingSheetController::~PendingSheetController() {
    release();
    m_live.kill();
}

void PendingSheetController::log(const QString& where, const std::exception& e) const {
    if (m_deps.logLine) m_deps.logLine(where + QStringLiteral(": ") + QString::fromUtf8(e.what()));
}

// A coin request needs no asset here, since its amount is entered or shown by the transfer that
// follows; a balance request needs both the asset and an amount.
bool PendingSheetController::canConfirm() const {
    if (!flow.canConfirm() || m_rejecting.get() || m_expired) return false;
    return request.crypto() || (m_deps.asset && request.amount);
}

std::optional<PaySource> PendingSheetController::matchingSource() const {
    namespace d = pending_sheet_controller_detail;
    for (const PaySource& s : m_deps.sources) {
        if (request.crypto()) {
            if (d::tokenHeld(s, request)) return s;
        } else if (s.kind == PaySourceKind::balance && s.asset && s.asset->asset == request.asset) {
            return s;
        }
    }
    return std::nullopt;
}

std::optional<WalletNetwork> PendingSheetController::networkOf(const QString& key) const {
    for (const PaySource& s : m_deps.sources)
        if (s.network && s.network->key == key) return s.network;
    return std::nullopt;
}

// For a coin the name is the symbol and the network, as in "ABC · Main", with the network's key
// when no source knows its name. A coin request without a token network shows its chain in
// capitals.
QString PendingSheetController::fallbackName() const {
    if (request.crypto()) {
        if (request.token.network.isEmpty()) return request.chain.toUpper();
        const auto net = networkOf(request.token.network);
        return request.token.symbol + QStringLiteral(" · ") + (net ? net->name : request.token.network);
    }
    if (m_deps.asset && m_deps.asset->kind == 2) return zk::tr(QStringLiteral("balance_points"));
    return request.asset;
}

PayMethodKind PendingSheetController::fallbackIcon() const {
    if (request.crypto()) {
        if (request.token.network.isEmpty()) return PayMethodKind::wallet();
        return PayMethodKind::crypto(request.token.symbol, networkOf(request.token.network), request.token.pasted());
    }
    if (m_deps.asset) return PayMethodKind::asset(*m_deps.asset);
    return PayMethodKind::balance(request.asset);
}

std::optional<WalletToken> PendingSheetController::fallbackToken() const {
    if (!request.crypto() || request.token.network.isEmpty()) return std::nullopt;
    WalletToken t;
    t.symbol = request.token.symbol;
    t.contract = request.token.contract;
    // A negative count of decimals becomes 0, so it does not reach code that scales amounts.
    t.decimals = std::max<qint64>(0, request.token.decimals);
    t.tokenId = request.token.tokenId;
    t.user = request.token.pasted() ? 2 : 0;
    return t;
}

// The first step runs at once, so the time left shows without a second's delay. If the deadline
// has passed it can finish the sheet, and then no timer is started.
void PendingSheetController::startTick() {
    step();
    if (m_finished) return;
    m_tick = m_deps.time.periodic(1000, [this] { step(); });
}

// Ends the sheet without calling onOutcome, unlike finish(): by setting m_finished it also keeps a
// later finish() from reporting.
void PendingSheetController::release() {
    m_finished = true;
    flow.closed = true;
    m_tick.reset();
}

void PendingSheetController::step() {
    if (m_finished) return;
    const qint64 left = request.deadline - m_deps.time.clock->nowSec();
    if (left > 0) {
        // Worked out from the deadline at each step, so late ticks do not add up to an error. The
        // cap of 1073741824 keeps a distant deadline within int.
        m_remaining.set(int(std::min<qint64>(left, 1 << 30)));
        return;
    }
    m_tick.reset();
    if (flow.busy().get()) {
        // The confirm in flight decides; its answer finishes the sheet.
        m_expired = true;
        m_remaining.set(0);
        return;
    }
    if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("balance_pending_expired")), MessageType::warn);
    finish(std::nullopt);
}

// The first call wins: a deadline, a server error and a tap can each lead here, and m_finished is
// set before onOutcome so that a call made from inside it does nothing.
void PendingSheetController::finish(std::optional<BalanceSendResult> result, bool crypto, bool repick,
                                    std::optional<PaySource> switchTo) {
    if (m_finished) return;
    m_finished = true;
    m_tick.reset();
    if (onOutcome) onOutcome(PendingSheetOutcome{std::move(result), crypto, repick, std::move(switchTo)});
}

QCoro::Task<std::optional<BalanceSendResult>> PendingSheetController::send(BigInt amount) {
    if (!m_deps.asset) co_return std::nullopt;
    const BalanceAsset a = *m_deps.asset;
    auto confirming = m_deps.api.pendingConfirm(request.pendid, std::move(amount), a.asset, int(a.decimals),
                                                request.payee.realname, request.payee.sn);
    const auto answer = co_await std::move(confirming);
    if (!answer) co_return std::nullopt;
    co_return std::optional<BalanceSendResult>(answer->result);
}

// These two answers mean that the request is no longer open, so the sheet ends without a result.
// Other errors leave it open for another try.
void PendingSheetController::onSendError(const BalanceApiError& e) {
    const QString& key = e.key();
    if (key == QLatin1String("balance.pending_handled") || key == QLatin1String("balance.pending_expired"))
        finish(std::nullopt);
}

QCoro::Task<> PendingSheetController::confirm() {
    if (!canConfirm()) co_return;
    const auto alive = m_live.token();
    if (request.crypto()) {
        // Without a wallet to pay from, the request cannot be met: it is rejected on the server
        // and the sheet ends with repick, so the page offers another source.
        if (walletOn() && m_deps.openCryptoTransfer) {
            co_await confirmCrypto();
            co_return;
        }
        // Keeps confirm, reject and switching blocked while the rejection runs; it is released
        // below if the sheet is still open.
        flow.setBusy(true);
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("balance_pending_crypto_off")), MessageType::warn);
        co_await rejectDead();
        if (!alive.expired() && !m_finished) flow.setBusy(false);
        co_return;
    }
    if (!flow.prepareConfirm()) co_return;
    flow.confirmClosed();  // this sheet is the confirmation
    auto submitting = flow.submit();
    const std::optional<BalanceSendResult> result = co_await std::move(submitting);
    if (alive.expired() || m_finished) co_return;
    if (result) {
        finish(result);
        co_return;
    }
    // The deadline passed while the payment was in flight and step() left the ending to its
    // answer. No result came, so the sheet expires now.
    if (m_expired) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("balance_pending_expired")), MessageType::warn);
        finish(std::nullopt);
    }
}

QCoro::Task<> PendingSheetController::confirmCrypto() {
    const auto alive = m_live.token();
    flow.setBusy(true);
    // The rejection has to be awaited, and C++ does not allow co_await inside a catch block, so
    // the handler just sets this mark.
    bool dead = false;
    try {
        auto call = m_deps.api.pendingConfirmCrypto(request.pendid);
        const BalanceCryptoConfirm answer = co_await std::move(call);
        if (alive.expired() || m_finished) co_return;
        const BalanceCryptoToken& t = request.token;
        // The answer must name the chain and token that were requested and carry an address.
        // Otherwise the throw below keeps the transfer from opening.
        const bool ok = answer.chain == request.chain && !answer.address.isEmpty() && t.complete() &&
                        answer.token.same(t);
        if (!ok) throw BalanceFormatError(QStringLiteral("balance.pending.crypto_addr"));
        // With crypto set, the pay code page hands over and stops making codes instead of waiting
        // for a result.
        finish(std::nullopt, true);
        BalanceCryptoLock lock{answer.chain, answer.address, t.network, t.contract, t.decimals, t.symbol};
        const BalanceApi api = m_deps.api;
        const QString pendid = request.pendid;
        // Holds copies of api and the id, so it can report a txid after the sheet is gone. The
        // inner coroutine takes them as parameters, because they must last through its wait; a
        // failed report is dropped.
        auto report = [api, pendid](QString txid) {
            auto post = [](BalanceApi api, QString pendid, QString txid) -> QCoro::Task<> {
                try {
                    co_await api.pendingTxid(std::move(pendid), std::move(txid));
                } catch (const std::exception&) {
                }
            };
            runDetached(post(api, pendid, std::move(txid)), QStringLiteral("pending txid"));
        };
        auto opening = m_deps.openCryptoTransfer(request.payee, std::move(lock), std::move(report));
        co_await std::move(opening);
        co_return;
    } catch (const BalanceApiError& e) {
        if (alive.expired() || m_finished) co_return;
        const QString& key = e.key();
        QString warn;
        if (key == QLatin1String("balance.payee_no_network")) warn = QStringLiteral("balance_pay_payee_no_network");
        if (key == QLatin1String("balance.network_unavailable")) warn = QStringLiteral("balance_pay_network_off");
        if (key == QLatin1String("balance.token_unavailable")) warn = QStringLiteral("balance_pay_token_off");
        if (!warn.isEmpty()) {
            if (m_deps.toast) m_deps.toast(zk::tr(warn), MessageType::warn);
            dead = true;
        } else {
            if (m_deps.failToast) m_deps.failToast(e.result());
            // The request may have been handled or have expired, which ends the sheet; after
            // another error the payer can try again.
            onSendError(e);
        }
    } catch (const std::exception& e) {
        if (alive.expired() || m_finished) co_return;
        log(QStringLiteral("balance.pending.crypto"), e);
    }
    // The payee cannot be paid this way: the request goes, so another source can be picked.
    if (dead) co_await rejectDead();
    if (!alive.expired() && !m_finished) flow.setBusy(false);
}

// True when the server took the rejection and the sheet is still open. m_rejecting then stays set,
// since the caller is about to finish; after a failure it is cleared so that the payer can act
// again.
QCoro::Task<bool> PendingSheetController::postReject(const QString& logPrefix) {
    const auto alive = m_live.token();
    m_rejecting.set(true);
    bool done = false;
    try {
        auto call = m_deps.api.pendingReject(request.pendid);
        co_await std::move(call);
        done = true;
    } catch (const BalanceApiError& e) {
        if (alive.expired() || m_finished) co_return false;
        onSendError(e);
    } catch (const std::exception& e) {
        if (alive.expired() || m_finished) co_return false;
        log(logPrefix, e);
    }
    if (alive.expired() || m_finished) co_return false;
    if (!done) m_rejecting.set(false);
    co_return done;
}

QCoro::Task<> PendingSheetController::rejectDead() {
    const auto alive = m_live.token();
    const bool done = co_await postReject(QStringLiteral("balance.pending.dead"));
    if (alive.expired() || m_finished || !done) co_return;
    // The third argument is repick: pendingDone() opens the picker instead of making a code for
    // the same source.
    finish(std::nullopt, false, true);
}

QCoro::Task<> PendingSheetController::reject() {
    if (flow.busy().get() || m_rejecting.get() || m_finished || !m_deps.askDanger) co_return;
    const auto alive = m_live.token();
    auto asking = m_deps.askDanger(zk::tr(QStringLiteral("balance_pending_reject_title")),
                                   zk::tr(QStringLiteral("balance_pending_reject_desc")),
                                   zk::tr(QStringLiteral("balance_pending_reject")));
    const bool yes = co_await std::move(asking);
    // The deadline can end the sheet while the question is open, so a late yes must not send a
    // rejection.
    if (alive.expired() || m_finished || !yes) co_return;
    const bool done = co_await postReject(QStringLiteral("balance.pending.reject"));
    if (alive.expired() || m_finished || !done) co_return;
    if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("balance_pending_rejected_done")), MessageType::success);
    finish(std::nullopt);
}

void PendingSheetController::requestConfirm() { runDetached(confirm(), QStringLiteral("balance.pending.confirm")); }

void PendingSheetController::requestReject() { runDetached(reject(), QStringLiteral("balance.pending.reject")); }

void PendingSheetController::requestPick() {
    if (m_picking || !canSwitch() || !m_deps.pickSource) return;
    // Set before pick() starts and cleared when it has its answer, so a second tap opens no second
    // picker.
    m_picking = true;
    runDetached(pick(), QStringLiteral("balance.pending.pick"));
}

void PendingSheetController::requestViewPayee() {
    if (!m_deps.showPayee) return;
    runDetached(viewPayee(), QStringLiteral("balance.view_payee"));
}

QCoro::Task<> PendingSheetController::viewPayee() {
    QPointer<PendingSheetController> self(this);
    auto showing = m_deps.showPayee(request.payee);
    co_await std::move(showing);
    // Not for a sheet that ended meanwhile.
    if (!self || m_finished) co_return;
    flow.viewPayee();
}

QCoro::Task<> PendingSheetController::pick() {
    QPointer<PendingSheetController> self(this);
    auto showing = m_deps.pickSource(*this);
    const std::optional<PaySource> chosen = co_await std::move(showing);
    if (!self) co_return;
    m_picking = false;
    if (chosen) co_await switchTo(*chosen);
}

// The request is tied to a code made for the present source, so changing the source means
// rejecting it first. The new source travels in the outcome, and the page makes a code for it.
// Picking the present source again changes nothing.
QCoro::Task<> PendingSheetController::switchTo(PaySource source) {
    if (flow.busy().get() || m_rejecting.get() || m_finished || !m_deps.askDanger) co_return;
    if (const auto now = current(); now && now->id() == source.id()) co_return;
    const auto alive = m_live.token();
    auto asking = m_deps.askDanger(zk::tr(QStringLiteral("balance_pending_switch_title")),
                                   zk::tr(QStringLiteral("balance_pending_switch_desc")),
                                   zk::tr(QStringLiteral("balance_pending_reject")));
    const bool yes = co_await std::move(asking);
    if (alive.expired() || m_finished || !yes) co_return;
    const bool done = co_await postReject(QStringLiteral("balance.pending.switch"));
    if (alive.expired() || m_finished || !done) co_return;
    finish(std::nullopt, false, false, std::move(source));
}

// The controller lives in this coroutine's frame until the shown sheet has answered. show gets a
// reference, so it must not keep it beyond its task.
QCoro::Task<std::optional<PendingSheetOutcome>> runPendingSheet(
    PendingSheetDeps deps, std::function<QCoro::Task<std::optional<PendingSheetOutcome>>(PendingSheetController&)> show) {
    auto controller = std::make_unique<PendingSheetController>(std::move(deps));
    auto showing = show(*controller);
    co_return co_await std::move(showing);
}

}  // namespace zk
