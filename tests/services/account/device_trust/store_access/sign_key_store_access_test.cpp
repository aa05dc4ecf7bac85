/*
 * Joins the trust service to the real sign key store through the access adapter, with an in-memory
 * secure store and a switchable app lock beneath it. The test closes the lock and sees that no
 * trust request goes out, then opens it and follows one key from the store into the request body
 * and on to signing. The store, the adapter and the service refer to each other by raw pointer, so
 * they are built in that order and reset in reverse.
 */
#include "core/net/net_test_doubles.h"
#include "platform/secure_store/secure_store.h"
#include "repositories/account/device/device_repository.h"
#include "services/account/device_trust/store_access/sign_key_store_access.h"
#include "services/account/device_trust/trust_device_service.h"
#include "services/account/sign_keys/device_key_store.h"

namespace zk::test {

// The app lock, open or closed; sealing is a reversible stand-in.
class OpenOrClosedLock : public AppLockCipher {
public:
    bool isKeyOpen() const override { return open; }
    QCoro::Task<QString> encrypt(QString plain) override { co_return QStringLiteral("sealed:") + plain; }
    // Cuts off the seven characters that encrypt puts in front, so "sealed:abc" gives "abc" again.
    QCoro::Task<QString> decrypt(QString sealed) override { co_return sealed.mid(7); }
    bool open = true;
};

class SignKeyStoreAccessTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        session.loggedIn = true;
        store = std::make_unique<SignKeyStore>(&secure, &lock, &deviceKeys);
        access = std::make_unique<SignKeyStoreAccess>(store.get());
        repo = std::make_unique<DeviceRepository>(provider.get());
        trust = std::make_unique<TrustDeviceService>(access.get(), repo.get(), &session);
        // The empty id means trusted at once, so a request that does go out ends in a state that
        // differs from the initial unknown.
        peer.on(QStringLiteral("/api/v1/device/trust-request"),
                sealedJsonReply(Json{{"state", 1}, {"value", {{"id", ""}}}}));
    }
    void TearDown() override {
        trust.reset();
        repo.reset();
        access.reset();
        store.reset();
        TransportFixture::TearDown();
    }

    MemorySecureStore secure;
    OpenOrClosedLock lock;
    DeviceKeyStore deviceKeys;  // no host side here: software keys
    std::unique_ptr<SignKeyStore> store;
    std::unique_ptr<SignKeyStoreAccess> access;
    std::unique_ptr<DeviceRepository> repo;
    std::unique_ptr<TrustDeviceService> trust;
};

TEST_F(SignKeyStoreAccessTest, TrustUsesTheAccountsSoftwareKey) {
    // Closed app lock: the store cannot be read, nothing is filed.
    lock.open = false;
    // The service has no earlier state to keep, so a closed lock leaves it at unknown.
    EXPECT_EQ(zk::test::await(trust->ensureTrusted()), TrustState::unknown);
    EXPECT_EQ(peer.countFor(QStringLiteral("/api/v1/device/trust-request")), 0);

    lock.open = true;
    EXPECT_EQ(zk::test::await(trust->ensureTrusted()), TrustState::trusted);
    ASSERT_EQ(peer.countFor(QStringLiteral("/api/v1/device/trust-request")), 1);
    const Json body = Json::parse(FakeSealer::open(peer.requests().last().body, FakeSession::kKey).toStdString());
    const QString key = toQString(body["publickey"].get<std::string>());
    EXPECT_TRUE(key.startsWith(QStringLiteral("ed25519:"))) << key.toStdString();
    // Asking again gives back the key that was filed. A newly made one would differ from what the
    // server has on record.
    EXPECT_EQ(zk::test::await(access->ensureKeyForSn(QStringLiteral("sn-1"))), key);  // the same key, kept

    const SignOutcome signed_ = zk::test::await(access->signStringChecked(QStringLiteral("sn-1"), QStringLiteral("sn-1|login|n")));
    ASSERT_TRUE(signed_.sign);
    EXPECT_FALSE(signed_.sign->isEmpty());
    EXPECT_EQ(zk::test::await(access->state(QStringLiteral("sn-1"))), SignKeyState::software);
}

}  // namespace zk::test
