/*
 * Puts each signature scheme through one interface: generate or set a key, sign, and verify with a
 * Base64 signature and public key. A signature that does not match gives false, while malformed
 * Base64 or a key of the wrong size throws. The schemes differ in whether generateKeyPair also
 * loads the new key: ECDSA and ML-DSA sign straight after it, but Ed25519 needs setPrivateKey
 * first. SLH-DSA can be created by id or name, yet its operations throw.
 */
#include "crypto/crypto_primitives.h"
#include "crypto/settle.h"
#include "crypto/signer.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(SignerCreate, TableAndFallback) {
    // "7" and the empty text give ed25519 instead of an error. Names are matched without regard to
    // the upper case used here.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("7"), QStringLiteral("ed25519")},       {QString(), QStringLiteral("ed25519")},
        {QStringLiteral("ECDSA_P384"), QStringLiteral("secp384r1")}, {QStringLiteral("30"), QStringLiteral("brainpoolP256r1")},
        {QStringLiteral("100"), QStringLiteral("ML-DSA-44")},   {QStringLiteral("mldsa65"), QStringLiteral("ML-DSA-65")},
        {QStringLiteral("102"), QStringLiteral("ML-DSA-87")},   {QStringLiteral("150"), QStringLiteral("slhdsa_sha2_128s")},
        {QStringLiteral("slhdsa_shake_256f"), QStringLiteral("slhdsa_shake_256f")}};
    for (const auto& [text, scheme] : cases) EXPECT_EQ(Signer::create(text)->scheme(), scheme) << text.toStdString();
}

TEST(Ed25519Signer, GenerateSetSignVerify) {
    Ed25519Signer signer;
    const KeyPairBase64 kp = test::settle(signer.generateKeyPair());
    // The private key is the 32-byte seed alone, without the public half.
    EXPECT_EQ(keybytes::fromBase64(kp.privateKey).size(), 32);
    EXPECT_THROW(test::settle(signer.sign(QByteArray("m"))), CryptoArgumentError);  // the pair is not kept
    test::settle(signer.setPrivateKey(kp.privateKey));
    const QString sig = test::settle(signer.sign(QByteArray("m")));
    EXPECT_EQ(keybytes::fromBase64(sig).size(), 64);
    EXPECT_TRUE(test::settle(signer.verify(QByteArray("m"), sig, kp.publicKey)));
    // A different message is an ordinary refusal, but the text below is not Base64 at all and
    // throws before there is anything to verify.
    EXPECT_FALSE(test::settle(signer.verify(QByteArray("n"), sig, kp.publicKey)));
    EXPECT_THROW(test::settle(signer.verify(QByteArray("m"), QStringLiteral("@@"), kp.publicKey)), CryptoFormatError);
}

// The 64-byte form (seed then public key) is taken only when the public half is the seed's own.
TEST(Ed25519Signer, SixtyFourByteKeyMustMatchItsSeed) {
    const primitives::RawKeyPair a = primitives::ed25519KeyPair();
    const primitives::RawKeyPair b = primitives::ed25519KeyPair();
    Ed25519Signer signer;
    test::settle(signer.setPrivateKey(keybytes::toBase64(a.privateKey + a.publicKey)));
    const QString sig = test::settle(signer.sign(QByteArray("m")));
    EXPECT_TRUE(test::settle(signer.verify(QByteArray("m"), sig, keybytes::toBase64(a.publicKey))));

    // 64 bytes with another pair's public half are an argument error, as are 40 bytes; 31 bytes,
    // less than a seed, are a range error.
    EXPECT_THROW(test::settle(signer.setPrivateKey(keybytes::toBase64(a.privateKey + b.publicKey))), CryptoArgumentError);
    EXPECT_THROW(test::settle(signer.setPrivateKey(keybytes::toBase64(a.privateKey.left(31)))), CryptoRangeError);
    EXPECT_THROW(test::settle(signer.setPrivateKey(keybytes::toBase64(a.privateKey + QByteArray(8, 'x')))),
                 CryptoArgumentError);
    // A refused key leaves the previous one in place.
    EXPECT_EQ(test::settle(signer.sign(QByteArray("m"))), sig);
}

// The width is the byte length of a private scalar and of each half of a public key or signature.
struct EcdsaCase {
    const char* name;
    int width;
};
// Lets GoogleTest print the curve name for a failing case and not the bytes of the struct.
void PrintTo(const EcdsaCase& v, std::ostream* os) { *os << v.name; }

class EcdsaSigner : public ::testing::TestWithParam<EcdsaCase> {};

TEST_P(EcdsaSigner, FixedWidthKeysAndRandomisedSignatures) {
    const auto p = GetParam();
    auto signer = Signer::create(QString::fromLatin1(p.name));
    // No key has been set or generated yet, and signing must say so by an exception.
    EXPECT_THROW(test::settle(signer->sign(QByteArray("m"))), CryptoArgumentError);
    const KeyPairBase64 kp = test::settle(signer->generateKeyPair());
    // X then Y with no format byte in front: 132 bytes for ecdsa_p521, whose private scalar is 66.
    EXPECT_EQ(keybytes::fromBase64(kp.publicKey).size(), 2 * p.width);
    EXPECT_EQ(keybytes::fromBase64(kp.privateKey).size(), p.width);
    const QString s1 = test::settle(signer->sign(QByteArray("message")));
    const QString s2 = test::settle(signer->sign(QByteArray("message")));
    // The signature is two numbers of fixed width side by side, not DER, whose length would vary.
    EXPECT_EQ(keybytes::fromBase64(s1).size(), 2 * p.width);
    // Each signature uses a new random value, so two over the same message differ and both verify.
    // Comparing signature texts therefore cannot show that two signers share a key; the check
    // further down verifies instead.
    EXPECT_NE(s1, s2);
    EXPECT_TRUE(test::settle(signer->verify(QByteArray("message"), s1, kp.publicKey)));
    EXPECT_TRUE(test::settle(signer->verify(QByteArray("message"), s2, kp.publicKey)));
    EXPECT_FALSE(test::settle(signer->verify(QByteArray("messagE"), s1, kp.publicKey)));

    // A leading zero byte sets the same scalar.
    auto other = Signer::create(QString::fromLatin1(p.name));
    // The input is one byte longer than the width, 33 bytes for ecdsa_p256, and is still accepted
    // because its value is unchanged. The first signer then verifies the result against the
    // original public key.
    test::settle(other->setPrivateKey(keybytes::toBase64(QByteArray(1, '\0') + keybytes::fromBase64(kp.privateKey))));
    EXPECT_TRUE(test::settle(signer->verify(QByteArray("x"), test::settle(other->sign(QByteArray("x"))), kp.publicKey)));
}

INSTANTIATE_TEST_SUITE_P(Curves, EcdsaSigner,
                         ::testing::Values(EcdsaCase{"ecdsa_p256", 32}, EcdsaCase{"ecdsa_p384", 48},
                                           EcdsaCase{"ecdsa_p521", 66}, EcdsaCase{"brainpool_p256r1", 32},
                                           EcdsaCase{"brainpool_p384r1", 48}, EcdsaCase{"brainpool_p512r1", 64}));

TEST(MlDsaSigner, ForwardsToTheImplementation) {
    auto signer = Signer::create(QStringLiteral("mldsa44"));
    const KeyPairBase64 kp = test::settle(signer->generateKeyPair());
    const QString sig = test::settle(signer->sign(QByteArray("m")));  // the generated key is kept
    EXPECT_TRUE(test::settle(signer->verify(QByteArray("m"), sig, kp.publicKey)));
    // A public key of 10 bytes is an error and not a false answer, so callers can tell bad input
    // from a bad signature.
    EXPECT_THROW(test::settle(signer->verify(QByteArray("m"), sig, keybytes::toBase64(QByteArray(10, 'k')))),
                 CryptoArgumentError);
}

// Creating the signer succeeds, so a caller learns that the scheme is unavailable only from the
// first operation, and verify throws too instead of answering false.
TEST(SlhDsaSigner, EveryOperationIsUnavailable) {
    auto signer = Signer::create(QStringLiteral("150"));
    EXPECT_THROW(test::settle(signer->generateKeyPair()), UnimplementedError);
    EXPECT_THROW(test::settle(signer->sign(QByteArray("m"))), UnimplementedError);
    EXPECT_THROW(test::settle(signer->verify(QByteArray("m"), QString(), QString())), UnimplementedError);
}

}  // namespace
}  // namespace zk
