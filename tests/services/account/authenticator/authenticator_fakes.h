// An app lock that seals reversibly and can be closed or held mid-seal, and a
// fixture with a store over in-memory secure storage.
#pragma once

#include "core/async_util.h"
#include "core/registry.h"
#include "services/account/authenticator/authenticator_store.h"
#include "platform/keys/admin_key_ports.h"
#include "platform/secure_store/secure_store.h"
#include "support/test_util.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>

namespace zk::authenticator_test {

// Sealing is only base64 behind a prefix, so "[]" becomes "sealed:W10=" and tests can read or
// prepare stored text without a key.
class FakeAppLock : public AppLockCipher {
public:
    bool open = true;
    // While set, each encrypt waits until release() lets the oldest one go.
    bool holdSeals = false;
    // Counted before any waiting, so a test can tell that a seal has begun while it is still held.
    int sealsStarted = 0;

    bool isKeyOpen() const override { return open; }

    QCoro::Task<QString> encrypt(QString plain) override {
        ++sealsStarted;
        if (holdSeals) {
            auto signal = std::make_shared<FlightSignal>();
            m_held.push_back(signal);
            co_await qCoro(signal.get(), &FlightSignal::done);
        }
        // Checked after the wait, so closing the lock while a seal is held makes that seal fail
        // once it is released.
        if (!open) throw std::runtime_error("locked");
        co_return QStringLiteral("sealed:") + QString::fromLatin1(plain.toUtf8().toBase64());
    }

    QCoro::Task<QString> decrypt(QString sealed) override {
        if (!open) throw std::runtime_error("locked");
        if (!sealed.startsWith(QLatin1String("sealed:"))) throw std::runtime_error("not sealed");
        // 7 is the length of "sealed:".
        co_return QString::fromUtf8(QByteArray::fromBase64(sealed.mid(7).toLatin1()));
    }

    int held() const { return static_cast<int>(m_held.size()); }
    // Lets one seal go, the oldest first, and does nothing when none is held.
    void release() {
        if (m_held.empty()) return;
        auto s = m_held.front();
        // Removed from the queue before the signal is emitted, because the resumed coroutine may
        // start another seal and add to the queue; the local pointer keeps the signal alive
        // meanwhile.
        m_held.pop_front();
        Q_EMIT s->done();
    }

    // Works while the lock is closed, unlike encrypt, so saved data can be prepared in either
    // state.
    static QString seal(const QString& plain) {
        return QStringLiteral("sealed:") + QString::fromLatin1(plain.toUtf8().toBase64());
    }

private:
    std::deque<std::shared_ptr<FlightSignal>> m_held;
};

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        storage = std::make_shared<MemorySecureStore>();
        store = std::make_unique<AuthenticatorStore>(storage, [this]() -> AppLockCipher* { return &lock; });
    }

    // The saved list as it is on "disk", opened.
    QList<AuthenticatorAccount> saved() {
        // Reads the storage directly and bypasses the store's own list. It needs an open lock; a
        // closed one throws, unless nothing is saved.
        QList<AuthenticatorAccount> out;
        const QString sealed = storage->entries().value(AuthenticatorStore::kStorageKey);
        if (sealed.isEmpty()) return out;
        const QString plain = test::await(lock.decrypt(sealed));
        for (const auto& item : Json::parse(plain.toStdString())) out.push_back(AuthenticatorAccount::fromJson(item));
        return out;
    }

    void putSaved(const QList<AuthenticatorAccount>& list) {
        Json arr = Json::array();
        for (const auto& a : list) arr.push_back(a.toJson());
        test::await(storage->write(AuthenticatorStore::kStorageKey,
                                   FakeAppLock::seal(QString::fromStdString(arr.dump()))));
    }

    static QStringList ids(const QList<AuthenticatorAccount>& list) {
        QStringList out;
        for (const auto& a : list) out << a.id();
        return out;
    }

    // Declared before the store, which reaches it through a pointer, so it is destroyed later.
    FakeAppLock lock;
    std::shared_ptr<MemorySecureStore> storage;
    std::unique_ptr<AuthenticatorStore> store;
};

}  // namespace zk::authenticator_test
