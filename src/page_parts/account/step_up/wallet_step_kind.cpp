/*
 * Runs the wallet step from the picked source to the server's answer. submit() stores the source
 * and has the dialog post the step; value() supplies the proof for that post by signing the plan's
 * challenge, and passed() or refused() then settles the phase that signing left open. The dialog
 * can go during any wait, so the coroutines hold a QPointer to it and ask the host whether it is
 * gone before they go on.
 */
#include "page_parts/account/step_up/wallet_step_kind.h"

#include "page_parts/account/step_up/validate_controller.h"

#include <QDebug>

#include <typeinfo>

namespace zk {

namespace wallet_step_kind_detail {

WalletSignState::Loader loaderOf(const ValidateArgs& args, const StepUpPorts& ports) {
    return args.walletSignLoader ? args.walletSignLoader : ports.walletSources;
}

}  // namespace wallet_step_kind_detail

WalletStepKind::WalletStepKind(ValidateStepHost& host)
    : ValidateStepKind(host),
      m_state(dialog().args().walletSign, wallet_step_kind_detail::loaderOf(dialog().args(), host.ports())) {}

QStringList WalletStepKind::names() const { return {verify_name::walletsign}; }

void WalletStepKind::added(const QString&) {
    m_state.ensure(dialog().args().validType);
}

// A step that is not done loses its tab, and its place then depends on the later plan.
bool WalletStepKind::keptOnRebuild(const QString&, bool done) const { return done; }

QCoro::Task<std::optional<QString>> WalletStepKind::value(QString, QString) {
    const QPointer<ValidateController> self(&dialog());
    auto signing = m_state.sign(dialog().sbsv().walletchallenge);
    const std::optional<QString> proof = co_await signing;
    // self is tested first because the host is the controller itself: with it destroyed, host()
    // must not be used.
    if (!self || host().gone()) co_return std::nullopt;
    co_return proof;
}

bool WalletStepKind::pressUnchecked(const QString&, bool done) {
    if (done) dialog().tabAnimateTo();
    // True in both cases, so the main button never posts this step; a post starts only from
    // submit() with a source.
    return true;
}

QCoro::Task<bool> WalletStepKind::passed(QString, SbsvInfo plan) {
    m_state.setIdle();
    if (dialog().args().validType != ValidateType::walletLogin) co_return false;
    // The new steps have to be in the tabs before the automatic signing below looks at them.
    host().rebuildStepsFrom(plan);
    // The tabs settle at once here: the device step may sign now.
    try {
        auto signing = dialog().autoSignTask();
        co_await signing;
    } catch (const std::exception& e) {
        // The rebuild has already moved the dialog on, so a failed automatic signing is only
        // logged, by type name, and the result stays true.
        qWarning() << "validate: wallet login auto sign failed" << typeid(e).name();
    }
    co_return true;
}

void WalletStepKind::refused(const QString&, const Result& reply, bool withPlan) {
    // A lock key with neither plan nor message counts as a plain failure: setFailed() then gets an
    // empty message and shows the general text.
    const bool lock = step_up::isLockKey(reply.key()) && (withPlan || !reply.message().isEmpty());
    if (lock) {
        m_state.setIdle();
    } else {
        m_state.setFailed(reply.message());
    }
}

void WalletStepKind::reset() { m_state.reset(); }

void WalletStepKind::close() { m_state.close(); }

void WalletStepKind::submit(WalletSignSourcePtr source) {
    dialog().launch(submitTask(std::move(source)));
}

QCoro::Task<> WalletStepKind::submitTask(WalletSignSourcePtr source) {
    // Tested before choose(), so a second pick during a signature cannot replace the source in
    // use.
    if (m_state.signing() || host().gone() || dialog().lockedFor(verify_name::walletsign) ||
        dialog().restarting().get() || !dialog().hasStep(verify_name::walletsign))
        co_return;
    const QPointer<ValidateController> self(&dialog());
    m_state.choose(std::move(source));
    auto posting = dialog().submitStep(verify_name::walletsign);
    co_await posting;
    // Covers a post that ended without passed() or refused() settling the phase; left at signing,
    // it would block every later submit.
    if (self && !host().gone() && m_state.signing()) m_state.setIdle();
}

void WalletStepKind::retry() {
    if (!host().gone()) m_state.retry(dialog().args().validType);
}

}  // namespace zk

