/*
 * Compares hashes, keyed hashes and password verifiers with fixed digests or with the same result
 * built from the lower-level primitives. Keyed hashes and the device id use the UTF-8 bytes of the
 * app key text as their key. A password hasher returns its salt and a digest as two Base64 parts
 * joined by a colon, so a test can cut out the salt, hash again and expect the same text. Deriving
 * an app-lock key gives the key and a verifier, and a later check against that verifier gives the
 * key back.
 */
#include "crypto/crypto_primitives.h"
#include "crypto/crypto_util.h"
#include "crypto/hasher.h"
#include "crypto/pass_hasher.h"
#include "crypto/settle.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Digests of "abc" (FIPS 180-4 / FIPS 202 / RFC 7693 examples).
TEST(Hasher, PlainDigestsOfAbc) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"4", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {"SHA256", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"8", "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {"11", "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
        {"15", "53048e2681941ef99b2e29b76b4c7dabe4c2d0c634fc6d46e0e2f13107e7af23"},
        {"16", "508c5e8c327c14e2e1a72ba34eeb452f37458b209ed63a294d999b4c86675982"},
        {"19", "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923"},
    };
    for (const auto& [id, hex] : cases) {
        auto h = Hasher::create(QString::fromLatin1(id));
        EXPECT_EQ(test::settle(h->hash(QStringLiteral("abc"))).toHex(), QByteArray(hex)) << id;
    }
    // A null string hashes as zero bytes: this is SHA-256 of empty input.
    EXPECT_EQ(test::settle(Hasher::create(QStringLiteral("5"))->hash(QString())).toHex(),
              QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(Hasher::create(QStringLiteral("9"))->name(), QStringLiteral("sha512"));
}

TEST(Hasher, KeyedFormsUseTheAppKey) {
    const QByteArray appKey = CryptoUtil::appKeyText().toUtf8();
    EXPECT_EQ(test::settle(Hasher::create(QStringLiteral("sha256"), true)->hash(QStringLiteral("x"))),
              primitives::hmac("SHA256", appKey, "x"));
    EXPECT_EQ(test::settle(Hasher::create(QStringLiteral("13"), true)->hash(QStringLiteral("x"))),
              primitives::hmac("SHA3-512", appKey, "x"));
    // BLAKE2b takes the key directly, with a 32-byte output, where the SHA ids above go through
    // HMAC.
    EXPECT_EQ(test::settle(Hasher::create(QStringLiteral("17"), true)->hash(QStringLiteral("x"))),
              primitives::blake2b("x", 32, appKey));
    EXPECT_EQ(test::settle(CryptoUtil::hmac(QStringLiteral("x"), QStringLiteral("SHA512"))),
              primitives::hmac("SHA512", appKey, "x"));
    // BLAKE2s accepts at most 32 key bytes, so a longer app key has to raise an error and not be
    // cut silently. With a shorter key there is no limit to test.
    if (appKey.size() > 32) {
        EXPECT_THROW(test::settle(Hasher::create(QStringLiteral("16"), true)->hash(QStringLiteral("x"))),
                     CryptoArgumentError);
    }
}

TEST(CryptoUtilHelpers, DeviceIdHexKeccakAndRandom) {
    const QString id = test::settle(CryptoUtil::generateDeviceId(QStringLiteral("guid-1234")));
    // 32 bytes make ten groups of three with two bytes over: 40 + 3 characters and one '=', in the
    // URL-safe alphabet.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}=$")).match(id).hasMatch()) << id.toStdString();
    const QByteArray appKey = CryptoUtil::appKeyText().toUtf8();
    // The app key serves twice, as the HMAC key and as a suffix of the message.
    EXPECT_EQ(QByteArray::fromBase64(id.toLatin1(), QByteArray::Base64UrlEncoding),
              primitives::hmac("SHA512-256", appKey, "guid-1234" + appKey));
    EXPECT_NE(test::settle(CryptoUtil::generateDeviceId(QStringLiteral("guid-1235"))), id);

    // The explicit length is needed because the literal starts with a zero byte.
    EXPECT_EQ(CryptoUtil::bytesToHex(QByteArray("\x00\x0f\xff", 3)), QStringLiteral("000fff"));
    // Keccak with its original padding, so the digest of empty input is not that of SHA3-256.
    EXPECT_EQ(CryptoUtil::keccak256(QByteArray()).toHex(),
              QByteArray("c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470"));
    EXPECT_EQ(test::settle(CryptoUtil::sha256Hex(QByteArray("abc"))),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    Sha256Sink sink = CryptoUtil::sha256Sink();
    sink.add("a");
    sink.add("bc");
    EXPECT_EQ(sink.close(), primitives::digest("SHA256", "abc"));
    EXPECT_EQ(test::settle(CryptoUtil::randomHex()).size(), 16);
    EXPECT_EQ(test::settle(CryptoUtil::randomBytes()).size(), 32);
    EXPECT_EQ(CryptoUtil::randomNumber(24).size(), 24);
}

TEST(PassHasher, VerifierTextsAndSalts) {
    auto argon = PassHasher::create(QStringLiteral("1"));
    auto pbkdf = PassHasher::create(QStringLiteral("PBKDF2"));
    ASSERT_EQ(pbkdf->name(), QStringLiteral("pbkdf2"));
    const QString a1 = test::settle(argon->hash(QStringLiteral("pw")));
    const QString p1 = test::settle(pbkdf->hash(QStringLiteral("pw")));
    // A 16-byte salt is 24 Base64 characters and a 32-byte value is 44, so 24 + 1 + 44 = 69 here,
    // and 44 + 1 + 44 = 89 for PBKDF2 with its 32-byte salt.
    EXPECT_EQ(a1.size(), 69);
    EXPECT_EQ(p1.size(), 89);
    EXPECT_EQ(keybytes::fromBase64(a1.section(QLatin1Char(':'), 0, 0)).size(), 16);
    EXPECT_EQ(keybytes::fromBase64(p1.section(QLatin1Char(':'), 0, 0)).size(), 32);
    EXPECT_NE(test::settle(argon->hash(QStringLiteral("pw"))), a1);

    // With the server's salt the text is repeatable; PBKDF2 checked against the primitive.
    const QString salt = p1.section(QLatin1Char(':'), 0, 0);
    EXPECT_EQ(test::settle(pbkdf->hashWithSalt(QStringLiteral("pw"), salt)), p1);
    // The part after the colon is SHA-256 of the derived key, so the text does not hold the key
    // itself.
    const QByteArray key = primitives::pbkdf2Sha512("pw", keybytes::fromBase64(salt), 600000, 32);
    EXPECT_EQ(p1.section(QLatin1Char(':'), 1), keybytes::toBase64(primitives::digest("SHA256", key)));
    EXPECT_EQ(test::settle(pbkdf->hash(QString())).size(), 89);  // PBKDF2 takes the empty password

    EXPECT_THROW(test::settle(argon->hash(QString())), CryptoArgumentError);
    EXPECT_THROW(test::settle(argon->hashWithSalt(QStringLiteral("pw"), QStringLiteral("!!"))), CryptoFormatError);
}

TEST(PassHasher, AppLockAndBackupKeys) {
    const AppLockKey lock = test::settle(CryptoUtil::deriveAppLockKey(QStringLiteral("1234"), QStringLiteral("dk-A")));
    EXPECT_EQ(lock.key.size(), 32);
    // Checking derives the key again from both inputs: the right pair returns it, and a different
    // second input gives an empty optional.
    const auto again = test::settle(CryptoUtil::verifyAppLockKey(QStringLiteral("1234"), QStringLiteral("dk-A"), lock.verifier));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, lock.key);
    EXPECT_FALSE(test::settle(CryptoUtil::verifyAppLockKey(QStringLiteral("1234"), QStringLiteral("dk-B"), lock.verifier)));

    Argon2Hasher hasher;
    // Malformed stored texts count as no match, so the caller gets an empty optional and no
    // exception.
    for (const QString& stored : {QStringLiteral("no-colon"), QStringLiteral("a:b:c")}) {
        EXPECT_FALSE(test::settle(hasher.deriveKeyIfValid(QStringLiteral("1234"), stored)).has_value());
    }
    EXPECT_THROW(test::settle(CryptoUtil::deriveBackupKey(QString(), QByteArray(16, 's'))), CryptoArgumentError);
}

}  // namespace
}  // namespace zk
