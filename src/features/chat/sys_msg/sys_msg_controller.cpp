/*
 * Loads the system messages together with the device approvals, counts down the pending approval,
 * signs the user's decisions and reveals codes for a limited time. A load publishes its results
 * only while it is the newest one, and decisions and failed reveals end by loading again. The
 * pending approval drives both the countdown and the badge, so whatever changes it must bring
 * those up to date. The coroutines may outlive the page, which is why they hold a QPointer and
 * test it after a wait before touching members.
 */
#include "features/chat/sys_msg/sys_msg_controller.h"

#include "core/diag/app_diag.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "layout/shell_controller.h"
#include "models/common/json_read.h"
#include "repositories/account/device/device_repository.h"
#include "repositories/chat/sys_msg/sys_msg_repository.h"
#include "services/account/device_trust/sign_key_access.h"
#include "services/push/push_service.h"
#include "services/account/step_up/approval_challenge.h"

#include <QDateTime>
#include <QTimeZone>
#include <QPointer>
#include <QtDebug>

#include <algorithm>

namespace zk {

namespace sys_msg_detail {

void fail(const QString& text) { SnackbarUtil::show(Result::fromMsgWithState(text, 0)); }
void succeed(const QString& text) { SnackbarUtil::show(Result::fromMsgWithState(text, 1)); }

// A text this page will not sign: the user is told, the diagnostics log keeps why.
void refuseSigning(const QString& what, const QString& why) {
    qWarning().noquote() << "sysmsg: not signing the" << what << "text:" << why;
    AppDiag::failDetached(AppDiagArea::deviceSign, QStringLiteral("sign_refused"), what + QLatin1Char('.') + why);
    fail(zk::tr(QStringLiteral("sysmsg_sign_refused")));
}

// Clears the flag however the decision ends, unless its owner is gone.
class FlagScope {
public:
    FlagScope(QObject* owner, Rx<bool>& flag) : m_owner(owner), m_flag(&flag) { flag.set(true); }
    ~FlagScope() {
        if (m_owner) m_flag->set(false);
    }
    // A copy would clear the flag when it died, while the decision was still running.
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    QPointer<QObject> m_owner;
    // A plain pointer to a member of the owner: it is valid only while m_owner is not null, hence
    // the test in the destructor.
    Rx<bool>* m_flag;
};

}  // namespace sys_msg_detail

SysMsgController::SysMsgController(SysMsgDeps deps, QObject* parent) : BaseController(parent), m_deps(std::move(deps)) {
    // A chrome passed in is used as it is and not owned. Otherwise m_ownChrome owns the one made
    // here, and m_deps.chrome points at it, so later code has a single place to look.
    if (!m_deps.chrome) {
        m_ownChrome = m_deps.shell ? m_deps.shell->pageChrome() : std::make_unique<ShellChrome>();
        m_deps.chrome = m_ownChrome.get();
    }
    // Calling an empty std::function throws, so a missing source is replaced once here and later
    // calls need no test.
    if (!m_deps.sn) m_deps.sn = [] { return QString(); };
}

SysMsgController::~SysMsgController() = default;

void SysMsgController::onInit() {
    BaseController::onInit();
    PageChrome& chrome = *m_deps.chrome;
    chrome.enterPage();
    chrome.setTitle(zk::tr(QStringLiteral("sysmsg")));
    // The bar's button may still be pressed after this page has gone; the action then does
    // nothing.
    QPointer<SysMsgController> self = this;
    chrome.setActions({ActionItem(m_deps.refreshIcon,
                                  [self] {
                                      if (self) self->reload();
                                  },
                                  zk::tr(QStringLiteral("refresh")))});
    reload();
}

void SysMsgController::onClose() {
    // Revealed codes never outlive the page.
    m_revealTimers.clear();
    m_tick.reset();
    BaseController::onClose();
}

qint64 SysMsgController::serverNowMs() const {
    return m_deps.serverNowMs ? m_deps.serverNowMs() : m_deps.time.clock->nowMs();
}

// Whole seconds, rounded down and never below 0: 1999 ms left gives 1, and an expiry already past
// gives 0. An approval without an expiry also counts as 0. The clock is the one whose time
// applyApprovals hands to fromMap.
qint64 SysMsgController::secondsTo(const ApprovalEvent& e) const {
    if (!e.expiry) return 0;
    return std::max<qint64>(0, (e.expiry->toMSecsSinceEpoch() - m_deps.time.clock->nowMs()) / 1000);
}

QCoro::Task<> SysMsgController::load() {
    QPointer<SysMsgController> self = this;
    const quint64 ticket = m_generation.next();
    // QCoro tasks start running when called, so both requests are under way before the first wait,
    // and the load takes about as long as the slower one rather than the sum.
    auto listing = m_deps.repo->list();
    auto approvals = m_deps.devices->approvalHistory();
    const Result list = co_await listing;
    if (!self) co_return;
    const Result history = co_await approvals;
    if (!self) co_return;
    // When two loads overlap, the older one no longer holds the current ticket and its replies are
    // dropped, so a slow early answer cannot overwrite a newer one.
    if (m_generation.isCurrent(ticket)) {
        applyApprovals(history);
        // The two replies are applied independently: a failed listing keeps the messages already
        // shown, while the approvals are still updated.
        if (list.isSuccess()) {
            const SysMsgList parsed = SysMsgList::fromValue(list.value().value_or(Json()));
            m_canView.set(parsed.canView);
            m_messages.set(parsed.items);
        }
    }
    // Set after a failure or an outdated reply too: it tells that a load has ended, not that it
    // succeeded.
    m_loaded.set(true);
}

void SysMsgController::applyApprovals(const Result& r) {
    if (!r.isSuccess() || !r.value() || !r.value()->is_object()) return;
    const Json& value = *r.value();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_deps.time.clock->nowMs(), QTimeZone::utc());
    std::optional<ApprovalEvent> pending;
    QList<ApprovalEvent> history;
    // Everything that can throw while reading events fills locals only; the members are set after
    // the block, so a bad entry halfway through leaves no mixture of old and new.
    try {
        const Json& p = json_read::at(value, "pending");
        if (p.is_object()) pending = ApprovalEvent::fromMap(p, now);
        const Json& h = json_read::at(value, "history");
        if (h.is_array())
            for (const Json& e : h)
                if (e.is_object()) history.append(ApprovalEvent::fromMap(e, now));
    } catch (const std::exception& e) {
        // A malformed reply changes nothing.
        qWarning().noquote() << "sysmsg: unreadable approvals:" << e.what();
        return;
    }
    const std::optional<ApprovalEvent>& before = m_approval.get();
    // Must be worked out before the set below, because before may refer to the very value being
    // replaced. The same id keeps the running countdown, whose next tick reads the new expiry
    // anyway; with nothing pending, startCountdown stops the timer and sets 0.
    const bool fresh = !pending || !before || before->id != pending->id;
    m_approval.set(pending);
    syncBadge();
    const Json& trusted = json_read::at(value, "trusted");
    // Only a JSON true counts. The number 1 or the text "true" leaves the device shown as not
    // trusted.
    m_trusted.set(trusted.is_boolean() && trusted.get<bool>());
    m_history.set(history);
    if (fresh) startCountdown();
}

void SysMsgController::syncBadge() {
    if (!m_deps.pendingApprovals) return;
    const std::optional<ApprovalEvent>& a = m_approval.get();
    std::optional<qint64> left;
    // Not held at 0 as in secondsTo: an expiry 5 seconds ago is passed on as -5, and none at all
    // as an empty value, so the receiver can tell the two apart.
    if (a && a->expiry) left = (a->expiry->toMSecsSinceEpoch() - m_deps.time.clock->nowMs()) / 1000;
    m_deps.pendingApprovals(a ? 1 : 0, left);
}

void SysMsgController::startCountdown() {
    m_tick.reset();
    const std::optional<ApprovalEvent>& a = m_approval.get();
    if (!a) {
        m_left.set(0);
        return;
    }
    // Shown at once, since the first tick comes only after a full period.
    m_left.set(secondsTo(*a));
    QPointer<SysMsgController> self = this;
    m_tick = m_deps.time.periodic(kTickMs, [self] {
        if (self) self->onTick();
    });
}

void SysMsgController::onTick() {
    const std::optional<ApprovalEvent>& a = m_approval.get();
    if (!a) {
        m_tick.reset();
        return;
    }
    // Worked out from the clock each time instead of counting down by one, so late or missed
    // ticks, as after a sleep, do not make the figure drift.
    const qint64 left = secondsTo(*a);
    m_left.set(left);
    if (left <= 0) {
        m_tick.reset();
        approvalExpiredLocally();
    }
}

void SysMsgController::approvalExpiredLocally() {
    // A copy, because the next step empties m_approval while the event is still needed for the
    // history. Keeping it there also keeps its nonce in approvalNonces().
    const std::optional<ApprovalEvent> a = m_approval.get();
    if (!a) return;
    m_approval.set(std::nullopt);
    m_history.update([&](QList<ApprovalEvent>& list) { list.prepend(a->copyWith()); });
    m_tick.reset();
    syncBadge();
}

QCoro::Task<> SysMsgController::resolveApproval(bool approve) {
    // Copied for the whole decision: a tick or a load during the waits may replace m_approval, yet
    // the request must name the approval the user decided on. A second tap while one is running is
    // ignored.
    const std::optional<ApprovalEvent> a = m_approval.get();
    if (!a || m_resolving.get()) co_return;
    QPointer<SysMsgController> self = this;
    // Covers every way out below and stays set until the closing load has finished, so no new
    // decision starts on the old state.
    sys_msg_detail::FlagScope resolving(this, m_resolving);
    // Stays empty for a rejection, which is sent without signing anything.
    QString signature;
    if (approve) {
        if (TxSummary::blocks(a->tx)) co_return;
        auto signing = signApprovalTxChecked(m_deps.signKeys, m_deps.sn(), a->action, a->nonce, TxSummary::textOf(a->tx));
        const SignOutcome outcome = co_await signing;
        if (!self) co_return;
        // Two different failures: here the text itself was refused, below the text was acceptable
        // but no signature came back. Neither sends anything to the server.
        if (!outcome.refused.isEmpty()) {
            qWarning().noquote() << "sysmsg: not signing the approval text:" << outcome.refused;
            sys_msg_detail::fail(zk::tr(QStringLiteral("sysmsg_sign_refused")));
            co_return;
        }
        if (!outcome.sign) {
            sys_msg_detail::fail(signFailText(outcome, QStringLiteral("device_auth_no_key")));
            co_return;
        }
        signature = *outcome.sign;
    }
    const Result r = co_await m_deps.devices->resolveApproval(a->id, approve, signature);
    if (!self) co_return;
    if (r.isSuccess()) {
        sys_msg_detail::succeed(
            zk::tr(approve ? QStringLiteral("approval_done_approved") : QStringLiteral("approval_done_rejected")));
    } else {
        sys_msg_detail::fail(r.message().isEmpty() ? zk::tr(QStringLiteral("approval_expired")) : r.message());
    }
    // Runs after a failure as well, so that the page shows what the server now holds for this
    // approval.
    co_await load();
}

void SysMsgController::reveal(const SysMsgInfo& msg, const QString& account, const QString& totpCode) {
    QPointer<SysMsgController> self = this;
    // The lambda captures nothing and takes its data as parameters. Parameters are copied into the
    // coroutine's frame, whereas captures would stay in the lambda object, which is gone once this
    // function returns, with the coroutine still waiting.
    auto run = [](QPointer<SysMsgController> self, SysMsgInfo msg, QString account,
                  QString code) -> QCoro::Task<> {
        if (!self) co_return;
        co_await self->onReveal(std::move(msg), std::move(account), std::move(code));
    };
    launch(run(self, msg, account.trimmed(), totpCode.trimmed()));
}

void SysMsgController::showCode(const SysMsgInfo& msg, const RevealedCode& code) {
    if (!m_deps.showCode) return;
    // The sheet may outlive the page (a sign-out closes it beneath): then it counts on the device's clock.
    QPointer<SysMsgController> self(this);
    launch(m_deps.showCode(msg, code, [self] { return self ? self->serverNowMs() : QDateTime::currentMSecsSinceEpoch(); }));
}

void SysMsgController::askReveal(const SysMsgInfo& msg) {
    if (!m_deps.ask) return;
    // The ask function is a parameter too, so it lives on in the coroutine even if the page and
    // its deps go while the sheet is open.
    auto run = [](QPointer<SysMsgController> self, RevealAsk ask, SysMsgInfo msg) -> QCoro::Task<> {
        const std::optional<std::pair<QString, QString>> typed = co_await ask(msg);
        if (!self || !typed) co_return;
        const QString account = typed->first.trimmed();
        const QString code = typed->second.trimmed();
        if (account.isEmpty() || code.isEmpty()) co_return;
        const std::optional<RevealedCode> shown = co_await self->onReveal(msg, account, code);
        if (self && shown) Q_EMIT self->codeRevealed(msg, *shown);
    };
    launch(run(QPointer<SysMsgController>(this), m_deps.ask, msg));
}

// Two requests to the same endpoint. The first sends the id and account and brings back a
// challenge; the second repeats them with the typed code and a signature over the text built from
// that challenge. An empty result means nothing was revealed.
QCoro::Task<std::optional<RevealedCode>> SysMsgController::onReveal(SysMsgInfo msg, QString account,
                                                                    QString totpCode) {
    namespace d = sys_msg_detail;
    if (msg.expired) {
        d::fail(zk::tr(QStringLiteral("sysmsg_expired")));
        co_return std::nullopt;
    }
    QPointer<SysMsgController> self = this;
    // Bodies are built before the awaits (braced lists inside one trip the compiler).
    Json firstBody = Json::object();
    firstBody["id"] = toStd(msg.id);
    firstBody["account"] = toStd(account);
    const Result first = co_await m_deps.repo->read(firstBody);
    if (!self || !first.isSuccess()) co_return std::nullopt;
    // A reply that is not an object is treated as an empty one, so it ends at the missing
    // challenge below.
    const Json value = first.value() && first.value()->is_object() ? *first.value() : Json::object();
    const QString challenge = json_read::anyText(json_read::at(value, "challenge"));
    const QString action = json_read::anyText(json_read::at(value, "action"));
    if (challenge.isEmpty()) {
        d::fail(zk::tr(QStringLiteral("sysmsg_mismatch_simple")));
        co_return std::nullopt;
    }
    const QString sn = m_deps.sn();
    // The same key and text shape as an approval: only this message's own action, never a known approval's nonce.
    const CheckedSignText text = revealSignText(sn, msg.action, action, challenge, approvalNonces());
    if (!text.text) {
        d::refuseSigning(QStringLiteral("reveal"), text.refusal);
        co_return std::nullopt;
    }
    SignOutcome outcome;
    // Without signKeys no signing is tried, and the outcome stays as it was created, to be judged
    // by the test for a signature below.
    if (m_deps.signKeys) outcome = co_await m_deps.signKeys->signStringChecked(sn, *text.text);
    if (!self) co_return std::nullopt;
    if (!outcome.sign) {
        d::fail(signFailText(outcome, QStringLiteral("sysmsg_need_trusted")));
        co_return std::nullopt;
    }
    Json secondBody = firstBody;
    secondBody["totpcode"] = toStd(totpCode);
    secondBody["sign"] = toStd(*outcome.sign);
    const Result second = co_await m_deps.repo->read(secondBody);
    if (!self) co_return std::nullopt;
    if (!second.isSuccess()) {
        co_await load();
        co_return std::nullopt;
    }
    const Json reply = second.value().value_or(Json());
    std::optional<std::pair<QString, RevealedCode>> taken = RevealedCode::take(reply, msg, serverNowMs());
    if (!taken) co_return std::nullopt;
    // Set before keep(), so that the stored code and the returned one carry the same line.
    taken->second.txline = PushService::pushedTxLine(json_read::at(reply, "txline"));
    keep(taken->first, taken->second);
    co_return std::optional<RevealedCode>(taken->second);
}

// Counts the pending approval and the history in whatever state, unlike merge(), which leaves some
// entries out. Empty nonces are skipped, as they identify nothing.
QStringList SysMsgController::approvalNonces() const {
    QStringList out;
    if (const std::optional<ApprovalEvent>& a = m_approval.get(); a && !a->nonce.isEmpty()) out << a->nonce;
    for (const ApprovalEvent& e : m_history.get())
        if (!e.nonce.isEmpty()) out << e.nonce;
    return out;
}

void SysMsgController::keep(const QString& id, const RevealedCode& code) {
    m_revealed.update([&](QMap<QString, RevealedCode>& map) { map.insert(id, code); });
    // On a second reveal of the same message the earlier timer has to go first, or it would remove
    // the new code at the old one's time.
    m_revealTimers.remove(id);
    // exp is in seconds and the clock in milliseconds: with exp 1060 and the clock at 1000000, the
    // delay is 60000 ms. A code already past its time gets 0 and is removed as soon as the timer
    // fires.
    const qint64 delay = std::max<qint64>(0, code.exp * 1000 - serverNowMs());
    QPointer<SysMsgController> self = this;
    m_revealTimers.insert(id, m_deps.time.oneShot(delay, [self, id] {
        if (!self) return;
        const QString gone = id;  // the timer (and this callback) goes last
        self->m_revealed.update([&](QMap<QString, RevealedCode>& map) { map.remove(gone); });
        self->m_revealTimers.remove(gone);
    }));
}

QList<SysMsgController::Entry> SysMsgController::merge(const QList<SysMsgInfo>& messages,
                                                       const QList<ApprovalEvent>& history) {
    QList<Entry> out;
    for (const SysMsgInfo& m : messages) out.append(Entry{m, std::nullopt});
    for (const ApprovalEvent& e : history)
        if (e.state != 1) out.append(Entry{std::nullopt, e});
    // Newest first. The sort is stable, so entries of the same time keep the order they were added
    // in: messages before approvals, each in the order received.
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.at() > b.at(); });
    return out;
}

}  // namespace zk
