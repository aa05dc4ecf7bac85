/*
 * Turns a wallet password into the bytes the vault unlocks with: the plain UTF-8 password in vault
 * mode, otherwise a key derived from the password and the account's salt. The vault's copy of the
 * salt leads; an older copy in the secure key storage is taken over when the vault has none, and
 * serves as a second candidate when the two differ. Salt work passes through one queue, so a
 * migration, a new salt and a deletion do not interleave. The public methods hand a shared Impl to
 * free coroutines, which keeps it alive until they end.
 */
#include "services/wallet/state/wallet_password.h"

#include "core/async_util.h"
#include "core/caught.h"
#include "platform/keys/key_derivation.h"
#include "platform/wallet_core/wallet_keys.h"
#include "platform/wallet_core/wallet_secure.h"

#include <QDebug>

#include <qcoro/qcorosignal.h>

#include <typeinfo>

namespace zk {

namespace wallet_password_detail {

// Lengths in bytes: the least that is accepted from a store, and what a fresh salt gets.
constexpr qsizetype kMinSalt = 16;
constexpr qsizetype kNewSalt = 32;

QString typeOf(const std::exception& e) { return QString::fromUtf8(typeid(e).name()); }

void checkSn(const QString& sn) {
    if (sn.isEmpty()) throw WalletPasswordArgumentError(QStringLiteral("sn"), QStringLiteral("账号为空"));
}

QByteArray utf8(const QString& password) {
    if (password.isEmpty()) throw WalletPasswordArgumentError(QStringLiteral("password"), QStringLiteral("口令不能为空"));
    // The result is a plain copy of the password, which the calling coroutine has to wipe.
    return password.toUtf8();
}

// Refuses a salt of 15 bytes or fewer as corrupt and returns the rest in a buffer of their own.
QByteArray checked(const QByteArray& salt) {
    if (salt.size() < kMinSalt) throw WalletException(WalletError::failed, QStringLiteral("wallet salt corrupt"));
    return QByteArray(salt.constData(), salt.size());
}

// Salt work runs one caller at a time, in the order the callers came.
struct SaltLock {
    // Works like numbered tickets: next is the ticket for the coming caller, serving the one whose
    // turn it is. Three callers draw 0, 1 and 2; when the first ends, serving becomes 1 and the
    // second goes on.
    quint64 next = 0;
    quint64 serving = 0;
    FlightSignal turn;
};

class SaltTurn {
public:
    explicit SaltTurn(SaltLock* lock) : m_lock(lock) {}
    // Moving empties the source, so the turn is passed on once, by the last holder. A second
    // increment would skip a waiting caller.
    SaltTurn(SaltTurn&& other) noexcept : m_lock(std::exchange(other.m_lock, nullptr)) {}
    SaltTurn& operator=(SaltTurn&&) = delete;
    ~SaltTurn() {
        if (!m_lock) return;
        // The number must advance before the signal, because the waiters compare it with their
        // ticket as they wake.
        ++m_lock->serving;
        Q_EMIT m_lock->turn.done();
    }

private:
    SaltLock* m_lock;
};

QCoro::Task<SaltTurn> takeTurn(SaltLock* lock) {
    // The ticket is drawn before the first suspension, which fixes the order. The signal wakes all
    // waiters, and those whose number has not come wait again.
    const quint64 mine = lock->next++;
    while (lock->serving != mine) co_await qCoro(&lock->turn, &FlightSignal::done);
    co_return SaltTurn(lock);
}

}  // namespace wallet_password_detail

namespace d = wallet_password_detail;

struct WalletPassword::Impl {
    // Must stay declared before legacy, whose initialiser reads it; members are built in
    // declaration order.
    Deps deps;
    MigratingWalletSaltStore legacy;
    d::SaltLock lock;

    explicit Impl(Deps in) : deps(std::move(in)), legacy(deps.legacy, deps.log) {}

    void log(const QString& line) const {
        if (deps.log) {
            deps.log(line);
        } else {
            qWarning().noquote() << line;
        }
    }
    bool vaultMode() const { return deps.vault->walletPasswordMode() == WalletPasswordMode::vault; }

    QCoro::Task<QByteArray> argon2(QByteArray password, QByteArray salt) const {
        auto deriving = deps.derive(std::move(password), std::move(salt));
        co_return co_await deriving;
    }

    // Checks twice, against the salt the vault says it stored and against a fresh read. The detail
    // text becomes the exception's message, by which copySalt recognises this failure.
    QCoro::Task<> putVerified(QString sn, QByteArray salt, QString detail) {
        auto putting = deps.vault->walletSaltPut(sn, salt);
        const QByteArray stored = co_await putting;
        if (stored != salt) throw WalletException(WalletError::failed, detail);
        auto getting = deps.vault->walletSaltGet(sn);
        const std::optional<QByteArray> back = co_await getting;
        if (!back || *back != salt) throw WalletException(WalletError::failed, detail);
    }

    QCoro::Task<std::optional<QByteArray>> readLegacy(QString sn, bool peek) {
        std::optional<QString> text;
        // Peeking leaves the storage as it is, while reading may move an oldest copy to its
        // current key.
        if (peek) {
            auto reading = legacy.peek(WalletPassword::saltKey(sn));
            text = co_await reading;
        } else {
            auto reading = legacy.read(WalletPassword::saltKey(sn));
            text = co_await reading;
        }
        if (!text) co_return std::nullopt;
        auto decoded = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // An entry that is empty or not strict Base64 is an error, unlike an absent entry, which
        // gives none.
        if (!decoded || text->isEmpty()) throw WalletException(WalletError::failed, QStringLiteral("wallet salt corrupt"));
        co_return d::checked(*decoded);
    }

    // The alternative is set only when an older copy exists and differs from the vault's; pick
    // then has to decide between them.
    struct Salts {
        QByteArray salt;
        std::optional<QByteArray> alternative;
    };

    // Runs under the lock.
    QCoro::Task<std::optional<Salts>> readSalts(QString sn, bool newWallet) {
        auto getting = deps.vault->walletSaltGet(sn);
        const std::optional<QByteArray> native = co_await getting;
        if (!native) {
            // The error is kept as a value because the vault may have to be asked next, and C++
            // allows no co_await inside a catch handler.
            auto reading = caught([&] { return readLegacy(sn, false); });
            const Caught<std::optional<QByteArray>> legacy = co_await std::move(reading);
            if (legacy.error) {
                bool onDevice = true;
                if (newWallet) {
                    auto asking = deps.vault->walletExists(sn);
                    onDevice = co_await asking;
                }
                // With a wallet on the device the error must surface: a fresh salt would derive
                // another key and the wallet would no longer open. Outside the creation of a
                // wallet, one is assumed to exist.
                if (onDevice) legacy.rethrow();
                log(QStringLiteral("wallet salt: legacy unreadable, no wallet on device -> fresh salt"));
                co_return std::nullopt;
            }
            const std::optional<QByteArray>& old = *legacy.value;
            if (!old) co_return std::nullopt;
            // The vault's copy is verified before it is used. The older entry stays, and later
            // calls meet it again in the comparison below.
            auto putting = putVerified(sn, *old, QStringLiteral("wallet salt migrate not persisted"));
            co_await putting;
            co_return Salts{*old, std::nullopt};
        }
        // A damaged vault salt throws here; there is no fallback to the older copy.
        const QByteArray salt = d::checked(*native);
        std::optional<QByteArray> old;
        try {
            auto peeking = readLegacy(sn, true);
            old = co_await peeking;
        } catch (...) {
            // The vault's copy is enough to go on with, so a failed look at the older one counts
            // as no older copy.
            old.reset();
        }
        if (old && *old != salt) {
            log(QStringLiteral("wallet salt: conflict between native and legacy copies, choosing the one that unlocks"));
            co_return Salts{salt, old};
        }
        co_return Salts{salt, std::nullopt};
    }

    QCoro::Task<std::optional<Salts>> readSaltsLocked(QString sn, bool newWallet) {
        // The turn lasts until this coroutine ends. A caller that already holds a turn must use
        // readSalts directly, as makeNewSalt does, or it would wait for itself forever.
        auto taking = d::takeTurn(&lock);
        d::SaltTurn turn = co_await taking;
        auto reading = readSalts(sn, newWallet);
        co_return co_await reading;
    }

    // The key of the salt the vault accepts, preferring the vault's own copy.
    QCoro::Task<QByteArray> pick(QString sn, QByteArray password, Salts salts) {
        auto deriving = argon2(password, salts.salt);
        QByteArray key = co_await deriving;
        // With a single salt the vault is not asked, so a wrong password shows only when the key
        // is used.
        if (!salts.alternative) co_return key;
        QByteArray altKey;
        try {
            bool wrong = false;
            try {
                auto verifying = deps.vault->walletVerifyPassword(sn, key);
                co_await verifying;
            } catch (const WalletException& e) {
                // Only wrongPassword speaks against this salt. After another wallet error, such as
                // an unavailable vault, the key from the vault's own copy is kept.
                wrong = e.error() == WalletError::wrongPassword;
            }
            if (!wrong) co_return key;
            auto derivingAlt = argon2(password, *salts.alternative);
            altKey = co_await derivingAlt;
            bool accepted = true;
            try {
                auto verifying = deps.vault->walletVerifyPassword(sn, altKey);
                co_await verifying;
            } catch (const WalletException&) {
                // When both keys are refused the password itself is probably wrong. The first key
                // is returned, and the refusal is left to the call that uses it.
                accepted = false;
            }
            if (!accepted) {
                wallet::walletWipe(altKey);
                co_return key;
            }
            wallet::walletWipe(key);
            co_return altKey;
        } catch (...) {
            // Reached by failures other than the wallet errors handled above; neither key may stay
            // behind in memory.
            wallet::walletWipe(key);
            wallet::walletWipe(altKey);
            throw;
        }
    }
};

MigratingWalletSaltStore::MigratingWalletSaltStore(SecureKeyStorage* storage, std::function<void(const QString&)> log)
    : m_storage(storage), m_log(std::move(log)) {}

QCoro::Task<std::optional<QString>> MigratingWalletSaltStore::read(QString key) {
    // Read once: the store may go while a call is out.
    SecureKeyStorage* const storage = m_storage;
    const std::function<void(const QString&)> logLine = m_log;
    if (!storage) co_return std::nullopt;
    // The current key is tried first, and only without a value there does the oldest one, the bare
    // key, count.
    auto current = storage->read(currentKey(key));
    if (std::optional<QString> value = co_await current) co_return value;
    auto oldest = storage->read(key);
    const std::optional<QString> value = co_await oldest;
    if (!value) co_return std::nullopt;
    auto writing = storage->write(currentKey(key), *value);
    co_await writing;
    auto back = storage->read(currentKey(key));
    // The order is write, read back, remove. A mismatch throws before the removal, so the oldest
    // copy is still there for another attempt.
    if (co_await back != value) throw WalletException(WalletError::failed, QStringLiteral("wallet salt migrate not persisted"));
    QString failure;
    try {
        auto removing = storage->remove(key);
        co_await removing;
    } catch (const std::exception& e) {
        // The value already stands under the current key, so a failed removal is worth a log line
        // but must not fail the read.
        failure = d::typeOf(e);
    }
    if (!failure.isEmpty()) {
        const QString line = QStringLiteral("wallet salt: legacy delete failed: ") + failure;
        if (logLine) {
            logLine(line);
        } else {
            qWarning().noquote() << line;
        }
    }
    co_return value;
}

QCoro::Task<std::optional<QString>> MigratingWalletSaltStore::peek(QString key) {
    SecureKeyStorage* const storage = m_storage;
    if (!storage) co_return std::nullopt;
    // Looks in the same order as read but moves nothing.
    auto current = storage->read(currentKey(key));
    if (std::optional<QString> value = co_await current) co_return value;
    auto oldest = storage->read(key);
    co_return co_await oldest;
}

QCoro::Task<> MigratingWalletSaltStore::remove(QString key) {
    SecureKeyStorage* const storage = m_storage;
    if (!storage) co_return;
    // Both entries have to go: an oldest copy left behind would be moved back to the current key
    // by the next read.
    auto current = storage->remove(currentKey(key));
    co_await current;
    auto oldest = storage->remove(key);
    co_await oldest;
}

WalletPassword::WalletPassword(Deps deps) {
    // Only the vault is required. Without a legacy storage the lookups find nothing, and without a
    // derive function argon2idDerive is used.
    if (!deps.vault) throw std::logic_error("the wallet password needs the vault");
    if (!deps.derive) deps.derive = [](QByteArray password, QByteArray salt) { return argon2idDerive(std::move(password), std::move(salt)); };
    m_impl = std::make_shared<Impl>(std::move(deps));
}

WalletPassword::~WalletPassword() = default;

namespace wallet_password_detail {

using ImplPtr = std::shared_ptr<WalletPassword::Impl>;

QCoro::Task<QByteArray> derive(ImplPtr impl, QString sn, QString password) {
    checkSn(sn);
    QByteArray bytes = utf8(password);
    // Vault mode needs no salt, so the password bytes go out as they are and wiping them passes to
    // the caller.
    if (impl->vaultMode()) co_return bytes;
    try {
        auto reading = impl->readSaltsLocked(sn, false);
        std::optional<WalletPassword::Impl::Salts> salts = co_await reading;
        // No salt is made up here: a new one would give a key that cannot open the existing
        // wallet.
        if (!salts) throw WalletException(WalletError::failed, QStringLiteral("wallet salt missing"));
        auto picking = impl->pick(sn, bytes, std::move(*salts));
        QByteArray key = co_await picking;
        wallet::walletWipe(bytes);
        co_return key;
    } catch (...) {
        // Covers failures of the salt lookup as well as of the derivation, so the password bytes
        // are wiped on both ways out.
        wallet::walletWipe(bytes);
        throw;
    }
}

QCoro::Task<QByteArray> makeNewSalt(ImplPtr impl, QString sn) {
    // One turn spans the look and the write. Of two callers for the same account, the second finds
    // the salt of the first and does not replace it.
    auto taking = takeTurn(&impl->lock);
    SaltTurn turn = co_await taking;
    auto reading = impl->readSalts(sn, true);
    // An existing salt is used again. A differing older copy is ignored, since a new wallet has no
    // earlier key to match.
    if (std::optional<WalletPassword::Impl::Salts> salts = co_await reading) co_return std::move(salts->salt);
    const wallet::SecureBytes random = wallet::walletNewEntropy(static_cast<int>(kNewSalt));
    const QByteArray salt = random.view().toByteArray();
    auto putting = impl->putVerified(sn, salt, QStringLiteral("wallet salt not persisted"));
    co_await putting;
    co_return salt;
}

QCoro::Task<QByteArray> deriveForNewWallet(ImplPtr impl, QString sn, QString password) {
    checkSn(sn);
    QByteArray bytes = utf8(password);
    if (impl->vaultMode()) co_return bytes;
    try {
        auto making = makeNewSalt(impl, sn);
        const QByteArray salt = co_await making;
        // Derives directly, without pick, as there is a single salt to consider.
        auto deriving = impl->argon2(bytes, salt);
        QByteArray key = co_await deriving;
        wallet::walletWipe(bytes);
        co_return key;
    } catch (...) {
        wallet::walletWipe(bytes);
        throw;
    }
}

QCoro::Task<> deleteLegacy(ImplPtr impl, QString sn) {
    // Waits its turn so that the removal cannot fall into the middle of a migration of the same
    // entry.
    auto taking = takeTurn(&impl->lock);
    SaltTurn turn = co_await taking;
    QString failure;
    try {
        auto removing = impl->legacy.remove(WalletPassword::saltKey(sn));
        co_await removing;
    } catch (const std::exception& e) {
        failure = typeOf(e);
    }
    // The wallet itself is already deleted, so what is left of the salt is only logged.
    if (!failure.isEmpty()) impl->log(QStringLiteral("wallet salt: legacy delete failed: ") + failure);
}

QCoro::Task<> deleteWallet(ImplPtr impl, QString sn) {
    checkSn(sn);
    // The salt copies go last. If the deletion throws or the wallet is still found, they stay, and
    // the remaining wallet can still be opened.
    auto deleting = impl->deps.vault->walletDelete(sn);
    co_await deleting;
    bool stillThere = false;
    try {
        auto asking = impl->deps.vault->walletExists(sn);
        stillThere = co_await asking;
    } catch (const WalletException& e) {
        // A vault that is briefly unavailable cannot confirm the deletion. As walletDelete ended
        // without an error, the wallet is then taken as gone; other errors reach the caller.
        const bool transient = e.error() == WalletError::storageUnavailable && e.message() == QStringLiteral("capability.transient");
        if (!transient) throw;
    }
    if (stillThere) throw WalletException(WalletError::failed, QStringLiteral("wallet still exists after delete"));
    if (impl->vaultMode()) co_return;
    auto dropping = deleteLegacy(impl, sn);
    co_await dropping;
}

QCoro::Task<std::pair<QByteArray, QByteArray>> deriveChange(ImplPtr impl, QString sn, QString oldPassword, QString newPassword) {
    checkSn(sn);
    QByteArray oldBytes = utf8(oldPassword);
    QByteArray newBytes;
    try {
        // Converted in a try block of its own, because an empty new password throws when the old
        // one is already in memory.
        newBytes = utf8(newPassword);
    } catch (...) {
        wallet::walletWipe(oldBytes);
        throw;
    }
    if (impl->vaultMode()) co_return std::make_pair(oldBytes, newBytes);
    QByteArray oldKey;
    try {
        auto reading = impl->readSaltsLocked(sn, false);
        std::optional<WalletPassword::Impl::Salts> salts = co_await reading;
        if (!salts) throw WalletException(WalletError::failed, QStringLiteral("wallet salt missing"));
        // Copied before salts is moved into pick. The new key is bound to the vault's salt even
        // when the old one came from the older copy: with vault salt S and older salt L, the pair
        // may be L for the old key and S for the new.
        const QByteArray vaultSalt = salts->salt;
        auto picking = impl->pick(sn, oldBytes, std::move(*salts));
        oldKey = co_await picking;
        auto deriving = impl->argon2(newBytes, vaultSalt);
        QByteArray newKey = co_await deriving;
        wallet::walletWipe(oldBytes);
        wallet::walletWipe(newBytes);
        co_return std::make_pair(oldKey, newKey);
    } catch (...) {
        // The old key may already be derived when the second derivation fails; before that it is
        // empty.
        wallet::walletWipe(oldKey);
        wallet::walletWipe(oldBytes);
        wallet::walletWipe(newBytes);
        throw;
    }
}

QCoro::Task<bool> copySalt(ImplPtr impl, QString fromSn, QString toSn) {
    checkSn(fromSn);
    checkSn(toSn);
    // Keys do not depend on a salt in vault mode, so there is nothing to copy and the answer is
    // yes.
    if (impl->vaultMode()) co_return true;
    auto taking = takeTurn(&impl->lock);
    SaltTurn turn = co_await taking;
    auto getting = impl->deps.vault->walletSaltGet(fromSn);
    const std::optional<QByteArray> salt = co_await getting;
    // A missing or too short source salt is answered with false, where derive would throw.
    if (!salt || salt->size() < kMinSalt) co_return false;
    const QString detail = QStringLiteral("wallet salt copy not persisted");
    try {
        auto putting = impl->putVerified(toSn, *salt, detail);
        co_await putting;
    } catch (const WalletException& e) {
        // Only the mismatch found by putVerified becomes false, told apart by its message. Other
        // vault errors go on to the caller.
        if (e.error() == WalletError::failed && e.message() == detail) co_return false;
        throw;
    }
    co_return true;
}

}  // namespace wallet_password_detail

QCoro::Task<QByteArray> WalletPassword::derive(QString sn, QString password) {
    // The pointer is copied into the coroutine's own parameter, so destroying this object during
    // the call does not take Impl away.
    return d::derive(m_impl, std::move(sn), std::move(password));
}

QCoro::Task<QByteArray> WalletPassword::deriveForNewWallet(QString sn, QString password) {
    return d::deriveForNewWallet(m_impl, std::move(sn), std::move(password));
}

QCoro::Task<> WalletPassword::deleteWallet(QString sn) { return d::deleteWallet(m_impl, std::move(sn)); }

QCoro::Task<std::pair<QByteArray, QByteArray>> WalletPassword::deriveChange(QString sn, QString oldPassword, QString newPassword) {
    return d::deriveChange(m_impl, std::move(sn), std::move(oldPassword), std::move(newPassword));
}

QCoro::Task<bool> WalletPassword::copySalt(QString fromSn, QString toSn) {
    return d::copySalt(m_impl, std::move(fromSn), std::move(toSn));
}

}  // namespace zk
