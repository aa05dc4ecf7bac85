/*
 * Computes one-time codes as in RFC 4226 and RFC 6238: the base32 secret is decoded to key bytes,
 * an HMAC is taken over the time-derived counter, and the result is cut down to a few decimal
 * digits.
 */
#include "services/account/authenticator/totp_util.h"

#include "crypto/crypto_primitives.h"

#include <QtEndian>

namespace zk {

namespace totp_util_detail {

// Index in the RFC 4648 alphabet "A".."Z", "2".."7"; -1 outside it.
int indexOf(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z') return u - u'A';
    if (u >= u'2' && u <= u'7') return 26 + (u - u'2');
    return -1;
}

const char* digestName(TotpUtil::Algorithm a) {
    switch (a) {
        case TotpUtil::Algorithm::sha256: return "SHA256";
        case TotpUtil::Algorithm::sha512: return "SHA512";
        case TotpUtil::Algorithm::sha1: break;
    }
    return "SHA1";
}
}  // namespace totp_util_detail

QByteArray TotpUtil::base32Decode(const QString& text) {
    const QString upper = text.toUpper();
    QByteArray out;
    out.reserve(upper.size() * 5 / 8 + 1);
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : upper) {
        if (c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('=')) continue;
        const int index = totp_util_detail::indexOf(c);
        if (index < 0) {
            throw TotpFormatError("not a base32 character: '" + QString(c).toStdString() + "'");
        }
        // Each character adds 5 bits, and a byte leaves once 8 are there. "MZ" is 12 and 25, so
        // the buffer holds 409: 409 >> 2 gives 0x66, and the 2 bits left over are dropped at the
        // end of the text.
        buffer = (buffer << 5) | static_cast<quint32>(index);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            out.append(static_cast<char>((buffer >> bits) & 0xFF));
            buffer &= (1u << bits) - 1u;
        }
    }
    return out;
}

QString TotpUtil::generateWithCounter(const QByteArray& key, quint64 counter, Algorithm algorithm, int digits) {
    // Nine is the limit because 10^9 still fits the 32-bit modulus and 10^10 does not.
    if (digits < 1 || digits > 9) throw std::invalid_argument("digits");
    QByteArray message(8, Qt::Uninitialized);
    qToBigEndian<quint64>(counter, message.data());
    const QByteArray mac = primitives::hmac(totp_util_detail::digestName(algorithm), key, message);
    // The offset is 0 to 15, so the four bytes read end at index 18 at most, within even a 20-byte
    // SHA-1 result.
    const int offset = static_cast<unsigned char>(mac.back()) & 0x0F;
    const quint32 value = qFromBigEndian<quint32>(mac.constData() + offset) & 0x7FFFFFFFu;
    quint32 modulus = 1;
    for (int i = 0; i < digits; ++i) modulus *= 10;
    // Leading zeros belong to the code: 1000042 with 6 digits leaves 42, shown as "000042".
    return QString::number(value % modulus).rightJustified(digits, QLatin1Char('0'));
}

QString TotpUtil::generate(const QString& secret, qint64 nowMs) {
    const QByteArray key = base32Decode(secret);
    return generateWithCounter(key, static_cast<quint64>(counterAt(nowMs)));
}

}  // namespace zk
