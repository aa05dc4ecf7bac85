/*
 * Loads the wallet sources and runs one signature at a time as coroutines, publishing the progress
 * of both through Rx fields. ensure() starts load(), retry() clears a failure and goes back
 * through ensure(), and sign() uses the source that choose() stored, so choose() has to come
 * first. Both coroutines take a token from m_live before they wait and write nothing once close()
 * or the destructor has killed it.
 */
#include "page_parts/account/step_up/wallet_sign_state.h"

#include "core/translator.h"
#include "core/uncaught_error.h"

namespace zk {

// Being given counts, not the content: sources that were passed in but hold nothing still keep
// ensure() from loading.
WalletSignState::WalletSignState(std::optional<WalletSignSources> given, Loader loader)
    : m_given(given.has_value()), m_loader(std::move(loader)) {
    if (given) m_sources.set(*given);
    // Throws when called, inside load()'s try block, so having no loader ends as an ordinary
    // failed load.
    if (!m_loader) m_loader = []() -> QCoro::Task<WalletSignSources> { throw WalletSignSourcesUnavailable(); };
}

WalletSignState::~WalletSignState() { m_live.kill(); }

void WalletSignState::ensure(ValidateType type) {
    // m_loadStarted stays set after the load ends, so a step added again by a later plan does not
    // load twice; only retry() clears it.
    if (m_given || !isAccountOperation(type) || m_loadStarted) return;
    m_loadStarted = true;
    m_loading.set(true);
    runDetached(load(), QStringLiteral("wallet sign sources"));
}

void WalletSignState::retry(ValidateType type) {
    if (m_loading.get() || !m_failed.get()) return;
    m_loadStarted = false;
    m_failed.set(false);
    ensure(type);
}

QCoro::Task<> WalletSignState::load() {
    const std::weak_ptr<int> alive = m_live.token();
    WalletSignSources found;
    bool failed = false;
    try {
        auto loading = m_loader();
        found = co_await loading;
    } catch (...) {
        failed = true;
    }
    // The token lives in the coroutine frame, so this test reads no member of an object that may
    // be gone.
    if (alive.expired()) co_return;
    // After a failure found is still default-made, so the sources are emptied. Loading ends last,
    // when the result and the failed flag are already in place.
    m_sources.set(found);
    m_failed.set(failed);
    m_loading.set(false);
}

QCoro::Task<std::optional<QString>> WalletSignState::sign(Json walletChallenge) {
    if (!walletChallenge.is_object() || !m_chosen) {
        m_error.set(tr(QStringLiteral("wallet_sign_failed")));
        m_phase.set(WalletSignPhase::failed);
        co_return std::nullopt;
    }
    const std::weak_ptr<int> alive = m_live.token();
    m_phase.set(WalletSignPhase::signing);
    const WalletSignSourcePtr source = m_chosen;  // kept alive across the wait
    WalletSignPhase outcome = WalletSignPhase::failed;
    std::optional<QString> proof;
    try {
        auto signing = source->sign(WalletChallenge::fromJson(walletChallenge));
        proof = co_await signing;
    } catch (const WalletSignRejected&) {
        outcome = WalletSignPhase::rejected;
    } catch (const WalletSignTimeout&) {
        outcome = WalletSignPhase::timeout;
    } catch (...) {
        outcome = WalletSignPhase::failed;
    }
    if (alive.expired()) co_return std::nullopt;
    // On success the phase stays at signing, which covers the post that carries the proof; the
    // wallet step kind sets it idle afterwards.
    if (proof) {
        m_error.set({});
        co_return proof;
    }
    m_phase.set(outcome);
    m_error.set(tr(outcome == WalletSignPhase::rejected  ? QStringLiteral("wallet_sign_rejected")
                   : outcome == WalletSignPhase::timeout ? QStringLiteral("wallet_sign_timeout")
                                                         : QStringLiteral("wallet_sign_failed")));
    co_return std::nullopt;
}

void WalletSignState::setIdle() {
    m_phase.set(WalletSignPhase::idle);
    m_error.set({});
}

void WalletSignState::setFailed(const QString& message) {
    m_phase.set(WalletSignPhase::failed);
    m_error.set(message.isEmpty() ? tr(QStringLiteral("wallet_sign_failed")) : message);
}

void WalletSignState::reset() {
    setIdle();
    m_chosen.reset();
}

}  // namespace zk
