/*
 * Keeps the app lock's state in step with the secure store and holds the key that an accepted
 * secret opens. A secret and the device key are derived into a verifier, which is stored, and a
 * key, which stays in memory until lock() wipes it. enter() runs unlock() or verify(), counts
 * wrong entries and removes the lock at the limit. Biometric unlock places a copy of the same key
 * in the platform's store and later proves it against a sealed check text. A load must have
 * succeeded before setPin() accepts a secret. Since the service can be destroyed during a wait, a
 * QPointer tells afterwards whether its members may still be used.
 */
#include "services/account/app_lock/app_lock_service.h"

#include "core/caught.h"
#include "core/keep_captures.h"
#include "core/serial_gate.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "crypto/crypto_primitives.h"
#include "platform/keys/key_bytes.h"
#include "platform/secure_store/secure_store.h"

#include <QDebug>
#include <QPointer>

#include <typeinfo>

namespace zk {

namespace app_lock_service_detail {
// These names are part of the stored data: after a rename, load() would find no entry and take the
// lock as not set.
const QString kPass = QStringLiteral("_lock_pass");
const QString kType = QStringLiteral("_lock_type");
const QString kAfter = QStringLiteral("_lock_after");
const QString kWrong = QStringLiteral("_lock_fails");
const QString kDeviceKey = QStringLiteral("_dk");
const QString kBio = QStringLiteral("_lock_bio");
const QString kBioCheck = QStringLiteral("_lock_bio_check");
const QString kBioFallback = QStringLiteral("_lock_bio_fallback");
// Sealed with the app-lock key when biometrics are switched on; a released key
// that opens it to this text is still the current one. Never change it.
const QByteArray kBioCheckText = QByteArrayLiteral("zemko.applock.bio-check.v1");
static_assert(sizeof("zemko.applock.bio-check.v1") - 1 == 26);

// Absent, blank, non-numeric and overflowing text all give none, which leaves the default to the
// caller: " 3 " gives 3, "3x" gives none.
std::optional<int> parseInt(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    bool ok = false;
    const int value = text->trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

QCoro::Task<AppLockKey> standardDerive(QString secret, QString deviceKey) {
    auto task = CryptoUtil::deriveAppLockKey(std::move(secret), std::move(deviceKey));
    co_return co_await task;
}

QCoro::Task<std::optional<QByteArray>> standardVerify(QString secret, QString deviceKey, QString stored) {
    auto task = CryptoUtil::verifyAppLockKey(std::move(secret), std::move(deviceKey), std::move(stored));
    co_return co_await task;
}

// The device key under "_dk", made on first use from 32 random bytes; under
// gate, so a second first use waits for the first one's key.
QCoro::Task<QString> deviceKeyIn(std::shared_ptr<SecureKeyStorage> store, std::shared_ptr<SerialGate> gate) {
    if (!store) throw std::runtime_error("no secure storage");
    auto wait = gate->acquire();
    // The hold lasts to the end of the coroutine and makes read, creation and write one step.
    // Otherwise two first callers could each write a key, and a secret derived with the
    // overwritten one would no longer verify.
    SerialGate::Hold hold = co_await wait;
    auto readTask = store->read(kDeviceKey);
    const auto stored = co_await readTask;
    if (stored && !stored->isEmpty()) co_return QString(*stored);
    QByteArray raw = keybytes::random(32);
    const QString made = keybytes::toBase64(raw);
    keybytes::wipe(raw);
    auto writeTask = store->write(kDeviceKey, made);
    // The key is handed out only after the write succeeded; a failed write throws, so nothing is
    // derived from a key the next run could not find.
    co_await writeTask;
    co_return made;
}

// The two flags that switch biometric unlock on, the check text first.
QCoro::Task<> writeBioOn(std::shared_ptr<SecureKeyStorage> store, QString sealed) {
    // If the second write fails, a check text without the switch remains, which loads as off. The
    // other order could leave the switch on with nothing to check a released key against.
    auto checkTask = store->write(kBioCheck, sealed);
    co_await checkTask;
    auto onTask = store->write(kBio, QStringLiteral("1"));
    co_await onTask;
}
}  // namespace app_lock_service_detail

namespace ald = app_lock_service_detail;

// Held by shared pointer, so a seal or open still running keeps it alive after the cipher is
// destroyed; the key is wiped when the last holder goes.
struct DeviceKeyCipher::State {
    KeyText keyText;
    QByteArray key;  // drawn on first use
    ~State() { keybytes::wipe(key); }
};

namespace app_lock_service_detail {

// The device cipher's key: drawn once from the device key for this use only,
// so it is no key of the app lock's own derivation.
QCoro::Task<QByteArray> deviceSealKey(std::shared_ptr<DeviceKeyCipher::State> state) {
    if (state->key.isEmpty()) {
        if (!state->keyText) throw std::runtime_error("no device key");
        auto reading = state->keyText();
        QString text = co_await reading;
        QByteArray raw = keybytes::fromBase64(text);
        keybytes::release(text);  // the store may still hold the same buffer
        // deviceKeyIn makes keys of 32 bytes. Any other size is refused before a key is drawn from
        // it, and as the state stays empty the next call reads again.
        if (raw.size() != 32) {
            keybytes::wipe(raw);
            throw std::runtime_error("device key of the wrong size");
        }
        // A call that finished first drew the same key.
        if (state->key.isEmpty())
            state->key = primitives::hkdfSha512(raw, QByteArray(), QByteArrayLiteral("zemko.device-seal.v1"), 32);
        keybytes::wipe(raw);
    }
    // The caller gets bytes of its own, so its WipeGuard can zero them without touching the key
    // kept for the next call.
    co_return keybytes::ownCopy(state->key);
}

QCoro::Task<QString> deviceSeal(std::shared_ptr<DeviceKeyCipher::State> state, QString plain) {
    auto keying = deviceSealKey(state);
    QByteArray key = co_await keying;
    WipeGuard keyGuard(key);
    auto task = CryptoUtil::sealDataBase64(plain.toUtf8(), key, AppLockService::kSealCipherId);
    co_return co_await task;
}

QCoro::Task<QString> deviceOpen(std::shared_ptr<DeviceKeyCipher::State> state, QString sealed) {
    auto keying = deviceSealKey(state);
    QByteArray key = co_await keying;
    WipeGuard keyGuard(key);
    auto task = CryptoUtil::openText(std::move(sealed), key);
    co_return co_await task;
}

}  // namespace app_lock_service_detail

DeviceKeyCipher::DeviceKeyCipher(KeyText keyText) : m_state(std::make_shared<State>()) {
    m_state->keyText = std::move(keyText);
}

DeviceKeyCipher::~DeviceKeyCipher() = default;

QCoro::Task<QString> DeviceKeyCipher::encrypt(QString plain) { return ald::deviceSeal(m_state, std::move(plain)); }

QCoro::Task<QString> DeviceKeyCipher::decrypt(QString sealed) { return ald::deviceOpen(m_state, std::move(sealed)); }

int unlockTypeCode(UnlockType type) { return static_cast<int>(type); }

// Every code other than the password's reads as gesture, so an unknown stored number still gives a
// usable type.
UnlockType unlockTypeFromCode(int code) {
    return code == static_cast<int>(UnlockType::password) ? UnlockType::password : UnlockType::gesture;
}

AppLockStoreUnavailable::AppLockStoreUnavailable()
    : std::runtime_error(tr(QStringLiteral("app_lock_storage_unavailable")).toStdString()) {}

// An empty answer means the delay is accepted, and both limits lie inside the range. fromSeconds()
// and setLockAfter() test only for emptiness.
QString AutoLockPolicy::validate(std::chrono::seconds delay) {
    if (delay < kMin || delay > kMax) return QStringLiteral("auto_lock_range_err");
    return {};
}

std::chrono::seconds AutoLockPolicy::fromSeconds(const std::optional<QString>& text) {
    bool ok = false;
    // ok stays false when there is no text, so missing, unreadable and out-of-range values all end
    // at the default.
    const qint64 value = text ? text->trimmed().toLongLong(&ok, 10) : 0;
    if (!ok) return kDefault;
    const std::chrono::seconds delay{value};
    return validate(delay).isEmpty() ? delay : kDefault;
}

QString AutoLockPolicy::format(std::chrono::seconds delay) {
    // Minutes are not carried into hours: 90 s gives "01:30", 3600 s gives "60:00", and a negative
    // delay gives "00:00".
    const qint64 total = std::max<qint64>(0, delay.count());
    return QStringLiteral("%1:%2").arg(total / 60, 2, 10, QLatin1Char('0')).arg(total % 60, 2, 10, QLatin1Char('0'));
}

AppLockKdf AppLockKdf::standard() { return AppLockKdf{&ald::standardDerive, &ald::standardVerify}; }

AppLockService::AppLockService(std::shared_ptr<SecureKeyStorage> store, AppLockKdf kdf,
                               std::shared_ptr<const AppLockBio> bio, BioPromptGuard* prompts, QObject* parent)
    : QObject(parent),
      m_store(std::move(store)),
      m_kdf(std::move(kdf)),
      m_bio(bio ? std::move(bio) : hostAppLockBio()),
      m_prompts(prompts) {
    // A pair with either half missing is replaced as a whole, because a derive and a verify from
    // different schemes could not read each other's verifiers.
    if (!m_kdf.derive || !m_kdf.verify) m_kdf = AppLockKdf::standard();
    m_deviceKeyGate = std::make_shared<SerialGate>();
    // The lambda holds the store and the gate, not the service, so a seal that outlives the
    // service can still read the key. Sharing the gate with deviceKey() keeps the two from
    // creating different keys.
    m_deviceCipher = std::make_unique<DeviceKeyCipher>(
        [store = m_store, gate = m_deviceKeyGate] { return ald::deviceKeyIn(store, gate); });
}

AppLockService::~AppLockService() { keybytes::wipe(m_lockKey); }


void AppLockService::onInit() {
    if (!m_deferFirstLoad) runDetached(load(), QStringLiteral("AppLockService::load"));
}

void AppLockService::loadOnce() {
    // load() raises the number, so after any load has started, even one that failed, this does
    // nothing. Reading again takes a direct call to load().
    if (m_loadGen == 0) runDetached(load(), QStringLiteral("AppLockService::load"));
}

QCoro::Task<> AppLockService::load() {
    auto task = loadGeneration(++m_loadGen);
    co_await task;
}

QCoro::Task<> AppLockService::loadGeneration(int generation) {
    QPointer guard = this;
    auto store = m_store;  // keeps the store alive while we wait
    auto bioSource = m_bio;  // the service may be gone when the reads come back
    try {
        // Thrown into the handler below, so a missing store ends in the same unusable state as a
        // failed read.
        if (!store) throw SecureStoreError("no secure storage", true);
        auto passTask = store->read(ald::kPass);
        const auto pass = co_await passTask;
        auto typeTask = store->read(ald::kType);
        const auto type = co_await typeTask;
        auto afterTask = store->read(ald::kAfter);
        const auto after = co_await afterTask;
        auto wrongTask = store->read(ald::kWrong);
        const auto wrong = co_await wrongTask;
        // Without a biometric store a stored switch means nothing.
        std::optional<QString> bio;
        if (bioSource && bioSource->supported()) {
            auto bioTask = store->read(ald::kBio);
            bio = co_await bioTask;
        }
        auto fallbackTask = store->read(ald::kBioFallback);
        const auto fallback = co_await fallbackTask;
        // Values are published only after all reads are back and only by the newest load. If load
        // 2 starts while load 1 waits, load 1 finds 1 != 2 and drops what it read, so older values
        // cannot replace newer ones.
        if (!guard || generation != m_loadGen) co_return;

        m_bioEnabledState.set(bio == QStringLiteral("1"));
        m_fallbackPendingState.set(fallback == QStringLiteral("1"));

        m_lockHash = pass.value_or(QString());
        // Without a readable type the current one stays.
        if (const auto code = ald::parseInt(type)) m_unlockType = unlockTypeFromCode(*code);
        m_lockAfter.set(AutoLockPolicy::fromSeconds(after));
        // A missing or unreadable count becomes 0, as does a negative one. A count above the limit
        // becomes the limit, and then the next wrong entry removes the lock.
        m_wrongEntries.set(std::clamp(ald::parseInt(wrong).value_or(0), 0, kWipeAfterWrongEntries));
        m_available = true;
        m_secretsPersisted.set(storePersisted());
    } catch (const std::exception& e) {
        // An outdated load may not report its failure either, or it would mark a lock unusable
        // that a newer load has read.
        if (!guard || generation != m_loadGen) co_return;
        qWarning().noquote() << "app lock: the system keychain could not be read; the app lock is unusable:" << e.what();
        // With the hash empty, check() accepts nothing, and with m_available false setPin()
        // refuses, so a stored secret that merely could not be read is not overwritten.
        m_lockHash.clear();
        m_available = false;
        m_secretsPersisted.set(false);
    }
}

QCoro::Task<> AppLockService::loadForStartup() {
    QPointer guard = this;
    auto task = load();
    co_await task;
    // load() logs its failure instead of throwing; this turns it into an exception for the start.
    // The guard is tested first because m_available may not be read once the service is gone.
    if (!guard || !m_available) throw AppLockStoreUnavailable();
}

QCoro::Task<QString> AppLockService::deviceKey() { return ald::deviceKeyIn(m_store, m_deviceKeyGate); }

QCoro::Task<> AppLockService::setPin(QString secret, UnlockType type) {
    if (secret.isEmpty()) throw AppLockArgumentError(QStringLiteral("secret"), QStringLiteral("must not be empty"));
    if (!m_store || !m_available) throw AppLockStoreUnavailable();
    QPointer guard = this;
    auto store = m_store;
    auto keyTask = deviceKey();
    QString device = co_await keyTask;
    if (!guard) co_return;
    auto deriveTask = m_kdf.derive(secret, device);
    AppLockKey derived = co_await deriveTask;
    keybytes::release(secret);
    keybytes::release(device);
    if (!guard) {
        keybytes::wipe(derived.key);
        co_return;
    }
    // A new secret ends biometric unlock and a pending fallback.
    auto clearBioTask = clearBio();
    // Comes before the new verifier is written, so if that write fails, biometric unlock is
    // already off while memory still holds the old secret.
    co_await clearBioTask;
    auto clearFallbackTask = clearFallbackPending();
    co_await clearFallbackTask;
    if (!guard) {
        keybytes::wipe(derived.key);
        co_return;
    }
    // Stored first: a secret that could not be saved must not open anything.
    try {
        auto passTask = store->write(ald::kPass, derived.verifier);
        co_await passTask;
        auto typeTask = store->write(ald::kType, QString::number(unlockTypeCode(type)));
        co_await typeTask;
        auto wrongTask = store->remove(ald::kWrong);
        co_await wrongTask;
    } catch (...) {
        keybytes::wipe(derived.key);
        throw;
    }
    if (!guard) {
        keybytes::wipe(derived.key);
        co_return;
    }
    // A new secret starts with a clean count and the new key open.
    m_lockHash = derived.verifier;
    // openKey() wipes the earlier key and emits keyOpened, so a directly connected listener runs
    // before the type and the count below are set.
    openKey(std::move(derived.key));
    derived.key = QByteArray();
    m_unlockType = type;
    m_wrongEntries.set(0);
    if (!guard) co_return;
    m_secretsPersisted.set(storePersisted());
}

// Gives the derived key and changes no state itself. None stands for a wrong secret, for no lock
// and for a lock that changed meanwhile; callers cannot tell these apart.
QCoro::Task<std::optional<QByteArray>> AppLockService::check(QString secret) {
    if (m_lockHash.isEmpty() || secret.isEmpty() || !m_store) co_return std::nullopt;
    QPointer guard = this;
    const QString stored = m_lockHash;
    auto keyTask = deviceKey();
    QString device = co_await keyTask;
    if (!guard) co_return std::nullopt;
    auto verifyTask = m_kdf.verify(secret, device, stored);
    std::optional<QByteArray> key = co_await verifyTask;
    keybytes::release(secret);
    keybytes::release(device);
    // The secret changed or the lock was removed while deriving: the key is stale.
    if (key && (!guard || m_lockHash != stored)) {
        keybytes::wipe(*key);
        co_return std::nullopt;
    }
    co_return key;
}

QCoro::Task<bool> AppLockService::verify(QString secret) {
    auto task = checkAndOpen(std::move(secret), false);
    co_return co_await task;
}

QCoro::Task<bool> AppLockService::unlock(QString secret) {
    auto task = checkAndOpen(std::move(secret), true);
    co_return co_await task;
}

// With the key closed, verify() and unlock() both open it. With the key open, verify() wipes the
// newly derived one and keeps the old, so keyOpened is not emitted again, while unlock() puts the
// new one in its place.
QCoro::Task<bool> AppLockService::checkAndOpen(QString secret, bool replaceOpenKey) {
    QPointer guard = this;
    auto task = check(std::move(secret));
    std::optional<QByteArray> key = co_await task;
    if (!key) co_return false;
    if (!guard || (isKeyOpen() && !replaceOpenKey)) {
        keybytes::wipe(*key);
        // The secret was right here. A living service answers true because its open key simply
        // stays; a destroyed one answers false.
        co_return static_cast<bool>(guard);
    }
    openKey(std::move(*key));
    co_return true;
}

QCoro::Task<AppLockService::EntryResult> AppLockService::enter(QString secret, EntryMode mode) {
    QPointer guard = this;
    // Noted before the wait. Together with the second look further down, it keeps an entry from
    // counting when the lock was set or removed while the key was being derived.
    const bool hadPin = hasPin();
    auto task = mode == EntryMode::unlock ? unlock(std::move(secret)) : verify(std::move(secret));
    const bool ok = co_await task;
    if (!guard) co_return EntryResult::wrong;
    if (ok) {
        if (m_wrongEntries.get() != 0) {
            m_wrongEntries.set(0);
            auto saveTask = saveWrongEntries(0);
            co_await saveTask;
        }
        co_return EntryResult::unlocked;
    }
    // Nothing to count against when no lock is set (for example, wiped meanwhile).
    if (!hadPin || !hasPin()) co_return EntryResult::wrong;
    // Read after the derivation, so two entries under way at once each add one. The count in
    // memory rises before the save is awaited and therefore holds for this run even if the save
    // fails.
    const int count = m_wrongEntries.get() + 1;
    m_wrongEntries.set(count);
    if (count >= kWipeAfterWrongEntries) {
        qWarning().noquote() << "app lock: too many wrong app-lock entries; removing the lock";
        auto resetTask = reset();
        co_await resetTask;
        if (!guard) co_return EntryResult::wiped;
        // Emitted after the reset, so a listener already finds the lock gone.
        Q_EMIT wipedAfterWrongEntries();
        co_return EntryResult::wiped;
    }
    auto saveTask = saveWrongEntries(count);
    co_await saveTask;
    co_return EntryResult::wrong;
}

QCoro::Task<> AppLockService::saveWrongEntries(int count) {
    auto store = m_store;
    if (!store) co_return;
    try {
        // Zero is stored as no entry at all, which load() reads back as 0.
        if (count == 0) {
            auto task = store->remove(ald::kWrong);
            co_await task;
        } else {
            auto task = store->write(ald::kWrong, QString::number(count));
            co_await task;
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "app lock: could not save the count of wrong entries:" << typeid(e).name();
    }
}

void AppLockService::openKey(QByteArray key) {
    // Wiped before the assignment, which would otherwise let go of the old bytes without zeroing
    // them.
    keybytes::wipe(m_lockKey);
    m_lockKey = std::move(key);
    if (!m_lockKey.isEmpty()) Q_EMIT keyOpened();
}

// Closes the key but leaves the hash, so the same secret can open it again. Sealing and opening
// already under way go on with their own copies.
void AppLockService::lock() {
    keybytes::wipe(m_lockKey);
    m_lockKey = QByteArray();
}

QCoro::Task<> AppLockService::reset() {
    QPointer guard = this;
    lock();
    auto clearBioTask = clearBio();
    co_await clearBioTask;
    auto clearFallbackTask = clearFallbackPending();
    co_await clearFallbackTask;
    if (!guard) co_return;
    // Memory is cleared before the stored secret is removed: a check() still deriving compares its
    // hash with this one, finds it changed and drops its key.
    m_lockHash.clear();
    m_wrongEntries.set(0);
    m_lockAfter.set(AutoLockPolicy::kDefault);
    auto store = m_store;
    if (!store) co_return;
    // The device key is left out of this list. DeviceKeyCipher draws its key from it too, and text
    // sealed that way could not be opened in a later run if it were replaced.
    for (const QString& key : {ald::kPass, ald::kType, ald::kAfter, ald::kWrong}) {
        auto task = store->remove(key);
        co_await task;
    }
    Q_UNUSED(guard);
}

QCoro::Task<QString> AppLockService::encrypt(QString plain) {
    if (!isKeyOpen()) throw AppLockClosed();
    QByteArray key = keybytes::ownCopy(m_lockKey);  // the lock may close while sealing
    WipeGuard keyGuard(key);
    auto task = CryptoUtil::sealDataBase64(plain.toUtf8(), key, kSealCipherId);
    co_return co_await task;
}

QCoro::Task<QString> AppLockService::decrypt(QString sealed) {
    if (!isKeyOpen()) throw AppLockClosed();
    QByteArray key = keybytes::ownCopy(m_lockKey);
    WipeGuard keyGuard(key);
    auto task = CryptoUtil::openText(std::move(sealed), key);
    co_return co_await task;
}

QCoro::Task<> AppLockService::setLockAfter(std::chrono::seconds delay) {
    if (!AutoLockPolicy::validate(delay).isEmpty())
        throw AppLockArgumentError(QStringLiteral("lockAfter"),
                                   QStringLiteral("out of range: %1 s").arg(delay.count()));
    if (!m_store) throw AppLockStoreUnavailable();
    QPointer guard = this;
    auto store = m_store;
    // Stored as plain seconds, the form fromSeconds() reads: 90 s becomes "90". A failed write
    // throws before memory changes, so the old delay stays in force.
    auto task = store->write(ald::kAfter, QString::number(delay.count()));
    co_await task;
    if (!guard) co_return;
    m_lockAfter.set(delay);
}

std::optional<AppLifecycle::LockState> AppLockService::lifecycleLockState(bool alreadyShown, bool deferred) const {
    if (!hasPin()) return std::nullopt;
    AppLifecycle::LockState state;
    // The lifecycle counts in milliseconds: 60 s becomes 60000.
    state.lockDelayMs = std::chrono::duration_cast<std::chrono::milliseconds>(m_lockAfter.get()).count();
    state.hasSecret = true;
    // A deferred start-up lock only holds back the auto-lock while the key is closed.
    state.deferred = deferred && !isKeyOpen();
    state.alreadyShown = alreadyShown;
    state.unlockType =
        m_unlockType == UnlockType::password ? AppLifecycle::UnlockKind::password : AppLifecycle::UnlockKind::gesture;
    return state;
}

bool AppLockService::shouldLockOnResume(const QDateTime& inactiveAt, const QDateTime& now, bool alreadyShown,
                                        bool deferred) const {
    const auto state = lifecycleLockState(alreadyShown, deferred);
    if (!state) return false;
    return AppLifecycle::shouldLock(inactiveAt, now, state->lockDelayMs, state->alreadyShown, state->hasSecret,
                                    state->deferred);
}

QCoro::Task<> AppLockService::enableBiometric() {
    if (!isKeyOpen() || !hasPin()) throw AppLockLocked();
    if (!m_bio->supported()) throw AppLockBioException(AppLockBioError::unavailable);
    QPointer guard = this;
    auto store = m_store;
    auto bio = m_bio;
    BioPromptGuard* prompts = m_prompts;
    // A copy, because lock() may wipe the member while the prompt is showing.
    QByteArray key = keybytes::ownCopy(m_lockKey);
    WipeGuard keyGuard(key);
    auto sealTask = CryptoUtil::sealDataBase64(ald::kBioCheckText, key, kSealCipherId);
    const QString sealed = co_await sealTask;
    // A lambda coroutine finds its captures in the lambda object, not in its own frame, so that
    // object has to outlive the wait or bio and key would dangle.
    std::function<QCoro::Task<>()> storeKey = keepCaptures([bio, key]() -> QCoro::Task<> {
        // The store keeps a copy of its own: ours is zero-filled once stored.
        auto task = bio->store(keybytes::ownCopy(key), zk::tr(QStringLiteral("app_lock_bio_reason_enable")));
        co_await task;
    });
    auto promptTask = prompts ? prompts->run<void>(std::move(storeKey)) : storeKey();
    co_await promptTask;
    if (!guard) co_return;
    // The error is carried out as a value because co_await is not allowed inside a catch handler,
    // and undoing the switch has to wait.
    auto writing = caught([&] { return ald::writeBioOn(store, sealed); });
    const Caught<void> written = co_await std::move(writing);
    if (written.error) {
        // Undo the half-made switch before the caller hears of it.
        if (guard) {
            auto undoTask = clearBio();
            co_await undoTask;
        }
        written.rethrow();
    }
    if (!guard) co_return;
    // A new number keeps a biometric check that began under an earlier switch from answering for
    // this one.
    ++m_bioGen;
    m_bioEnabledState.set(true);
}

QCoro::Task<> AppLockService::disableBiometric() {
    auto task = clearBio();
    co_await task;
}

QCoro::Task<> AppLockService::clearBio() {
    // The number and the switch change before the first wait, so a verifyBiometric() under way
    // sees it at its next look and ends as cancelled.
    ++m_bioGen;
    m_bioEnabledState.set(false);
    if (!m_bio->supported()) co_return;
    auto store = m_store;
    auto bio = m_bio;
    try {
        auto removeTask = bio->remove();
        co_await removeTask;
    } catch (...) {
        // The store swallows its own errors; nothing to undo here.
    }
    if (!store) co_return;
    try {
        // The switch goes before the check text, so if the second removal fails, what is left
        // still loads as off.
        auto bioTask = store->remove(ald::kBio);
        co_await bioTask;
        auto checkTask = store->remove(ald::kBioCheck);
        co_await checkTask;
    } catch (const std::exception& e) {
        qWarning().noquote() << "app lock: could not remove the biometric entries:" << typeid(e).name();
    }
}

// Succeeds when the prompt releases a key, that key opens the stored check text, and the switch is
// still the one the check began with. The released key is wiped on return: ok does not open the
// lock's own key.
QCoro::Task<BioUnlockResult> AppLockService::verifyBiometric(std::function<bool()> stillMine) {
    if (!hasPin() || !m_bioEnabledState.get() || !m_bio->supported()) co_return BioUnlockResult::unavailable;
    QPointer guard = this;
    const int gen = m_bioGen;
    auto store = m_store;
    auto bio = m_bio;
    std::optional<QString> sealed;
    try {
        auto readTask = store->read(ald::kBioCheck);
        sealed = co_await readTask;
    } catch (...) {
        co_return BioUnlockResult::failed;
    }
    if (!guard) co_return BioUnlockResult::cancelled;
    // Without a check text a released key could not be proven, so no prompt is shown and the
    // switch is ended through changed().
    if (!sealed || sealed->isEmpty()) {
        auto task = changed();
        co_return co_await task;
    }
    // Asked after the read and right before the prompt, so a caller that has moved on does not get
    // one. An empty stillMine counts as yes.
    if ((stillMine && !stillMine()) || m_bioGen != gen) co_return BioUnlockResult::cancelled;

    QByteArray released;
    std::optional<AppLockBioError> error;
    try {
        std::function<QCoro::Task<QByteArray>()> readKey = keepCaptures([bio]() -> QCoro::Task<QByteArray> {
            auto task = bio->read(zk::tr(QStringLiteral("app_lock_bio_reason_unlock")));
            co_return co_await task;
        });
        BioPromptGuard* prompts = m_prompts;
        auto promptTask = prompts ? prompts->run<QByteArray>(std::move(readKey)) : readKey();
        QByteArray read = co_await promptTask;
        // Ours to wipe; what the store handed back is its own to keep or let go.
        released = keybytes::ownCopy(read);
        keybytes::release(read);
    } catch (const AppLockBioException& e) {
        // Only noted here and dealt with after the handler, since changed() must be awaited and a
        // catch block cannot do that.
        error = e.error();
    } catch (...) {
        error = AppLockBioError::failed;
    }
    WipeGuard releasedGuard(released);
    if (!guard) co_return BioUnlockResult::cancelled;
    if (error) {
        // A changed or missing key will not come back, so those two end biometric unlock. The
        // other errors leave the switch on, and a later try can succeed.
        switch (*error) {
        case AppLockBioError::changed:
        case AppLockBioError::notFound: {
            auto task = changed();
            co_return co_await task;
        }
        case AppLockBioError::cancelled: co_return BioUnlockResult::cancelled;
        case AppLockBioError::lockout: co_return BioUnlockResult::lockout;
        case AppLockBioError::unavailable: co_return BioUnlockResult::unavailable;
        case AppLockBioError::failed: co_return BioUnlockResult::failed;
        }
        co_return BioUnlockResult::failed;
    }
    // Reads members, so it may be called only after the guard was tested. It is asked again at the
    // end because opening the check text waits, and the lock or switch may change meanwhile.
    auto stillCurrent = [&] { return hasPin() && m_bioEnabledState.get() && m_bioGen == gen; };
    if (!stillCurrent()) co_return BioUnlockResult::cancelled;
    bool matches = false;
    try {
        auto openTask = CryptoUtil::openText(*sealed, released);
        QString plain = co_await openTask;
        matches = plain.toUtf8() == ald::kBioCheckText;
    } catch (...) {
        // A key that cannot open the text counts the same as one that opens it to something else:
        // it is no longer the current key.
        matches = false;
    }
    if (!guard) co_return BioUnlockResult::cancelled;
    if (!matches) {
        auto task = changed();
        co_return co_await task;
    }
    co_return stillCurrent() ? BioUnlockResult::ok : BioUnlockResult::cancelled;
}

QCoro::Task<BioUnlockResult> AppLockService::changed() {
    QPointer guard = this;
    auto markTask = markFallbackPending();
    const bool marked = co_await markTask;
    // The mark is stored before the switch is cleared. If it cannot be stored, the switch stays on
    // and the answer is failed, so biometric unlock is not ended here without a mark that tells
    // why.
    if (!marked) co_return BioUnlockResult::failed;
    if (!guard) co_return BioUnlockResult::changed;
    auto clearTask = clearBio();
    co_await clearTask;
    co_return BioUnlockResult::changed;
}

// Does not wait; a running verifyBiometric() still gives its own answer to its caller.
void AppLockService::cancelBiometric() { runDetached(m_bio->cancel(), QStringLiteral("AppLockService::cancelBiometric")); }

QCoro::Task<AppLockBioStatus> AppLockService::bioStatus() const {
    // The local pointer keeps the source alive during the wait, and no member is touched
    // afterwards, so the service may go meanwhile.
    auto bio = m_bio;
    auto task = bio->status();
    co_return co_await task;
}

QCoro::Task<bool> AppLockService::markFallbackPending() {
    QPointer guard = this;
    auto store = m_store;
    try {
        if (!store) throw SecureStoreError("no secure storage", true);
        auto task = store->write(ald::kBioFallback, QStringLiteral("1"));
        co_await task;
    } catch (const std::exception& e) {
        qWarning().noquote() << "app lock: could not store the fallback mark:" << typeid(e).name();
        co_return false;
    }
    // True means the mark is in the store. That holds even when the service is gone, as the next
    // load reads it from there.
    if (guard) m_fallbackPendingState.set(true);
    co_return true;
}

QCoro::Task<> AppLockService::clearFallbackPending() {
    m_fallbackPendingState.set(false);
    auto store = m_store;
    if (!store) co_return;
    try {
        auto task = store->remove(ald::kBioFallback);
        co_await task;
    } catch (const std::exception& e) {
        // A failure is only logged, so reset() and setPin() carry on with their remaining steps.
        qWarning().noquote() << "app lock: could not remove the fallback mark:" << typeid(e).name();
    }
}

bool AppLockService::storePersisted() const { return m_store && m_store->persisted(); }

}  // namespace zk
