/*
 * Checks ML-DSA signing and verification for the parameter sets 44, 65 and 87. Published
 * Wycheproof vectors go through the static verifier, while generated keys go through a full round
 * of signing, verifying and tampering. Keys and signatures pass between the object methods as
 * Base64 text, so the tests decode them to check lengths or change bytes. The last tests separate
 * inputs that throw from those that merely fail to verify, and check that a seed fixes the key
 * pair.
 */
#include "platform/keys/key_bytes.h"
#include "platform/keys/ml_dsa_impl.h"

#include "crypto/wycheproof_vectors.h"
#include "crypto/settle.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

namespace wp = zk::test::wycheproof;

// Pairs a vector file with the parameter set its keys belong to; a wrong pairing would make valid
// vectors fail on key length.
struct MlDsaFile {
    const char* file;
    const char* set;
};
// GoogleTest finds this by argument lookup and prints the file name instead of the raw bytes of
// the struct.
void PrintTo(const MlDsaFile& v, std::ostream* os) { *os << v.file; }

class WycheproofMlDsaVerify : public ::testing::TestWithParam<MlDsaFile> {};

// Public keys of the wrong length fail with an error, which counts as a failed verification.
TEST_P(WycheproofMlDsaVerify, EveryVector) {
    const auto p = GetParam();
    // The public key comes from the group g and is shared by its tests, while message, signature
    // and context come from the single test t.
    const auto tally = wp::run(QString::fromLatin1(p.file), [&](const Json& g, const Json& t) {
        // A vector without a context is verified with an empty one.
        const QByteArray ctx = t.contains("ctx") ? wp::hex(t["ctx"]) : QByteArray();
        return MlDsaImpl::verifyBytes(QString::fromLatin1(p.set), wp::hex(t["msg"]), wp::hex(t["sig"]),
                                      wp::hex(g["publicKey"]), ctx);
    });
    // Guards against an empty run: with no vectors of one kind, the loop would have proved nothing
    // about it.
    EXPECT_GT(tally.valid, 0);
    EXPECT_GT(tally.invalid, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, WycheproofMlDsaVerify,
                         ::testing::Values(MlDsaFile{"mldsa_44_verify_test.json", "ML-DSA-44"},
                                           MlDsaFile{"mldsa_65_verify_test.json", "ML-DSA-65"},
                                           MlDsaFile{"mldsa_87_verify_test.json", "ML-DSA-87"}),
                         wp::FileName());

// Expected lengths in raw bytes, after Base64 decoding, for public key, private key and signature.
struct SetSizes {
    const char* set;
    int pk, sk, sig;
};
void PrintTo(const SetSizes& v, std::ostream* os) { *os << v.set; }

class MlDsaRoundTrip : public ::testing::TestWithParam<SetSizes> {};

TEST_P(MlDsaRoundTrip, SignsAndVerifiesWithFips204Sizes) {
    const auto p = GetParam();
    MlDsaImpl impl(QString::fromLatin1(p.set));
    const MlDsaKeyPair kp = test::settle(impl.generateKeyPair());
    EXPECT_EQ(keybytes::fromBase64(kp.publicKey).size(), p.pk);
    EXPECT_EQ(keybytes::fromBase64(kp.privateKey).size(), p.sk);
    EXPECT_TRUE(impl.hasPrivateKey());

    const QByteArray msg("handshake frame bytes");
    const QString sig = test::settle(impl.sign(msg));
    QByteArray raw = keybytes::fromBase64(sig);
    EXPECT_EQ(raw.size(), p.sig);
    EXPECT_TRUE(test::settle(impl.verify(msg, sig, kp.publicKey)));
    EXPECT_FALSE(test::settle(impl.verify(QByteArray("handshake frame byteS"), sig, kp.publicKey)));
    // Flips one bit and keeps the length, so the signature is still well formed and verify must
    // answer false instead of throwing.
    raw[10] = static_cast<char>(raw[10] ^ 0x01);
    EXPECT_FALSE(test::settle(impl.verify(msg, keybytes::toBase64(raw), kp.publicKey)));

    // A second object with only the private key set signs for the same public key.
    MlDsaImpl other(QString::fromLatin1(p.set));
    // This object never generates a pair, so the private key alone has to be enough for signing.
    // The result is checked by verifying it, not by comparing it with the first signature.
    other.setPrivateKey(kp.privateKey);
    EXPECT_TRUE(test::settle(impl.verify(msg, test::settle(other.sign(msg)), kp.publicKey)));
}

INSTANTIATE_TEST_SUITE_P(Sets, MlDsaRoundTrip,
                         ::testing::Values(SetSizes{"ML-DSA-44", 1312, 2560, 2420},
                                           SetSizes{"ML-DSA-65", 1952, 4032, 3309},
                                           SetSizes{"ML-DSA-87", 2592, 4896, 4627}));

// Misuse throws: no private key, an empty signature, a public key of 2591 bytes instead of 2592,
// or a signature one byte longer than 4627. A signature that is too short, here 100 bytes, only
// verifies as false. Text that is not Base64 raises the format error, a different type.
TEST(MlDsaImpl, RefusesUnusableInputs) {
    MlDsaImpl impl(QStringLiteral("ML-DSA-87"));
    EXPECT_THROW(test::settle(impl.sign(QByteArray("m"))), CryptoArgumentError);  // no private key

    const MlDsaKeyPair kp = test::settle(impl.generateKeyPair());
    const QString sig = test::settle(impl.sign(QByteArray("m")));
    const QByteArray pk = keybytes::fromBase64(kp.publicKey);
    EXPECT_THROW(test::settle(impl.verify(QByteArray("m"), QString(), kp.publicKey)), CryptoArgumentError);
    EXPECT_THROW(test::settle(impl.verify(QByteArray("m"), sig, keybytes::toBase64(pk.left(2591)))), CryptoArgumentError);
    const QByteArray tooLong = keybytes::fromBase64(sig) + QByteArray(1, 'x');
    EXPECT_THROW(test::settle(impl.verify(QByteArray("m"), keybytes::toBase64(tooLong), kp.publicKey)),
                 CryptoArgumentError);
    EXPECT_FALSE(test::settle(impl.verify(QByteArray("m"), keybytes::toBase64(QByteArray(100, 'x')), kp.publicKey)));
    EXPECT_THROW(test::settle(impl.verify(QByteArray("m"), QStringLiteral("not base64!"), kp.publicKey)),
                 CryptoFormatError);

    // The constructor accepts an unknown set name; the error comes only when the name is first
    // used.
    MlDsaImpl unknown(QStringLiteral("ML-DSA-99"));
    EXPECT_THROW(test::settle(unknown.generateKeyPair()), CryptoArgumentError);
}

// Both calls get the same 32-byte seed, the length FIPS 204 defines, and must agree on both keys,
// so no fresh randomness may enter the derivation.
TEST(MlDsaImpl, SeededKeyGenerationIsDeterministic) {
    const QByteArray seed(32, '\x2a');
    const auto a = MlDsaImpl::keyPairFromSeed(QStringLiteral("ML-DSA-87"), seed);
    const auto b = MlDsaImpl::keyPairFromSeed(QStringLiteral("ML-DSA-87"), seed);
    EXPECT_EQ(a.publicKey, b.publicKey);
    EXPECT_EQ(a.privateKey, b.privateKey);
    // FIPS 204 key generation from this seed gives the public key of the Wycheproof signing vectors.
    EXPECT_EQ(keybytes::fromBase64(a.publicKey).left(16).toHex(), QByteArray("17a508179b35057099111733da28fd1a"));
}

}  // namespace
}  // namespace zk
