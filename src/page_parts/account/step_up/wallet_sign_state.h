// The wallet-signature step of the step-up dialog: the sources it offers (the
// caller's, or the signed-in account's loaded once per dialog), the phase of a
// signature and its error text.
#pragma once

#include "core/async_util.h"
#include "core/rx.h"
#include "services/account/step_up/validate_type.h"
#include "services/account/step_up/wallet_sign_source.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

enum class WalletSignPhase { idle, signing, failed, rejected, timeout };

class WalletSignState {
public:
    using Loader = std::function<QCoro::Task<WalletSignSources>()>;
    // given: the caller's sources, offered as they are; loader: the account's
    // sources (none: they cannot be worked out, and the load fails).
    explicit WalletSignState(std::optional<WalletSignSources> given = std::nullopt, Loader loader = {});
    ~WalletSignState();

    const Rx<WalletSignSources>& sources() const { return m_sources; }
    const Rx<bool>& loading() const { return m_loading; }
    const Rx<bool>& loadFailed() const { return m_failed; }
    const Rx<WalletSignPhase>& phase() const { return m_phase; }
    const Rx<QString>& error() const { return m_error; }
    bool signing() const { return m_phase.get() == WalletSignPhase::signing; }

    // Starts the one load of the account's sources, for operations of a
    // signed-in account, unless the caller gave them or a load ran.
    void ensure(ValidateType type);
    // Loads again after a failed load.
    void retry(ValidateType type);

    void choose(WalletSignSourcePtr source) {
        m_chosen = std::move(source);
        m_error.set({});
    }
    // Signs the plan's wallet challenge with the chosen source: the proof, or
    // none with the phase and error set.
    QCoro::Task<std::optional<QString>> sign(Json walletChallenge);
    void setIdle();
    void setFailed(const QString& message);
    // What a restart resets: phase, error and the chosen source.
    void reset();
    // Replies that arrive later change nothing.
    void close() { m_live.kill(); }

private:
    QCoro::Task<> load();

    bool m_given = false;
    Loader m_loader;
    bool m_loadStarted = false;
    Rx<WalletSignSources> m_sources;
    Rx<bool> m_loading{false};
    Rx<bool> m_failed{false};
    Rx<WalletSignPhase> m_phase{WalletSignPhase::idle};
    Rx<QString> m_error;
    WalletSignSourcePtr m_chosen;
    Liveness m_live;
};

}  // namespace zk
