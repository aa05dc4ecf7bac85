/*
 * Plays both sides of a key exchange, with the peer built from the primitives, and then checks
 * handshake signatures. An exchanger takes the peer's public bytes and returns the shared secret
 * as Base64; the KEM-based ones also leave a ciphertext that is read after the exchange. The
 * X25519 and EC exchangers need generateKeyPair first, while the hybrid one can exchange without
 * it. In the signature tests, byte 3 of the frame names the scheme that the verifier applies to
 * the given key.
 */
#include "crypto/crypto_primitives.h"
#include "crypto/crypto_util.h"
#include "crypto/exchanger.h"
#include "crypto/settle.h"
#include "crypto/signer.h"

#include "support/test_util.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(ExchangerCreate, TableAndFallback) {
    // Ids and names are both accepted, whatever their case here; "7" and the empty text give
    // x25519, as "1" does, and do not fail.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("1"), QStringLiteral("x25519")},       {QStringLiteral("7"), QStringLiteral("x25519")},
        {QString(), QStringLiteral("x25519")},                 {QStringLiteral("ECDH_P384"), QStringLiteral("secp384r1")},
        {QStringLiteral("32"), QStringLiteral("brainpoolP512r1")}, {QStringLiteral("100"), QStringLiteral("ML-KEM-768")},
        {QStringLiteral("kyber_mlkem1024"), QStringLiteral("ML-KEM-1024")},
        {QStringLiteral("110"), QStringLiteral("x25519_mlkem1024")}};
    for (const auto& [text, scheme] : cases) EXPECT_EQ(Exchanger::create(text)->scheme(), scheme) << text.toStdString();
}

TEST(X25519Exchanger, AgreesWithThePeerAndChecksLengths) {
    X25519Exchanger ex;
    EXPECT_THROW(test::settle(ex.exchange(QByteArray(32, '\x09'))), std::runtime_error);  // no key pair yet
    const QByteArray clientPub = keybytes::fromBase64(test::settle(ex.generateKeyPair()));
    const primitives::RawKeyPair server = primitives::x25519KeyPair();
    const QByteArray secret = keybytes::fromBase64(test::settle(ex.exchange(server.publicKey)));
    // Either side reaches the same secret from its own private key and the other's public key, so
    // the server's half of the computation checks the client's.
    EXPECT_EQ(secret, primitives::x25519(server.privateKey, clientPub));
    // Plain Diffie-Hellman sends nothing beyond the public key, so there is no ciphertext.
    EXPECT_TRUE(ex.ciphertext().isEmpty());
    EXPECT_THROW(test::settle(ex.exchange(QByteArray(31, '\x09'))), KexPeerDataError);
}

// The width is the byte length of one coordinate, and so also of the shared secret; 521 bits round
// up to 66 bytes.
struct EcCase {
    const char* id;
    int width;
};
// GoogleTest finds this by argument-dependent lookup and prints the id in place of the raw bytes
// of the struct.
void PrintTo(const EcCase& v, std::ostream* os) { *os << v.id; }

class EcdhExchanger : public ::testing::TestWithParam<EcCase> {};

TEST_P(EcdhExchanger, FixedWidthValuesAndSharedSecret) {
    const auto p = GetParam();
    auto ex = Exchanger::create(QString::fromLatin1(p.id));
    EXPECT_THROW(test::settle(ex->exchange(QByteArray(2 * p.width, '\x01'))), std::exception);  // no private key
    const QByteArray clientPub = keybytes::fromBase64(test::settle(ex->generateKeyPair()));
    // The public value is X then Y without a leading format byte: 64, 96 or 132 bytes for widths
    // 32, 48 and 66.
    ASSERT_EQ(clientPub.size(), 2 * p.width);
    const auto& curve = primitives::ecCurve(ex->scheme());
    const primitives::RawKeyPair server = primitives::ecGenerate(curve);
    const QString answer = test::settle(ex->exchange(server.publicKey));
    // Base64 length by integer division: width 32 gives 34 / 3 = 11 groups, or 44 characters, and
    // width 66 gives 68 / 3 = 22 groups, or 88. A secret with leading zeros must still fill the
    // width.
    EXPECT_EQ(answer.size(), (p.width + 2) / 3 * 4);
    EXPECT_EQ(keybytes::fromBase64(answer), primitives::ecdh(curve, server.privateKey, clientPub));
    EXPECT_THROW(test::settle(ex->exchange(server.publicKey.left(2 * p.width - 1))), KexPeerDataError);
    EXPECT_ANY_THROW(test::settle(ex->exchange(QByteArray(2 * p.width, '\x07'))));  // not on the curve
}

INSTANTIATE_TEST_SUITE_P(Curves, EcdhExchanger,
                         ::testing::Values(EcCase{"20", 32}, EcCase{"21", 48}, EcCase{"22", 66}, EcCase{"30", 32},
                                           EcCase{"31", 48}, EcCase{"32", 64}));

// The two numbers are the byte lengths of the encapsulation key and of the ciphertext; they differ
// for ML-KEM-768 and are equal for ML-KEM-1024.
struct KemCase {
    const char* id;
    const char* set;
    int ek;
    int ct;
};
void PrintTo(const KemCase& v, std::ostream* os) { *os << v.set; }

class MlKemExchange : public ::testing::TestWithParam<KemCase> {};

TEST_P(MlKemExchange, EncapsulatesToTheServerKey) {
    const auto p = GetParam();
    auto ex = Exchanger::create(QString::fromLatin1(p.id));
    EXPECT_EQ(keybytes::fromBase64(test::settle(ex->generateKeyPair())).size(), p.ek);
    const primitives::RawKeyPair server = primitives::mlKemKeyPair(QString::fromLatin1(p.set));
    // One byte short is refused, and the failed call must leave no ciphertext behind.
    EXPECT_THROW(test::settle(ex->exchange(server.publicKey.left(p.ek - 1))), KexPeerDataError);
    EXPECT_TRUE(ex->ciphertext().isEmpty());
    const QByteArray secret = keybytes::fromBase64(test::settle(ex->exchange(server.publicKey)));
    const QByteArray ct = keybytes::fromBase64(ex->ciphertext());
    EXPECT_EQ(ct.size(), p.ct);
    // The secret comes from encapsulating to the server's key, so the server recovers it with its
    // own private key and the ciphertext; the pair generated by the client plays no part.
    EXPECT_EQ(secret, primitives::mlKemDecapsulate(QString::fromLatin1(p.set), server.privateKey, ct));
    // An encapsulation key with a coefficient of q or more is refused.
    QByteArray bad = server.publicKey;
    // Coefficients are packed as 12 bits, low byte first. 0xff with the low half of the next byte
    // set to 0xf makes the first one 4095, above q = 3329. The length is still right, so this is
    // an argument error and not a peer-data one.
    bad[0] = '\xff';
    bad[1] = static_cast<char>(bad[1] | 0x0f);
    EXPECT_THROW(test::settle(ex->exchange(bad)), CryptoArgumentError);
}

INSTANTIATE_TEST_SUITE_P(Sets, MlKemExchange,
                         ::testing::Values(KemCase{"100", "ML-KEM-768", 1184, 1088},
                                           KemCase{"101", "ML-KEM-1024", 1568, 1568}));

TEST(HybridExchanger, BindsBothSecretsUnderTheLabel) {
    auto ex = Exchanger::create(QStringLiteral("110"));
    // The hybrid has nothing to send before it sees the server's value, so the text is empty.
    EXPECT_EQ(test::settle(ex->generateKeyPair()), QString());
    const primitives::RawKeyPair x = primitives::x25519KeyPair();
    const primitives::RawKeyPair kem = primitives::mlKemKeyPair(QStringLiteral("ML-KEM-1024"));
    // The server's value is its X25519 key and then its ML-KEM key, 32 + 1568 = 1600 bytes; 1599
    // is one short.
    const QByteArray serverValue = x.publicKey + kem.publicKey;
    EXPECT_THROW(test::settle(ex->exchange(serverValue.left(1599))), KexPeerDataError);

    const QByteArray input = keybytes::fromBase64(test::settle(ex->exchange(serverValue)));
    const QString ctText = ex->ciphertext();
    // The answer is also 1600 bytes: 534 groups of four characters, 2136 in all.
    EXPECT_EQ(ctText.size(), 2136);
    const QByteArray ct = keybytes::fromBase64(ctText);
    // 27 bytes of label, two 32-byte secrets, the 1568-byte KEM ciphertext and two 32-byte public
    // keys add up to 1723.
    ASSERT_EQ(input.size(), 1723);
    // The client's X25519 public key travels in front of the KEM ciphertext.
    const QByteArray cpk = ct.left(32);
    const QByteArray kemCt = ct.mid(32);
    const QByteArray ssk = primitives::mlKemDecapsulate(QStringLiteral("ML-KEM-1024"), kem.privateKey, kemCt);
    const QByteArray ssx = primitives::x25519(x.privateKey, cpk);
    // Both sides must join the parts in exactly this order. With the ciphertext and both X25519
    // public keys included, a change to any of them changes the result.
    EXPECT_EQ(input, QByteArray("kiv-kex-x25519-mlkem1024-v1") + ssk + ssx + kemCt + cpk + x.publicKey);

    // A second client makes its own X25519 key and encapsulation, so the same server value leads
    // to a different result.
    auto again = Exchanger::create(QStringLiteral("110"));
    EXPECT_NE(test::settle(again->exchange(serverValue)), keybytes::toBase64(input));
    // The long input is brought down to 32 bytes by SHA-256.
    EXPECT_EQ(CryptoUtil::normalizeKexSecret(input), primitives::digest("SHA256", input));
}

// Reads a Base64 key and drops the trailing newline. A file that does not open is recorded as a
// failure, but the function still returns, with empty text.
QString peerKeyFile(const char* name) {
    QFile f(QStringLiteral(ZK_TEST_DATA "/../peer/keys/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromLatin1(f.readAll().trimmed());
}

TEST(HandshakeVerification, MlDsa87SignatureOfTheTestServer) {
    const QString pub = peerKeyFile("server_mldsa87.pub");
    ASSERT_EQ(keybytes::fromBase64(pub).size(), 2592);
    MlDsaSigner server(QStringLiteral("ML-DSA-87"));
    test::settle(server.setPrivateKey(peerKeyFile("server_mldsa87.key")));

    // The literal starts with a zero byte, so its length is given explicitly; 0x66 is 102.
    QByteArray frame("\x00\x01\x01\x66", 4);  // byte 3: signature id 102 (mldsa87)
    frame += QByteArray(37, '\x11');
    const QString sig = test::settle(server.sign(frame));
    EXPECT_TRUE(test::settle(CryptoUtil::verifyForHandshakeWith(frame, sig, pub)));
    QByteArray changed = frame;
    // Index 10 lies in the filler, so the scheme id stays the same and only signed content
    // changes.
    changed[10] = '\x12';
    EXPECT_FALSE(test::settle(CryptoUtil::verifyForHandshakeWith(changed, sig, pub)));

    // Another scheme id cannot verify against an ML-DSA-87 key.
    QByteArray ed = frame;
    ed[3] = '\x01';
    EXPECT_FALSE(test::settle(CryptoUtil::verifyForHandshakeWith(ed, sig, pub)));
    // Three bytes hold no scheme id; the answer is false, not an exception.
    EXPECT_FALSE(test::settle(CryptoUtil::verifyForHandshakeWith(QByteArray("\x00\x01\x01", 3), sig, pub)));
}

// The check over bytes (what the exchange runs) and the one over Base64 text
// answer alike for each scheme id: a good signature, a changed frame, another
// scheme's key, and a scheme that is not available.
TEST(HandshakeVerification, BytesAndTextFormsAgreeForEveryScheme) {
    struct Case {
        int id;
        const char* signer;
    };
    const Case cases[] = {{1, "ed25519"}, {20, "ecdsa_p256"}, {102, "mldsa87"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signer);
        auto signer = Signer::create(QString::fromLatin1(c.signer));
        const KeyPairBase64 pair = test::settle(signer->generateKeyPair());
        // The Ed25519 signer does not keep the pair it generates, so the private key is set
        // explicitly for each scheme.
        test::settle(signer->setPrivateKey(pair.privateKey));
        QByteArray frame("\x00\x01\x01", 3);
        frame += char(c.id);
        frame += QByteArray(37, '\x2a');
        const QString sig = test::settle(signer->sign(frame));
        const QByteArray sigBytes = keybytes::fromBase64(sig);
        const QByteArray key = keybytes::fromBase64(pair.publicKey);
        // The byte form answers directly, while the text form is a task that takes the signature
        // and key as Base64.
        EXPECT_TRUE(CryptoUtil::verifyHandshakeBytes(frame, sigBytes, key));
        EXPECT_TRUE(test::settle(CryptoUtil::verifyForHandshakeWith(frame, sig, pair.publicKey)));
        QByteArray changed = frame;
        changed[20] = '\x2b';
        EXPECT_FALSE(CryptoUtil::verifyHandshakeBytes(changed, sigBytes, key));
        EXPECT_FALSE(test::settle(CryptoUtil::verifyForHandshakeWith(changed, sig, pair.publicKey)));
    }
    // An ML-DSA-44 id over an ML-DSA-87 key is an error, not a refusal; SLH-DSA is not available.
    const QByteArray key87(2592, '\x01');
    // 0x64 is 100, the ML-DSA-44 id, while 2592 bytes is the length of an ML-DSA-87 key.
    QByteArray frame("\x00\x01\x01\x64", 4);
    EXPECT_THROW(CryptoUtil::verifyHandshakeBytes(frame, QByteArray(100, '\x02'), key87), CryptoArgumentError);
    frame[3] = char(150);
    EXPECT_THROW(CryptoUtil::verifyHandshakeBytes(frame, QByteArray(100, '\x02'), key87), UnimplementedError);
    EXPECT_THROW(test::settle(CryptoUtil::verifyForHandshakeWith(frame, keybytes::toBase64(QByteArray(100, '\x02')),
                                                                  keybytes::toBase64(key87))),
                 UnimplementedError);
    EXPECT_FALSE(CryptoUtil::verifyHandshakeBytes(QByteArray("\x00\x01\x01", 3), QByteArray(64, '\x02'), key87));
}

}  // namespace
}  // namespace zk
