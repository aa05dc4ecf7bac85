/*
 * Removes wallet data one account at a time, with the vault's keys first and the store state and
 * external pending file after them. Each removal then does the same for the wallets staged under
 * that account, and a full wipe gathers account numbers from several places and runs the same
 * removal on each in turn. The two checks only read, and take a vault that fails to answer as one
 * that holds a wallet. The steps work on a shared pointer to the dependencies, so a suspended step
 * keeps them alive.
 */
#include "services/wallet/state/wallet_local_cleanup.h"

#include "core/caught.h"
#include "models/wallet/common/wallet_exception.h"
#include "services/wallet/state/wallet_time_limit.h"

#include <QDebug>

#include <stdexcept>
#include <typeinfo>

namespace zk {

namespace wallet_local_cleanup_detail {

using Deps = WalletLocalCleanup::Deps;
using DepsPtr = std::shared_ptr<const Deps>;

void log(const Deps& deps, const QString& line) {
    if (deps.log) {
        deps.log(line);
    } else {
        qWarning().noquote() << line;
    }
}

QString typeOf(const std::exception& e) { return QString::fromUtf8(typeid(e).name()); }

void addOnce(QStringList& into, const QString& sn) {
    // Drops empty numbers and duplicates and keeps the order of first arrival.
    if (!sn.isEmpty() && !into.contains(sn)) into << sn;
}

// The code a failed deletion is logged with.
QString codeOf(std::exception_ptr error) {
    // Rethrowing is the way to learn the type of a stored exception. Handlers are tried from the
    // top, so the two specific types must stand before std::exception.
    try {
        std::rethrow_exception(error);
    } catch (const WalletTimeLimitExceeded&) {
        return QStringLiteral("timeout");
    } catch (const WalletException& e) {
        return walletErrorName(e.error());
    } catch (const std::exception& e) {
        return typeOf(e);
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

QCoro::Task<bool> deleteInVault(DepsPtr deps, QString sn, bool quiet) {
    WalletLocalVault* vault = deps->points->vault.get();
    // The error is held as a value, so a failed deletion ends in false for the caller and not in
    // an exception.
    auto deleting = caught(
        [&] { return walletWithinLimit(vault->deleteWallet(sn), WalletLocalCleanup::kVaultLimitMs, deps->timers); });
    const Caught<void> deleted = co_await deleting;
    if (!deleted.error) co_return true;
    if (!quiet) log(*deps, QStringLiteral("wallet: 清理本机钱包失败 ") + codeOf(deleted.error));
    co_return false;
}

// A vault that is only unavailable for now must still be asked to delete.
QCoro::Task<bool> transientGate(DepsPtr deps, QString sn) {
    // The vault is used without a null test here; removeAccount calls this only when it has one.
    WalletLocalVault* vault = deps->points->vault.get();
    if (vault->tier() == WalletLocalVault::Tier::hardware) co_return false;
    try {
        auto asking = vault->walletExists(sn);
        co_await asking;
        co_return false;
    } catch (const WalletException& e) {
        // The answer of walletExists does not matter, only how the call fails: this one pair of
        // error and message gives true, while a plain yes or no or another error gives false.
        co_return e.error() == WalletError::storageUnavailable && e.message() == QStringLiteral("capability.transient");
    } catch (...) {
    }
    co_return false;
}

QCoro::Task<bool> removeAccount(DepsPtr deps, QString sn) {
    // An empty number has nothing to remove and counts as done.
    if (sn.isEmpty()) co_return true;
    WalletLocalVault* vault = deps->points->vault.get();
    bool keysGone = true;
    if (vault) {
        try {
            auto ready = vault->capabilityReady();
            co_await ready;
        } catch (const std::exception& e) {
            // A failed wait is only logged; the vault is still asked below what it supports.
            log(*deps, QStringLiteral("wallet: 等待钱包能力失败 ") + typeOf(e));
        }
        bool ask = vault->supportsWalletSigning();
        if (!ask) {
            auto gate = transientGate(deps, sn);
            ask = co_await gate;
        }
        if (ask) {
            auto deleting = deleteInVault(deps, sn, false);
            keysGone = co_await deleting;
        } else if (vault->tier() != WalletLocalVault::Tier::hardware) {
            // A last attempt on a browser or desktop vault that reports no signing support. Its
            // result is dropped, so keysGone stays true and the state below is cleared either way.
            // A hardware tier without support is not asked at all.
            auto deleting = deleteInVault(deps, sn, true);
            co_await deleting;
        }
    }
    if (keysGone) {
        // State and external file have a try block each, so a failure in the first does not keep
        // the second from being cleared, and neither changes the result.
        try {
            deps->stores->of(sn).clear();
        } catch (const std::exception& e) {
            log(*deps, QStringLiteral("wallet: 清理钱包状态失败 ") + typeOf(e));
        }
        if (WalletExtPendingFiles* ext = deps->points->extPending.get()) {
            try {
                auto clearing = ext->clear(sn);
                co_await clearing;
            } catch (const std::exception& e) {
                log(*deps, QStringLiteral("wallet: 清理外部交易记录失败 ") + typeOf(e));
            }
        }
    } else {
        // The keys are still in the vault: what guards their transfers in flight stays with them.
        log(*deps, QStringLiteral("wallet: 本机密钥未删除，保留钱包状态与外部交易记录"));
    }
    WalletStagingRecords* staging = deps->points->staging.get();
    // Only a number that is not itself a staging number is searched for staged wallets, which
    // keeps the recursion from going on below a staged wallet.
    if (staging && !staging->isStagingSn(sn)) {
        QStringList staged;
        try {
            staged = staging->pendingSnsIn(sn);
        } catch (const std::exception& e) {
            log(*deps, QStringLiteral("wallet: 扫描待搬暂存失败 ") + typeOf(e));
        }
        for (const QString& stagingSn : std::as_const(staged)) {
            auto removing = removeAccount(deps, stagingSn);
            // A staged wallet whose keys remain keeps its registration, so that wipeAll can find
            // it again through registeredSns. Its failure does not change the result for the
            // account.
            if (!co_await removing) continue;
            try {
                staging->forget(stagingSn);
            } catch (const std::exception& e) {
                log(*deps, QStringLiteral("wallet: 清待搬暂存登记失败 ") + typeOf(e));
            }
        }
    }
    co_return keysGone;
}

}  // namespace wallet_local_cleanup_detail

WalletLocalCleanup::WalletLocalCleanup(Deps deps) : m_deps(std::make_shared<const Deps>(std::move(deps))) {
    // Only these two are required. An empty log falls back to qWarning, and each extension point
    // is tested before use.
    if (!m_deps->stores || !m_deps->points) throw std::logic_error("the wallet clean-up needs its stores and points");
}

QCoro::Task<bool> WalletLocalCleanup::removeAccount(QString sn) {
    return wallet_local_cleanup_detail::removeAccount(m_deps, std::move(sn));
}

QCoro::Task<> WalletLocalCleanup::wipeAll(QStringList sns) {
    namespace d = wallet_local_cleanup_detail;
    // A copy of the pointer, because this object may be gone when the coroutine resumes.
    const d::DepsPtr deps = m_deps;
    QStringList all;
    // Each source below adds what the earlier ones lacked: sns {A, B}, stored {B, C} and staged
    // {S} give A, B, C, S. A source that fails is logged and the rest still count.
    for (const QString& sn : std::as_const(sns)) d::addOnce(all, sn);
    try {
        for (const QString& sn : deps->stores->storedSns()) d::addOnce(all, sn);
    } catch (const std::exception& e) {
        d::log(*deps, QStringLiteral("wallet: 扫描钱包状态失败 ") + d::typeOf(e));
    }
    QStringList staged;
    if (WalletStagingRecords* staging = deps->points->staging.get()) {
        try {
            staged = staging->registeredSns();
        } catch (const std::exception& e) {
            d::log(*deps, QStringLiteral("wallet: 扫描登录前暂存失败 ") + d::typeOf(e));
        }
        // A staged number may already have gone with its account when its own turn comes; removal
        // and forget then simply run for it again.
        for (const QString& sn : std::as_const(staged)) d::addOnce(all, sn);
    }
    if (WalletExtPendingFiles* ext = deps->points->extPending.get()) {
        try {
            for (const QString& sn : ext->storedSns()) d::addOnce(all, sn);
        } catch (const std::exception& e) {
            d::log(*deps, QStringLiteral("wallet: 扫描外部交易记录失败 ") + d::typeOf(e));
        }
    }
    for (const QString& sn : std::as_const(all)) {
        auto removing = d::removeAccount(deps, sn);
        const bool removed = co_await removing;
        if (!removed || !staged.contains(sn)) continue;
        try {
            if (WalletStagingRecords* staging = deps->points->staging.get()) staging->forget(sn);
        } catch (const std::exception& e) {
            d::log(*deps, QStringLiteral("wallet: 清登录前暂存登记失败 ") + d::typeOf(e));
        }
    }
}

QCoro::Task<bool> WalletLocalCleanup::wipeCheck(QStringList sns) {
    const wallet_local_cleanup_detail::DepsPtr deps = m_deps;
    try {
        if (!deps->stores->storedSns().isEmpty()) co_return true;
        if (WalletStagingRecords* staging = deps->points->staging.get()) {
            if (!staging->registeredSns().isEmpty()) co_return true;
        }
    } catch (...) {
        // A record that cannot be read counts as data present, so the answer errs towards yes.
        co_return true;
    }
    WalletLocalVault* vault = deps->points->vault.get();
    if (!vault) co_return false;
    // The vault offers no listing, so it can only be asked about the numbers the caller knows.
    for (const QString& sn : std::as_const(sns)) {
        if (sn.isEmpty()) continue;
        try {
            auto asking = vault->walletExists(sn);
            if (co_await asking) co_return true;
        } catch (...) {
            co_return true;
        }
    }
    co_return false;
}

QCoro::Task<std::optional<WalletLocalCleanup::Removal>> WalletLocalCleanup::removalCheck(QString sn) {
    const wallet_local_cleanup_detail::DepsPtr deps = m_deps;
    if (sn.isEmpty()) co_return std::nullopt;
    WalletLocalVault* vault = deps->points->vault.get();
    if (!vault) co_return std::nullopt;
    try {
        auto asking = vault->walletExists(sn);
        // Only a clear no from the vault gives none. An exception falls through to the backup
        // flag, so the account is treated as having a wallet.
        if (!co_await asking) co_return std::nullopt;
    } catch (...) {
    }
    co_return Removal{deps->stores->of(sn).backedUp()};
}

}  // namespace zk
