/*
 * Signs and verifies with ML-DSA through PQClean, choosing one of three parameter sets by name
 * from a table. An object holds an algorithm name and one private key, which must be generated or
 * set before signing; verification needs only the public key it is given. The coroutine methods
 * contain no await, so their work runs on the calling thread. Secret key bytes are zero-filled
 * when replaced or destroyed.
 */
#include "platform/keys/ml_dsa_impl.h"

#include "platform/keys/key_bytes.h"
#include "pq/pq_randombytes.h"

extern "C" {
#include "crypto_sign/ml-dsa-44/clean/api.h"
#include "crypto_sign/ml-dsa-65/clean/api.h"
#include "crypto_sign/ml-dsa-87/clean/api.h"
}

#include <sodium.h>

namespace zk {

namespace mldsa_impl_detail {

// One parameter set: key and signature lengths in bytes, and the library functions that go with
// them. The sign and verify pointers take signature, message, context and then key; the key comes
// without a length, so callers must check it against pk or sk first.
struct Scheme {
    const char* name;
    int pk;
    int sk;
    int sig;
    int (*keypair)(uint8_t*, uint8_t*);
    int (*sign)(uint8_t*, size_t*, const uint8_t*, size_t, const uint8_t*, size_t, const uint8_t*);
    int (*verify)(const uint8_t*, size_t, const uint8_t*, size_t, const uint8_t*, size_t, const uint8_t*);
};

const Scheme kSchemes[] = {
    {"ML-DSA-44", PQCLEAN_MLDSA44_CLEAN_CRYPTO_PUBLICKEYBYTES, PQCLEAN_MLDSA44_CLEAN_CRYPTO_SECRETKEYBYTES,
     PQCLEAN_MLDSA44_CLEAN_CRYPTO_BYTES, PQCLEAN_MLDSA44_CLEAN_crypto_sign_keypair,
     PQCLEAN_MLDSA44_CLEAN_crypto_sign_signature_ctx, PQCLEAN_MLDSA44_CLEAN_crypto_sign_verify_ctx},
    {"ML-DSA-65", PQCLEAN_MLDSA65_CLEAN_CRYPTO_PUBLICKEYBYTES, PQCLEAN_MLDSA65_CLEAN_CRYPTO_SECRETKEYBYTES,
     PQCLEAN_MLDSA65_CLEAN_CRYPTO_BYTES, PQCLEAN_MLDSA65_CLEAN_crypto_sign_keypair,
     PQCLEAN_MLDSA65_CLEAN_crypto_sign_signature_ctx, PQCLEAN_MLDSA65_CLEAN_crypto_sign_verify_ctx},
    {"ML-DSA-87", PQCLEAN_MLDSA87_CLEAN_CRYPTO_PUBLICKEYBYTES, PQCLEAN_MLDSA87_CLEAN_CRYPTO_SECRETKEYBYTES,
     PQCLEAN_MLDSA87_CLEAN_CRYPTO_BYTES, PQCLEAN_MLDSA87_CLEAN_crypto_sign_keypair,
     PQCLEAN_MLDSA87_CLEAN_crypto_sign_signature_ctx, PQCLEAN_MLDSA87_CLEAN_crypto_sign_verify_ctx},
};

// The match is exact and case-sensitive. The reference points into the static table, so it stays
// valid.
const Scheme& schemeFor(const QString& name) {
    for (const auto& s : kSchemes) {
        if (name == QLatin1String(s.name)) return s;
    }
    throw CryptoArgumentError("ML-DSA: algorithm not available: " + name.toStdString());
}

const uint8_t* u8(const QByteArray& b) { return reinterpret_cast<const uint8_t*>(b.constData()); }
// data() detaches a shared array, so the library's writes cannot reach another holder's copy.
uint8_t* u8(QByteArray& b) { return reinterpret_cast<uint8_t*>(b.data()); }

// Runs the library's key generation; with a seed it becomes deterministic.
MlDsaKeyPair makeKeyPair(const Scheme& s, QByteArray& keptSecret, const QByteArray* seed) {
    QByteArray pk(s.pk, Qt::Uninitialized);
    QByteArray sk(s.sk, Qt::Uninitialized);
    WipeGuard skGuard(sk);
    if (seed) zk_pq_use_seed(u8(*seed), static_cast<size_t>(seed->size()));
    const int rc = s.keypair(u8(pk), u8(sk));
    // Cleared before rc is checked, so that the throw below cannot leave the seed in force for
    // later random draws.
    zk_pq_use_seed(nullptr, 0);
    if (rc != 0) throw CryptoLibraryError(std::string(s.name) + ": key generation failed");
    MlDsaKeyPair pair{keybytes::toBase64(sk), keybytes::toBase64(pk)};
    // A deep copy is needed: skGuard zero-fills the buffer of sk in place, and a plain assignment
    // would share that buffer and read zeros afterwards.
    keptSecret = QByteArray(sk.constData(), sk.size());
    return pair;
}

}  // namespace mldsa_impl_detail

// The name is not checked here; an unknown one throws at the first call that looks up its scheme.
MlDsaImpl::MlDsaImpl(QString algorithm) : m_algorithm(std::move(algorithm)) {}

MlDsaImpl::~MlDsaImpl() { keybytes::wipe(m_privateKey); }

MlDsaSizes MlDsaImpl::sizes(const QString& algorithm) {
    const auto& s = mldsa_impl_detail::schemeFor(algorithm);
    return {s.pk, s.sk, s.sig};
}

QCoro::Task<MlDsaKeyPair> MlDsaImpl::generateKeyPair() {
    const auto& s = mldsa_impl_detail::schemeFor(m_algorithm);
    QByteArray secret;
    auto pair = mldsa_impl_detail::makeKeyPair(s, secret, nullptr);
    // The old key is wiped only once the new pair exists, so a failed generation leaves it usable.
    keybytes::wipe(m_privateKey);
    m_privateKey = std::move(secret);
    co_return pair;
}

MlDsaKeyPair MlDsaImpl::keyPairFromSeed(const QString& algorithm, const QByteArray& seed) {
    const auto& s = mldsa_impl_detail::schemeFor(algorithm);
    if (seed.size() != 32) throw CryptoArgumentError("ML-DSA: the seed must be 32 bytes");
    QByteArray secret;
    auto pair = mldsa_impl_detail::makeKeyPair(s, secret, &seed);
    // The caller gets the key as text in pair, so the raw copy ends here. Had makeKeyPair thrown,
    // secret would still be empty, as it is filled last.
    keybytes::wipe(secret);
    return pair;
}

void MlDsaImpl::setPrivateKey(const QString& privateKeyBase64) {
    // Decoded first, so malformed text throws and the current key stays. The length is checked
    // only when signing; an empty text clears the key.
    QByteArray decoded = keybytes::fromBase64(privateKeyBase64);
    keybytes::wipe(m_privateKey);
    m_privateKey = std::move(decoded);
}

QByteArray MlDsaImpl::signBytes(const QByteArray& message, const QByteArray& context) const {
    const auto& s = mldsa_impl_detail::schemeFor(m_algorithm);
    if (m_privateKey.isEmpty()) throw CryptoArgumentError(std::string(s.name) + ": no private key is set");
    // The library reads s.sk bytes whatever the array holds, so a shorter key would be read past
    // its end.
    if (m_privateKey.size() != s.sk) throw CryptoArgumentError(std::string(s.name) + ": private key has the wrong length");
    QByteArray sig(s.sig, Qt::Uninitialized);
    size_t len = 0;
    const QByteArray msg(message.constData(), message.size());
    if (s.sign(mldsa_impl_detail::u8(sig), &len, mldsa_impl_detail::u8(msg), static_cast<size_t>(msg.size()),
               mldsa_impl_detail::u8(context), static_cast<size_t>(context.size()),
               mldsa_impl_detail::u8(m_privateKey)) != 0) {
        throw CryptoLibraryError(std::string(s.name) + ": signing failed");
    }
    // Cut to the length the library reports, so no uninitialised bytes are returned.
    sig.resize(static_cast<qsizetype>(len));
    return sig;
}

QCoro::Task<QString> MlDsaImpl::sign(QByteArray message) {
    co_return keybytes::toBase64(signBytes(message));
}

// Malformed input and a failed check are kept apart: a public key of the wrong length, or an empty
// or overlong signature, throws, while a signature that does not match gives false. One shorter
// than s.sig is passed on, and the library rejects it.
bool MlDsaImpl::verifyBytes(const QString& algorithm, const QByteArray& message, const QByteArray& signature,
                            const QByteArray& publicKey, const QByteArray& context) {
    const auto& s = mldsa_impl_detail::schemeFor(algorithm);
    if (publicKey.size() != s.pk) throw CryptoArgumentError(std::string(s.name) + ": public key has the wrong length");
    if (signature.isEmpty()) throw CryptoArgumentError(std::string(s.name) + ": empty signature");
    if (signature.size() > s.sig) throw CryptoArgumentError(std::string(s.name) + ": signature too long");
    // ML-DSA stores the context length in one byte, so no valid signature can have a longer
    // context.
    if (context.size() > 255) return false;
    return s.verify(mldsa_impl_detail::u8(signature), static_cast<size_t>(signature.size()),
                    mldsa_impl_detail::u8(message), static_cast<size_t>(message.size()), mldsa_impl_detail::u8(context),
                    static_cast<size_t>(context.size()), mldsa_impl_detail::u8(publicKey)) == 0;
}

QCoro::Task<bool> MlDsaImpl::verify(QByteArray message, QString signatureBase64, QString publicKeyBase64) {
    // Text that is not strict Base64 throws here rather than counting as a failed verification.
    const QByteArray sig = keybytes::fromBase64(signatureBase64);
    const QByteArray pk = keybytes::fromBase64(publicKeyBase64);
    co_return verifyBytes(m_algorithm, message, sig, pk);
}

}  // namespace zk
