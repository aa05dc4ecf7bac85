/*
 * Drives the admin key backend with in-memory fakes for its secure storage, app lock cipher and
 * device key store. Without a device store the backend makes an ed25519 key, seals it through the
 * lock and keeps it as one storage item; with a supported one it hands key work to the device and
 * leaves the storage empty. The tests flip public flags on the fakes between calls, so the order
 * of flips and calls is part of each scenario. They hold apart two outcomes: an empty answer means
 * there is no usable key, while AdminKeyUnavailable means the key can't be reached now and carries
 * a reason.
 */
#include "platform/keys/key_bytes.h"
#include "platform/keys/native_admin_key.h"

#include "crypto/settle.h"
#include "support/test_util.h"

#include <sodium.h>

#include <gtest/gtest.h>

#include <map>

namespace zk {
namespace {

// The flags are read at each call, so one backend can meet a working and a failing storage in
// turn. The throws sit inside coroutine bodies, so the exception is kept in the task and reaches
// the code that awaits it.
class MemoryStorage : public SecureKeyStorage {
public:
    std::map<QString, QString> items;
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;

    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (failReads) throw std::runtime_error("keyring locked");
        auto it = items.find(key);
        if (it == items.end()) co_return std::nullopt;
        co_return std::optional<QString>(it->second);  // QCoro moves from a returned lvalue
    }
    QCoro::Task<> write(QString key, QString value) override {
        if (failWrites) throw std::runtime_error("keyring full");
        items[key] = value;
        co_return;
    }
    QCoro::Task<> remove(QString key) override {
        if (failRemoves) throw std::runtime_error("keyring gone");
        items.erase(key);
        co_return;
    }
};

// Seals by prefixing; enough to tell sealed from plain and to fail on foreign text.
class FakeAppLock : public AppLockCipher {
public:
    bool open = true;
    bool isKeyOpen() const override { return open; }
    QCoro::Task<QString> encrypt(QString plain) override { co_return QStringLiteral("sealed|") + plain; }
    QCoro::Task<QString> decrypt(QString sealed) override {
        if (!sealed.startsWith(QLatin1String("sealed|"))) throw std::runtime_error("cannot open");
        // 7 is the length of "sealed|", so "sealed|ed25519:a:b" opens as "ed25519:a:b".
        co_return sealed.mid(7);
    }
};

class FakeDeviceKeys : public DeviceKeyAccess {
public:
    bool supported = true;
    // Left empty, it stands for a device store that can't tell where its keys live.
    std::optional<bool> hardware;
    bool unavailable = false;
    QCoro::Task<bool> isSupported() override { co_return supported; }
    QCoro::Task<std::optional<bool>> isHardware(QString) override {
        if (unavailable) throw DeviceKeyUnavailable(QStringLiteral("locked"));
        co_return std::optional<bool>(hardware);
    }
    QCoro::Task<QString> generate(QString) override {
        if (unavailable) throw DeviceKeyUnavailable(QStringLiteral("generate: locked"));
        co_return QStringLiteral("ecdsa_p256:AAAA");
    }
    QCoro::Task<QString> publicKey(QString) override { co_return QStringLiteral("ecdsa_p256:AAAA"); }
    QCoro::Task<std::optional<QString>> sign(QString, QByteArray) override {
        if (unavailable) throw DeviceKeyUnavailable(QStringLiteral("locked"));
        // Base64 text of 64 bytes, so the backend has to decode it before its caller can see a
        // 64-byte signature.
        co_return keybytes::toBase64(QByteArray(64, '\x05'));
    }
    QCoro::Task<> remove(QString) override { co_return; }
};

class NativeAdminKeyTest : public ::testing::Test {
protected:
    std::shared_ptr<MemoryStorage> storage = std::make_shared<MemoryStorage>();
    FakeAppLock lock;

    // The null first member selects the software path. The lambda captures the fixture, so a
    // backend must not outlive the test that made it.
    NativeAdminKey softwareBackend() {
        return NativeAdminKey({nullptr, storage, [this]() -> AppLockCipher* { return &lock; }});
    }
};

TEST_F(NativeAdminKeyTest, SoftwareKeyIsMadeOnceSealedAndSigns) {
    auto backend = softwareBackend();
    const auto first = test::settle(backend.generate());
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->startsWith(QLatin1String("ed25519:")));
    // A second generate has to return the stored key; a fresh one would change the identity
    // already handed out.
    EXPECT_EQ(test::settle(backend.generate()), first);
    EXPECT_EQ(test::settle(backend.publicKey()), first);

    const QString stored = storage->items.at(QStringLiteral("admin_key"));
    EXPECT_TRUE(stored.startsWith(QLatin1String("sealed|ed25519:")));  // never stored in the clear

    const QByteArray msg("POST /api/v1/admin/x");
    const auto sig = test::settle(backend.sign(msg));
    ASSERT_TRUE(sig.has_value());
    // The verify call takes no signature length and reads 64 bytes, so the size is asserted before
    // the pointer is passed on.
    ASSERT_EQ(sig->size(), 64);
    // 8 is the length of "ed25519:"; the rest is the public key in base64.
    const QByteArray pub = keybytes::fromBase64(first->mid(8));
    EXPECT_EQ(crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig->constData()),
                                          reinterpret_cast<const unsigned char*>(msg.constData()), msg.size(),
                                          reinterpret_cast<const unsigned char*>(pub.constData())),
              0);
    EXPECT_EQ(test::settle(backend.kind()), AdminKeyKind::software);
    EXPECT_FALSE(test::settle(backend.persisted()));
}

TEST_F(NativeAdminKeyTest, ClosedLockOrUnreadableStorageIsUnavailable) {
    auto backend = softwareBackend();
    lock.open = false;
    // A try block instead of EXPECT_THROW, because the reason text is checked too.
    try {
        (void)test::settle(backend.publicKey());
        FAIL() << "expected AdminKeyUnavailable";
    } catch (const AdminKeyUnavailable& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("applock"));
    }
    EXPECT_THROW(test::settle(backend.sign(QByteArray("m"))), AdminKeyUnavailable);
    EXPECT_THROW(test::settle(backend.generate()), AdminKeyUnavailable);

    lock.open = true;
    storage->failReads = true;
    try {
        (void)test::settle(backend.sign(QByteArray("m")));
        FAIL() << "expected AdminKeyUnavailable";
    } catch (const AdminKeyUnavailable& e) {
        // The storage's own message is kept behind the prefix "secure: ", which tells this case
        // from the lock's "applock".
        EXPECT_EQ(e.reason(), QStringLiteral("secure: keyring locked"));
    }

    NativeAdminKey noLock({nullptr, storage, nullptr});
    EXPECT_THROW(test::settle(noLock.publicKey()), AdminKeyUnavailable);
}

TEST_F(NativeAdminKeyTest, MalformedOrUnopenableItemCountsAsNoKey) {
    auto backend = softwareBackend();
    // The first item has one field more than the second, the second names another algorithm, and
    // the third lacks the seal prefix, so decrypt throws.
    for (const QString& item : {QStringLiteral("sealed|ed25519:a:b:c"), QStringLiteral("sealed|rsa:a:b"),
                                QStringLiteral("garbage")}) {
        storage->items[QStringLiteral("admin_key")] = item;
        EXPECT_FALSE(test::settle(backend.publicKey()).has_value()) << item.toStdString();
        EXPECT_FALSE(test::settle(backend.sign(QByteArray("m"))).has_value()) << item.toStdString();
    }
    // generate then replaces it with a new, usable key.
    const auto made = test::settle(backend.generate());
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(test::settle(backend.publicKey()), made);
}

TEST_F(NativeAdminKeyTest, WriteFailureAnswersNoneAndDeleteSwallowsErrors) {
    auto backend = softwareBackend();
    storage->failWrites = true;
    // A key that could not be stored is answered as none, so no caller goes on with a key that is
    // lost afterwards.
    EXPECT_FALSE(test::settle(backend.generate()).has_value());
    storage->failWrites = false;
    ASSERT_TRUE(test::settle(backend.generate()).has_value());
    storage->failRemoves = true;
    // The failed removal leaves the item in place; it is the second deletion that makes publicKey
    // answer none.
    EXPECT_NO_THROW(test::settle(backend.deleteKey()));
    storage->failRemoves = false;
    test::settle(backend.deleteKey());
    EXPECT_FALSE(test::settle(backend.publicKey()).has_value());
}

TEST_F(NativeAdminKeyTest, HardwareStoreIsUsedWhenSupported) {
    auto device = std::make_shared<FakeDeviceKeys>();
    NativeAdminKey backend({device, storage, [this]() -> AppLockCipher* { return &lock; }});
    EXPECT_EQ(test::settle(backend.kind()), AdminKeyKind::hardware);  // cannot tell: hardware
    device->hardware = false;
    EXPECT_EQ(test::settle(backend.kind()), AdminKeyKind::software);
    device->hardware = true;
    EXPECT_EQ(test::settle(backend.generate()), QStringLiteral("ecdsa_p256:AAAA"));
    EXPECT_EQ(test::settle(backend.sign(QByteArray("m")))->size(), 64);
    // Nothing in the storage shows that generate and sign did not fall back to the software key.
    EXPECT_TRUE(storage->items.empty());

    device->unavailable = true;
    // isHardware throws now, yet kind still answers, with the same value as for a store that can't
    // tell.
    EXPECT_EQ(test::settle(backend.kind()), AdminKeyKind::hardware);
    try {
        (void)test::settle(backend.generate());
        FAIL() << "expected AdminKeyUnavailable";
    } catch (const AdminKeyUnavailable& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("generate: locked"));
    }
}

TEST(AdminKeyBackend, DefaultEnvironmentHasNoStorage) {
    auto backend = createAdminKeyBackend({});
    EXPECT_EQ(test::settle(backend->kind()), AdminKeyKind::software);
    EXPECT_THROW(test::settle(backend->publicKey()), AdminKeyUnavailable);
    // These numbers are pinned apart from the enum, so reordering its values can't change them
    // unnoticed.
    EXPECT_EQ(adminKeyKindWire(AdminKeyKind::hardware), 1);
    EXPECT_EQ(adminKeyKindWire(AdminKeyKind::software), 2);
}

}  // namespace
}  // namespace zk
