/*
 * Checks signing and signature checks against published vectors, range limits and round trips.
 * Ed25519 is run on RFC 8032 and Wycheproof data, and on hand-made signatures and keys that lie
 * just outside the allowed ranges. The secp256k1 tests sign digests, recover the public key or EVM
 * address from the 65-byte form r, s, recovery id, and verify the DER form. The helpers turn
 * 32-byte fields into big integers and back, so a test can build values such as n, n - 1 or n - s.
 */
#include "core/text/big_int.h"
#include "crypto/wycheproof_vectors.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_evm.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_sign.h"
#include "platform/wallet_core/wallet_sol.h"
#include "platform/wallet_core/wallet_test_data.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace zk::wallet {
namespace {

namespace wd = test::wallet_data;
namespace wp = test::wycheproof;

// Order n of the secp256k1 group. Private keys, r and s must lie in 1 to n - 1.
const BigInt kN("0xfffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141");
// Order l of the Ed25519 base point, 2^252 plus a 125-bit number.
const BigInt kL = (BigInt(1) << 252) + BigInt("27742317777372353535851937790883648493");

// Writes n as 32 big-endian bytes. The export drops leading zero bytes, so the padding puts them
// back; zero skips the export and becomes 32 zero bytes. A number above 32 bytes would come out
// longer, not cut.
QByteArray be32(const BigInt& n) {
    std::vector<unsigned char> bytes;
    if (n > 0) boost::multiprecision::export_bits(n, std::back_inserter(bytes), 8, true);
    QByteArray out(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return out.rightJustified(32, '\0');
}

// The reverse of be32, used to read r or s out of a signature.
BigInt beInt(QByteArrayView b) {
    BigInt n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    boost::multiprecision::import_bits(n, p, p + b.size(), 8, true);
    return n;
}

QByteArray secretKey(const char* hex) { return QByteArray::fromHex(hex); }

TEST(WalletEd25519, Rfc8032SignAndVerify) {
    const Json doc = wd::load(QStringLiteral("rfc8032_vectors.json"));
    // A fixed count keeps the loop from passing on an empty list.
    ASSERT_EQ(doc["vectors"].size(), 4u);
    for (const auto& v : doc["vectors"]) {
        // Each vector is an array in the order seed, public key, message, signature.
        const SecureBytes seed = SecureBytes::copyOf(wd::hex(v[0]));
        const QByteArray pub = wd::hex(v[1]), msg = wd::hex(v[2]), sig = wd::hex(v[3]);
        EXPECT_EQ(ed25519PublicKey(seed.view()), pub);
        EXPECT_EQ(ed25519Sign(seed.view(), msg), sig);
        EXPECT_TRUE(walletEd25519Verify(pub, msg, sig));
        // Appending a byte also changes an empty message, where flipping a byte would have nothing
        // to flip.
        QByteArray changed = msg + "x";
        EXPECT_FALSE(walletEd25519Verify(pub, changed, sig));
    }
}

TEST(WalletEd25519, SOfTheGroupOrderOrMoreIsRefused) {
    const Json doc = wd::load(QStringLiteral("rfc8032_vectors.json"));
    const auto& v = doc["vectors"][1];
    const QByteArray pub = wd::hex(v[1]), msg = wd::hex(v[2]);
    QByteArray sig = wd::hex(v[3]);
    // S + l is the same scalar modulo l: only the range check refuses it.
    const auto le = [](QByteArrayView b) {
        // Ed25519 stores its integers little-endian, so beInt would read S wrongly.
        BigInt n = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(b.data());
        boost::multiprecision::import_bits(n, p, p + b.size(), 8, false);
        return n;
    };
    // S is below l, so S + l stays under 2^254 and still fits the 32-byte field.
    const BigInt s = le(sig.sliced(32)) + kL;
    std::vector<unsigned char> bytes;
    boost::multiprecision::export_bits(s, std::back_inserter(bytes), 8, false);
    // The export leaves out high zero bytes, which come last in little-endian order, so padding at
    // the end keeps the value.
    bytes.resize(32, 0);
    sig.replace(32, 32, QByteArray(reinterpret_cast<const char*>(bytes.data()), 32));
    EXPECT_FALSE(walletEd25519Verify(pub, msg, sig));
    // A key whose y is p or more does not decompress.
    QByteArray bigY(32, '\xff');
    // With the sign bit clear, y is 2^255 - 1, above p = 2^255 - 19.
    bigY[31] = '\x7f';
    EXPECT_FALSE(walletEd25519Verify(bigY, msg, wd::hex(v[3])));
    // A key or signature one byte short gives false.
    EXPECT_FALSE(walletEd25519Verify(pub.left(31), msg, wd::hex(v[3])));
    EXPECT_FALSE(walletEd25519Verify(pub, msg, wd::hex(v[3]).left(63)));
}

TEST(WalletEd25519, WycheproofVectorsThroughTheOwnArithmetic) {
    const wp::Tally tally = wp::run(QStringLiteral("ed25519_test.json"), [](const Json& g, const Json& t) {
        return walletEd25519Verify(wp::hex(g["publicKey"]["pk"]), wp::hex(t["msg"]), wp::hex(t["sig"]));
    });
    // Both counts must be above zero, so a run that met no vectors of one kind can't pass.
    EXPECT_GT(tally.valid, 0);
    EXPECT_GT(tally.invalid, 0);
}

TEST(WalletSecp256k1, SignaturesAreLowSAndRecoverTheKey) {
    const QByteArray key = secretKey("4c0ab6625fdd4b97f9725e3f91fdaabefeb6d482746a4af40f53399132fc61c1");
    const QByteArray pub = secp256k1PublicKey(key, false);
    for (int i = 0; i < 32; ++i) {
        // The digests are of the texts "0" to "31", so the loop gives the same inputs on each run.
        const QByteArray digest = sha256(QByteArray::number(i));
        const QByteArray sig = secp256k1SignRecoverable(digest, key);
        ASSERT_EQ(sig.size(), 65);
        // n is odd, so the shift gives (n - 1) / 2, the largest low s. Of s and n - s exactly one
        // is at or below it.
        EXPECT_LE(beInt(sig.sliced(32, 32)), kN >> 1);
        // The signer writes the bare recovery id, without the 27 that the EVM and Tron forms add.
        EXPECT_TRUE(sig[64] == 0 || sig[64] == 1);
        EXPECT_EQ(recoverUncompressedPubkey(digest, sig), pub);
        const QByteArray der = secp256k1SignDer(digest, key);
        EXPECT_TRUE(secp256k1VerifyDer(secp256k1PublicKey(key, true), digest, der));
    }
}

TEST(WalletSecp256k1, WycheproofBitcoinVectorsRefuseHighS) {
    const wp::Tally tally =
        wp::run(QStringLiteral("ecdsa_secp256k1_sha256_bitcoin_test.json"), [](const Json& g, const Json& t) {
            // The verifier takes a digest, so the message is hashed here first. The key is
            // uncompressed, while the test above passes a compressed one.
            return secp256k1VerifyDer(wp::hex(g["publicKey"]["uncompressed"]), sha256(wp::hex(t["msg"])),
                                      wp::hex(t["sig"]));
        });
    EXPECT_GT(tally.invalid, 0);
}

TEST(WalletRecovery, EdgesOfTheSignatureForm) {
    const QByteArray key = secretKey("4c0ab6625fdd4b97f9725e3f91fdaabefeb6d482746a4af40f53399132fc61c1");
    const QByteArray digest = keccak256("recover me");
    const QByteArray sig = secp256k1SignRecoverable(digest, key);
    const QString address = walletEvmAddressOfPublicKey(secp256k1PublicKey(key, false));
    QByteArray v27 = sig;
    v27[64] = static_cast<char>(sig[64] + 27);
    EXPECT_EQ(recoverEvmAddress(digest, sig), address);
    EXPECT_EQ(recoverEvmAddress(digest, v27), address);  // 0 and 27, 1 and 28 read alike
    // Values next to the two accepted pairs, 0 and 1 or 27 and 28, and the largest byte.
    for (const int v : {2, 26, 29, 255}) {
        QByteArray other = sig;
        other[64] = static_cast<char>(v);
        EXPECT_FALSE(recoverEvmAddress(digest, other)) << v;
    }
    const QByteArray s = sig.sliced(32, 32), r = sig.first(32);
    // Keeps the recovery id, so a refusal comes from the replaced r or s alone.
    const auto with = [&](const QByteArray& rr, const QByteArray& ss) { return rr + ss + sig.right(1); };
    EXPECT_FALSE(recoverEvmAddress(digest, with(be32(0), s)));
    EXPECT_FALSE(recoverEvmAddress(digest, with(r, be32(0))));
    // n is zero modulo n, so both ends of the range 1 to n - 1 are tried for r and for s.
    EXPECT_FALSE(recoverEvmAddress(digest, with(be32(kN), s)));
    EXPECT_FALSE(recoverEvmAddress(digest, with(r, be32(kN))));
    // The high-s twin of a signature still recovers (with the other id); the EVM check refuses it separately.
    QByteArray high = with(r, be32(kN - beInt(s)));
    // Replacing s by n - s stands for the curve point with negated y. Its parity is the opposite
    // one, so id 0 becomes 1 and 1 becomes 0.
    high[64] = static_cast<char>(1 - sig[64]);
    EXPECT_EQ(recoverEvmAddress(digest, high), address);
    // Another digest recovers another address, not none.
    const std::optional<QString> other = recoverEvmAddress(keccak256("something else"), sig);
    ASSERT_TRUE(other);
    EXPECT_NE(*other, address);
    // A digest or signature one byte short gives no address.
    EXPECT_FALSE(recoverEvmAddress(digest.left(31), sig));
    EXPECT_FALSE(recoverEvmAddress(digest, sig.left(64)));
}

TEST(WalletRecovery, Eip191DigestCountsBytes) {
    const QByteArray five = "hello";
    // The literal is split after \x19 because the E of Ethereum is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(eip191Digest(five), keccak256(QByteArray("\x19" "Ethereum Signed Message:\n5hello")));
    const QByteArray twoChars = QStringLiteral(u"你好").toUtf8();
    // Two characters of three UTF-8 bytes each: the prefix must say 6, not 2.
    ASSERT_EQ(twoChars.size(), 6);
    EXPECT_EQ(eip191Digest(twoChars), keccak256(QByteArray("\x19" "Ethereum Signed Message:\n6") + twoChars));
    // The published digest of personal_sign("hello world").
    EXPECT_EQ(eip191Digest("hello world").toHex(), "d9eba16ed0ecae432b71fe008c98cc872bb4cc214d3220a36f365326cf807d68");
}

TEST(WalletSecp256k1, InvalidKeysAreRefused) {
    EXPECT_FALSE(secp256k1KeyValid(QByteArray(32, '\0')));
    EXPECT_FALSE(secp256k1KeyValid(be32(kN)));
    EXPECT_FALSE(secp256k1KeyValid(QByteArray(31, '\x01')));
    // n - 1 is the largest valid key, one below the refused n.
    EXPECT_TRUE(secp256k1KeyValid(be32(kN - 1)));
    // Signing with an invalid key throws and returns no signature.
    EXPECT_THROW(secp256k1SignRecoverable(sha256("x"), QByteArray(32, '\0')), WalletException);
}

}  // namespace
}  // namespace zk::wallet
