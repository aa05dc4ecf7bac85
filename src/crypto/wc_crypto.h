// The WalletConnect relay's cryptography: X25519 key agreement turned into a
// symmetric key by HKDF-SHA256, topics as SHA-256 of a key, ChaCha20-Poly1305
// (IETF) envelopes of type 0 (shared key) and type 1 (sender's public key in
// front), and the relay's EdDSA JWT whose issuer is a did:key of the client's
// Ed25519 key.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zk {

inline constexpr int kWcKeyLength = 32;
inline constexpr int kWcIvLength = 12;

// An envelope that does not open or does not parse.
class WcEnvelopeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// HKDF-SHA256 (RFC 5869) with an empty salt and info, as the relay's peers derive keys.
QByteArray wcHkdfSha256(const QByteArray& ikm, int length = kWcKeyLength);
// The symmetric key of an X25519 agreement: HKDF-SHA256 of the shared secret.
QByteArray wcDeriveSymKey(const QByteArray& privateKey, const QByteArray& peerPublic);
// Lower-case hex of SHA-256 of the key: the topic that key encrypts.
QString wcTopicOf(const QByteArray& key);

struct WcEnvelope {
    QByteArray raw;              // the decoded bytes the fields below look into
    int type = 0;
    QByteArray senderPublicKey;  // type 1 only
    QByteArray iv;
    QByteArray sealed;           // ciphertext and tag
};

// Base64 of 0x00 | iv | sealed; iv is drawn fresh unless given (fixtures).
QString wcSealType0(const QByteArray& symKey, const QByteArray& plain, const QByteArray& iv = {});
// Base64 of 0x01 | senderPublicKey | iv | sealed, sealed under symKey (the key of
// the sender's private key and the receiver's public key).
QString wcSealType1(const QByteArray& symKey, const QByteArray& senderPublicKey, const QByteArray& plain,
                    const QByteArray& iv = {});
// Splits an envelope; WcEnvelopeError for bad Base64, an unknown type or a short body.
WcEnvelope wcParseEnvelope(const QString& text);
// Opens a parsed envelope with the key; WcEnvelopeError when it does not authenticate.
QByteArray wcOpenEnvelope(const QByteArray& symKey, const WcEnvelope& envelope);

// Base58 (Bitcoin alphabet) of bytes.
QString wcBase58(const QByteArray& bytes);
std::optional<QByteArray> wcBase58Decode(const QString& text);
// "did:key:z" + base58btc(0xed 0x01 + public key).
QString wcDidKey(const QByteArray& ed25519Public);
// The Ed25519 public key of a did:key issuer; none for any other text.
std::optional<QByteArray> wcDidKeyPublic(const QString& did);

struct WcJwtClaims {
    QString iss;
    QString sub;
    QString aud;
    qint64 iat = 0;
    qint64 exp = 0;
};

// The relay-auth JWT: header {"alg":"EdDSA","typ":"JWT"}, payload iss, sub, aud,
// iat, exp, each part Base64url without padding, signed with crypto_sign_detached.
QString wcRelayJwt(const QByteArray& ed25519Seed, const QString& sub, const QString& aud, qint64 iat, qint64 ttl);

// Reads and verifies a relay JWT (header, did:key issuer, signature); none when
// any of it fails. Audience and expiry are the caller's to check.
std::optional<WcJwtClaims> wcVerifyRelayJwt(const QString& jwt);

}  // namespace zk
