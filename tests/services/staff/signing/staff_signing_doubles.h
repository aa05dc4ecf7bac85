// The staff key backend's collaborators for tests: an in-memory secure
// storage, an app lock that can be closed, and a device-key store.
#pragma once

#include "platform/keys/admin_key_ports.h"
#include "platform/keys/native_admin_key.h"

#include <sodium.h>

#include <map>
#include <stdexcept>

namespace zk::test {

// Items are public so that a test can drop the keys behind the backend's back. The flags make a
// call throw, which callers must tell apart from an absent key, reported as nullopt.
class MemoryKeyStorage : public SecureKeyStorage {
public:
    std::map<QString, QString> items;
    bool failReads = false;
    bool failWrites = false;

    QCoro::Task<std::optional<QString>> read(QString key) override {
        // The function is a coroutine, so the throw is kept in the task and comes out where it is
        // awaited.
        if (failReads) throw std::runtime_error("keyring locked");
        auto it = items.find(key);
        if (it == items.end()) co_return std::nullopt;
        co_return std::optional<QString>(it->second);
    }
    QCoro::Task<> write(QString key, QString value) override {
        // Throws before the map is touched, so a failed write leaves the old value.
        if (failWrites) throw std::runtime_error("keyring full");
        items[key] = value;
        co_return;
    }
    QCoro::Task<> remove(QString key) override {
        items.erase(key);
        co_return;
    }
};

// Sealing only puts "sealed|" in front, so a value stored without it is refused on decrypt.
class PrefixAppLock : public AppLockCipher {
public:
    // Only isKeyOpen() reports this. encrypt and decrypt work regardless, so a closed lock has an
    // effect only if the caller asks first.
    bool open = true;
    bool isKeyOpen() const override { return open; }
    QCoro::Task<QString> encrypt(QString plain) override { co_return QStringLiteral("sealed|") + plain; }
    QCoro::Task<QString> decrypt(QString sealed) override {
        if (!sealed.startsWith(QLatin1String("sealed|"))) throw std::runtime_error("cannot open");
        // 7 is the length of "sealed|": "sealed|abc" gives "abc".
        co_return sealed.mid(7);
    }
};

// A device-key store whose signing fails with an ordinary error.
class BrokenDeviceKeys : public DeviceKeyAccess {
public:
    QCoro::Task<bool> isSupported() override { co_return true; }
    QCoro::Task<std::optional<bool>> isHardware(QString) override { co_return std::optional<bool>(true); }
    QCoro::Task<QString> generate(QString) override { co_return QStringLiteral("ecdsa_p256:AAAA"); }
    // The same text as from generate(), so a key appears to be present and the failure comes at
    // signing.
    QCoro::Task<QString> publicKey(QString) override { co_return QStringLiteral("ecdsa_p256:AAAA"); }
    QCoro::Task<std::optional<QString>> sign(QString, QByteArray) override {
        throw std::runtime_error("channel broke");
        // Never reached, but it makes the function a coroutine, so the error is held in the task
        // and not thrown at the call.
        co_return std::nullopt;
    }
    QCoro::Task<> remove(QString) override { co_return; }
};

// Independent of the code under test: libsodium's SHA-256 and URL-safe Base64.
inline QString sodiumB64Url(const QByteArray& bytes) {
    // The length counts the closing zero, which c_str() below leaves out of the result.
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return QString::fromLatin1(out.c_str());
}
inline QByteArray sodiumSha256(const QByteArray& bytes) {
    QByteArray out(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(out.data()),
                       reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    return out;
}
inline bool ed25519Verifies(const QByteArray& sig, const QByteArray& msg, const QByteArray& pub) {
    // The sizes are checked first because libsodium reads a fixed number of bytes from both
    // pointers, whatever the arrays hold.
    return sig.size() == crypto_sign_BYTES && pub.size() == crypto_sign_PUBLICKEYBYTES &&
           crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                       reinterpret_cast<const unsigned char*>(msg.constData()), msg.size(),
                                       reinterpret_cast<const unsigned char*>(pub.constData())) == 0;
}

}  // namespace zk::test
