// The app lock: the user's lock secret, the app-lock key it opens (kept in
// memory only while the lock is open), the count of wrong entries, the
// auto-lock delay and the sealing of per-account stores with the open key.
#pragma once

#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "core/rx.h"
#include "crypto/crypto_util.h"
#include "platform/channels/app_lock_bio.h"
#include "platform/keys/admin_key_ports.h"
#include "services/account/app_lock/unlock_biometrics.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {

// Stored under "_lock_type" and in saved session records: never renumber.
enum class UnlockType { gesture = 1, password = 2 };

int unlockTypeCode(UnlockType type);
// Unknown codes give gesture.
UnlockType unlockTypeFromCode(int code);

// The secret store could not be read, so the app lock cannot be used.
class AppLockStoreUnavailable : public std::runtime_error {
public:
    AppLockStoreUnavailable();
};

// encrypt/decrypt called while no app-lock key is open.
class AppLockClosed : public std::runtime_error {
public:
    AppLockClosed() : std::runtime_error("app lock is locked") {}
};

// An argument refused by the app lock; name() is the argument's name.
class AppLockArgumentError : public std::invalid_argument {
public:
    AppLockArgumentError(QString name, const QString& message)
        : std::invalid_argument(("Invalid argument (" + name + "): " + message).toStdString()), m_name(std::move(name)) {}
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

struct AutoLockPolicy {
    static constexpr std::chrono::seconds kDefault{30};
    static constexpr std::chrono::seconds kMin{5};
    static constexpr std::chrono::seconds kMax{3599};
    // "auto_lock_range_err" when out of range, else empty.
    static QString validate(std::chrono::seconds delay);
    // The stored decimal seconds; missing, unparsable or refused text gives 30 s.
    static std::chrono::seconds fromSeconds(const std::optional<QString>& text);
    // "mm:ss".
    static QString format(std::chrono::seconds delay);
};

// The password derivation of the lock secret. Replaceable so that tests do not
// pay for Argon2id; the default is CryptoUtil's app-lock derivation.
struct AppLockKdf {
    std::function<QCoro::Task<AppLockKey>(QString secret, QString deviceKey)> derive;
    std::function<QCoro::Task<std::optional<QByteArray>>(QString secret, QString deviceKey, QString stored)> verify;
    static AppLockKdf standard();
};

// Biometric unlock was asked for while no lock is open or none is set.
class AppLockLocked : public std::logic_error {
public:
    AppLockLocked() : std::logic_error("app lock is locked") {}
};

class SerialGate;

// Sealing under a key drawn from the device key (the secure store's "_dk"),
// for what must outlive a restart on a device where no app lock is set. It
// opens without any secret, so stores seal with it only while no lock is set.
// Always "open": a secure store that cannot be read makes each call throw.
class DeviceKeyCipher : public AppLockCipher {
public:
    // The device key's text, made on first use.
    using KeyText = std::function<QCoro::Task<QString>()>;
    explicit DeviceKeyCipher(KeyText keyText);
    ~DeviceKeyCipher() override;

    bool isKeyOpen() const override { return true; }
    QCoro::Task<QString> encrypt(QString plain) override;
    QCoro::Task<QString> decrypt(QString sealed) override;

    struct State;

private:
    // Shared with running calls, so none outlives what it reads.
    std::shared_ptr<State> m_state;
};

class AppLockService : public QObject, public Lifecycle, public AppLockCipher, public UnlockBiometrics {
    Q_OBJECT
public:
    // Wrong entries in a row (kept across restarts) after which the lock is wiped.
    static constexpr int kWipeAfterWrongEntries = 10;
    static constexpr int kSealCipherId = 1;

    enum class EntryResult { unlocked, wrong, wiped };
    enum class EntryMode { verify, unlock };

    // bio: the host's biometric store; none gives this host's (hostAppLockBio).
    // prompts: records the biometric prompts, whose focus loss must not lock
    // the app (none: not recorded).
    explicit AppLockService(std::shared_ptr<SecureKeyStorage> store, AppLockKdf kdf = AppLockKdf::standard(),
                            std::shared_ptr<const AppLockBio> bio = nullptr, BioPromptGuard* prompts = nullptr,
                            QObject* parent = nullptr);
    ~AppLockService() override;

    void onInit() override;
    // Leaves the first read of the store to the first load asked for (the
    // start-up gate's, or loadOnce after the window's first frame) instead of
    // onInit: reaching the system keychain costs start-up time.
    void deferFirstLoad() { m_deferFirstLoad = true; }
    // Loads unless a load has already started.
    void loadOnce();

    QCoro::Task<> load();
    // Completes when the store could be read, else throws AppLockStoreUnavailable.
    QCoro::Task<> loadForStartup();
    bool available() const { return m_available; }

    QCoro::Task<> setPin(QString secret, UnlockType type);
    // Checks only: neither counts wrong entries. verify installs the key only
    // when none is open; unlock always replaces it.
    QCoro::Task<bool> verify(QString secret);
    QCoro::Task<bool> unlock(QString secret);
    // A secret typed on the lock screen: a right one always opens (and clears
    // the count of wrong entries); each wrong one is counted and saved; the
    // last allowed wrong entry wipes the lock and emits wipedAfterWrongEntries.
    QCoro::Task<EntryResult> enter(QString secret, EntryMode mode = EntryMode::unlock);
    int wrongEntries() const { return m_wrongEntries.get(); }
    int entriesLeft() const { return kWipeAfterWrongEntries - m_wrongEntries.get(); }

    void lock();
    // Removes the lock, its entries and the count; the device key stays.
    QCoro::Task<> reset();

    bool hasPin() const { return !m_lockHash.isEmpty(); }
    UnlockType unlockType() const { return m_unlockType; }

    // AppLockCipher: sealed text in standard Base64; AppLockClosed while locked.
    bool isKeyOpen() const override { return !m_lockKey.isEmpty(); }
    QCoro::Task<QString> encrypt(QString plain) override;
    QCoro::Task<QString> decrypt(QString sealed) override;

    // Sealing with the device's key, which needs no secret (DeviceKeyCipher).
    AppLockCipher& deviceCipher() { return *m_deviceCipher; }

    // Refused delays throw AppLockArgumentError ("lockAfter").
    QCoro::Task<> setLockAfter(std::chrono::seconds delay);

    // What the life cycle needs at a resume; none while no secret is set.
    std::optional<AppLifecycle::LockState> lifecycleLockState(bool alreadyShown, bool deferred) const;
    bool shouldLockOnResume(const QDateTime& inactiveAt, const QDateTime& now, bool alreadyShown,
                            bool deferred = false) const;

    // Biometric unlock. It only proves that the biometric store still holds the
    // current key; the lock secret is still asked afterwards.
    bool bioSupported() const override { return m_bio->supported(); }
    bool bioEnabled() const override { return m_bioEnabledState.get(); }
    bool fallbackPending() const override { return m_fallbackPendingState.get(); }
    // AppLockLocked without an open key or a set secret; AppLockBioException
    // (unavailable) without a biometric store; the store's own errors unchanged.
    QCoro::Task<> enableBiometric();
    QCoro::Task<> disableBiometric();
    QCoro::Task<BioUnlockResult> verifyBiometric(std::function<bool()> stillMine) override;
    void cancelBiometric() override;
    QCoro::Task<AppLockBioStatus> bioStatus() const;
    QCoro::Task<bool> markFallbackPending() override;
    QCoro::Task<> clearFallbackPending() override;

    const Rx<std::chrono::seconds>& lockAfter() const { return m_lockAfter; }
    // The secret store keeps its entries in private files, not the keyring:
    // settings show "app_lock_file_fallback_notice" while true.
    const Rx<bool>& secretsPersisted() const { return m_secretsPersisted; }
    const Rx<bool>& bioEnabledState() const { return m_bioEnabledState; }
    const Rx<bool>& fallbackPendingState() const { return m_fallbackPendingState; }

Q_SIGNALS:
    void wipedAfterWrongEntries();
    // The app-lock key is open again: stores that held records they could not seal write them now.
    void keyOpened();

private:
    Rx<std::chrono::seconds> m_lockAfter{AutoLockPolicy::kDefault};
    Rx<bool> m_secretsPersisted{false};
    Rx<bool> m_bioEnabledState{false};
    Rx<bool> m_fallbackPendingState{false};
    QCoro::Task<> loadGeneration(int generation);
    QCoro::Task<QString> deviceKey();
    QCoro::Task<std::optional<QByteArray>> check(QString secret);
    // A right secret answers true; its key replaces an open one only when asked.
    QCoro::Task<bool> checkAndOpen(QString secret, bool replaceOpenKey);
    void openKey(QByteArray key);
    QCoro::Task<> saveWrongEntries(int count);
    bool storePersisted() const;
    QCoro::Task<> clearBio();
    QCoro::Task<BioUnlockResult> changed();

    std::shared_ptr<SecureKeyStorage> m_store;
    // One maker of the device key at a time, so two first uses make one key.
    std::shared_ptr<SerialGate> m_deviceKeyGate;
    std::unique_ptr<DeviceKeyCipher> m_deviceCipher;
    AppLockKdf m_kdf;
    std::shared_ptr<const AppLockBio> m_bio;
    BioPromptGuard* m_prompts;
    int m_bioGen = 0;
    QString m_lockHash;
    QByteArray m_lockKey;
    UnlockType m_unlockType = UnlockType::gesture;
    Rx<int> m_wrongEntries{0};
    bool m_available = true;
    int m_loadGen = 0;
    bool m_deferFirstLoad = false;
};

}  // namespace zk
