#include "crypto/exchanger.h"

#include "crypto/crypto_primitives.h"

#include <qcoro/qcorotimer.h>

#include <QTimer>

namespace zk {

namespace exchanger_detail {

// Lets pending frames and input run before a heavy post-quantum step.
QCoro::Task<> yieldOnce() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}

QString lengthMessage(const QString& scheme, int expected, qsizetype got) {
    return QStringLiteral("%1 server value must be %2 bytes, got %3").arg(scheme).arg(expected).arg(got);
}

struct EcEntry {
    int id;
    const char* name;
    const char* curve;
    int width;
};
const EcEntry kEcdh[] = {{20, "ecdh_p256", "prime256v1", 32},         {21, "ecdh_p384", "secp384r1", 48},
                         {22, "ecdh_p521", "secp521r1", 66},          {30, "brainpool_p256r1", "brainpoolP256r1", 32},
                         {31, "brainpool_p384r1", "brainpoolP384r1", 48}, {32, "brainpool_p512r1", "brainpoolP512r1", 64}};

}  // namespace exchanger_detail

std::unique_ptr<Exchanger> Exchanger::create(const QString& idOrName) {
    const QString t = idOrName.toLower();
    for (const auto& e : exchanger_detail::kEcdh) {
        if (t == QString::number(e.id) || t == QLatin1String(e.name))
            return std::make_unique<BrainpoolExchanger>(QString::fromLatin1(e.curve), e.width);
    }
    if (t == QLatin1String("100") || t == QLatin1String("kyber_mlkem768"))
        return std::make_unique<MlKemExchanger>(QStringLiteral("ML-KEM-768"));
    if (t == QLatin1String("101") || t == QLatin1String("kyber_mlkem1024"))
        return std::make_unique<MlKemExchanger>(QStringLiteral("ML-KEM-1024"));
    if (t == QLatin1String("110") || t == QLatin1String("x25519_mlkem1024"))
        return std::make_unique<HybridX25519MlKemExchanger>();
    return std::make_unique<X25519Exchanger>();
}

QCoro::Task<QString> Exchanger::generateKeyPair() {
    auto task = generateKeyPairRaw();
    const QByteArray value = co_await task;
    co_return value.isEmpty() ? QString() : keybytes::toBase64(value);
}

QCoro::Task<QString> Exchanger::exchange(QByteArray serverValue) {
    auto task = exchangeRaw(std::move(serverValue));
    QByteArray secret = co_await task;
    WipeGuard guard(secret);
    co_return keybytes::toBase64(secret);
}

QString Exchanger::ciphertext() const {
    const QByteArray value = ciphertextRaw();
    return value.isEmpty() ? QString() : keybytes::toBase64(value);
}

// X25519

X25519Exchanger::~X25519Exchanger() { keybytes::wipe(m_privateKey); }

QCoro::Task<QByteArray> X25519Exchanger::generateKeyPairRaw() {
    primitives::RawKeyPair kp = primitives::x25519KeyPair();
    if (kp.privateKey.isEmpty()) throw std::runtime_error("keyPair is null");
    if (kp.publicKey.isEmpty()) throw std::runtime_error("publicKey is null");
    keybytes::wipe(m_privateKey);
    m_privateKey = QByteArray(kp.privateKey.constData(), kp.privateKey.size());
    m_publicKey = kp.publicKey;
    co_return QByteArray(m_publicKey);
}

QCoro::Task<QByteArray> X25519Exchanger::exchangeRaw(QByteArray serverValue) {
    if (serverValue.size() != 32)
        throw KexPeerDataError(exchanger_detail::lengthMessage(QStringLiteral("X25519"), 32, serverValue.size()));
    if (m_privateKey.isEmpty()) throw std::runtime_error("keyPair is null");
    co_return primitives::x25519(m_privateKey, serverValue);
}

// ECDH

BrainpoolExchanger::BrainpoolExchanger(QString curveName, int width) : m_curveName(std::move(curveName)), m_width(width) {}

BrainpoolExchanger::~BrainpoolExchanger() = default;

QCoro::Task<QByteArray> BrainpoolExchanger::generateKeyPairRaw() {
    m_key = std::make_unique<primitives::EcAgreementKey>(primitives::ecCurve(m_curveName));
    co_return m_key->publicXY();
}

QCoro::Task<QByteArray> BrainpoolExchanger::exchangeRaw(QByteArray serverValue) {
    if (serverValue.size() != 2 * m_width)
        throw KexPeerDataError(exchanger_detail::lengthMessage(m_curveName, 2 * m_width, serverValue.size()));
    if (!m_key) throw std::runtime_error("ECDH: no private key (generateKeyPair first)");
    co_return m_key->agree(serverValue);
}

// ML-KEM

QCoro::Task<QByteArray> MlKemExchanger::generateKeyPairRaw() {
    const QString set = m_set;
    co_await exchanger_detail::yieldOnce();
    primitives::RawKeyPair kp = primitives::mlKemKeyPair(set);
    co_return QByteArray(kp.publicKey);
}

QCoro::Task<QByteArray> MlKemExchanger::exchangeRaw(QByteArray serverValue) {
    const int ekLen = primitives::mlKemSizes(m_set).encapsulationKey;
    if (serverValue.size() != ekLen)
        throw KexPeerDataError(exchanger_detail::lengthMessage(m_set, ekLen, serverValue.size()));
    co_await exchanger_detail::yieldOnce();
    primitives::MlKemEncapsulation enc = primitives::mlKemEncapsulate(m_set, serverValue);
    m_ciphertext = enc.ciphertext;
    co_return QByteArray(enc.sharedSecret.constData(), enc.sharedSecret.size());
}

// X25519 + ML-KEM-1024

QCoro::Task<QByteArray> HybridX25519MlKemExchanger::generateKeyPairRaw() { co_return QByteArray(); }

QCoro::Task<QByteArray> HybridX25519MlKemExchanger::exchangeRaw(QByteArray serverValue) {
    if (serverValue.size() != 1600) {
        throw KexPeerDataError(
            QStringLiteral("x25519_mlkem1024 server value must be 1600 bytes (32 bytes X25519 + 1568 bytes ML-KEM "
                           "encapsulation key), got %1")
                .arg(serverValue.size()));
    }
    // Views on the server value (held by this frame until the end): no copies.
    const QByteArray spk = QByteArray::fromRawData(serverValue.constData(), 32);
    const QByteArray ek = QByteArray::fromRawData(serverValue.constData() + 32, serverValue.size() - 32);
    primitives::RawKeyPair own = primitives::x25519KeyPair();
    const QByteArray cpk = own.publicKey;
    QByteArray ssx = primitives::x25519(own.privateKey, spk);
    WipeGuard ssxGuard(ssx);
    keybytes::wipe(own.privateKey);
    co_await exchanger_detail::yieldOnce();
    primitives::MlKemEncapsulation enc = primitives::mlKemEncapsulate(QStringLiteral("ML-KEM-1024"), ek);
    m_ciphertext.reserve(cpk.size() + enc.ciphertext.size());
    m_ciphertext.append(cpk).append(enc.ciphertext);
    // label || ML-KEM secret || X25519 secret || ciphertext || client key || server key
    const QByteArrayView label(kLabel);
    QByteArray input;
    input.reserve(label.size() + enc.sharedSecret.size() + ssx.size() + enc.ciphertext.size() + cpk.size() + spk.size());
    input.append(label).append(enc.sharedSecret).append(ssx).append(enc.ciphertext).append(cpk).append(spk);
    co_return input;
}

}  // namespace zk
