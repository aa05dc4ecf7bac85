// The standard primitives behind the crypto core, over OpenSSL 3, libsodium and
// PQClean. Every function is synchronous and thread-safe, so background workers
// can call them; errors are thrown as the types of platform/keys/key_bytes.h.
#pragma once

#include "platform/keys/key_bytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct evp_pkey_st;

namespace zk::primitives {

// Digests by OpenSSL name ("SHA256", "SHA3-256", "SHA512-256", "BLAKE2S-256"...).
QByteArray digest(const char* name, const QByteArray& data);
// SHA-256 without a fetch of the digest by name (the key exchange's last step).
QByteArray sha256(QByteArrayView data);
// HMAC (RFC 2104) with the digest's own block length.
QByteArray hmac(const char* digestName, const QByteArray& key, const QByteArray& data);
// BLAKE2b (RFC 7693) of outLen bytes, keyed when key is not empty (at most 64 bytes).
QByteArray blake2b(const QByteArray& data, int outLen, const QByteArray& key = {});
// BLAKE2s-256, keyed when key is not empty (at most 32 bytes, else CryptoArgumentError).
QByteArray blake2s256(const QByteArray& data, const QByteArray& key = {});
QByteArray keccak256(const QByteArray& data);

QByteArray hkdfSha512(const QByteArray& ikm, const QByteArray& salt, const QByteArray& info, int length);
// The same into out (length bytes), without a fetch or an allocation per call.
void hkdfSha512To(QByteArrayView ikm, QByteArrayView salt, QByteArrayView info, char* out, int length);
QByteArray pbkdf2Sha512(const QByteArray& password, const QByteArray& salt, int iterations, int length);

// AES-GCM (16-, 24- or 32-byte key, any non-empty nonce), 16-byte tag appended.
QByteArray aesGcmSeal(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad, const QByteArray& plain);
QByteArray aesGcmOpen(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad, const QByteArray& body);

// XChaCha20-Poly1305 (32-byte key, 24-byte nonce), 16-byte tag appended.
QByteArray xchachaSeal(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad, const QByteArray& plain);
QByteArray xchachaOpen(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad, const QByteArray& body);
QByteArray hchacha20(const QByteArray& key, const QByteArray& input16);

// The AEADs into a buffer the caller sized: sealing writes plain.size() + 16
// bytes (ciphertext, then tag), opening body.size() - 16 bytes, zero-filled again
// when the tag does not match. out must not overlap the inputs.
void aesGcmSealTo(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, QByteArrayView plain, char* out);
void aesGcmOpenTo(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, QByteArrayView body, char* out);
void xchachaSealTo(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, QByteArrayView plain, char* out);
void xchachaOpenTo(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, QByteArrayView body, char* out);
// 32 bytes into out.
void hchacha20To(QByteArrayView key, QByteArrayView input16, char* out);

struct RawKeyPair {
    QByteArray privateKey;
    QByteArray publicKey;
    ~RawKeyPair() { keybytes::wipe(privateKey); }
};

// X25519 (RFC 7748); a result of all zeros (low-order peer key) is refused.
RawKeyPair x25519KeyPair();
QByteArray x25519(const QByteArray& privateKey, const QByteArray& peerPublic);

// Ed25519 (RFC 8032): the private key is the 32-byte seed.
RawKeyPair ed25519KeyPair();
QByteArray ed25519PublicFromSeed(const QByteArray& seed);
QByteArray ed25519Sign(const QByteArray& seed, const QByteArray& message);
bool ed25519Verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);

// Elliptic curves by name: "prime256v1", "secp384r1", "secp521r1",
// "brainpoolP256r1", "brainpoolP384r1", "brainpoolP512r1" (case-insensitive).
struct EcCurve {
    const char* name;  // OpenSSL group name
    int width;         // bytes of one coordinate or scalar
    const char* digest;
};
const EcCurve& ecCurve(const QString& name);
// Private key: d fixed width; public key: x || y, each fixed width.
RawKeyPair ecGenerate(const EcCurve& curve);
QByteArray ecPublicFromPrivate(const EcCurve& curve, const QByteArray& d);
// SEC 1 ECDH: x coordinate of d * peer, fixed width.
QByteArray ecdh(const EcCurve& curve, const QByteArray& d, const QByteArray& peerXY);
// A generated key pair kept as the library's key object for the one agreement
// it was made for: the agreement uses it as generated, instead of rebuilding a
// key from the private scalar's bytes. The library clears the scalar when it goes.
class EcAgreementKey {
public:
    explicit EcAgreementKey(const EcCurve& curve);
    ~EcAgreementKey();
    EcAgreementKey(const EcAgreementKey&) = delete;
    EcAgreementKey& operator=(const EcAgreementKey&) = delete;

    // x || y, each fixed width.
    QByteArray publicXY() const;
    // SEC 1 ECDH with the peer's x || y (checked as a full public key): the x
    // coordinate of the shared point, fixed width; the bytes of ecdh.
    QByteArray agree(const QByteArray& peerXY) const;

private:
    const EcCurve& m_curve;
    evp_pkey_st* m_key = nullptr;
};
// ECDSA over the curve's digest; signature r || s, each fixed width.
QByteArray ecdsaSign(const EcCurve& curve, const QByteArray& d, const QByteArray& message);
bool ecdsaVerify(const EcCurve& curve, const QByteArray& publicXY, const QByteArray& message, const QByteArray& rs);

// ML-KEM (FIPS 203) by set name "ML-KEM-512", "ML-KEM-768", "ML-KEM-1024".
struct MlKemSizes {
    int encapsulationKey;
    int decapsulationKey;
    int ciphertext;
};
MlKemSizes mlKemSizes(const QString& set);
// Key pair; with a 64-byte seed (d || z) it is the deterministic KeyGen_internal.
RawKeyPair mlKemKeyPair(const QString& set, const QByteArray& seed = {});
// True when the encapsulation key passes the FIPS 203 type and modulus checks.
bool mlKemKeyValid(const QString& set, const QByteArray& ek);
struct MlKemEncapsulation {
    QByteArray ciphertext;
    QByteArray sharedSecret;
    ~MlKemEncapsulation() { keybytes::wipe(sharedSecret); }
};
MlKemEncapsulation mlKemEncapsulate(const QString& set, const QByteArray& ek);
QByteArray mlKemDecapsulate(const QString& set, const QByteArray& dk, const QByteArray& ciphertext);

}  // namespace zk::primitives
