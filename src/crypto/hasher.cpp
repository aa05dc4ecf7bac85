#include "crypto/hasher.h"

#include "crypto/crypto_primitives.h"
#include "crypto/crypto_util.h"

namespace zk {

std::unique_ptr<Hasher> Hasher::create(const QString& idOrName, bool useHmac) {
    const QString t = idOrName.toLower();
    auto is = [&t](int id, const char* name) { return t == QString::number(id) || t == QLatin1String(name); };
    if (is(4, "sha224")) return std::make_unique<ShaHasher>(QStringLiteral("sha224"), "SHA224", 28, useHmac);
    if (is(5, "sha256")) return std::make_unique<ShaHasher>(QStringLiteral("sha256"), "SHA256", 32, useHmac);
    if (is(6, "sha384")) return std::make_unique<ShaHasher>(QStringLiteral("sha384"), "SHA384", 48, useHmac);
    if (is(10, "sha3_224")) return std::make_unique<PcHasher>(QStringLiteral("sha3_224"), "SHA3-224", 28, 144, useHmac);
    if (is(11, "sha3_256")) return std::make_unique<PcHasher>(QStringLiteral("sha3_256"), "SHA3-256", 32, 136, useHmac);
    if (is(12, "sha3_384")) return std::make_unique<PcHasher>(QStringLiteral("sha3_384"), "SHA3-384", 48, 104, useHmac);
    if (is(13, "sha3_512")) return std::make_unique<PcHasher>(QStringLiteral("sha3_512"), "SHA3-512", 64, 72, useHmac);
    if (is(14, "sha512_224"))
        return std::make_unique<PcHasher>(QStringLiteral("sha512_224"), "SHA512-224", 28, 128, useHmac);
    if (is(15, "sha512_256"))
        return std::make_unique<PcHasher>(QStringLiteral("sha512_256"), "SHA512-256", 32, 128, useHmac);
    if (is(16, "blake2s_256")) return std::make_unique<Blake2Hasher>(QStringLiteral("blake2s_256"), false, 32, useHmac);
    if (is(17, "blake2b_256")) return std::make_unique<Blake2Hasher>(QStringLiteral("blake2b_256"), true, 32, useHmac);
    if (is(18, "blake2b_384")) return std::make_unique<Blake2Hasher>(QStringLiteral("blake2b_384"), true, 48, useHmac);
    if (is(19, "blake2b_512")) return std::make_unique<Blake2Hasher>(QStringLiteral("blake2b_512"), true, 64, useHmac);
    return std::make_unique<ShaHasher>(QStringLiteral("sha512"), "SHA512", 64, useHmac);
}

QCoro::Task<QByteArray> Hasher::hash(QString text) const { co_return hashBytes(text.toUtf8()); }

QByteArray ShaHasher::hashBytes(const QByteArray& data) const {
    if (m_useHmac) return primitives::hmac(m_digest, CryptoUtil::appKeyText().toUtf8(), data);
    return primitives::digest(m_digest, data);
}

QByteArray PcHasher::hashBytes(const QByteArray& data) const {
    // OpenSSL's HMAC uses each digest's own block length, which is the member's.
    if (m_useHmac) return primitives::hmac(m_digest, CryptoUtil::appKeyText().toUtf8(), data);
    return primitives::digest(m_digest, data);
}

QByteArray Blake2Hasher::hashBytes(const QByteArray& data) const {
    const QByteArray key = m_useHmac ? CryptoUtil::appKeyText().toUtf8() : QByteArray();
    if (m_isB) return primitives::blake2b(data, m_length, key);
    return primitives::blake2s256(data, key);
}

}  // namespace zk
