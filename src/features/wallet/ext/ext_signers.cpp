/*
 * Gets a wallet signature for a sign-in challenge, through the given service when signed in, or
 * through a temporary one built from the login configuration before that. Both ways hand an
 * ExtLoginSink to an opener and turn the outcome into a proof or an exception. The temporary way
 * works under a placeholder account, whose records are cleared before and after signing. While it
 * runs, the placeholder stands in a live set, so that sweepLeftover(), which clears what earlier
 * sign-ins left, passes it over. After awaits, an expired owner token ends the work or skips what
 * depends on the owner.
 */
#include "features/wallet/ext/ext_signers.h"

#include "core/caught.h"
#include "core/kv_box.h"
#include "repositories/wallet/login/wallet_login_repository.h"
#include "services/account/step_up/wallet_sign_source.h"
#include "services/wallet/ext/ext_address.h"
#include "services/wallet/ext/ext_wallet_service.h"
#include "services/wallet/ext/prelogin_ext.h"
#include "services/wallet/ext/wc_cleanup.h"

#include <QDebug>

#include <typeinfo>

namespace zk {

namespace ext_signers_detail {

// Gives the log the exception's dynamic type and leaves its message out. A null pointer, or
// something thrown that is no std::exception, gives "unknown".
QString typeOf(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromLatin1(typeid(e).name());
    } catch (...) {
    }
    return QStringLiteral("unknown");
}

void say(const std::function<void(const QString&)>& log, const QString& line) {
    if (log) log(line);
    else qWarning().noquote() << line;
}

// Without an owner token nothing can expire, so the work counts as still wanted.
bool gone(const std::optional<std::weak_ptr<int>>& owner) { return owner && owner->expired(); }

// Clears the placeholder's records with a fresh cleaner; failures are logged and kept out of the result.
QCoro::Task<> clearLogged(WcCleanerFactory cleaner, QString account, QString what, std::function<void(const QString&)> log,
                          std::optional<std::weak_ptr<int>> owner) {
    std::unique_ptr<WcAccountCleaner> c;  // lives until its clearing ends
    auto clearing = caught([&] {
        c = cleaner();
        if (owner) c->setOwner(*owner);
        return c->clearAccount(std::move(account));
    });
    const Caught<bool> cleared = co_await clearing;
    if (cleared.error && !gone(owner)) say(log, what + typeOf(cleared.error));
}

// The sign-in in its stand-alone environment: the placeholder cleaned first, then the wallet's answer.
QCoro::Task<QString> signStandAlone(PreloginExtSigner::Deps deps, WcCleanerFactory cleaner, QString placeholder,
                                    ExtWalletService* service, PreloginWalletRepo* repo, WalletChallenge c) {
    auto preclean = clearLogged(cleaner, placeholder, QStringLiteral("ext: prelogin pre-clean failed "), deps.log,
                                deps.owner);
    // A failed pre-clean is only logged, so it does not stop the sign-in; an owner that expired
    // meanwhile does.
    co_await preclean;
    if (gone(deps.owner)) throw WalletSignFailed();
    auto activating = service->onAccountActive(placeholder);
    co_await activating;
    // Availability is asked only after the placeholder has been made the active account, which in
    // turn must follow the clean.
    if (gone(deps.owner) || !service->available()) throw WalletSignFailed();
    auto opening = deps.opener(std::make_shared<ExtLoginSink>(c.raw, c.external), service, repo);
    const ExtLoginOutcome outcome = co_await opening;
    if (gone(deps.owner)) throw WalletSignFailed();
    co_return outcome.resolve();
}

// 30 * 60 * 1000 = 1,800,000 ms, or 30 minutes: younger entries may belong to a sign-in still
// under way.
constexpr qint64 kSweepAgeMs = 30 * 60 * 1000;

}  // namespace ext_signers_detail

// The order decides when several fields are set: a proof wins over everything, and a timeout over
// a failure. With none of them set, the user is taken to have refused.
QString ExtLoginOutcome::resolve() const {
    if (proof) return *proof;
    if (timedOut) throw WalletSignTimeout();
    if (failed) throw WalletSignFailed();
    throw WalletSignRejected();
}

QCoro::Task<QString> LoggedInExtSigner::signSiwe(Json challenge) {
    const WalletChallenge c = WalletChallenge::fromJson(challenge);
    if (!c.external || !m_service || !m_opener) throw WalletSignFailed();
    // No prelogin repository is passed, because the signed-in account's service is used as it is.
    auto opening = m_opener(std::make_shared<ExtLoginSink>(c.raw, c.external), m_service, nullptr);
    const ExtLoginOutcome outcome = co_await opening;
    co_return outcome.resolve();
}

QCoro::Task<QString> PreloginExtSigner::signSiwe(Json challenge) {
    namespace d = ext_signers_detail;
    const WalletChallenge c = WalletChallenge::fromJson(challenge);
    if (!c.external || !m_deps.loginRepo || !m_deps.opener || !m_deps.live) throw WalletSignFailed();
    const Deps deps = m_deps;  // the signer may go while the page is open
    auto asking = deps.loginRepo->config();
    const Reply<WalletLoginConfig> config = co_await asking;
    if (d::gone(deps.owner)) throw WalletSignFailed();
    std::optional<Json> external;
    // The answer must succeed, carry an external block, parse, and have its external field set;
    // otherwise signing fails before anything is built.
    if (config.result.isSuccess() && config.value && config.value->external) external = config.value->external;
    const std::optional<ExtWcConfig> wc = external ? ExtWcConfig::fromConfig(*external) : std::nullopt;
    if (!wc || !wc->external) throw WalletSignFailed();

    // A stand-alone environment: nothing of it is an account's.
    auto repo = std::make_unique<PreloginWalletRepo>(*external);
    // The service and the runner get raw pointers to these objects. Locals are destroyed in
    // reverse order, so what is declared here outlives the service declared after it; keep that
    // order.
    auto prefs = std::make_unique<MemoryExtPrefs>();
    auto flags = std::make_unique<MemoryWcCleanFlags>();
    // Only these sign-ins clean the placeholder, one at a time: the table is this one's.
    auto table = std::make_unique<WcCleanupTable>();
    auto runner = std::make_unique<WcCleanupRunner>(table.get(), flags.get(), deps.timers, deps.log);
    ExtWalletService::Deps sd;
    sd.prefs = prefs.get();
    sd.repo = repo.get();
    sd.hostFactory = deps.hostFactory;
    sd.vault = deps.vault;
    sd.cleanup = runner.get();
    sd.timers = deps.timers;
    sd.log = deps.log;
    auto service = std::make_unique<ExtWalletService>(std::move(sd));
    const WcCleanerFactory cleaner = service->defaultCleaner();
    const QString placeholder = preloginExtSn();
    // Entered before signing and removed only after the final clean, so a sweep in between does
    // not clear records in use.
    deps.live->insert(placeholder);

    // The exception is kept as a value, because the clean, the close and the removal must also run
    // after a failure, and co_await is not allowed inside a catch handler.
    auto signing = caught([&] { return d::signStandAlone(deps, cleaner, placeholder, service.get(), repo.get(), c); });
    Caught<QString> proof = co_await std::move(signing);
    if (!d::gone(deps.owner)) {
        auto cleaning = d::clearLogged(cleaner, placeholder, QStringLiteral("ext: prelogin clean failed "), deps.log, deps.owner);
        co_await cleaning;
    }
    // Closed even when the owner is gone, while the clean above and the live set below are left
    // alone in that case.
    service->close();
    if (!d::gone(deps.owner)) deps.live->remove(placeholder);
    // Must come before the value is read: after a failure there is no proof to move out.
    proof.rethrow();
    co_return std::move(*proof.value);
}

// Clears the placeholder first, then goes through the stored entries. Failures end in the log and
// are not passed to the caller, and an expired owner stops the sweep without further writes.
QCoro::Task<> PreloginExtSigner::sweepLeftover(ExtWcVault* vault, OneShotTimerFactory timers, const QSet<QString>* live,
                                               std::function<KvBox&()> box, qint64 nowMs,
                                               std::function<void(const QString&)> log,
                                               std::optional<std::weak_ptr<int>> owner) {
    namespace d = ext_signers_detail;
    std::exception_ptr failed;
    try {
        WcAccountCleaner::Role dapp;
        dapp.name = QStringLiteral("dapp");
        dapp.vault = vault;
        WcAccountCleaner::Role wallet;
        wallet.name = QStringLiteral("wallet");
        WcAccountCleaner cleaner({dapp, wallet}, timers, log);
        if (owner) cleaner.setOwner(*owner);
        const QString placeholder = preloginExtSn();
        // A null live set means nothing is in use, so the placeholder is cleared then too.
        if (!(live && live->contains(placeholder))) {
            auto clearing = cleaner.clearAccount(placeholder);
            co_await clearing;
            if (d::gone(owner)) co_return;
        }
        BoxPreloginExtStore store(box);
        const QList<BoxPreloginExtStore::Entry> entries = store.read();
        for (const BoxPreloginExtStore::Entry& e : entries) {
            if ((live && live->contains(e.sn))) continue;
            // A time ahead of now, as after the clock was set back, would keep the entry from
            // coming due for too long. It is set to now, so it waits the normal 30 minutes from
            // here.
            if (e.at > nowMs) {
                QList<BoxPreloginExtStore::Entry> now = store.read();
                for (auto& n : now)
                    if (n.sn == e.sn) n.at = nowMs;
                store.write(now);
                continue;
            }
            // An entry 29 minutes old stays; one of exactly 30 minutes is handled.
            if (nowMs - e.at < d::kSweepAgeMs) continue;
            bool keep = false;
            std::exception_ptr error;
            try {
                if (isPreloginStagingSn(e.sn)) {
                    auto clearing = cleaner.clearAccount(e.sn);
                    // A clearing that reports false keeps the entry for a later sweep. An entry
                    // whose name is not a staging one has nothing cleared and is just dropped from
                    // the list.
                    keep = !co_await clearing;
                }
            } catch (...) {
                error = std::current_exception();
            }
            if (d::gone(owner)) co_return;
            if (error) {
                d::say(log, QStringLiteral("ext: prelogin sweep entry failed ") + d::typeOf(error));
                continue;  // kept for the next sweep
            }
            if (keep) continue;
            QList<BoxPreloginExtStore::Entry> rest;
            // Read again instead of reusing the first list, which may be outdated after the await;
            // only this entry is taken out and newer ones survive.
            for (const auto& n : store.read())
                if (n.sn != e.sn) rest.append(n);
            store.write(rest);
        }
    } catch (...) {
        failed = std::current_exception();
    }
    if (failed && !d::gone(owner)) d::say(log, QStringLiteral("ext: prelogin sweep failed ") + d::typeOf(failed));
}

std::shared_ptr<ExtLoginSigner> ExtSigners::loggedIn() {
    // Only the opener is taken from the prelogin dependencies; the service is the signed-in one.
    return std::make_shared<LoggedInExtSigner>(m_service, m_prelogin.opener);
}

std::shared_ptr<ExtLoginSigner> ExtSigners::prelogin() { return std::make_shared<PreloginExtSigner>(m_prelogin); }

}  // namespace zk
