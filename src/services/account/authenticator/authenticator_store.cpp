/*
 * Holds the authenticator entries in memory and mirrors them to one encrypted value in the key
 * storage. A change waits for m_gate, makes sure the list is loaded, builds a new list, publishes
 * it in m_accounts and then saves it; add, remove and bindSn put the previous list back if the
 * save fails. An account removed while the lock is closed is written to a separate purge note,
 * which the next load applies. The store may be destroyed during any co_await, so members are
 * touched afterwards only once the QPointer has been checked.
 */
#include "services/account/authenticator/authenticator_store.h"
#include "core/json.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

#include <exception>
#include <stdexcept>

namespace zk {

const QString AuthenticatorStore::kStorageKey = QStringLiteral("totp_accounts");
const QString AuthenticatorStore::kPurgeKey = QStringLiteral("totp_accounts_purge");

AuthenticatorStore::AuthenticatorStore(std::shared_ptr<SecureKeyStorage> storage, LockFinder lock, QObject* parent)
    : QObject(parent), m_storage(std::move(storage)), m_lock(std::move(lock)) {}

// The finder is asked on every call and its pointer is not kept in the store, so a lock that
// closed since the last check is noticed.
AppLockCipher* AuthenticatorStore::openLock() const {
    AppLockCipher* lock = m_lock ? m_lock() : nullptr;
    return lock && lock->isKeyOpen() ? lock : nullptr;
}

bool AuthenticatorStore::usable() const { return openLock() != nullptr; }

// Returns nothing when an entry with the same id and secret exists, whatever its sn. Otherwise the
// new entry goes to the end and replaces those with its id, or with its issuer and a matching
// account or sn: adding Shop/bob with sn 7 drops Shop/ann with sn 7.
std::optional<AuthenticatorStore::AccountList> AuthenticatorStore::addTo(const AccountList& list,
                                                                         const AuthenticatorAccount& account) {
    const QString id = account.id();
    for (const auto& e : list) {
        if (e.id() == id && e.secret == account.secret) return std::nullopt;
    }
    AccountList out;
    out.reserve(list.size() + 1);
    for (const auto& e : list) {
        const bool sameUser = e.issuer == account.issuer && e.matches(account.account, account.sn);
        if (sameUser || e.id() == id) continue;
        out.push_back(e);
    }
    out.push_back(account);
    return out;
}

// Returns nothing when no entry changes, which spares the caller a write. Entries that already
// carry sn are skipped, so the match rests on the account name: for name "ann" and sn "7", an
// entry "ann" without sn gets "7".
std::optional<AuthenticatorStore::AccountList> AuthenticatorStore::bindSnTo(const AccountList& list,
                                                                            const QString& name, const QString& sn) {
    if (sn.isEmpty()) return std::nullopt;
    bool changed = false;
    AccountList out;
    out.reserve(list.size());
    for (const auto& e : list) {
        if (e.sn != sn && e.matches(name, sn)) {
            AuthenticatorAccount bound = e;
            bound.sn = sn;
            out.push_back(bound);
            changed = true;
        } else {
            out.push_back(e);
        }
    }
    if (!changed) return std::nullopt;
    return out;
}

QCoro::Task<QStringList> AuthenticatorStore::readPurges() {
    // The local shared pointer keeps the storage alive through the read even if the store goes
    // away. No member is used after the await, so no QPointer is needed.
    auto storage = m_storage;
    const QString key = kPurgeKey;
    const std::optional<QString> raw = co_await storage->read(key);
    QStringList out;
    if (!raw || raw->isEmpty()) co_return out;
    const std::optional<Json> parsed = parseJson(raw->toUtf8());
    // A damaged note counts as empty, whereas a damaged account list makes the load fail.
    if (!parsed || !parsed->is_array()) co_return out;
    for (const auto& v : *parsed) {
        if (v.is_string()) out << toQString(v.get<std::string>());
    }
    co_return out;
}

// On false, m_accounts and m_loaded are left as they were, because both are set only after the
// list and the note have been read. A missing or empty saved entry is not a failure: it loads as
// an empty list.
QCoro::Task<bool> AuthenticatorStore::loadLocked() {
    QPointer<AuthenticatorStore> self = this;
    AppLockCipher* lock = openLock();
    if (!lock || !m_storage) co_return false;
    auto storage = m_storage;
    AccountList list;
    QStringList purges;
    try {
        const QString key = kStorageKey;
        const std::optional<QString> sealed = co_await storage->read(key);
        if (!self) co_return false;
        if (sealed && !sealed->isEmpty()) {
            // Looked up again, as the lock may have closed while the read was suspended.
            lock = openLock();
            if (!lock) co_return false;
            const QString opened = co_await lock->decrypt(*sealed);
            if (!self) co_return false;
            const Json parsed = parseJsonOrThrow(opened.toUtf8());
            if (!parsed.is_array()) co_return false;
            // One malformed entry throws and fails the whole load instead of being dropped
            // silently.
            for (const auto& item : parsed) list.push_back(AuthenticatorAccount::fromJson(item));
        }
        purges = co_await readPurges();
        if (!self) co_return false;
    } catch (const std::exception& e) {
        qWarning() << "authenticator: saved list unreadable:" << e.what();
        co_return false;
    }

    AccountList kept;
    if (purges.isEmpty()) {
        kept = list;
    } else {
        const QSet<QString> gone(purges.begin(), purges.end());
        for (const auto& a : list) {
            // Entries without an sn survive every purge. With "7" in the note, ann/7 goes while
            // bob without sn and cy/9 stay.
            if (a.sn.isEmpty() || !gone.contains(a.sn)) kept.push_back(a);
        }
    }
    m_accounts.set(kept);
    m_loaded = true;
    if (!purges.isEmpty()) {
        try {
            // The filtered list is saved before the note is removed. The other way round, a failed
            // save would leave the purged entries in storage with nothing to remove them. On
            // failure the load still succeeds, and the note filters the list again next time.
            if (kept.size() != list.size()) co_await saveLocked(kept);
            if (!self) co_return true;
            const QString key = kPurgeKey;
            co_await storage->remove(key);
            if (self) m_purgePending = false;
        } catch (const std::exception& e) {
            qWarning() << "authenticator: purge of removed accounts deferred:" << e.what();
        }
    }
    co_return true;
}

// Seals and writes the whole list. Throws when the lock is closed, so callers that have already
// published the list must restore the old one.
QCoro::Task<> AuthenticatorStore::saveLocked(AccountList list) {
    QPointer<AuthenticatorStore> self = this;
    AppLockCipher* lock = openLock();
    if (!lock || !m_storage) throw std::runtime_error("authenticator: the app lock is closed");
    auto storage = m_storage;
    Json arr = Json::array();
    for (const auto& a : list) arr.push_back(a.toJson());
    const QString plain = toQString(arr.dump());
    const QString sealed = co_await lock->encrypt(plain);
    const QString key = kStorageKey;
    co_await storage->write(key, sealed);
    // A leftover note would make the next load drop entries with a noted sn, even ones added
    // since. Failing to remove it is only logged, because the list itself is already saved.
    if (!self || !m_purgePending) co_return;
    // The list just written already lacks the purged accounts.
    try {
        const QString purgeKey = kPurgeKey;
        co_await storage->remove(purgeKey);
        if (self) m_purgePending = false;
    } catch (const std::exception& e) {
        qWarning() << "authenticator: clearing the purge note failed:" << e.what();
    }
}

QCoro::Task<bool> AuthenticatorStore::ensureLoaded() {
    if (m_loaded) co_return true;
    QPointer<AuthenticatorStore> self = this;
    auto hold = co_await m_gate.acquire();
    if (!self) co_return false;
    // Another caller may have finished loading while this one waited for the gate.
    if (m_loaded) co_return true;
    co_return co_await loadLocked();
}

// Reads storage even when a list is loaded. If that fails, the list in memory stays.
QCoro::Task<> AuthenticatorStore::reload() {
    QPointer<AuthenticatorStore> self = this;
    auto hold = co_await m_gate.acquire();
    if (!self) co_return;
    co_await loadLocked();
}

QCoro::Task<AddResult> AuthenticatorStore::add(AuthenticatorAccount account) {
    if (!usable()) co_return AddResult::unsupported;
    if (account.secret.isEmpty()) co_return AddResult::invalid;
    QPointer<AuthenticatorStore> self = this;
    auto hold = co_await m_gate.acquire();
    if (!self) co_return AddResult::invalid;
    // The lock may have closed while waiting for the gate, so the check above is repeated.
    if (!usable()) co_return AddResult::unsupported;
    // Adding to a list that was never read would overwrite every saved entry.
    if (!m_loaded) {
        const bool loaded = co_await loadLocked();
        if (!self) co_return AddResult::invalid;
        // Tells a lock that closed meanwhile (unsupported) from a list that cannot be read
        // (invalid).
        if (!loaded) co_return usable() ? AddResult::invalid : AddResult::unsupported;
    }
    const auto next = addTo(m_accounts.get(), account);
    if (!next) co_return AddResult::duplicate;
    const AccountList previous = m_accounts.get();
    // Published before the save, so readers of accounts() see the entry while the write is still
    // running.
    m_accounts.set(*next);
    try {
        co_await saveLocked(*next);
    } catch (const std::exception& e) {
        qWarning() << "authenticator: saving an added account failed:" << e.what();
        if (self) m_accounts.set(previous);
        co_return AddResult::invalid;
    }
    co_return AddResult::added;
}

QCoro::Task<AddResult> AuthenticatorStore::addFromUri(QString text) {
    if (!usable()) co_return AddResult::unsupported;
    const auto parsed = AuthenticatorAccount::fromOtpauthUri(text);
    if (!parsed) co_return AddResult::invalid;
    const AuthenticatorAccount account = *parsed;
    co_return co_await add(account);
}

QCoro::Task<> AuthenticatorStore::remove(AuthenticatorAccount account) {
    if (!usable()) co_return;
    QPointer<AuthenticatorStore> self = this;
    auto hold = co_await m_gate.acquire();
    if (!self || !usable()) co_return;
    if (!m_loaded) {
        const bool loaded = co_await loadLocked();
        if (!self) co_return;
        // Thrown so that the caller can tell an unreadable list from an entry that was not there,
        // which returns quietly.
        if (!loaded) throw std::runtime_error("authenticator: the saved list cannot be read");
    }
    const QString id = account.id();
    AccountList next;
    for (const auto& e : m_accounts.get()) {
        if (e.id() != id) next.push_back(e);
    }
    if (next.size() == m_accounts.get().size()) co_return;
    const AccountList previous = m_accounts.get();
    m_accounts.set(next);
    try {
        co_await saveLocked(next);
    } catch (...) {
        if (self) m_accounts.set(previous);
        throw;
    }
}

QCoro::Task<> AuthenticatorStore::bindSn(QString name, QString sn) {
    if (!usable() || sn.isEmpty()) co_return;
    QPointer<AuthenticatorStore> self = this;
    auto hold = co_await m_gate.acquire();
    if (!self) co_return;
    // Loads even when m_loaded is set, so the binding starts from what the storage holds.
    const bool loaded = co_await loadLocked();
    if (!self || !loaded) co_return;
    const auto next = bindSnTo(m_accounts.get(), name, sn);
    if (!next) co_return;
    const AccountList previous = m_accounts.get();
    m_accounts.set(*next);
    try {
        co_await saveLocked(*next);
    } catch (...) {
        if (self) m_accounts.set(previous);
        throw;
    }
}

QCoro::Task<> AuthenticatorStore::clear() {
    QPointer<AuthenticatorStore> self = this;
    auto hold = co_await m_gate.acquire();
    if (!self) co_return;
    m_accounts.set({});
    if (!m_storage) co_return;
    auto storage = m_storage;
    const QString key = kStorageKey;
    const QString purgeKey = kPurgeKey;
    // Deleting needs no decryption, hence no lock check. The list goes before the note: if the
    // first removal throws, the note still covers the entries left behind.
    co_await storage->remove(key);
    co_await storage->remove(purgeKey);
}

QCoro::Task<> AuthenticatorStore::clearAccount(QString sn) {
    if (sn.isEmpty()) co_return;
    QPointer<AuthenticatorStore> self = this;
    auto hold = co_await m_gate.acquire();
    if (!self) co_return;
    auto storage = m_storage;
    try {
        // With the lock open this becomes the result of a fresh load; with it closed it only says
        // whether a list is in memory.
        bool loaded = m_loaded;
        if (usable()) {
            loaded = co_await loadLocked();  // applies earlier purges too
            if (!self) co_return;
        }
        AccountList next;
        for (const auto& e : m_accounts.get()) {
            if (e.sn != sn) next.push_back(e);
        }
        const bool changed = next.size() != m_accounts.get().size();
        if (changed) m_accounts.set(next);
        if (loaded && usable()) {
            // The list was readable and holds nothing for this sn, so neither a save nor a note is
            // needed.
            if (!changed) co_return;
            bool saved = false;
            try {
                co_await saveLocked(next);
                saved = true;
            } catch (const std::exception& e) {
                qWarning() << "authenticator: purge of a removed account deferred:" << e.what();
            }
            // A failed save falls through to the note, so the removal is retried at the next load.
            if (!self || saved) co_return;
        }
        // The sealed list cannot be opened now: remember the sn for the next load.
        if (!storage) co_return;
        QStringList purges = co_await readPurges();
        if (!self) co_return;
        if (purges.contains(sn)) co_return;
        purges << sn;
        // The note is plain JSON, not sealed, because it has to be written while the lock is
        // closed.
        Json arr = Json::array();
        for (const auto& s : purges) arr.push_back(s.toStdString());
        const QString key = kPurgeKey;
        const QString text = toQString(arr.dump());
        co_await storage->write(key, text);
        if (self) m_purgePending = true;
    } catch (const std::exception& e) {
        qWarning() << "authenticator: removing the entries of a removed account failed:" << e.what();
    }
}

}  // namespace zk
