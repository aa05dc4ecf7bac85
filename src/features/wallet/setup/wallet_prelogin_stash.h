// The wallets made on the sign-in page before their account exists. Each lives
// in the vault under a staging number ("pl" and 32 lower-case hex digits)
// recorded in the default box under "wallet_prelogin"; after the sign-in it is
// adopted into the account (its words exported from the staging entry and
// imported under the account with the same key and salt), and the sweep run
// when the sign-in opens removes those left behind.
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "core/snackbar_util.h"
#include "services/account/step_up/wallet_ports.h"
#include "services/wallet/state/wallet_local_cleanup.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class IWalletSigner;
class KvBox;
class WalletPassword;
class WalletStores;

// "pl" followed by 32 lower-case hex digits.
bool walletIsStagingSn(const QString& sn);
// 1 to 64 decimal digits.
bool walletIsAccountSn(const QString& sn);
QString adoptOutcomeText(AdoptOutcome outcome);

// One record of the stash.
struct WalletStashEntry {
    QString sn;
    std::optional<qint64> at;  // last touched, ms since the epoch
    QString target;            // the account it is to be adopted into; "" for none
    int tries = 0;             // resumed adoptions that ended pending
    bool operator==(const WalletStashEntry&) const = default;
};

// The stored list read leniently (a bare text is the older form of an entry);
// what cannot be read is skipped.
QList<WalletStashEntry> walletStashEntries(const Json& stored);
Json walletStashJson(const QList<WalletStashEntry>& entries);

struct WalletStashDeps {
    IWalletSigner* vault = nullptr;        // required
    WalletPassword* password = nullptr;    // required
    const WalletStores* stores = nullptr;  // required
    std::function<KvBox&()> box;           // the default box when empty
    const Clock* clock = &Clock::system();
    // The signed-in account; "" when none.
    std::function<QString()> sessionSn;
    // n bytes from the secure random source (libsodium when empty).
    std::function<QByteArray(int n)> random;
};

class WalletVaultStash : public WalletPreloginStash, public WalletStagingRecords {
public:
    static constexpr qint64 kStaleMs = 30 * 60 * 1000;
    static constexpr int kMaxTries = 4;
    static inline const QString kBoxKey = QStringLiteral("wallet_prelogin");

    explicit WalletVaultStash(WalletStashDeps deps);

    QCoro::Task<QString> newStagingSn() override;
    // Throws WalletArgumentError for a number that is no staging number, so a
    // real account's wallet is never deleted here.
    QCoro::Task<> discard(QString stagingSn) override;
    QCoro::Task<AdoptOutcome> adopt(WalletPreloginSessionPtr session, QString sn, QString confirmedAddress) override;
    QCoro::Task<AdoptOutcome> adoptWith(WalletPreloginSessionPtr session, QString sn, QString confirmedAddress,
                                        bool releaseLive);
    // Removes what nobody uses and that waits for no signed-in account; never fails.
    QCoro::Task<> sweep();

    // Pending adoptions of an account (staged for it, not in use here).
    QCoro::Task<bool> hasPendingAdopt(QString account);
    QCoro::Task<std::optional<AdoptOutcome>> reconcilePending(QString account);
    // Throws WalletArgumentError for a bad account number; the password check's
    // vault errors travel to the caller.
    QCoro::Task<std::optional<AdoptOutcome>> resumeAdopt(QString account, QString password);
    QCoro::Task<> abandonPending(QString account);

    // The local clean-up's view.
    bool isStagingSn(const QString& sn) const override { return walletIsStagingSn(sn); }
    QStringList pendingSnsIn(const QString& account) const override;
    QStringList registeredSns() const override;
    void forget(const QString& stagingSn) override;

    bool isLive(const QString& sn) const { return m_live.contains(sn); }
    QList<WalletStashEntry> entries() const;

private:
    KvBox& box() const;
    bool write(const QList<WalletStashEntry>& entries) const;
    qint64 now() const { return m_deps.clock->nowMs(); }
    bool update(const QString& sn, const std::function<void(WalletStashEntry&)>& change) const;
    QList<WalletStashEntry> targetedAt(const QString& account) const;
    QList<WalletStashEntry> pendingFor(const QString& account) const;
    QCoro::Task<std::optional<AdoptOutcome>> reconcileOne(QString staging, QString account);
    QCoro::Task<AdoptOutcome> countPending(QString staging);
    QCoro::Task<> discardQuietly(QString staging);
    // The staged wallet into the account's place: an outcome where a step decides one,
    // none once its words went over.
    // The resume's steps; key gets the derived key, which the caller wipes whatever happens.
    QCoro::Task<std::optional<AdoptOutcome>> resumeSteps(QString staging, QString account, QString password,
                                                        QByteArray& key);
    QCoro::Task<std::optional<AdoptOutcome>> moveWallet(WalletPreloginSessionPtr session, QString account,
                                                       QString address, std::function<void()> release);

    WalletStashDeps m_deps;
    QSet<QString> m_live;
    // A discard still answering when the app's end deletes the stash stops there.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The wallet home's way to finish an adoption the sign-in left pending: ask
// for the wallet password and resume it, or give the staged wallet up.
struct WalletAdoptResumeDeps {
    WalletVaultStash* stash = nullptr;  // required
    IWalletSigner* vault = nullptr;     // required
    // Opens the password sheet; check answers the error to show or none to
    // close; true when it closed accepted.
    std::function<QCoro::Task<bool>(std::function<QCoro::Task<std::optional<QString>>(QString)> check)> askPassword;
    std::function<QCoro::Task<bool>()> confirmAbandon;
    std::function<void(QString text, MessageType type)> say;
};

class WalletAdoptResume {
public:
    struct Resumed {
        bool gone = false;
        std::optional<AdoptOutcome> outcome;
    };
    explicit WalletAdoptResume(WalletAdoptResumeDeps deps) : m_deps(std::move(deps)) {}

    QCoro::Task<bool> pending(QString account);
    QCoro::Task<std::optional<Resumed>> resume(QString account);
    QCoro::Task<bool> abandon(QString account);

private:
    QCoro::Task<bool> stagedExists(QString account);
    WalletAdoptResumeDeps m_deps;
};

}  // namespace zk
