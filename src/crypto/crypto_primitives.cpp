#include "crypto/crypto_primitives.h"

#include "pq/pq_randombytes.h"

extern "C" {
#include "crypto_kem/ml-kem-1024/clean/api.h"
#include "crypto_kem/ml-kem-512/clean/api.h"
#include "crypto_kem/ml-kem-768/clean/api.h"
}

#include <QCryptographicHash>
#include <QScopeGuard>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/params.h>
#include <openssl/sha.h>

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>

namespace zk::primitives {

namespace prim_detail {

template <typename T, void (*F)(T*)>
struct Deleter {
    void operator()(T* p) const { F(p); }
};
void freeBn(BIGNUM* p) { BN_clear_free(p); }
using MdCtx = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using Pkey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Bn = std::unique_ptr<BIGNUM, Deleter<BIGNUM, freeBn>>;
using BnCtx = std::unique_ptr<BN_CTX, Deleter<BN_CTX, BN_CTX_free>>;
using Group = std::unique_ptr<EC_GROUP, Deleter<EC_GROUP, EC_GROUP_free>>;
using Point = std::unique_ptr<EC_POINT, Deleter<EC_POINT, EC_POINT_free>>;
using Mac = std::unique_ptr<EVP_MAC, Deleter<EVP_MAC, EVP_MAC_free>>;
using MacCtx = std::unique_ptr<EVP_MAC_CTX, Deleter<EVP_MAC_CTX, EVP_MAC_CTX_free>>;
using Kdf = std::unique_ptr<EVP_KDF, Deleter<EVP_KDF, EVP_KDF_free>>;
using KdfCtx = std::unique_ptr<EVP_KDF_CTX, Deleter<EVP_KDF_CTX, EVP_KDF_CTX_free>>;
using Md = std::unique_ptr<EVP_MD, Deleter<EVP_MD, EVP_MD_free>>;
using ParamBld = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;
using EcdsaSig = std::unique_ptr<ECDSA_SIG, Deleter<ECDSA_SIG, ECDSA_SIG_free>>;

[[noreturn]] void fail(const std::string& what) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    std::string msg = what;
    if (code != 0) {
        char buf[256];
        ERR_error_string_n(code, buf, sizeof buf);
        msg += std::string(": ") + buf;
    }
    throw CryptoLibraryError(msg);
}

const unsigned char* uc(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
unsigned char* uc(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

void initSodium() {
    // sodium_init takes a lock on every call; once per process is enough.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw CryptoLibraryError("libsodium cannot be initialised");
}

const unsigned char* uc(QByteArrayView b) { return reinterpret_cast<const unsigned char*>(b.data()); }
unsigned char* uc(char* p) { return reinterpret_cast<unsigned char*>(p); }

Bn bnFrom(const QByteArray& bytes) {
    Bn bn(BN_bin2bn(uc(bytes), static_cast<int>(bytes.size()), nullptr));
    if (!bn) fail("BN_bin2bn");
    return bn;
}

QByteArray bnFixed(const BIGNUM* bn, int width) {
    QByteArray out(width, Qt::Uninitialized);
    if (BN_bn2binpad(bn, uc(out), width) != width) fail("integer wider than the curve");
    return out;
}

Group groupFor(const EcCurve& c) {
    Group g(EC_GROUP_new_by_curve_name(OBJ_sn2nid(c.name)));
    if (!g) fail(std::string("unknown curve ") + c.name);
    return g;
}

// A key of the curve from an encoded public point and, optionally, the private scalar.
Pkey ecKey(const EcCurve& c, const QByteArray& encodedPoint, const BIGNUM* d) {
    ParamBld bld(OSSL_PARAM_BLD_new());
    if (!bld) fail("OSSL_PARAM_BLD_new");
    OSSL_PARAM_BLD_push_utf8_string(bld.get(), OSSL_PKEY_PARAM_GROUP_NAME, c.name, 0);
    OSSL_PARAM_BLD_push_octet_string(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, encodedPoint.constData(),
                                     static_cast<size_t>(encodedPoint.size()));
    if (d) OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_PRIV_KEY, d);
    Params params(OSSL_PARAM_BLD_to_param(bld.get()));
    if (!params) fail("OSSL_PARAM_BLD_to_param");
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* raw = nullptr;
    if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0 ||
        EVP_PKEY_fromdata(ctx.get(), &raw, d ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params.get()) <= 0) {
        fail("EC key not usable");
    }
    return Pkey(raw);
}

Pkey ecPublicKey(const EcCurve& c, const QByteArray& xy) {
    if (xy.size() != 2 * c.width) throw CryptoArgumentError("EC public key has the wrong length");
    // 0x04 || x || y on the stack, handed over as fixed parameters: no builder.
    unsigned char encoded[1 + 2 * 66];
    encoded[0] = 0x04;
    std::memcpy(encoded + 1, xy.constData(), size_t(xy.size()));
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, const_cast<char*>(c.name), 0),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, encoded, size_t(1 + xy.size())),
        OSSL_PARAM_construct_end()};
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* raw = nullptr;
    if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0 ||
        EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params) <= 0) {
        fail("EC key not usable");
    }
    Pkey key(raw);
    // fromdata decodes the point on the curve; check the full public key as well.
    PkeyCtx check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!check || EVP_PKEY_public_check(check.get()) != 1) fail("EC public point not valid");
    return key;
}

// Private scalar d of any length; 0 < d < n is required.
Pkey ecPrivateKey(const EcCurve& c, const QByteArray& dBytes) {
    Bn d = bnFrom(dBytes);
    Group g = groupFor(c);
    const BIGNUM* order = EC_GROUP_get0_order(g.get());
    if (BN_is_zero(d.get()) || BN_cmp(d.get(), order) >= 0) throw CryptoArgumentError("EC private key out of range");
    BnCtx bctx(BN_CTX_new());
    Point pub(EC_POINT_new(g.get()));
    if (!bctx || !pub || EC_POINT_mul(g.get(), pub.get(), d.get(), nullptr, nullptr, bctx.get()) != 1) fail("EC_POINT_mul");
    const size_t len = EC_POINT_point2oct(g.get(), pub.get(), POINT_CONVERSION_UNCOMPRESSED, nullptr, 0, bctx.get());
    QByteArray encoded(static_cast<qsizetype>(len), Qt::Uninitialized);
    EC_POINT_point2oct(g.get(), pub.get(), POINT_CONVERSION_UNCOMPRESSED, uc(encoded), len, bctx.get());
    return ecKey(c, encoded, d.get());
}

// The order of a curve's group as a key's range check reads it.
BIGNUM* orderCopy(const EcCurve& c) {
    Group g = groupFor(c);
    BIGNUM* order = BN_dup(EC_GROUP_get0_order(g.get()));
    if (!order) fail("EC group order");
    return order;
}

// The private scalar alone (0 < d < n), for ECDH: the agreement needs no
// public point, so none is computed.
Pkey ecScalarKey(const EcCurve& c, const QByteArray& dBytes, const BIGNUM* order) {
    Bn d = bnFrom(dBytes);
    if (BN_is_zero(d.get()) || BN_cmp(d.get(), order) >= 0) throw CryptoArgumentError("EC private key out of range");
    ParamBld bld(OSSL_PARAM_BLD_new());
    if (!bld) fail("OSSL_PARAM_BLD_new");
    OSSL_PARAM_BLD_push_utf8_string(bld.get(), OSSL_PKEY_PARAM_GROUP_NAME, c.name, 0);
    OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_PRIV_KEY, d.get());
    Params params(OSSL_PARAM_BLD_to_param(bld.get()));
    if (!params) fail("OSSL_PARAM_BLD_to_param");
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* raw = nullptr;
    if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0 ||
        EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_KEYPAIR, params.get()) <= 0) {
        fail("EC key not usable");
    }
    return Pkey(raw);
}

QByteArray publicXY(const EcCurve& c, EVP_PKEY* key) {
    // The uncompressed encoding is 0x04 || x || y, each fixed width.
    unsigned char encoded[1 + 2 * 66];
    size_t len = 0;
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, encoded, sizeof encoded, &len) == 1 &&
        len == size_t(1 + 2 * c.width) && encoded[0] == 0x04) {
        return QByteArray(reinterpret_cast<const char*>(encoded + 1), 2 * c.width);
    }
    BIGNUM* x = nullptr;
    BIGNUM* y = nullptr;
    if (EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_EC_PUB_X, &x) != 1 ||
        EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_EC_PUB_Y, &y) != 1) {
        BN_free(x);
        BN_free(y);
        fail("EC public coordinates");
    }
    Bn bx(x), by(y);
    return bnFixed(bx.get(), c.width) + bnFixed(by.get(), c.width);
}

struct KemScheme {
    const char* name;
    int k;
    int pk, sk, ct;
    int (*keypair)(uint8_t*, uint8_t*);
    int (*enc)(uint8_t*, uint8_t*, const uint8_t*);
    int (*dec)(uint8_t*, const uint8_t*, const uint8_t*);
};

const KemScheme kKems[] = {
    {"ML-KEM-512", 2, PQCLEAN_MLKEM512_CLEAN_CRYPTO_PUBLICKEYBYTES, PQCLEAN_MLKEM512_CLEAN_CRYPTO_SECRETKEYBYTES,
     PQCLEAN_MLKEM512_CLEAN_CRYPTO_CIPHERTEXTBYTES, PQCLEAN_MLKEM512_CLEAN_crypto_kem_keypair,
     PQCLEAN_MLKEM512_CLEAN_crypto_kem_enc, PQCLEAN_MLKEM512_CLEAN_crypto_kem_dec},
    {"ML-KEM-768", 3, PQCLEAN_MLKEM768_CLEAN_CRYPTO_PUBLICKEYBYTES, PQCLEAN_MLKEM768_CLEAN_CRYPTO_SECRETKEYBYTES,
     PQCLEAN_MLKEM768_CLEAN_CRYPTO_CIPHERTEXTBYTES, PQCLEAN_MLKEM768_CLEAN_crypto_kem_keypair,
     PQCLEAN_MLKEM768_CLEAN_crypto_kem_enc, PQCLEAN_MLKEM768_CLEAN_crypto_kem_dec},
    {"ML-KEM-1024", 4, PQCLEAN_MLKEM1024_CLEAN_CRYPTO_PUBLICKEYBYTES, PQCLEAN_MLKEM1024_CLEAN_CRYPTO_SECRETKEYBYTES,
     PQCLEAN_MLKEM1024_CLEAN_CRYPTO_CIPHERTEXTBYTES, PQCLEAN_MLKEM1024_CLEAN_crypto_kem_keypair,
     PQCLEAN_MLKEM1024_CLEAN_crypto_kem_enc, PQCLEAN_MLKEM1024_CLEAN_crypto_kem_dec},
};

const KemScheme& kemFor(const QString& set) {
    for (const auto& s : kKems) {
        if (set == QLatin1String(s.name)) return s;
    }
    throw CryptoArgumentError("ML-KEM: unknown parameter set " + set.toStdString());
}

const EcCurve kCurves[] = {
    {"prime256v1", 32, "SHA256"},      {"secp384r1", 48, "SHA384"},       {"secp521r1", 66, "SHA512"},
    {"brainpoolP256r1", 32, "SHA256"}, {"brainpoolP384r1", 48, "SHA384"}, {"brainpoolP512r1", 64, "SHA512"},
};

// Each curve's order is made the first time that curve needs it, then kept
// for the process (a group is only read once made).
template <std::size_t I>
const BIGNUM* orderAt() {
    static const BIGNUM* const order = orderCopy(kCurves[I]);
    return order;
}

template <std::size_t... I>
const BIGNUM* orderOf(const EcCurve& c, std::index_sequence<I...>) {
    const BIGNUM* order = nullptr;
    ((&c == &kCurves[I] ? (order = orderAt<I>(), true) : false) || ...);
    return order;
}

const BIGNUM* orderOf(const EcCurve& c) {
    return orderOf(c, std::make_index_sequence<std::size(kCurves)>());
}

}  // namespace prim_detail

using namespace prim_detail;

QByteArray digest(const char* name, const QByteArray& data) {
    Md md(EVP_MD_fetch(nullptr, name, nullptr));
    if (!md) fail(std::string("digest not available: ") + name);
    QByteArray out(EVP_MD_get_size(md.get()), Qt::Uninitialized);
    unsigned int len = 0;
    if (EVP_Digest(data.constData(), static_cast<size_t>(data.size()), uc(out), &len, md.get(), nullptr) != 1) fail(name);
    out.resize(static_cast<qsizetype>(len));
    return out;
}

QByteArray sha256(QByteArrayView data) {
    QByteArray out(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
    SHA256(uc(data), static_cast<size_t>(data.size()), uc(out));
    return out;
}

QByteArray hmac(const char* digestName, const QByteArray& key, const QByteArray& data) {
    Mac mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    MacCtx ctx(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr);
    if (!ctx) fail("HMAC");
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(digestName), 0),
        OSSL_PARAM_construct_end()};
    static const unsigned char kEmpty = 0;
    const unsigned char* k = key.isEmpty() ? &kEmpty : uc(key);
    if (EVP_MAC_init(ctx.get(), k, static_cast<size_t>(key.size()), params) != 1 ||
        EVP_MAC_update(ctx.get(), uc(data), static_cast<size_t>(data.size())) != 1) {
        fail(std::string("HMAC-") + digestName);
    }
    QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    size_t len = 0;
    if (EVP_MAC_final(ctx.get(), uc(out), &len, static_cast<size_t>(out.size())) != 1) fail("HMAC final");
    out.resize(static_cast<qsizetype>(len));
    return out;
}

QByteArray blake2b(const QByteArray& data, int outLen, const QByteArray& key) {
    initSodium();
    if (outLen < static_cast<int>(crypto_generichash_BYTES_MIN) || outLen > static_cast<int>(crypto_generichash_BYTES_MAX))
        throw CryptoArgumentError("BLAKE2b: output length out of range");
    if (key.size() > static_cast<qsizetype>(crypto_generichash_KEYBYTES_MAX))
        throw CryptoArgumentError("BLAKE2b: key longer than 64 bytes");
    QByteArray out(outLen, Qt::Uninitialized);
    crypto_generichash(uc(out), static_cast<size_t>(outLen), uc(data), static_cast<unsigned long long>(data.size()),
                       key.isEmpty() ? nullptr : uc(key), static_cast<size_t>(key.size()));
    return out;
}

QByteArray blake2s256(const QByteArray& data, const QByteArray& key) {
    if (key.isEmpty()) return digest("BLAKE2S-256", data);
    if (key.size() > 32) throw CryptoArgumentError("BLAKE2s: key longer than 32 bytes");
    Mac mac(EVP_MAC_fetch(nullptr, "BLAKE2SMAC", nullptr));
    MacCtx ctx(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr);
    if (!ctx || EVP_MAC_init(ctx.get(), uc(key), static_cast<size_t>(key.size()), nullptr) != 1 ||
        EVP_MAC_update(ctx.get(), uc(data), static_cast<size_t>(data.size())) != 1) {
        fail("BLAKE2s keyed");
    }
    QByteArray out(32, Qt::Uninitialized);
    size_t len = 0;
    if (EVP_MAC_final(ctx.get(), uc(out), &len, 32) != 1) fail("BLAKE2s keyed");
    return out;
}

QByteArray keccak256(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Keccak_256);
}

namespace prim_detail {

// HMAC-SHA512 (RFC 2104) of the parts, one after the other, into out (64 bytes).
// Straight on OpenSSL's SHA-512 block functions: a per-message HKDF is eight
// blocks, and the EVP layer's fetch and dispatch per call cost more than that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
constexpr int kSha512Block = SHA512_CBLOCK;
// The longest tail that fits one final block beside its 0x80 and 16-byte length.
constexpr size_t kSha512ShortTail = kSha512Block - 17;

// SHA-512 of one full block followed by a short tail (at most kSha512ShortTail
// bytes): exactly two compressions, the padding written here instead of going
// through SHA512_Update's buffering and SHA512_Final. last is scratch space.
void sha512BlockAndTail(SHA512_CTX& ctx, const unsigned char* block, std::initializer_list<QByteArrayView> tail,
                        size_t tailSize, unsigned char* last, unsigned char* out) {
    SHA512_Init(&ctx);
    SHA512_Transform(&ctx, block);
    unsigned char* p = last;
    for (QByteArrayView part : tail) {
        if (part.isEmpty()) continue;
        std::memcpy(p, part.data(), size_t(part.size()));
        p += part.size();
    }
    *p++ = 0x80;
    std::memset(p, 0, size_t(last + kSha512Block - 8 - p));
    // The message length in bits, big-endian; its upper 64 bits are zero here.
    const quint64 bits = quint64(kSha512Block + tailSize) * 8;
    for (int i = 0; i < 8; ++i) last[kSha512Block - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    SHA512_Transform(&ctx, last);
    for (int i = 0; i < 8; ++i) {
        for (int b = 0; b < 8; ++b) out[8 * i + b] = static_cast<unsigned char>(ctx.h[i] >> (56 - 8 * b));
    }
}

void hmacSha512(QByteArrayView key, std::initializer_list<QByteArrayView> parts, unsigned char* out) {
    constexpr int kBlock = kSha512Block;
    // Everything derived from the key, wiped in one go.
    struct Secrets {
        unsigned char block[kBlock];
        unsigned char pad[kBlock];
        unsigned char last[kBlock];
        unsigned char inner[SHA512_DIGEST_LENGTH];
        SHA512_CTX ctx;
    } s;
    auto clean = qScopeGuard([&s] { sodium_memzero(&s, sizeof s); });
    std::memset(s.block, 0, sizeof s.block);
    if (key.size() > kBlock) {
        SHA512_Init(&s.ctx);
        SHA512_Update(&s.ctx, key.data(), size_t(key.size()));
        SHA512_Final(s.block, &s.ctx);
    } else if (!key.isEmpty()) {
        std::memcpy(s.block, key.data(), size_t(key.size()));
    }
    size_t total = 0;
    for (QByteArrayView part : parts) total += size_t(part.size());
    for (int i = 0; i < kBlock; ++i) s.pad[i] = s.block[i] ^ 0x36;
    if (total <= kSha512ShortTail) {
        // The per-message HKDF's case: every hash is one key block and a short tail.
        sha512BlockAndTail(s.ctx, s.pad, parts, total, s.last, s.inner);
    } else {
        SHA512_Init(&s.ctx);
        SHA512_Update(&s.ctx, s.pad, kBlock);
        for (QByteArrayView part : parts) {
            if (!part.isEmpty()) SHA512_Update(&s.ctx, part.data(), size_t(part.size()));
        }
        SHA512_Final(s.inner, &s.ctx);
    }
    for (int i = 0; i < kBlock; ++i) s.pad[i] = s.block[i] ^ 0x5c;
    const QByteArrayView inner(reinterpret_cast<const char*>(s.inner), sizeof s.inner);
    sha512BlockAndTail(s.ctx, s.pad, {inner}, sizeof s.inner, s.last, out);
}
#pragma GCC diagnostic pop

}  // namespace prim_detail

void hkdfSha512To(QByteArrayView ikm, QByteArrayView salt, QByteArrayView info, char* out, int length) {
    if (length <= 0 || length > 255 * 64) throw CryptoArgumentError("HKDF-SHA512: output length out of range");
    // RFC 5869 over HMAC-SHA512: extract with the salt as the key, then expand.
    unsigned char prk[64];
    unsigned char t[64];
    auto clean = qScopeGuard([&] {
        sodium_memzero(prk, sizeof prk);
        sodium_memzero(t, sizeof t);
    });
    hmacSha512(salt, {ikm}, prk);
    const QByteArrayView key(reinterpret_cast<const char*>(prk), sizeof prk);
    QByteArrayView previous;
    unsigned char counter = 0;
    for (int done = 0; done < length; done += 64) {
        ++counter;
        hmacSha512(key, {previous, info, QByteArrayView(reinterpret_cast<const char*>(&counter), 1)}, t);
        std::memcpy(out + done, t, size_t(std::min(64, length - done)));
        previous = QByteArrayView(reinterpret_cast<const char*>(t), sizeof t);
    }
}

QByteArray hkdfSha512(const QByteArray& ikm, const QByteArray& salt, const QByteArray& info, int length) {
    if (length <= 0 || length > 255 * 64) throw CryptoArgumentError("HKDF-SHA512: output length out of range");
    QByteArray out(length, Qt::Uninitialized);
    hkdfSha512To(ikm, salt, info, out.data(), length);
    return out;
}

QByteArray pbkdf2Sha512(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    if (iterations < 1 || length < 1) throw CryptoArgumentError("PBKDF2: bad parameters");
    QByteArray out(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()), uc(salt),
                          static_cast<int>(salt.size()), iterations, EVP_sha512(), length, uc(out)) != 1) {
        keybytes::wipe(out);
        fail("PBKDF2-HMAC-SHA512");
    }
    return out;
}

namespace prim_detail {

// Fetched once per process; the legacy EVP_aes_*_gcm() objects fetch on every init.
const EVP_CIPHER* gcmFor(qsizetype keySize) {
    static const auto fetch = [](const char* name) {
        EVP_CIPHER* c = EVP_CIPHER_fetch(nullptr, name, nullptr);
        if (!c) fail(std::string("cipher not available: ") + name);
        return c;
    };
    switch (keySize) {
    case 16: {
        static EVP_CIPHER* c = fetch("AES-128-GCM");
        return c;
    }
    case 24: {
        static EVP_CIPHER* c = fetch("AES-192-GCM");
        return c;
    }
    case 32: {
        static EVP_CIPHER* c = fetch("AES-256-GCM");
        return c;
    }
    default: throw CryptoArgumentError("AES-GCM: key must be 16, 24 or 32 bytes");
    }
}

// One context per thread and key size, set up once: a new context per message
// costs as much as sealing a kilobyte. Each use starts it over with that
// message's key and nonce; a context that failed is dropped.
struct GcmSlot {
    CipherCtx ctx;
    qsizetype ivLen = 0;
};

GcmSlot& gcmSlot(qsizetype keySize) {
    thread_local GcmSlot slots[3];
    return slots[(keySize - 16) / 8];
}

EVP_CIPHER_CTX* gcmInit(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, bool encrypt) {
    const EVP_CIPHER* cipher = gcmFor(key.size());
    if (nonce.isEmpty()) throw CryptoArgumentError("AES-GCM: empty nonce");
    GcmSlot& slot = gcmSlot(key.size());
    if (!slot.ctx) {
        slot.ctx.reset(EVP_CIPHER_CTX_new());
        slot.ivLen = 0;
        if (!slot.ctx || EVP_CipherInit_ex2(slot.ctx.get(), cipher, nullptr, nullptr, encrypt ? 1 : 0, nullptr) != 1) {
            slot.ctx.reset();
            fail("AES-GCM init");
        }
    }
    EVP_CIPHER_CTX* ctx = slot.ctx.get();
    if (slot.ivLen != nonce.size()) {
        size_t ivLen = size_t(nonce.size());
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_AEAD_IVLEN, &ivLen),
                                     OSSL_PARAM_construct_end()};
        if (EVP_CIPHER_CTX_set_params(ctx, params) != 1) {
            slot.ctx.reset();
            fail("AES-GCM nonce length");
        }
        slot.ivLen = nonce.size();
    }
    int len = 0;
    if (EVP_CipherInit_ex2(ctx, nullptr, uc(key), uc(nonce), encrypt ? 1 : 0, nullptr) != 1 ||
        (!aad.isEmpty() && EVP_CipherUpdate(ctx, nullptr, &len, uc(aad), static_cast<int>(aad.size())) != 1)) {
        slot.ctx.reset();
        fail("AES-GCM init");
    }
    return ctx;
}

// A context left in an unknown state by a failure is not used again.
[[noreturn]] void gcmFail(qsizetype keySize, const std::string& what) {
    gcmSlot(keySize).ctx.reset();
    fail(what);
}

// EVP lengths are int: long inputs go through in slices.
bool gcmUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, qsizetype n) {
    constexpr qsizetype kSlice = qsizetype(1) << 30;
    while (n > 0) {
        const int step = static_cast<int>(std::min(n, kSlice));
        int len = 0;
        if (EVP_CipherUpdate(ctx, out, &len, in, step) != 1 || len != step) return false;
        out += step;
        in += step;
        n -= step;
    }
    return true;
}

void checkXChaCha(QByteArrayView key, QByteArrayView nonce) {
    if (key.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES) throw CryptoArgumentError("XChaCha20: key must be 32 bytes");
    if (nonce.size() != crypto_aead_xchacha20poly1305_ietf_NPUBBYTES) throw CryptoArgumentError("XChaCha20: nonce must be 24 bytes");
}

}  // namespace prim_detail

void aesGcmSealTo(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, QByteArrayView plain, char* out) {
    EVP_CIPHER_CTX* ctx = gcmInit(key, nonce, aad, true);
    if (!gcmUpdate(ctx, uc(out), uc(plain), plain.size())) gcmFail(key.size(), "AES-GCM encrypt");
    int fin = 0;
    if (EVP_EncryptFinal_ex(ctx, uc(out) + plain.size(), &fin) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, uc(out) + plain.size()) != 1) {
        gcmFail(key.size(), "AES-GCM final");
    }
}

void aesGcmOpenTo(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, QByteArrayView body, char* out) {
    if (body.size() < 16) throw CryptoRangeError("sealed body shorter than the 16-byte tag");
    EVP_CIPHER_CTX* ctx = gcmInit(key, nonce, aad, false);
    const qsizetype n = body.size() - 16;
    if (!gcmUpdate(ctx, uc(out), uc(body), n)) gcmFail(key.size(), "AES-GCM decrypt");
    unsigned char tag[16];
    std::memcpy(tag, body.data() + n, 16);
    if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag) != 1) gcmFail(key.size(), "AES-GCM tag");
    int fin = 0;
    if (EVP_DecryptFinal_ex(ctx, uc(out) + n, &fin) != 1) {
        ERR_clear_error();
        if (n > 0) sodium_memzero(out, size_t(n));
        throw CryptoAuthError();
    }
}

QByteArray aesGcmSeal(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad, const QByteArray& plain) {
    QByteArray out(plain.size() + 16, Qt::Uninitialized);
    aesGcmSealTo(key, nonce, aad, plain, out.data());
    return out;
}

QByteArray aesGcmOpen(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad, const QByteArray& body) {
    if (body.size() < 16) throw CryptoRangeError("sealed body shorter than the 16-byte tag");
    QByteArray out(body.size() - 16, Qt::Uninitialized);
    aesGcmOpenTo(key, nonce, aad, body, out.data());
    return out;
}

void xchachaSealTo(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, QByteArrayView plain, char* out) {
    initSodium();
    checkXChaCha(key, nonce);
    unsigned long long len = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(uc(out), &len, uc(plain), static_cast<unsigned long long>(plain.size()),
                                               uc(aad), static_cast<unsigned long long>(aad.size()), nullptr, uc(nonce),
                                               uc(key));
}

void xchachaOpenTo(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, QByteArrayView body, char* out) {
    initSodium();
    if (body.size() < 16) throw CryptoRangeError("sealed body shorter than the 16-byte tag");
    checkXChaCha(key, nonce);
    unsigned long long len = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(uc(out), &len, nullptr, uc(body),
                                                   static_cast<unsigned long long>(body.size()), uc(aad),
                                                   static_cast<unsigned long long>(aad.size()), uc(nonce), uc(key)) != 0) {
        if (body.size() > 16) sodium_memzero(out, size_t(body.size() - 16));
        throw CryptoAuthError();
    }
}

QByteArray xchachaSeal(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad, const QByteArray& plain) {
    QByteArray out(plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, Qt::Uninitialized);
    xchachaSealTo(key, nonce, aad, plain, out.data());
    return out;
}

QByteArray xchachaOpen(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad, const QByteArray& body) {
    if (body.size() < 16) throw CryptoRangeError("sealed body shorter than the 16-byte tag");
    QByteArray out(body.size() - 16, Qt::Uninitialized);
    xchachaOpenTo(key, nonce, aad, body, out.data());
    return out;
}

void hchacha20To(QByteArrayView key, QByteArrayView input16, char* out) {
    initSodium();
    if (key.size() != 32 || input16.size() != 16) throw CryptoArgumentError("HChaCha20: 32-byte key and 16-byte input");
    crypto_core_hchacha20(uc(out), uc(input16), uc(key), nullptr);
}

QByteArray hchacha20(const QByteArray& key, const QByteArray& input16) {
    QByteArray out(32, Qt::Uninitialized);
    hchacha20To(key, input16, out.data());
    return out;
}

RawKeyPair x25519KeyPair() {
    initSodium();
    RawKeyPair kp;
    kp.privateKey = keybytes::random(crypto_scalarmult_SCALARBYTES);
    kp.publicKey = QByteArray(crypto_scalarmult_BYTES, Qt::Uninitialized);
    crypto_scalarmult_base(uc(kp.publicKey), uc(kp.privateKey));
    return kp;
}

QByteArray x25519(const QByteArray& privateKey, const QByteArray& peerPublic) {
    initSodium();
    if (privateKey.size() != 32 || peerPublic.size() != 32) throw CryptoArgumentError("X25519: keys must be 32 bytes");
    QByteArray out(32, Qt::Uninitialized);
    if (crypto_scalarmult(uc(out), uc(privateKey), uc(peerPublic)) != 0) {
        keybytes::wipe(out);
        throw CryptoArgumentError("X25519: peer key of low order");
    }
    return out;
}

RawKeyPair ed25519KeyPair() {
    RawKeyPair kp;
    kp.privateKey = keybytes::random(crypto_sign_SEEDBYTES);
    kp.publicKey = ed25519PublicFromSeed(kp.privateKey);
    return kp;
}

QByteArray ed25519PublicFromSeed(const QByteArray& seed) {
    initSodium();
    if (seed.size() != crypto_sign_SEEDBYTES) throw CryptoArgumentError("Ed25519: seed must be 32 bytes");
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray sk(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    WipeGuard guard(sk);
    crypto_sign_seed_keypair(uc(pk), uc(sk), uc(seed));
    return pk;
}

QByteArray ed25519Sign(const QByteArray& seed, const QByteArray& message) {
    initSodium();
    if (seed.size() != crypto_sign_SEEDBYTES) throw CryptoArgumentError("Ed25519: seed must be 32 bytes");
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray sk(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    WipeGuard guard(sk);
    crypto_sign_seed_keypair(uc(pk), uc(sk), uc(seed));
    QByteArray sig(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(uc(sig), nullptr, uc(message), static_cast<unsigned long long>(message.size()), uc(sk));
    return sig;
}

bool ed25519Verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature) {
    initSodium();
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES) return false;
    return crypto_sign_verify_detached(uc(signature), uc(message), static_cast<unsigned long long>(message.size()),
                                       uc(publicKey)) == 0;
}

const EcCurve& ecCurve(const QString& name) {
    for (const auto& c : kCurves) {
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return c;
    }
    throw CryptoArgumentError("unknown curve " + name.toStdString());
}

RawKeyPair ecGenerate(const EcCurve& curve) {
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curve.name));
    if (!key) fail("EC key generation");
    BIGNUM* d = nullptr;
    if (EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_PRIV_KEY, &d) != 1) fail("EC private key");
    Bn bd(d);
    RawKeyPair kp;
    kp.privateKey = bnFixed(bd.get(), curve.width);
    kp.publicKey = publicXY(curve, key.get());
    return kp;
}

QByteArray ecPublicFromPrivate(const EcCurve& curve, const QByteArray& d) {
    Pkey key = ecPrivateKey(curve, d);
    return publicXY(curve, key.get());
}

namespace prim_detail {

// The x coordinate of own * peer, fixed width.
QByteArray ecDerive(const EcCurve& curve, EVP_PKEY* own, const QByteArray& peerXY) {
    Pkey peer = ecPublicKey(curve, peerXY);
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, own, nullptr));
    // The x coordinate is at most one coordinate wide: no length query.
    unsigned char shared[66];
    size_t len = sizeof shared;
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) != 1 || EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) != 1 ||
        EVP_PKEY_derive(ctx.get(), shared, &len) != 1 || len > size_t(curve.width)) {
        sodium_memzero(shared, sizeof shared);
        fail("ECDH");
    }
    QByteArray secret(curve.width, '\0');
    std::memcpy(secret.data() + (curve.width - qsizetype(len)), shared, len);
    sodium_memzero(shared, sizeof shared);
    return secret;
}

}  // namespace prim_detail

QByteArray ecdh(const EcCurve& curve, const QByteArray& d, const QByteArray& peerXY) {
    // A curve of the table keeps its order; any other makes its group here.
    const BIGNUM* order = orderOf(curve);
    Bn ownOrder(order ? nullptr : orderCopy(curve));
    Pkey own = ecScalarKey(curve, d, order ? order : ownOrder.get());
    return ecDerive(curve, own.get(), peerXY);
}

EcAgreementKey::EcAgreementKey(const EcCurve& curve) : m_curve(curve) {
    m_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curve.name);
    if (!m_key) fail("EC key generation");
}

EcAgreementKey::~EcAgreementKey() { EVP_PKEY_free(m_key); }

QByteArray EcAgreementKey::publicXY() const { return prim_detail::publicXY(m_curve, m_key); }

QByteArray EcAgreementKey::agree(const QByteArray& peerXY) const { return ecDerive(m_curve, m_key, peerXY); }

QByteArray ecdsaSign(const EcCurve& curve, const QByteArray& d, const QByteArray& message) {
    Pkey key = ecPrivateKey(curve, d);
    MdCtx ctx(EVP_MD_CTX_new());
    size_t len = 0;
    if (!ctx || EVP_DigestSignInit_ex(ctx.get(), nullptr, curve.digest, nullptr, nullptr, key.get(), nullptr) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &len, uc(message), static_cast<size_t>(message.size())) != 1) {
        fail("ECDSA sign");
    }
    QByteArray der(static_cast<qsizetype>(len), Qt::Uninitialized);
    if (EVP_DigestSign(ctx.get(), uc(der), &len, uc(message), static_cast<size_t>(message.size())) != 1) fail("ECDSA sign");
    const unsigned char* p = uc(der);
    EcdsaSig sig(d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(len)));
    if (!sig) fail("ECDSA signature");
    return bnFixed(ECDSA_SIG_get0_r(sig.get()), curve.width) + bnFixed(ECDSA_SIG_get0_s(sig.get()), curve.width);
}

bool ecdsaVerify(const EcCurve& curve, const QByteArray& publicXY, const QByteArray& message, const QByteArray& rs) {
    if (rs.size() != 2 * curve.width) return false;
    Pkey key = ecPublicKey(curve, publicXY);
    EcdsaSig sig(ECDSA_SIG_new());
    Bn r = bnFrom(rs.left(curve.width));
    Bn s = bnFrom(rs.mid(curve.width));
    if (!sig || ECDSA_SIG_set0(sig.get(), r.get(), s.get()) != 1) fail("ECDSA signature");
    r.release();
    s.release();
    unsigned char* der = nullptr;
    const int derLen = i2d_ECDSA_SIG(sig.get(), &der);
    if (derLen <= 0) fail("ECDSA signature");
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> derHolder(der, [](unsigned char* p) { OPENSSL_free(p); });
    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit_ex(ctx.get(), nullptr, curve.digest, nullptr, nullptr, key.get(), nullptr) != 1)
        fail("ECDSA verify");
    const int rc = EVP_DigestVerify(ctx.get(), der, static_cast<size_t>(derLen), uc(message), static_cast<size_t>(message.size()));
    ERR_clear_error();
    return rc == 1;
}

MlKemSizes mlKemSizes(const QString& set) {
    const auto& s = kemFor(set);
    return {s.pk, s.sk, s.ct};
}

RawKeyPair mlKemKeyPair(const QString& set, const QByteArray& seed) {
    const auto& s = kemFor(set);
    if (!seed.isEmpty() && seed.size() != 64) throw CryptoArgumentError("ML-KEM: the seed must be 64 bytes");
    RawKeyPair kp;
    kp.publicKey = QByteArray(s.pk, Qt::Uninitialized);
    kp.privateKey = QByteArray(s.sk, Qt::Uninitialized);
    if (!seed.isEmpty()) zk_pq_use_seed(reinterpret_cast<const uint8_t*>(seed.constData()), 64);
    const int rc = s.keypair(reinterpret_cast<uint8_t*>(kp.publicKey.data()), reinterpret_cast<uint8_t*>(kp.privateKey.data()));
    zk_pq_use_seed(nullptr, 0);
    if (rc != 0) throw CryptoLibraryError(std::string(s.name) + ": key generation failed");
    return kp;
}

bool mlKemKeyValid(const QString& set, const QByteArray& ek) {
    const auto& s = kemFor(set);
    if (ek.size() != s.pk) return false;
    // Modulus check (FIPS 203, 7.2): every 12-bit coefficient is below q = 3329.
    const auto* p = reinterpret_cast<const uint8_t*>(ek.constData());
    for (int i = 0; i < 384 * s.k; i += 3) {
        const unsigned a = p[i] | ((p[i + 1] & 0x0fu) << 8);
        const unsigned b = (p[i + 1] >> 4) | (static_cast<unsigned>(p[i + 2]) << 4);
        if (a >= 3329 || b >= 3329) return false;
    }
    return true;
}

MlKemEncapsulation mlKemEncapsulate(const QString& set, const QByteArray& ek) {
    const auto& s = kemFor(set);
    if (!mlKemKeyValid(set, ek)) throw CryptoArgumentError(std::string(s.name) + ": encapsulation key not valid");
    MlKemEncapsulation out;
    out.ciphertext = QByteArray(s.ct, Qt::Uninitialized);
    out.sharedSecret = QByteArray(32, Qt::Uninitialized);
    if (s.enc(reinterpret_cast<uint8_t*>(out.ciphertext.data()), reinterpret_cast<uint8_t*>(out.sharedSecret.data()),
              reinterpret_cast<const uint8_t*>(ek.constData())) != 0) {
        throw CryptoLibraryError(std::string(s.name) + ": encapsulation failed");
    }
    return out;
}

QByteArray mlKemDecapsulate(const QString& set, const QByteArray& dk, const QByteArray& ciphertext) {
    const auto& s = kemFor(set);
    if (dk.size() != s.sk) throw CryptoArgumentError(std::string(s.name) + ": decapsulation key has the wrong length");
    if (ciphertext.size() != s.ct) throw CryptoArgumentError(std::string(s.name) + ": ciphertext has the wrong length");
    QByteArray ss(32, Qt::Uninitialized);
    if (s.dec(reinterpret_cast<uint8_t*>(ss.data()), reinterpret_cast<const uint8_t*>(ciphertext.constData()),
              reinterpret_cast<const uint8_t*>(dk.constData())) != 0) {
        throw CryptoLibraryError(std::string(s.name) + ": decapsulation failed");
    }
    return ss;
}

}  // namespace zk::primitives
