// Time-based one-time passwords (RFC 6238 over the HOTP of RFC 4226) and the
// base32 text (RFC 4648) their secrets come in.
#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace zk {

// A secret that is not base32; the message names the offending character.
class TotpFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class TotpUtil {
public:
    enum class Algorithm { sha1, sha256, sha512 };

    static constexpr qint64 kStepMs = 30000;

    // The six-digit code of a base32 secret at nowMs (HMAC-SHA1, 30 s steps).
    // Throws TotpFormatError for a secret that is not base32.
    static QString generate(const QString& secret, qint64 nowMs);
    // Upper-cases, drops blanks, "-" and "="; throws TotpFormatError for any
    // other character outside the alphabet. Left-over bits are dropped.
    static QByteArray base32Decode(const QString& text);
    // HOTP of counter under key: digits (1 to 9) decimal digits, zero-padded.
    static QString generateWithCounter(const QByteArray& key, quint64 counter, Algorithm algorithm = Algorithm::sha1,
                                       int digits = 6);

    // The 30-second step that contains nowMs, and the moment it ends.
    static qint64 counterAt(qint64 nowMs) { return (nowMs / 1000) / 30; }
    static qint64 stepEnd(qint64 nowMs) { return (nowMs / kStepMs + 1) * kStepMs; }
};

}  // namespace zk
