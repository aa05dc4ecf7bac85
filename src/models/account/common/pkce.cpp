/*
 * Makes the PKCE pair: random bytes become the verifier text, and the challenge is derived from
 * that text.
 */
#include "models/account/common/pkce.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

namespace zk {

namespace pkce_detail {
QString base64UrlNoPad(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
}  // namespace pkce_detail

Pkce Pkce::create() {
    // 32 bytes are exactly eight quint32 values, so the fill leaves no byte over.
    QByteArray random(32, '\0');
    // QRandomGenerator::system() draws from the operating system's CSPRNG.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    Pkce p;
    p.verifier = pkce_detail::base64UrlNoPad(random);
    random.fill('\0');
    p.challenge = challengeOf(p.verifier);
    return p;
}

// Hashes the encoded text, not the raw random bytes; base64url is pure ASCII, so toLatin1 loses
// nothing.
QString Pkce::challengeOf(const QString& verifier) {
    return pkce_detail::base64UrlNoPad(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

}  // namespace zk
