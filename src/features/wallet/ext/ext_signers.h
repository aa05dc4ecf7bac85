// Signing in with an external wallet: the signer of the signed-in account,
// over its external-wallet service, and the signer before any account exists,
// over a throw-away service under a placeholder account whose preferences and
// clean-up marks stay in memory, whose wallet repository answers locally and
// whose WalletConnect records are wiped before and after, so that nothing of
// the sign-in reaches an account's stores. Both run the sign-in page through
// the opener the window's start-up gives them.
#pragma once

#include "core/async_util.h"
#include "core/one_shot_timer.h"
#include "services/account/step_up/wallet_ports.h"
#include "services/wallet/ext/ext_login_sink.h"
#include "services/wallet/ext/ext_wc_ports.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ExtWalletService;
class KvBox;
class WalletLoginRepository;
class WalletRepository;

// What the sign-in page ended with: the proof, or a time-out, a failure or a refusal (no flags).
struct ExtLoginOutcome {
    std::optional<QString> proof;
    bool timedOut = false;
    bool failed = false;

    // The proof; else WalletSignTimeout, WalletSignFailed or WalletSignRejected.
    QString resolve() const;
};

// Opens the sign-in page for one signature over the service; repo: the
// pre-login repository, none for the registered one.
using ExtLoginOpener =
    std::function<QCoro::Task<ExtLoginOutcome>(std::shared_ptr<ExtLoginSink> sink, ExtWalletService* service,
                                               WalletRepository* repo)>;

class LoggedInExtSigner : public ExtLoginSigner {
public:
    LoggedInExtSigner(ExtWalletService* service, ExtLoginOpener opener)
        : m_service(service), m_opener(std::move(opener)) {}
    QCoro::Task<QString> signSiwe(Json challenge) override;

private:
    ExtWalletService* m_service;
    ExtLoginOpener m_opener;
};

class PreloginExtSigner : public ExtLoginSigner {
public:
    struct Deps {
        WalletLoginRepository* loginRepo = nullptr;  // the sign-in configuration
        ExtWcHostFactory hostFactory;                // none: the page shows WalletConnect unsupported
        ExtWcVault* vault = nullptr;
        OneShotTimerFactory timers;
        ExtLoginOpener opener;
        // The placeholder numbers of sign-ins running in this process (the factory's); required.
        QSet<QString>* live = nullptr;
        // What the pointers above go with: once it is gone, a sign-in or sweep still
        // running stops at its next step and touches none of them.
        std::optional<std::weak_ptr<int>> owner;
        std::function<void(const QString&)> log;
    };
    explicit PreloginExtSigner(Deps deps) : m_deps(std::move(deps)) {}
    QCoro::Task<QString> signSiwe(Json challenge) override;

    // Clears what an interrupted earlier sign-in left: the placeholder's records
    // unless a sign-in runs (in live), and the pre-login numbers of box older
    // than 30 minutes.
    static QCoro::Task<> sweepLeftover(ExtWcVault* vault, OneShotTimerFactory timers, const QSet<QString>* live,
                                       std::function<KvBox&()> box, qint64 nowMs,
                                       std::function<void(const QString&)> log = {},
                                       std::optional<std::weak_ptr<int>> owner = std::nullopt);

private:
    Deps m_deps;
};

// The factory the wallet ports hold; the opener comes with the window.
class ExtSigners : public ExtSignerFactory {
public:
    ExtSigners(ExtWalletService* service, PreloginExtSigner::Deps prelogin)
        : m_service(service), m_prelogin(std::move(prelogin)) {
        m_prelogin.live = &m_live;
        m_prelogin.owner = m_alive.token();
    }
    void setOpener(ExtLoginOpener opener) { m_prelogin.opener = std::move(opener); }
    std::shared_ptr<ExtLoginSigner> loggedIn() override;
    std::shared_ptr<ExtLoginSigner> prelogin() override;
    const PreloginExtSigner::Deps& preloginDeps() const { return m_prelogin; }
    const QSet<QString>& live() const { return m_live; }

private:
    ExtWalletService* m_service;
    PreloginExtSigner::Deps m_prelogin;
    QSet<QString> m_live;
    Liveness m_alive;  // declared last: expires first when the factory goes
};

}  // namespace zk
