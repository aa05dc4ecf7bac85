/*
 * Picks a signature scheme by id or name and signs or verifies with it. Signer::create returns an
 * object that keeps its own private key between calls, while Signer::verifyBytes walks the same
 * tables for a single check over raw bytes. The Ed25519 and ECDSA signers convert Base64 and call
 * primitives, the ML-DSA signer forwards to MlDsaImpl, and the SLH-DSA signer throws instead of
 * working. For Ed25519 and ECDSA, sign needs a private key in place first; verify takes the public
 * key as an argument and needs none.
 */
#include "crypto/signer.h"

#include "crypto/crypto_primitives.h"

#include <algorithm>

namespace zk {

namespace signer_detail {

// create matches a text against either field; verifyBytes compares the id alone.
struct SignerEntry {
    int id;
    const char* name;
};

// The three ECDSA tables are read with one index, so a new curve needs an entry at the same
// position in each, and the loop bound 6 in create and verifyBytes has to grow with them.
const SignerEntry kEcdsa[] = {{20, "ecdsa_p256"}, {21, "ecdsa_p384"}, {22, "ecdsa_p521"},
                              {30, "brainpool_p256r1"}, {31, "brainpool_p384r1"}, {32, "brainpool_p512r1"}};
const char* const kEcdsaCurves[] = {"prime256v1", "secp384r1", "secp521r1",
                                    "brainpoolP256r1", "brainpoolP384r1", "brainpoolP512r1"};
// Bytes that hold one scalar of the curve. secp521r1 takes 66, because 65 bytes hold only 520
// bits.
const int kEcdsaWidths[] = {32, 48, 66, 32, 48, 64};

const SignerEntry kMlDsa[] = {{100, "mldsa44"}, {101, "mldsa65"}, {102, "mldsa87"}};
// Runs parallel to kMlDsa: index 1 pairs id 101 with ML-DSA-65.
const char* const kMlDsaSets[] = {"ML-DSA-44", "ML-DSA-65", "ML-DSA-87"};

// The id is 150 plus the position, so order matters: slhdsa_sha2_128f at index 2 answers to 152.
const char* const kSlhDsa[] = {"slhdsa_sha2_128s", "slhdsa_shake_128s", "slhdsa_sha2_128f", "slhdsa_shake_128f",
                               "slhdsa_sha2_192s", "slhdsa_shake_192s", "slhdsa_sha2_192f", "slhdsa_shake_192f",
                               "slhdsa_sha2_256s", "slhdsa_shake_256s", "slhdsa_sha2_256f", "slhdsa_shake_256f"};

// t must already be lower case, as the names are. Ids are compared as plain decimal text, so "20"
// matches and "020" does not.
bool matches(const QString& t, int id, const char* name) {
    return t == QString::number(id) || t == QLatin1String(name);
}

}  // namespace signer_detail

std::unique_ptr<Signer> Signer::create(const QString& idOrName) {
    const QString t = idOrName.toLower();
    for (int i = 0; i < 6; ++i) {
        if (signer_detail::matches(t, signer_detail::kEcdsa[i].id, signer_detail::kEcdsa[i].name))
            return std::make_unique<BrainpoolSigner>(QString::fromLatin1(signer_detail::kEcdsaCurves[i]),
                                                     signer_detail::kEcdsaWidths[i]);
    }
    for (int i = 0; i < 3; ++i) {
        if (signer_detail::matches(t, signer_detail::kMlDsa[i].id, signer_detail::kMlDsa[i].name))
            return std::make_unique<MlDsaSigner>(QString::fromLatin1(signer_detail::kMlDsaSets[i]));
    }
    for (int i = 0; i < 12; ++i) {
        if (signer_detail::matches(t, 150 + i, signer_detail::kSlhDsa[i]))
            return std::make_unique<SlhDsaSigner>(QString::fromLatin1(signer_detail::kSlhDsa[i]));
    }
    return std::make_unique<Ed25519Signer>();
}

bool Signer::verifyBytes(int id, const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey) {
    for (int i = 0; i < 6; ++i) {
        if (id == signer_detail::kEcdsa[i].id)
            return primitives::ecdsaVerify(primitives::ecCurve(QLatin1String(signer_detail::kEcdsaCurves[i])), publicKey,
                                           message, signature);
    }
    for (int i = 0; i < 3; ++i) {
        if (id == signer_detail::kMlDsa[i].id)
            return MlDsaImpl::verifyBytes(QLatin1String(signer_detail::kMlDsaSets[i]), message, signature, publicKey);
    }
    // id - 150 runs from 0 to 11 here, which stays within the twelve names.
    if (id >= 150 && id < 162)
        throw UnimplementedError(std::string(signer_detail::kSlhDsa[id - 150]) + ": SLH-DSA is not yet available");
    // This has to stay the same fallback as create's last line, so that an id signs and verifies
    // under one scheme.
    return primitives::ed25519Verify(publicKey, message, signature);
}

// Ed25519

Ed25519Signer::~Ed25519Signer() { keybytes::wipe(m_seed); }

QCoro::Task<KeyPairBase64> Ed25519Signer::generateKeyPair() {
    primitives::RawKeyPair kp = primitives::ed25519KeyPair();
    co_return KeyPairBase64{keybytes::toBase64(kp.publicKey), keybytes::toBase64(kp.privateKey)};
}

// The members change only after the last check, so a refused key leaves the earlier seed and
// public key in use.
void Ed25519Signer::setPrivateKeyBytes(const QByteArray& key) {
    if (key.size() < 32) throw CryptoRangeError("Ed25519 private key shorter than 32 bytes");
    if (key.size() != 32 && key.size() != 64) throw CryptoArgumentError("Ed25519 private key must be 32 or 64 bytes");
    QByteArray seed(key.constData(), 32);  // its own buffer: the caller wipes the key it gave
    QByteArray pub = primitives::ed25519PublicFromSeed(seed);
    // The 64-byte form carries the public key; refuse one that is not the seed's own,
    // or every signature would be made under a key that does not verify them.
    if (key.size() == 64 && pub != key.mid(32)) {
        keybytes::wipe(seed);
        throw CryptoArgumentError("Ed25519 private key: public half does not match the seed");
    }
    // Move assignment would let go of the old seed's buffer without clearing it, so it is wiped
    // first.
    keybytes::wipe(m_seed);
    m_seed = std::move(seed);
    m_publicKey = pub;
}

QCoro::Task<> Ed25519Signer::setPrivateKey(QString privateKey) {
    QByteArray key = keybytes::fromBase64(privateKey);
    // The guard clears the decoded key even when setPrivateKeyBytes throws.
    WipeGuard guard(key);
    setPrivateKeyBytes(key);
    co_return;
}

QCoro::Task<QString> Ed25519Signer::sign(QByteArray message) {
    if (m_seed.isEmpty()) throw CryptoArgumentError("Ed25519: no private key is set");
    co_return keybytes::toBase64(primitives::ed25519Sign(m_seed, message));
}

QCoro::Task<bool> Ed25519Signer::verify(QByteArray message, QString signature, QString publicKey) {
    const QByteArray sig = keybytes::fromBase64(signature);
    const QByteArray pub = keybytes::fromBase64(publicKey);
    co_return primitives::ed25519Verify(pub, message, sig);
}

// ECDSA

BrainpoolSigner::BrainpoolSigner(QString curveName, int width) : m_curveName(std::move(curveName)), m_width(width) {}

BrainpoolSigner::~BrainpoolSigner() { keybytes::wipe(m_privateKey); }

// Unlike Ed25519Signer, this keeps the new private key, replacing any set before, so sign works
// without a call to setPrivateKey.
QCoro::Task<KeyPairBase64> BrainpoolSigner::generateKeyPair() {
    const auto& curve = primitives::ecCurve(m_curveName);
    primitives::RawKeyPair kp = primitives::ecGenerate(curve);
    keybytes::wipe(m_privateKey);
    // The pointer and size constructor makes a deep copy, so the member does not share kp's
    // buffer.
    m_privateKey = QByteArray(kp.privateKey.constData(), kp.privateKey.size());
    co_return KeyPairBase64{keybytes::toBase64(kp.publicKey), keybytes::toBase64(kp.privateKey)};
}

QCoro::Task<> BrainpoolSigner::setPrivateKey(QString privateKey) {
    QByteArray d = keybytes::fromBase64(privateKey);
    WipeGuard guard(d);
    // Any length: the bytes are an unsigned big-endian integer; keep it fixed width.
    qsizetype lead = 0;
    while (lead < d.size() && d.at(lead) == '\0') ++lead;
    // Leading zeros do not count towards the width: with width 32, a 33-byte integer that starts
    // with 00 has 32 bytes left and passes.
    if (d.size() - lead > m_width) throw CryptoArgumentError("ECDSA private key out of range");
    QByteArray fixed(m_width, '\0');
    // Right-aligns the number behind the zero fill. With width 32, the single byte 05 becomes 31
    // zero bytes and then 05.
    std::copy(d.cbegin() + lead, d.cend(), fixed.begin() + (m_width - (d.size() - lead)));
    keybytes::wipe(m_privateKey);
    m_privateKey = std::move(fixed);
    co_return;
}

QCoro::Task<QString> BrainpoolSigner::sign(QByteArray message) {
    if (m_privateKey.isEmpty()) throw CryptoArgumentError("ECDSA: no private key is set");
    const auto& curve = primitives::ecCurve(m_curveName);
    co_return keybytes::toBase64(primitives::ecdsaSign(curve, m_privateKey, message));
}

QCoro::Task<bool> BrainpoolSigner::verify(QByteArray message, QString signature, QString publicKey) {
    const QByteArray sig = keybytes::fromBase64(signature);
    const QByteArray pub = keybytes::fromBase64(publicKey);
    // The curve comes from this signer and the key from the argument; m_privateKey plays no part
    // in verifying.
    const auto& curve = primitives::ecCurve(m_curveName);
    co_return primitives::ecdsaVerify(curve, pub, message, sig);
}

// ML-DSA

QCoro::Task<KeyPairBase64> MlDsaSigner::generateKeyPair() {
    const MlDsaKeyPair kp = co_await m_impl.generateKeyPair();
    // The key texts pass through as MlDsaImpl gives them; this signer does no Base64 conversion of
    // its own.
    co_return KeyPairBase64{kp.publicKey, kp.privateKey};
}

QCoro::Task<> MlDsaSigner::setPrivateKey(QString privateKey) {
    m_impl.setPrivateKey(privateKey);
    co_return;
}

QCoro::Task<QString> MlDsaSigner::sign(QByteArray message) {
    auto task = m_impl.sign(std::move(message));
    QString sig = co_await task;
    co_return sig;
}

QCoro::Task<bool> MlDsaSigner::verify(QByteArray message, QString signature, QString publicKey) {
    auto task = m_impl.verify(std::move(message), std::move(signature), std::move(publicKey));
    const bool ok = co_await task;
    co_return ok;
}

// SLH-DSA

void SlhDsaSigner::unavailable() const {
    throw UnimplementedError(m_set.toStdString() + ": SLH-DSA is not yet available");
}

QCoro::Task<KeyPairBase64> SlhDsaSigner::generateKeyPair() {
    unavailable();
    // Never reached, but a co_return makes this function a coroutine, so the exception arrives
    // when the task is awaited and not at the call. The three methods below work the same way.
    co_return {};
}
QCoro::Task<> SlhDsaSigner::setPrivateKey(QString) {
    unavailable();
    co_return;
}
QCoro::Task<QString> SlhDsaSigner::sign(QByteArray) {
    unavailable();
    co_return {};
}
QCoro::Task<bool> SlhDsaSigner::verify(QByteArray, QString, QString) {
    unavailable();
    co_return false;
}

}  // namespace zk
