// Published Wycheproof vectors through the primitives of the crypto core.
#include "crypto/crypto_primitives.h"
#include "crypto/wycheproof_vectors.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

namespace zk {
namespace {

namespace wp = zk::test::wycheproof;
namespace prim = zk::primitives;

// Checks one AEAD vector in both directions and returns the verdict that wp::run compares with the
// vector's own result. The primitives take ciphertext and tag as one buffer, so the two hex fields
// are joined in that order before opening and compared in the same layout after sealing. An
// exception from a primitive is not caught here; run() turns it into a failed check.
bool aeadCheck(const Json& t, bool xchacha) {
    const QByteArray key = wp::hex(t["key"]), iv = wp::hex(t["iv"]), aad = wp::hex(t["aad"]);
    const QByteArray msg = wp::hex(t["msg"]), sealed = wp::hex(t["ct"]) + wp::hex(t["tag"]);
    const QByteArray opened = xchacha ? prim::xchachaOpen(key, iv, aad, sealed) : prim::aesGcmOpen(key, iv, aad, sealed);
    const QByteArray resealed = xchacha ? prim::xchachaSeal(key, iv, aad, msg) : prim::aesGcmSeal(key, iv, aad, msg);
    // Both comparisons must hold, so a valid vector passes only if decryption yields the message
    // and encryption reproduces ciphertext and tag byte for byte.
    return opened == msg && resealed == sealed;
}

TEST(Wycheproof, AesGcm_aes_gcm_test_json) {
    // OpenSSL takes GCM nonces of at most 128 bytes; the three valid vectors with a
    // 2056-bit nonce are skipped (the envelope uses 16-byte nonces).
    int iv128 = 0;
    int skipped = 0;
    wp::run(QStringLiteral("aes_gcm_test.json"), [&](const Json& g, const Json& t) {
        const int ivBits = g["ivSize"].get<int>();
        if (ivBits == 128) ++iv128;
        // ivSize is in bits: 1024 bits are 128 bytes, the longest nonce still tried, while 2056
        // bits are 257 bytes and land here.
        if (ivBits > 1024) {
            ++skipped;
            // Returns the verdict the file expects, so run() still counts the vector in its total
            // without reporting a failure.
            return t["result"].get<std::string>() == "valid";
        }
        return aeadCheck(t, false);
    });
    // Pins the number of skipped vectors, so a changed vector file or limit cannot quietly take
    // more of them out of the test.
    EXPECT_EQ(skipped, 3);
    EXPECT_GT(iv128, 0);  // the envelope's 16-byte nonces are covered
}

TEST(Wycheproof, XChaCha20Poly1305_xchacha20_poly1305_test_json) {
    wp::run(QStringLiteral("xchacha20_poly1305_test.json"), [](const Json&, const Json& t) { return aeadCheck(t, true); });
}

TEST(Wycheproof, X25519_x25519_test_json) {
    wp::run(QStringLiteral("x25519_test.json"), [](const Json&, const Json& t) {
        // A thrown error and a wrong shared secret both count as a failed check, which is what an
        // "invalid" vector needs.
        return prim::x25519(wp::hex(t["private"]), wp::hex(t["public"])) == wp::hex(t["shared"]);
    });
}

TEST(Wycheproof, Ed25519_ed25519_test_json) {
    wp::run(QStringLiteral("ed25519_test.json"), [](const Json& g, const Json& t) {
        // The public key belongs to the group, while message and signature belong to the single
        // vector, hence the two Json arguments.
        return prim::ed25519Verify(wp::hex(g["publicKey"]["pk"]), wp::hex(t["msg"]), wp::hex(t["sig"]));
    });
}

TEST(Wycheproof, HkdfSha512_hkdf_sha512_test_json) {
    wp::run(QStringLiteral("hkdf_sha512_test.json"), [](const Json&, const Json& t) {
        // The requested output length comes from the vector in bytes, so a length the primitive
        // refuses by throwing satisfies an "invalid" vector.
        return prim::hkdfSha512(wp::hex(t["ikm"]), wp::hex(t["salt"]), wp::hex(t["info"]), t["size"].get<int>()) ==
               wp::hex(t["okm"]);
    });
}

TEST(Wycheproof, Pbkdf2HmacSha512_pbkdf2_hmacsha512_test_json) {
    // Every vector of this file uses 4096 iterations, so none needs skipping.
    wp::run(QStringLiteral("pbkdf2_hmacsha512_test.json"), [](const Json&, const Json& t) {
        return prim::pbkdf2Sha512(wp::hex(t["password"]), wp::hex(t["salt"]), t["iterationCount"].get<int>(),
                                  t["dkLen"].get<int>()) == wp::hex(t["dk"]);
    });
}

struct HmacFile {
    const char* file;
    const char* digest;
};
// GoogleTest finds this by argument-dependent lookup and prints the file name for a parameter.
// Without it the struct would be dumped as raw bytes, here mere pointer values.
void PrintTo(const HmacFile& v, std::ostream* os) { *os << v.file; }

class WycheproofHmac : public ::testing::TestWithParam<HmacFile> {};

TEST_P(WycheproofHmac, EveryVector) {
    const auto p = GetParam();
    wp::run(QString::fromLatin1(p.file), [&](const Json& g, const Json& t) {
        // tagSize is in bits. A group with 128 gives 16, so only the first 16 bytes of the full
        // HMAC are compared with the vector's truncated tag.
        const int tagBytes = g["tagSize"].get<int>() / 8;
        return prim::hmac(p.digest, wp::hex(t["key"]), wp::hex(t["msg"])).left(tagBytes) == wp::hex(t["tag"]);
    });
}

INSTANTIATE_TEST_SUITE_P(Files, WycheproofHmac,
                         ::testing::Values(HmacFile{"hmac_sha256_test.json", "SHA256"},
                                           HmacFile{"hmac_sha512_test.json", "SHA512"}),
                         wp::FileName());

struct CurveFile {
    const char* file;
    const char* curve;
};
void PrintTo(const CurveFile& v, std::ostream* os) { *os << v.file; }

// The peer key arrives as SubjectPublicKeyInfo; the primitive takes x || y.
QByteArray spkiToXY(const QByteArray& der, const prim::EcCurve& curve) {
    // d2i_PUBKEY moves the pointer it is given past the bytes it has read, so it gets this local
    // copy and the array's own pointer stays untouched.
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    EVP_PKEY* key = d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size()));
    if (!key) throw std::runtime_error("bad SPKI");
    // Owns the key from here on, so the throws below release it as well as the normal return.
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> holder(key, EVP_PKEY_free);
    char group[64] = {0};
    size_t len = 0;
    // A key on another curve is refused before its coordinates are read, since they would be cut
    // to the wrong width. The comparison ignores case because the spelling of a group name may
    // differ between the key and curve.name.
    if (EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &len) != 1 ||
        QString::fromLatin1(group).compare(QLatin1String(curve.name), Qt::CaseInsensitive) != 0) {
        throw std::runtime_error("other curve");
    }
    // The exchange names its curve; a key that brings its own curve parameters is refused.
    int explicitParams = 0;
    if (EVP_PKEY_get_int_param(key, OSSL_PKEY_PARAM_EC_DECODED_FROM_EXPLICIT_PARAMS, &explicitParams) == 1 &&
        explicitParams != 0) {
        throw std::runtime_error("explicit curve parameters");
    }
    // Both must start as null: OpenSSL then allocates the numbers and this function has to free
    // them.
    BIGNUM* x = nullptr;
    BIGNUM* y = nullptr;
    if (EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_EC_PUB_X, &x) != 1 ||
        EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_EC_PUB_Y, &y) != 1) {
        // X may already be allocated when reading Y fails. BN_free accepts null, so both calls are
        // fine whichever of the two reads failed.
        BN_free(x);
        BN_free(y);
        throw std::runtime_error("no point");
    }
    // Each coordinate fills exactly curve.width bytes. With a width of 32 the result has 64 bytes
    // and Y starts at offset 32. The padded conversion keeps leading zero bytes; without them a
    // small X would come out shorter and Y would no longer sit at its offset.
    QByteArray xy(2 * curve.width, '\0');
    BN_bn2binpad(x, reinterpret_cast<unsigned char*>(xy.data()), curve.width);
    BN_bn2binpad(y, reinterpret_cast<unsigned char*>(xy.data()) + curve.width, curve.width);
    BN_free(x);
    BN_free(y);
    return xy;
}

class WycheproofEcdh : public ::testing::TestWithParam<CurveFile> {};

TEST_P(WycheproofEcdh, EveryVector) {
    const auto p = GetParam();
    // Looked up once, outside the lambda, so an error for an unknown curve name is not swallowed
    // by run() as a failed vector.
    const auto& curve = prim::ecCurve(QString::fromLatin1(p.curve));
    const auto tally = wp::run(QString::fromLatin1(p.file), [&](const Json&, const Json& t) {
        // A malformed or foreign key throws here and never reaches the exchange, which counts as
        // the rejection an "invalid" vector asks for.
        const QByteArray xy = spkiToXY(wp::hex(t["public"]), curve);
        return prim::ecdh(curve, wp::hex(t["private"]), xy) == wp::hex(t["shared"]);
    });
    // A check that rejects everything would satisfy all "invalid" vectors, so at least one vector
    // must have been required to succeed.
    EXPECT_GT(tally.valid, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, WycheproofEcdh,
                         ::testing::Values(CurveFile{"ecdh_secp256r1_test.json", "prime256v1"},
                                           CurveFile{"ecdh_secp384r1_test.json", "secp384r1"},
                                           CurveFile{"ecdh_secp521r1_test.json", "secp521r1"},
                                           CurveFile{"ecdh_brainpoolP256r1_test.json", "brainpoolP256r1"},
                                           CurveFile{"ecdh_brainpoolP384r1_test.json", "brainpoolP384r1"},
                                           CurveFile{"ecdh_brainpoolP512r1_test.json", "brainpoolP512r1"}),
                         wp::FileName());

class WycheproofEcdsaP1363 : public ::testing::TestWithParam<CurveFile> {};

TEST_P(WycheproofEcdsaP1363, EveryVector) {
    const auto p = GetParam();
    const auto& curve = prim::ecCurve(QString::fromLatin1(p.curve));
    const auto tally = wp::run(QString::fromLatin1(p.file), [&](const Json& g, const Json& t) {
        // An uncompressed point starts with one format byte before x || y. mid(1) drops it,
        // because the primitive takes the bare coordinates.
        const QByteArray uncompressed = wp::hex(g["publicKey"]["uncompressed"]);
        return prim::ecdsaVerify(curve, uncompressed.mid(1), wp::hex(t["msg"]), wp::hex(t["sig"]));
    });
    EXPECT_GT(tally.valid, 0);
}

// The P1363 files hold signatures as r || s of fixed width instead of DER. The verify call is
// given no digest, so each curve appears here with one hash, for example secp384r1 with SHA-384.
INSTANTIATE_TEST_SUITE_P(
    Files, WycheproofEcdsaP1363,
    ::testing::Values(CurveFile{"ecdsa_secp256r1_sha256_p1363_test.json", "prime256v1"},
                      CurveFile{"ecdsa_secp384r1_sha384_p1363_test.json", "secp384r1"},
                      CurveFile{"ecdsa_secp521r1_sha512_p1363_test.json", "secp521r1"},
                      CurveFile{"ecdsa_brainpoolP256r1_sha256_p1363_test.json", "brainpoolP256r1"},
                      CurveFile{"ecdsa_brainpoolP384r1_sha384_p1363_test.json", "brainpoolP384r1"},
                      CurveFile{"ecdsa_brainpoolP512r1_sha512_p1363_test.json", "brainpoolP512r1"}),
                         wp::FileName());

struct KemFile {
    const char* file;
    const char* set;
};
void PrintTo(const KemFile& v, std::ostream* os) { *os << v.file; }

class WycheproofMlKem : public ::testing::TestWithParam<KemFile> {};

// Key generation from the seed (d || z), then decapsulation of the vector's ciphertext.
TEST_P(WycheproofMlKem, EveryVector) {
    const auto p = GetParam();
    const QString set = QString::fromLatin1(p.set);
    wp::run(QString::fromLatin1(p.file), [&](const Json&, const Json& t) {
        // A seed of a length the primitive rejects by throwing ends the check here, before any
        // decapsulation.
        const prim::RawKeyPair kp = prim::mlKemKeyPair(set, wp::hex(t["seed"]));
        // Comparing the encapsulation key, where the vector has one, tells a wrong key generation
        // from a wrong decapsulation. Vectors without "ek" go straight on to the shared secret.
        if (t.contains("ek") && kp.publicKey != wp::hex(t["ek"])) return false;
        return prim::mlKemDecapsulate(set, kp.privateKey, wp::hex(t["c"])) == wp::hex(t["K"]);
    });
}

INSTANTIATE_TEST_SUITE_P(Files, WycheproofMlKem,
                         ::testing::Values(KemFile{"mlkem_768_test.json", "ML-KEM-768"},
                                           KemFile{"mlkem_1024_test.json", "ML-KEM-1024"}),
                         wp::FileName());

}  // namespace
}  // namespace zk
