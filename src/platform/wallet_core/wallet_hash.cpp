/*
 * Computes digests, HMAC and PBKDF2 in single calls, with no state kept between them. SHA-2 and
 * RIPEMD-160 go through one OpenSSL helper, Keccak-256 through Qt, and the combined hashes feed
 * one result into the next. A failure reported by OpenSSL becomes a std::runtime_error.
 */
#include "platform/wallet_core/wallet_hash.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

namespace zk::wallet {

namespace wallet_hash_detail {

// The buffer has OpenSSL's largest digest size and len says how much was used. A null algorithm is
// treated like a failed run, so the caller gets a whole digest or an exception.
QByteArray evpDigest(const EVP_MD* md, QByteArrayView data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!md || EVP_Digest(data.data(), static_cast<size_t>(data.size()), out, &len, md, nullptr) != 1)
        throw std::runtime_error("wallet digest failed");
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(len));
}

}  // namespace wallet_hash_detail

QByteArray sha256(QByteArrayView data) { return wallet_hash_detail::evpDigest(EVP_sha256(), data); }

QByteArray sha256d(QByteArrayView data) { return sha256(sha256(data)); }

QByteArray sha512(QByteArrayView data) { return wallet_hash_detail::evpDigest(EVP_sha512(), data); }

QByteArray ripemd160(QByteArrayView data) { return wallet_hash_detail::evpDigest(EVP_ripemd160(), data); }

QByteArray walletHash160(QByteArrayView data) { return ripemd160(sha256(data)); }

QByteArray keccak256(QByteArrayView data) { return QCryptographicHash::hash(data, QCryptographicHash::Keccak_256); }

// OpenSSL writes the 64 bytes straight into the secure buffer, with no ordinary array in between.
SecureBytes hmacSha512(QByteArrayView key, QByteArrayView data) {
    SecureBytes out(64);
    unsigned int len = 0;
    // A zero-length key still needs a valid pointer.
    const unsigned char empty = 0;
    const void* keyData = key.isEmpty() ? static_cast<const void*>(&empty) : static_cast<const void*>(key.data());
    if (!HMAC(EVP_sha512(), keyData, static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
              static_cast<size_t>(data.size()), out.data(), &len) ||
        len != 64)
        throw std::runtime_error("wallet HMAC failed");
    return out;
}

// An empty password is passed as "" so that OpenSSL gets a valid pointer. The output size is the
// caller's choice; walletMnemonicToSeed asks for 64 bytes.
SecureBytes pbkdf2HmacSha512(QByteArrayView password, QByteArrayView salt, int iterations, int length) {
    SecureBytes out(length);
    if (PKCS5_PBKDF2_HMAC(password.isEmpty() ? "" : password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha512(), length, out.data()) != 1)
        throw std::runtime_error("wallet PBKDF2 failed");
    return out;
}

}  // namespace zk::wallet
