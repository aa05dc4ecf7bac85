// The digests of the wallet's chains: SHA-2 and RIPEMD-160 from OpenSSL,
// Keccak-256 (the original padding, as Ethereum and Tron use it) from Qt.
// Outputs that carry secrets (HMAC and PBKDF2 over seeds and keys) are
// written into secure memory.
#pragma once

#include "platform/wallet_core/wallet_secure.h"

#include <QByteArray>
#include <QByteArrayView>

namespace zk::wallet {

QByteArray sha256(QByteArrayView data);
// SHA-256 applied twice (Bitcoin checksums and transaction ids).
QByteArray sha256d(QByteArrayView data);
QByteArray sha512(QByteArrayView data);
QByteArray ripemd160(QByteArrayView data);
// RIPEMD-160 of SHA-256 (Bitcoin's hash160).
QByteArray walletHash160(QByteArrayView data);
QByteArray keccak256(QByteArrayView data);

SecureBytes hmacSha512(QByteArrayView key, QByteArrayView data);
SecureBytes pbkdf2HmacSha512(QByteArrayView password, QByteArrayView salt, int iterations, int length);

}  // namespace zk::wallet
