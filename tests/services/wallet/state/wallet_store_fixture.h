// A wallet state in a box of its own in a temporary folder, with a real
// EIP-55 checksum, a recorded log and manual timers.
#pragma once

#include "core/json.h"
#include "core/kv_box.h"
#include "services/wallet/state/wallet_store.h"
#include "support/manual_time.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace zk::test {

// The EIP-55 form of "0x" and 40 hex digits.
inline std::optional<QString> testEip55(const QString& address) {
    // Two characters of prefix and 40 digits make 42. The prefix must be lower case, and the
    // digits are not checked to be hex, so that is up to the caller.
    if (address.size() != 42 || !address.startsWith(QLatin1String("0x"))) return std::nullopt;
    // The hash is taken over the lower-case text without "0x", not over the 20 bytes it stands
    // for, so the input's own casing has no effect on the result.
    const QString lower = address.mid(2).toLower();
    const QByteArray digest = QCryptographicHash::hash(lower.toLatin1(), QCryptographicHash::Keccak_256);
    QString out = QStringLiteral("0x");
    for (int i = 0; i < 40; ++i) {
        // Digit i is paired with half-byte i of the digest, high half first: digits 4 and 5 use
        // the two halves of byte 2. From 8 up a letter becomes a capital; decimal digits look the
        // same either way.
        const int nibble = (static_cast<unsigned char>(digest[i / 2]) >> (i % 2 ? 0 : 4)) & 0xF;
        out += nibble >= 8 ? lower[i].toUpper() : lower[i];
    }
    return out;
}

class WalletStoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        env.box = []() -> KvBox& { return KvBox::open(QStringLiteral("wallet_test")); };
        // Reads the member at each call, so a test may change lang or currentSn after SetUp and
        // the store sees the new value.
        env.lang = [this] { return lang; };
        env.currentSn = [this] { return currentSn; };
        env.log = [this](const QString& line) { logs << line; };
        env.eip55 = &testEip55;
        env.timers = time.source().oneShot;
    }
    void TearDown() override { KvBox::closeAll(); }

    KvBox& box() { return KvBox::open(QStringLiteral("wallet_test")); }
    WalletStores stores() { return WalletStores(env); }
    // The WalletStores behind the result is a temporary that is gone when this returns.
    WalletStore store(const QString& sn = QStringLiteral("1001")) { return stores().of(sn); }
    Json stored(const QString& sn = QStringLiteral("1001")) { return box().value(WalletStore::keyOf(sn)); }
    void put(const Json& state, const QString& sn = QStringLiteral("1001")) { box().put(WalletStore::keyOf(sn), state); }
    // The box file as it is on disk.
    Json onDisk() {
        QFile f(box().filePath());
        if (!f.open(QIODevice::ReadOnly)) return Json();
        return Json::parse(f.readAll().toStdString());
    }

    QTemporaryDir dir;
    ManualTime time;
    WalletStoreEnv env;
    QString lang;
    std::optional<QString> currentSn;
    QStringList logs;
};

}  // namespace zk::test
