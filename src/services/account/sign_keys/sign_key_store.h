// Per-account signing keys. The host's hardware device key is preferred (one
// for every account of the device); without one each account gets a software
// Ed25519 key kept in the secure storage, sealed with the app-lock key, so
// software keys can only be used while the app lock is open.
#pragma once

#include "core/registry.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

class AppLockCipher;
class SecureKeyStorage;
class DeviceKeyStore;

enum class SignKeyState { hardware, software, none, unreadable, unavailable };
// "SignKeyState." + name.
QString signKeyStateText(SignKeyState state);

struct SignOutcome {
    std::optional<QString> sign;  // the signature text
    bool unavailable = false;     // signing is impossible now (as opposed to: no key)
    QString refused{};            // not tried: why the text may not be signed ("" when it was)
};

class SignKeyStore : public QObject, public Lifecycle {
    Q_OBJECT
public:
    static constexpr const char* kStorageKey = "sign_keys";

    // None of the pointers is owned; all must outlive the store.
    SignKeyStore(SecureKeyStorage* storage, AppLockCipher* lock, DeviceKeyStore* deviceKeys,
                 QObject* parent = nullptr);
    ~SignKeyStore() override;

    QCoro::Task<SignKeyState> state(QString loginName, QString sn);
    QCoro::Task<SignOutcome> signChecked(QString loginName, QString sn, QByteArray bytes);
    QCoro::Task<SignOutcome> signStringChecked(QString loginName, QString sn, QString text);
    QCoro::Task<std::optional<QString>> signString(QString sn, QString text);

    // "algorithm:publicKey", or "" when no key could be made.
    QCoro::Task<QString> generateAndStore(QString loginName);
    QCoro::Task<QString> ensureKeyForSn(QString sn);
    // Moves the key kept under the login name to the account's sn; when the
    // account has a key already, that one stays and the other is dropped.
    QCoro::Task<> bindSn(QString loginName, QString sn);
    QCoro::Task<> remove(QString loginName);
    // Also removes the keys of one account (its "sn:" entry) when an account is removed.
    QCoro::Task<> removeSn(QString sn);
    QCoro::Task<> clear();

private:
    struct Impl;

    bool lockOpen() const;
    // Reads the stored map once (while the app lock is open); a failed read is retried next time.
    QCoro::Task<> load();
    // load, then whether the map is loaded.
    QCoro::Task<bool> storeReady();
    // Writes the sealed map; errors pass to the caller.
    QCoro::Task<> save();
    // The entry that signs for the account (its sn first), when the store is ready.
    QCoro::Task<std::optional<QString>> entryFor(QString loginName, QString sn);
    // A new Ed25519 key stored under the composite and saved: "ed25519:" + public key, or "".
    QCoro::Task<QString> generateUnder(QString composite);
    // Removes one entry and saves when there was one.
    QCoro::Task<> removeEntry(QString composite);

    std::unique_ptr<Impl> m_impl;
};

}  // namespace zk
