// The signatures of the wallet's keys: secp256k1 ECDSA from libsecp256k1
// (RFC 6979 nonces, always the low s, with the recovery id), public-key
// recovery (SEC 1, 4.1.6, the two ids whose point has x = r), and Ed25519 from
// libsodium (RFC 8032). Private keys and seeds are read from views of secure
// memory and never copied elsewhere.
#pragma once

#include "platform/wallet_core/wallet_secure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace zk::wallet {

// True for 32 bytes in 1 .. n - 1.
bool secp256k1KeyValid(QByteArrayView privateKey);
// 33 bytes (0x02/0x03 and x) or 65 (0x04, x, y); WalletException(failed, "key")
// for an invalid key.
QByteArray secp256k1PublicKey(QByteArrayView privateKey, bool compressed = true);
// r, s (low) and the recovery id (0 or 1): 65 bytes.
QByteArray secp256k1SignRecoverable(QByteArrayView digest32, QByteArrayView privateKey);
// The DER signature (low s), without a hash type.
QByteArray secp256k1SignDer(QByteArrayView digest32, QByteArrayView privateKey);
// Whether a DER signature in low-s form verifies with the public key.
bool secp256k1VerifyDer(QByteArrayView publicKey, QByteArrayView digest32, QByteArrayView der);

// BIP-32's steps: k + tweak (mod n) in place, false when the tweak is n or
// more or the sum is zero; K + tweak·G for a 33-byte key, none likewise.
bool secp256k1PrivateTweakAdd(SecureBytes& privateKey, QByteArrayView tweak32);
std::optional<QByteArray> secp256k1PublicTweakAdd(QByteArrayView publicKey33, QByteArrayView tweak32);
// A 33-byte compressed key of a point on the curve.
bool secp256k1PublicKeyValid(QByteArrayView publicKey33);

// The signer's public key of a 32-byte digest and a 65-byte signature r, s, v
// (v 0, 1, 27 or 28; r and s in 1 .. n - 1; a high s is accepted here), or
// none.
std::optional<QByteArray> walletRecoverPublicKey(QByteArrayView digest, QByteArrayView signature,
                                                 bool compressed = true);
std::optional<QByteArray> recoverUncompressedPubkey(QByteArrayView digest, QByteArrayView signature);

// Ed25519 with the 32-byte seed as the private key.
QByteArray ed25519PublicKey(QByteArrayView seed32);
QByteArray ed25519Sign(QByteArrayView seed32, QByteArrayView message);

}  // namespace zk::wallet
