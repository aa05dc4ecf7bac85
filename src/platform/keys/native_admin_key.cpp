/*
 * Holds one Ed25519 signing key and picks, call by call, where it lives: in the device-key store
 * when that reports support, else in a software item sealed by the app lock. The device path
 * forwards to the store under kAlias. The software path keeps the text "ed25519:seed:public",
 * encrypted, under kStorageKey, and loadSoft turns it back into a key, which needs an open lock.
 * An empty optional means there is no usable key, while AdminKeyUnavailable means the key cannot
 * be reached now.
 */
#include "platform/keys/native_admin_key.h"

#include "platform/keys/key_bytes.h"

#include <QDebug>
#include <QStringList>

#include <sodium.h>

namespace zk {

namespace admin_key_detail {

struct SoftKey {
    QString privateKey;  // Base64 seed
    QString publicKey;   // Base64
    // Only the seed is secret, so only it is wiped. The declared destructor also suppresses the
    // implicit move, which is why the struct travels in a unique_ptr.
    ~SoftKey() { keybytes::wipe(privateKey); }
};

// A null store and a throwing probe both count as unsupported, so callers fall back to the
// software key instead of failing.
QCoro::Task<bool> useNative(std::shared_ptr<DeviceKeyAccess> store) {
    if (!store) co_return false;
    try {
        co_return co_await store->isSupported();
    } catch (...) {
        co_return false;
    }
}

// Never answers null: a missing finder, a missing lock and a closed lock all throw with the reason
// "applock".
AppLockCipher* unlockedAppLock(const AdminKeyEnvironment& env) {
    AppLockCipher* lock = env.findAppLock ? env.findAppLock() : nullptr;
    if (!lock || !lock->isKeyOpen()) throw AdminKeyUnavailable(QStringLiteral("applock"));
    return lock;
}

// Keeps "cannot read" apart from "nothing stored": missing storage or a failed read throws
// AdminKeyUnavailable, while an absent item comes back as an empty optional.
QCoro::Task<std::optional<QString>> readStorage(std::shared_ptr<SecureKeyStorage> storage) {
    if (!storage) throw AdminKeyUnavailable(QStringLiteral("secure: no secure storage"));
    try {
        auto task = storage->read(QString::fromLatin1(NativeAdminKey::kStorageKey));
        std::optional<QString> value = co_await task;
        co_return value;
    } catch (const std::exception& e) {
        throw AdminKeyUnavailable(QStringLiteral("secure: ") + QString::fromUtf8(e.what()));
    }
}

// Opens the software key; nothing when there is none or it cannot be opened.
QCoro::Task<std::unique_ptr<SoftKey>> loadSoft(AdminKeyEnvironment env) {
    // Checked before the read too, so a closed lock throws even when no key is stored.
    AppLockCipher* lock = unlockedAppLock(env);
    auto readTask = readStorage(env.secureStorage);
    auto stored = co_await readTask;
    if (!stored || stored->isEmpty()) co_return std::unique_ptr<SoftKey>();
    lock = unlockedAppLock(env);  // the lock may have closed while we waited
    QString plain;
    try {
        auto task = lock->decrypt(*stored);
        plain = co_await task;
    } catch (const std::exception& e) {
        qWarning().noquote() << "adminkey: 软件密钥解不开 " << e.what();
        co_return std::unique_ptr<SoftKey>();
    }
    // Base64 has no colon, so a well-formed item splits into exactly three parts: the tag, the
    // seed and the public key.
    QStringList parts = plain.split(QLatin1Char(':'));
    // The parts are copies of their own, so wiping the whole text leaves them intact; the seed
    // then moves into SoftKey, which wipes it.
    keybytes::wipe(plain);
    if (parts.size() != 3 || parts[0] != QLatin1String("ed25519")) {
        for (QString& part : parts) keybytes::wipe(part);
        co_return std::unique_ptr<SoftKey>();
    }
    auto key = std::make_unique<SoftKey>();
    key->privateKey = std::move(parts[1]);
    key->publicKey = parts[2];
    co_return key;
}

// sodium_init answers 0 the first time and 1 when already initialised, so only a negative result
// is a failure and repeated calls are fine.
void checkedSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
}

}  // namespace admin_key_detail

std::unique_ptr<NativeAdminKey> createAdminKeyBackend(AdminKeyEnvironment env) {
    return std::make_unique<NativeAdminKey>(std::move(env));
}

NativeAdminKey::NativeAdminKey(AdminKeyEnvironment env) : m_env(std::move(env)) {}

// Answers software only when the store is unsupported or says outright that the key is not in
// hardware. An empty answer or an exception from isHardware still gives hardware.
QCoro::Task<AdminKeyKind> NativeAdminKey::kind() {
    auto store = m_env.deviceKeys;
    auto nativeTask = admin_key_detail::useNative(store);
    if (!co_await nativeTask) co_return AdminKeyKind::software;
    try {
        auto task = store->isHardware(QString::fromLatin1(kAlias));
        const auto hw = co_await task;
        if (hw.has_value() && !*hw) co_return AdminKeyKind::software;
    } catch (...) {
        // Unavailable or unknown: the key lives with the device-key store.
    }
    co_return AdminKeyKind::hardware;
}

// Answers the public key. The device path asks the store to generate on each call, while the
// software path first looks for a key it can open and answers that one unchanged.
QCoro::Task<std::optional<QString>> NativeAdminKey::generate() {
    AdminKeyEnvironment env = m_env;
    auto nativeTask = admin_key_detail::useNative(env.deviceKeys);
    if (co_await nativeTask) {
        try {
            auto task = env.deviceKeys->generate(QString::fromLatin1(kAlias));
            const QString pub = co_await task;
            if (pub.isEmpty()) co_return std::nullopt;
            co_return pub;
        } catch (const DeviceKeyUnavailable& e) {
            throw AdminKeyUnavailable(e.reason());
        }
    }
    auto loadTask = admin_key_detail::loadSoft(env);
    if (auto existing = co_await loadTask) co_return QStringLiteral("ed25519:") + existing->publicKey;

    admin_key_detail::checkedSodium();
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray sk(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    WipeGuard skGuard(sk);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()), reinterpret_cast<unsigned char*>(sk.data()));
    // libsodium's 64-byte secret key is the 32-byte seed followed by the public key, so the seed
    // alone is enough to rebuild it in sign(). This is a second copy of secret bytes, hence its
    // own guard.
    QByteArray seed = sk.left(crypto_sign_SEEDBYTES);
    WipeGuard seedGuard(seed);
    const QString pubText = keybytes::toBase64(pk);
    QString seedText = keybytes::toBase64(seed);
    QString item = QStringLiteral("ed25519:") + seedText + QLatin1Char(':') + pubText;
    keybytes::wipe(seedText);
    try {
        // The lock is looked up again because it may have closed during the earlier waits. Here
        // its AdminKeyUnavailable is caught below and becomes an empty result, unlike the one from
        // loadSoft, which reaches the caller.
        AppLockCipher* lock = admin_key_detail::unlockedAppLock(env);
        auto sealTask = lock->encrypt(item);
        const QString sealed = co_await sealTask;
        keybytes::wipe(item);
        if (!env.secureStorage) throw std::runtime_error("no secure storage");
        auto writeTask = env.secureStorage->write(QString::fromLatin1(kStorageKey), sealed);
        co_await writeTask;
    } catch (const std::exception& e) {
        // Needed when the lock lookup or encrypt throws, since the wipe inside the try block has
        // not run then.
        keybytes::wipe(item);
        qWarning().noquote() << "adminkey: 软件密钥写不进安全存储 " << e.what();
        co_return std::nullopt;
    }
    co_return QStringLiteral("ed25519:") + pubText;
}

QCoro::Task<std::optional<QString>> NativeAdminKey::publicKey() {
    AdminKeyEnvironment env = m_env;
    auto nativeTask = admin_key_detail::useNative(env.deviceKeys);
    if (co_await nativeTask) {
        try {
            auto task = env.deviceKeys->publicKey(QString::fromLatin1(kAlias));
            const QString pub = co_await task;
            if (pub.isEmpty()) co_return std::nullopt;
            co_return pub;
        } catch (const DeviceKeyUnavailable& e) {
            throw AdminKeyUnavailable(e.reason());
        }
    }
    auto loadTask = admin_key_detail::loadSoft(env);
    auto key = co_await loadTask;
    if (!key) co_return std::nullopt;
    co_return QStringLiteral("ed25519:") + key->publicKey;
}

// Answers the raw signature bytes on both paths; the device store hands its signature over as
// Base64, so that one is decoded first.
QCoro::Task<std::optional<QByteArray>> NativeAdminKey::sign(QByteArray message) {
    AdminKeyEnvironment env = m_env;
    auto nativeTask = admin_key_detail::useNative(env.deviceKeys);
    if (co_await nativeTask) {
        try {
            auto task = env.deviceKeys->sign(QString::fromLatin1(kAlias), message);
            const auto sig = co_await task;
            if (!sig) co_return std::nullopt;
            co_return keybytes::fromBase64(*sig);
        } catch (const DeviceKeyUnavailable& e) {
            throw AdminKeyUnavailable(e.reason());
        }
    }
    auto loadTask = admin_key_detail::loadSoft(env);
    auto key = co_await loadTask;
    if (!key) co_return std::nullopt;
    QByteArray seed = keybytes::fromBase64(key->privateKey);
    WipeGuard seedGuard(seed);
    // crypto_sign_seed_keypair reads exactly 32 bytes whatever the buffer holds, so a seed of
    // another length must stop here.
    if (seed.size() != crypto_sign_SEEDBYTES) co_return std::nullopt;
    admin_key_detail::checkedSodium();
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray sk(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    WipeGuard skGuard(sk);
    // Rebuilds the full secret key from the seed. The call also requires room for the public key,
    // which is not used afterwards.
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(pk.data()), reinterpret_cast<unsigned char*>(sk.data()),
                             reinterpret_cast<const unsigned char*>(seed.constData()));
    QByteArray sig(crypto_sign_BYTES, Qt::Uninitialized);
    // The length output may be null because a detached Ed25519 signature always has
    // crypto_sign_BYTES bytes.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.constData()),
                         static_cast<unsigned long long>(message.size()),
                         reinterpret_cast<const unsigned char*>(sk.constData()));
    co_return sig;
}

// Removes the key only from the backend in use now. A failure of the device store reaches the
// caller, while a software failure is just logged; no open app lock is needed.
QCoro::Task<> NativeAdminKey::deleteKey() {
    AdminKeyEnvironment env = m_env;
    auto nativeTask = admin_key_detail::useNative(env.deviceKeys);
    if (co_await nativeTask) {
        auto task = env.deviceKeys->remove(QString::fromLatin1(kAlias));
        co_await task;
        co_return;
    }
    try {
        if (!env.secureStorage) throw std::runtime_error("no secure storage");
        auto task = env.secureStorage->remove(QString::fromLatin1(kStorageKey));
        co_await task;
    } catch (const std::exception& e) {
        qWarning().noquote() << "adminkey: 删软件密钥失败 " << e.what();
    }
}

QCoro::Task<bool> NativeAdminKey::persisted() { co_return false; }

}  // namespace zk
