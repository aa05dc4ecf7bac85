/*
 * Backs two breaker sheets: one changes the state of a scope now, the other records a change
 * together with the time it was made. Both share the base's asset list, busy flag, reason error
 * and end value. A request method starts submit, which checks the inputs, writes through the model
 * and returns a BreakerSheetEnd; the detached helper then hands that result to a lambda that may
 * show a toast and publish m_end. The sheet can be deleted while a coroutine is suspended, so
 * those that touch members after a co_await hold a QPointer to it and test it first.
 */
#include "features/staff/sys_ops/breaker_sheet_state.h"

#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QDebug>

namespace zk {

BreakerSheetBase::BreakerSheetBase(SysBreakerModel* model, BreakerAssetLoader loader, QObject* parent)
    : QObject(parent), m_model(model), m_loader(std::move(loader)) {}

// Clears the old list and failure flag first, so a reload shows neither while it runs. A missing
// loader, an exception and an empty optional all end as a failure, whereas a loaded list with no
// entries counts as success.
QCoro::Task<> BreakerSheetBase::loadAssets() {
    QPointer<BreakerSheetBase> self = this;
    m_assets.set(std::nullopt);
    m_assetsFailed.set(false);
    std::optional<QList<BalanceFlowAsset>> list;
    try {
        if (m_loader) {
            auto call = m_loader();
            list = co_await call;
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "sys breaker: asset list failed" << e.what();
        list.reset();
    }
    if (!self) co_return;
    m_assetsFailed.set(!list);
    m_assets.set(std::move(list));
}

void BreakerSheetBase::reloadAssets() { runDetached(loadAssets(), QStringLiteral("sys breaker")); }

namespace breaker_sheet_state_detail {

// The lambdas passed as apply capture a raw this, so self is tested after the submit has finished
// and apply is skipped once the sheet is gone.
QCoro::Task<> ending(QPointer<BreakerSheetBase> self, QCoro::Task<BreakerSheetEnd> submit, std::function<void(BreakerSheetEnd)> apply) {
    const BreakerSheetEnd end = co_await submit;
    if (self && apply) apply(end);
}

}  // namespace breaker_sheet_state_detail

BreakerActionState::BreakerActionState(SysBreakerModel* model, QString scope, QString action, BreakerResumeUi resume,
                                       BreakerAssetLoader loader, QObject* parent)
    : BreakerSheetBase(model, std::move(loader), parent), m_scope(std::move(scope)), m_action(std::move(action)),
      m_resume(resume) {}

// The order of the cases matters: the apply and confirm wordings of a resume win over the scope's
// own titles, but only when a scope is fixed. After that come the enable switch, all, the still
// unpicked asset, and last a single asset code.
QString BreakerActionState::title() const {
    const QMap<QString, QString> what{{QStringLiteral("what"), breakerScopeLabel(m_scope)}};
    if (!m_scope.isEmpty() && m_action == QLatin1String("resume")) {
        if (m_resume == BreakerResumeUi::apply) return zk::tr(QStringLiteral("bal_brk_apply_title"), what);
        if (m_resume == BreakerResumeUi::confirm) return zk::tr(QStringLiteral("bal_brk_confirm_resume_title"), what);
    }
    const bool halt = m_action == QLatin1String("halt");
    if (m_scope == QLatin1String("enable"))
        return zk::tr(m_action == QLatin1String("close") ? QStringLiteral("bal_brk_close_title") : QStringLiteral("bal_brk_open_title"));
    if (m_scope == QLatin1String("all"))
        return zk::tr(halt ? QStringLiteral("bal_brk_halt_all_title") : QStringLiteral("bal_brk_resume_all_title"));
    if (m_scope.isEmpty()) return zk::tr(QStringLiteral("bal_brk_op_halt_asset"));
    return zk::tr(halt ? QStringLiteral("bal_brk_halt_asset_title") : QStringLiteral("bal_brk_resume_asset_title"),
                  {{QStringLiteral("asset"), m_scope}});
}

// Unlike the title, the apply and confirm wordings here do not depend on the scope. submit also
// passes this text as the body of its confirm question.
QString BreakerActionState::description() const {
    if (m_action == QLatin1String("resume")) {
        if (m_resume == BreakerResumeUi::apply) return zk::tr(QStringLiteral("bal_brk_apply_desc"));
        if (m_resume == BreakerResumeUi::confirm) return zk::tr(QStringLiteral("bal_brk_confirm_resume_desc"));
    }
    if (m_scope == QLatin1String("enable"))
        return zk::tr(m_action == QLatin1String("close") ? QStringLiteral("bal_brk_op_close_desc") : QStringLiteral("bal_brk_op_open_desc"));
    if (m_action == QLatin1String("halt"))
        return zk::tr(m_scope == QLatin1String("all") ? QStringLiteral("bal_brk_op_halt_all_desc")
                                                      : QStringLiteral("bal_brk_op_halt_asset_desc"));
    return zk::tr(QStringLiteral("bal_brk_op_resume_desc"));
}

QString BreakerActionState::submitLabel() const {
    return m_action == QLatin1String("resume") ? breakerResumeVerb(m_resume) : breakerVerb(m_action);
}

QList<BreakerSheetOption> BreakerActionState::options() const {
    QList<BreakerSheetOption> out;
    // No options are offered while the list is loading or after it failed.
    if (!m_assets.get()) return out;
    QStringList halted;
    // Without a snapshot the halted list stays empty, so every loaded asset is offered.
    if (m_model && m_model->snapshot().get())
        for (const BreakerHalt& h : m_model->snapshot().get()->assetHalts()) halted << h.scope;
    for (const BalanceFlowAsset& a : *m_assets.get()) {
        if (halted.contains(a.asset)) continue;
        // The symbol is added only when it tells more than the code: code "ab1" with symbol "AB"
        // gives "ab1 · AB", while code "AB" with symbol "AB" gives just "AB".
        const bool symbol = !a.symbol.isEmpty() && a.symbol != a.asset;
        out << BreakerSheetOption{a.asset, symbol ? a.asset + QStringLiteral(" · ") + a.symbol : a.asset};
    }
    return out;
}

void BreakerActionState::pick(const QString& code) {
    m_picked.set(code);
    m_pickError.set(false);
}

// Returns stay for everything that leaves the sheet open: a write already running, no model, a
// failed check, a declined question, or a write that was refused or left. The confirm port is
// optional; without it a dangerous action goes straight to the write.
QCoro::Task<BreakerSheetEnd> BreakerActionState::submit(
    QString reason, std::function<QCoro::Task<bool>(QString title, QString content, QString verb)> confirm) {
    QPointer<BreakerActionState> self = this;
    if (m_busy.get() || !m_model) co_return BreakerSheetEnd::stay;
    const QString scope = m_scope.isEmpty() ? m_picked.get() : m_scope;
    const std::optional<QString> reasonKey = breakerReasonError(reason);
    // Both errors are set before the return below, which also clears the one whose input has since
    // been corrected.
    m_pickError.set(scope.isEmpty());
    m_reasonError.set(reasonKey ? zk::tr(*reasonKey) : QString());
    if (scope.isEmpty() || reasonKey) co_return BreakerSheetEnd::stay;
    if (danger() && confirm) {
        const QString what = scope == QLatin1String("enable") ? zk::tr(QStringLiteral("bal_brk_close_title")) : breakerScopeLabel(scope);
        auto asking = confirm(zk::tr(QStringLiteral("bal_brk_confirm_title"), {{QStringLiteral("what"), what}}), description(),
                              breakerVerb(m_action));
        const bool yes = co_await asking;
        // The question can stay open for long, so self is tested before yes and before any member
        // is used again.
        if (!self || !yes) co_return BreakerSheetEnd::stay;
    }
    m_busy.set(true);
    SysBreakerModel* model = m_model;
    const QString action = m_action;
    // The lambda holds its own copies of scope, action and reason and no pointer to the sheet, so
    // the request does not depend on the sheet's lifetime.
    auto writing = model->write([model, scope, action, reason] { return model->api().set(scope, action, reason); }, scope);
    const WriteOutcome<Json> outcome = co_await writing;
    if (!self) co_return BreakerSheetEnd::stay;
    m_busy.set(false);
    switch (outcome.end()) {
    case WriteEnd::done:
        co_return BreakerSheetEnd::done;
    case WriteEnd::refused:
        // A refusal that breakerResumeFlow recognises ends the sheet as twoPerson; any other
        // refusal keeps it open with its inputs.
        co_return breakerResumeFlow(outcome) ? BreakerSheetEnd::twoPerson : BreakerSheetEnd::stay;
    case WriteEnd::unknown:
        // Sent without an answer: the sheet closes on the state read back.
        co_return BreakerSheetEnd::unknown;
    case WriteEnd::left:
        break;
    }
    co_return BreakerSheetEnd::stay;
}

void BreakerActionState::requestSubmit(QString reason) {
    QPointer<BreakerSheetBase> self = this;
    // The toast is raised before m_end is set, because setting m_end is what closes the sheet.
    // Results other than stay are all published, but only done has a toast.
    runDetached(breaker_sheet_state_detail::ending(self, submit(std::move(reason), confirm), [this](BreakerSheetEnd end) {
        if (end == BreakerSheetEnd::done && toast) toast(zk::tr(QStringLiteral("bal_brk_done")));
        if (end != BreakerSheetEnd::stay) m_end.set(end);
    }));
}

BreakerBackfillState::BreakerBackfillState(SysBreakerModel* model, BreakerAssetLoader loader, std::function<qint64()> nowSeconds,
                                           QObject* parent)
    : BreakerSheetBase(model, std::move(loader), parent), m_now(std::move(nowSeconds)) {
    // A halt from the command line is what usually needs recording.
    if (m_model && m_model->snapshot().get()) {
        // Only the first command line halt in the snapshot's order is taken over. The time is not
        // filled in from it.
        for (const BreakerHalt& h : m_model->snapshot().get()->halts) {
            if (h.source != BreakerHaltSource::cli) continue;
            m_scope.set(h.scope);
            m_action.set(QStringLiteral("halt"));
            break;
        }
    }
}

// Lists the two fixed scopes, then the loaded assets, then halted assets the list lacks. With
// assets A and B loaded and B and C halted, the result is enable, all, A, B, C. A halted asset can
// therefore be chosen even while the list is loading or has failed.
QList<BreakerSheetOption> BreakerBackfillState::scopeOptions() const {
    QList<BreakerSheetOption> out{{QStringLiteral("enable"), zk::tr(QStringLiteral("bal_brk_enable"))},
                                  {QStringLiteral("all"), zk::tr(QStringLiteral("bal_brk_halt_all"))}};
    QStringList codes;
    if (m_assets.get())
        for (const BalanceFlowAsset& a : *m_assets.get()) {
            codes << a.asset;
            out << BreakerSheetOption{a.asset, a.asset};
        }
    if (m_model && m_model->snapshot().get())
        for (const BreakerHalt& h : m_model->snapshot().get()->assetHalts())
            if (!codes.contains(h.scope)) out << BreakerSheetOption{h.scope, h.scope};
    return out;
}

QList<BreakerSheetOption> BreakerBackfillState::actionOptions() const {
    QList<BreakerSheetOption> out;
    if (m_scope.get().isEmpty()) return out;
    for (const QString& a : breakerActionsOf(m_scope.get())) out << BreakerSheetOption{a, breakerVerb(a)};
    return out;
}

void BreakerBackfillState::chooseScope(const QString& scope) {
    // An action the new scope does not offer is dropped before the scope changes, so observers of
    // m_scope do not see the new scope paired with it. An action that both scopes offer is kept.
    if (!m_action.get().isEmpty() && !breakerActionsOf(scope).contains(m_action.get())) m_action.set(QString());
    m_scope.set(scope);
    m_scopeError.set(false);
}

void BreakerBackfillState::chooseAction(const QString& action) {
    m_action.set(action);
    m_actionError.set(false);
}

void BreakerBackfillState::chooseTime(qint64 seconds) {
    m_at.set(seconds);
    m_timeError.set(QString());
}

// All four inputs are checked and their errors set together before the early return; busy is
// raised only once they pass.
QCoro::Task<BreakerSheetEnd> BreakerBackfillState::submit(QString reason) {
    QPointer<BreakerBackfillState> self = this;
    if (m_busy.get() || !m_model) co_return BreakerSheetEnd::stay;
    const std::optional<QString> reasonKey = breakerReasonError(reason);
    // The 30 days are counted again now: the wheel's earliest value may have aged.
    const std::optional<QString> timeKey = breakerBackfillAtError(m_at.get(), m_now());
    m_scopeError.set(m_scope.get().isEmpty());
    m_actionError.set(m_action.get().isEmpty());
    m_timeError.set(timeKey ? zk::tr(*timeKey) : QString());
    m_reasonError.set(reasonKey ? zk::tr(*reasonKey) : QString());
    if (m_scope.get().isEmpty() || m_action.get().isEmpty() || timeKey || reasonKey) co_return BreakerSheetEnd::stay;
    m_busy.set(true);
    SysBreakerModel* model = m_model;
    const QString scope = m_scope.get(), action = m_action.get();
    // The dereference relies on breakerBackfillAtError having returned a key when no time is set,
    // which ends the submit above.
    const qint64 at = *m_at.get();
    auto writing = model->write([model, scope, action, reason, at] { return model->api().backfill(scope, action, reason, at); });
    const WriteOutcome<Json> outcome = co_await writing;
    if (!self) co_return BreakerSheetEnd::stay;
    m_busy.set(false);
    if (outcome.isUnknown()) co_return BreakerSheetEnd::unknown;
    // Refused and left both become stay; busy is already cleared, so the user can submit again
    // with the same inputs.
    co_return outcome.isDone() ? BreakerSheetEnd::done : BreakerSheetEnd::stay;
}

void BreakerBackfillState::requestSubmit(QString reason) {
    QPointer<BreakerSheetBase> self = this;
    runDetached(breaker_sheet_state_detail::ending(self, submit(std::move(reason)), [this](BreakerSheetEnd end) {
        if (end != BreakerSheetEnd::done) return;
        if (toast) toast(zk::tr(QStringLiteral("bal_brk_bf_done")));
        m_end.set(end);
    }));
}

// Leaving the wheel without a choice changes nothing, so an earlier time and its error both
// remain. A picked time goes through chooseTime, which clears the error.
QCoro::Task<> BreakerBackfillState::pickTime() {
    QPointer<BreakerBackfillState> self = this;
    if (!pickTimePort || m_busy.get()) co_return;
    const qint64 now = m_now();
    // 2'592'000 seconds are 30 days of 86'400 seconds. One reading of the clock serves as the
    // upper bound, the base of the lower bound and the starting value when no time is set, so the
    // three agree.
    auto picking = pickTimePort(m_at.get().value_or(now), now - 2'592'000, now);
    const std::optional<qint64> picked = co_await picking;
    if (!self || !picked) co_return;
    chooseTime(*picked);
}

void BreakerBackfillState::requestPickTime() { runDetached(pickTime(), QStringLiteral("sys breaker")); }

}  // namespace zk
