// The built-in authenticator's saved accounts: one sealed entry of the OS secure
// key storage, readable and writable only while the app-lock key is open.
#pragma once

#include "core/registry.h"
#include "core/rx.h"
#include "services/account/authenticator/authenticator_account.h"
#include "core/serial_gate.h"
#include "platform/keys/admin_key_ports.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AuthenticatorStore : public QObject, public Lifecycle {
    Q_OBJECT
public:
    using AccountList = QList<AuthenticatorAccount>;
    // The app lock's sealing while its key is open; null (or a closed lock) otherwise.
    using LockFinder = std::function<AppLockCipher*()>;

    static const QString kStorageKey;  // "totp_accounts"
    static const QString kPurgeKey;    // sns whose entries still have to go

    AuthenticatorStore(std::shared_ptr<SecureKeyStorage> storage, LockFinder lock, QObject* parent = nullptr);

    Rx<AccountList>& accounts() { return m_accounts; }
    const Rx<AccountList>& accounts() const { return m_accounts; }
    bool isLoaded() const { return m_loaded; }
    bool usable() const;

    QCoro::Task<bool> ensureLoaded();
    QCoro::Task<> reload();
    QCoro::Task<AddResult> add(AuthenticatorAccount account);
    QCoro::Task<AddResult> addFromUri(QString text);
    // Save failures propagate.
    QCoro::Task<> remove(AuthenticatorAccount account);
    QCoro::Task<> bindSn(QString name, QString sn);
    // Empties the list and deletes the saved entry, in any lock state.
    QCoro::Task<> clear();
    // The account sn was removed from the device: its entries go too. While the
    // list cannot be opened the sn is remembered and purged at the next load.
    // Never throws.
    QCoro::Task<> clearAccount(QString sn);

    static std::optional<AccountList> addTo(const AccountList& list, const AuthenticatorAccount& account);
    static std::optional<AccountList> bindSnTo(const AccountList& list, const QString& name, const QString& sn);

private:
    // The steps below run while the caller holds m_gate.
    QCoro::Task<bool> loadLocked();
    QCoro::Task<> saveLocked(AccountList list);
    QCoro::Task<QStringList> readPurges();
    AppLockCipher* openLock() const;

    std::shared_ptr<SecureKeyStorage> m_storage;
    LockFinder m_lock;
    Rx<AccountList> m_accounts;
    bool m_loaded = false;
    bool m_purgePending = false;  // a purge note is saved that the list already honours
    // Every read-modify-write of the saved entry runs through here, so two saves
    // can never interleave and drop each other's entries.
    SerialGate m_gate;
};

}  // namespace zk
