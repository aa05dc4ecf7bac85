/*
 * Signs, verifies and recovers with libsecp256k1, and signs with libsodium's Ed25519, taking byte
 * views and returning byte arrays. The secp256k1 functions share one context, built and randomised
 * on first use and only read afterwards. Sizes are checked before a pointer goes to a library call
 * that reads a fixed length, because such a call cannot see where the view ends. Signing with a
 * bad key or digest throws, while verification, recovery and tweaking report failure in their
 * result.
 */
#include "platform/wallet_core/wallet_sign.h"

#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_secure.h"

#include <secp256k1.h>
#include <secp256k1_recovery.h>
#include <sodium.h>

#include <stdexcept>

namespace zk::wallet {

namespace wallet_sign_detail {

// One randomised context for the process; libsecp256k1 allows concurrent use
// of a context through its const functions.
class SecpContext {
public:
    SecpContext() : m_ctx(secp256k1_context_create(SECP256K1_CONTEXT_NONE)) {
        // sodium_init has to come before randombytes_buf below.
        if (!m_ctx || sodium_init() < 0) throw std::runtime_error("secp256k1 unavailable");
        unsigned char seed[32];
        randombytes_buf(seed, sizeof seed);
        // The seed blinds the library's work on secret scalars against side channels and does not
        // change its results. It is erased before the outcome is tested, so the failing path
        // leaves no copy either.
        const int randomized = secp256k1_context_randomize(m_ctx, seed);
        sodium_memzero(seed, sizeof seed);
        if (!randomized) throw std::runtime_error("secp256k1 unavailable");
    }
    ~SecpContext() { secp256k1_context_destroy(m_ctx); }
    SecpContext(const SecpContext&) = delete;
    SecpContext& operator=(const SecpContext&) = delete;
    const secp256k1_context* get() const { return m_ctx; }

private:
    secp256k1_context* m_ctx;
};

const secp256k1_context* context() {
    // The local static is built once even when threads race here; if its constructor throws, the
    // next call tries again.
    static const SecpContext holder;
    return holder.get();
}

const unsigned char* u8(QByteArrayView v) { return reinterpret_cast<const unsigned char*>(v.data()); }

[[noreturn]] void badKey() { throw WalletException(WalletError::failed, QStringLiteral("key")); }

void checkSigning(QByteArrayView digest32, QByteArrayView privateKey) {
    if (digest32.size() != 32) throw WalletException(WalletError::failed, QStringLiteral("digest"));
    if (!secp256k1KeyValid(privateKey)) badKey();
}

}  // namespace wallet_sign_detail

namespace wsg = wallet_sign_detail;

bool secp256k1KeyValid(QByteArrayView privateKey) {
    // The size test must stay first, as the library reads 32 bytes whatever the view holds.
    return privateKey.size() == 32 && secp256k1_ec_seckey_verify(wsg::context(), wsg::u8(privateKey)) == 1;
}

QByteArray secp256k1PublicKey(QByteArrayView privateKey, bool compressed) {
    if (!secp256k1KeyValid(privateKey)) wsg::badKey();
    secp256k1_pubkey pub;
    if (!secp256k1_ec_pubkey_create(wsg::context(), &pub, wsg::u8(privateKey))) wsg::badKey();
    unsigned char out[65];
    // len goes in as the buffer's capacity and comes back as the bytes written, 33 or 65.
    size_t len = sizeof out;
    secp256k1_ec_pubkey_serialize(wsg::context(), out, &len, &pub,
                                  compressed ? SECP256K1_EC_COMPRESSED : SECP256K1_EC_UNCOMPRESSED);
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(len));
}

QByteArray secp256k1SignRecoverable(QByteArrayView digest32, QByteArrayView privateKey) {
    wsg::checkSigning(digest32, privateKey);
    secp256k1_ecdsa_recoverable_signature sig;
    // The null nonce function selects the library's deterministic default, so the same digest and
    // key give the same signature again.
    if (!secp256k1_ecdsa_sign_recoverable(wsg::context(), &sig, wsg::u8(digest32), wsg::u8(privateKey), nullptr,
                                          nullptr))
        wsg::badKey();
    unsigned char out[65];
    int recid = 0;
    secp256k1_ecdsa_recoverable_signature_serialize_compact(wsg::context(), out, &recid, &sig);
    // The serialiser fills the first 64 bytes with r and s and returns the id apart. It is stored
    // without adding 27, a form walletRecoverPublicKey takes as it is.
    out[64] = static_cast<unsigned char>(recid);
    return QByteArray(reinterpret_cast<const char*>(out), 65);
}

QByteArray secp256k1SignDer(QByteArrayView digest32, QByteArrayView privateKey) {
    wsg::checkSigning(digest32, privateKey);
    secp256k1_ecdsa_signature sig;
    if (!secp256k1_ecdsa_sign(wsg::context(), &sig, wsg::u8(digest32), wsg::u8(privateKey), nullptr, nullptr))
        wsg::badKey();
    // The largest DER form is 2 + (2 + 33) + (2 + 33) = 72 bytes, each number with a leading zero
    // byte; a low s needs no such byte, so the result has at most 71.
    unsigned char out[72];
    size_t len = sizeof out;
    secp256k1_ecdsa_signature_serialize_der(wsg::context(), out, &len, &sig);
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(len));
}

bool secp256k1VerifyDer(QByteArrayView publicKey, QByteArrayView digest32, QByteArrayView der) {
    secp256k1_pubkey pub;
    secp256k1_ecdsa_signature sig;
    // The digest's size is tested here because the verifier takes no length for it; both parsers
    // are given theirs.
    if (digest32.size() != 32 ||
        !secp256k1_ec_pubkey_parse(wsg::context(), &pub, wsg::u8(publicKey), static_cast<size_t>(publicKey.size())) ||
        !secp256k1_ecdsa_signature_parse_der(wsg::context(), &sig, wsg::u8(der), static_cast<size_t>(der.size())))
        return false;
    // The verifier refuses a high s, as Bitcoin's standard rules do.
    return secp256k1_ecdsa_verify(wsg::context(), &sig, wsg::u8(digest32), &pub) == 1;
}

// When the library refuses the tweak, the contents of privateKey are unspecified and must not be
// used again; a wrong size returns before the key is touched.
bool secp256k1PrivateTweakAdd(SecureBytes& privateKey, QByteArrayView tweak32) {
    if (privateKey.size() != 32 || tweak32.size() != 32) return false;
    return secp256k1_ec_seckey_tweak_add(wsg::context(), privateKey.data(), wsg::u8(tweak32)) == 1;
}

// Adding the same tweak to a private key and to its public key gives a matching pair again, which
// lets child public keys be derived without the private key.
std::optional<QByteArray> secp256k1PublicTweakAdd(QByteArrayView publicKey33, QByteArrayView tweak32) {
    secp256k1_pubkey pub;
    if (publicKey33.size() != 33 || tweak32.size() != 32 ||
        !secp256k1_ec_pubkey_parse(wsg::context(), &pub, wsg::u8(publicKey33), 33) ||
        !secp256k1_ec_pubkey_tweak_add(wsg::context(), &pub, wsg::u8(tweak32)))
        return std::nullopt;
    unsigned char out[33];
    size_t len = sizeof out;
    secp256k1_ec_pubkey_serialize(wsg::context(), out, &len, &pub, SECP256K1_EC_COMPRESSED);
    return QByteArray(reinterpret_cast<const char*>(out), 33);
}

bool secp256k1PublicKeyValid(QByteArrayView publicKey33) {
    secp256k1_pubkey pub;
    // The size test also guards publicKey33[0] against an empty view.
    return publicKey33.size() == 33 && (publicKey33[0] == 0x02 || publicKey33[0] == 0x03) &&
           secp256k1_ec_pubkey_parse(wsg::context(), &pub, wsg::u8(publicKey33), 33) == 1;
}

std::optional<QByteArray> walletRecoverPublicKey(QByteArrayView digest, QByteArrayView signature, bool compressed) {
    if (digest.size() != 32 || signature.size() != 65) return std::nullopt;
    int v = static_cast<unsigned char>(signature[64]);
    // 27 and 28 become 0 and 1; 29 becomes 2 and 26 stays 26, so both are refused below.
    if (v >= 27) v -= 27;
    if (v != 0 && v != 1) return std::nullopt;
    secp256k1_ecdsa_recoverable_signature sig;
    // Refuses r or s of n or more; recovery refuses r or s of zero.
    if (!secp256k1_ecdsa_recoverable_signature_parse_compact(wsg::context(), &sig, wsg::u8(signature), v))
        return std::nullopt;
    secp256k1_pubkey pub;
    // Nearly any well-formed signature yields some key, so the result proves nothing until the
    // caller compares it with the key or address it expects.
    if (!secp256k1_ecdsa_recover(wsg::context(), &pub, &sig, wsg::u8(digest))) return std::nullopt;
    unsigned char out[65];
    size_t len = sizeof out;
    secp256k1_ec_pubkey_serialize(wsg::context(), out, &len, &pub,
                                  compressed ? SECP256K1_EC_COMPRESSED : SECP256K1_EC_UNCOMPRESSED);
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(len));
}

std::optional<QByteArray> recoverUncompressedPubkey(QByteArrayView digest, QByteArrayView signature) {
    return walletRecoverPublicKey(digest, signature, false);
}

QByteArray ed25519PublicKey(QByteArrayView seed32) {
    if (seed32.size() != crypto_sign_SEEDBYTES || sodium_init() < 0) wsg::badKey();
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    // libsodium's secret key contains the seed itself, so even this short-lived copy goes into
    // secure memory.
    SecureBytes sk(crypto_sign_SECRETKEYBYTES);
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(pk.data()), sk.data(), wsg::u8(seed32));
    return pk;
}

QByteArray ed25519Sign(QByteArrayView seed32, QByteArrayView message) {
    if (seed32.size() != crypto_sign_SEEDBYTES || sodium_init() < 0) wsg::badKey();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    SecureBytes sk(crypto_sign_SECRETKEYBYTES);
    // The pair is derived anew for each signature, so callers hold nothing but the seed; pk is not
    // used further.
    crypto_sign_seed_keypair(pk, sk.data(), wsg::u8(seed32));
    QByteArray sig(crypto_sign_BYTES, '\0');
    // The whole message goes in, not a digest, since Ed25519 hashes it internally. The length
    // pointer may be null because the signature has a fixed size.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr, wsg::u8(message),
                         static_cast<unsigned long long>(message.size()), sk.data());
    return sig;
}

}  // namespace zk::wallet
