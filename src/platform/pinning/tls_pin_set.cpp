/*
 * Reads the pin list and answers questions about it: whether a digest matches, whether a set has
 * expired and whether the list covers the server. Parsing is all or nothing, so one bad entry
 * discards the whole list and the coverage check then fails. tlsPinBlocks builds on both to decide
 * whether an https server may be used.
 */
#include "platform/pinning/tls_pin_set.h"

#include "zk_deployment.h"

#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

namespace zk {

namespace tls_pin_set_detail {

// Every pattern matches the whole text: "$" alone would also take a final newline.
const QRegularExpression& hostPattern() {
    // Lower case only, with no wildcard, port or hyphen at the edge of a label. Lookups lower-case
    // their host to fit this.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("[a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)*")));
    return re;
}

const QRegularExpression& pinPattern() {
    // 32 bytes make 43 base64 characters and one "=".
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9+/]{43}=")));
    return re;
}

std::optional<QDateTime> parseDate(const QString& text) {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})")));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const int y = m.captured(1).toInt();
    const int mo = m.captured(2).toInt();
    const int d = m.captured(3).toInt();
    const QDate date(y, mo, d);  // invalid for a day the calendar does not have
    // Feb 30 is refused here and not moved into March.
    if (!date.isValid() || date.year() != y || date.month() != mo || date.day() != d) return std::nullopt;
    return QDateTime(date, QTime(0, 0), QTimeZone::utc());
}

}  // namespace tls_pin_set_detail

bool TlsPinSet::matches(const QByteArray& digest) const {
    for (const QByteArray& pin : m_pins) {
        // The loop below indexes both arrays by the pin's size, so the lengths must agree.
        if (pin.size() != digest.size()) continue;
        unsigned char diff = 0;
        for (qsizetype i = 0; i < pin.size(); ++i) {
            // Differences are collected without leaving early, so the time taken does not show at
            // which byte a digest differs.
            diff |= static_cast<unsigned char>(pin[i]) ^ static_cast<unsigned char>(digest[i]);
        }
        if (diff == 0) return true;
    }
    return false;
}

bool TlsPinSet::expiredAt(const QDateTime& time) const {
    // The last valid day counts in full: with an expiry of 2030-06-30, the set expires at
    // 2030-07-01 00:00 UTC.
    return time.toUTC() >= m_expiry.addSecs(86400);
}

// Splits entries at ",", then the date at "@", the host at "=" and the pins at "|". Only the outer
// ends of the text are trimmed; a space next to a comma makes the list invalid, as does a trailing
// comma.
std::optional<TlsPinList> parseTlsPins(const QString& text) {
    using namespace tls_pin_set_detail;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    TlsPinList sets;
    QSet<QString> hosts;
    for (const QString& entry : trimmed.split(QLatin1Char(','))) {
        const qsizetype at = entry.lastIndexOf(QLatin1Char('@'));
        if (at < 0) return std::nullopt;
        const auto date = parseDate(entry.mid(at + 1));
        if (!date) return std::nullopt;
        const QString head = entry.left(at);
        // The first "=" ends the host; later ones are base64 padding of the pins.
        const qsizetype eq = head.indexOf(QLatin1Char('='));
        if (eq <= 0) return std::nullopt;
        const QString host = head.left(eq);
        // A host listed twice is an error, since one set would hide the other.
        if (!hostPattern().match(host).hasMatch() || hosts.contains(host)) return std::nullopt;
        hosts.insert(host);
        QList<QByteArray> pins;
        QSet<QString> seen;
        for (const QString& pin : head.mid(eq + 1).split(QLatin1Char('|'))) {
            if (!pinPattern().match(pin).hasMatch() || seen.contains(pin)) return std::nullopt;
            seen.insert(pin);
            const auto decoded =
                QByteArray::fromBase64Encoding(pin.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded || decoded.decoded.size() != 32) return std::nullopt;
            pins.append(decoded.decoded);
        }
        // At least two different pins, so a server can move to its spare key without locking
        // clients out.
        if (pins.size() < 2) return std::nullopt;
        sets.append(TlsPinSet(host, pins, *date));
    }
    return sets;
}

std::optional<TlsPinList> parseTlsPins() { return parseTlsPins(QString::fromUtf8(deployment::kTlsPins)); }

// No list covers nothing, whatever the URI. With a list, the host must equal an entry exactly;
// a.example.com is not covered by example.com.
bool tlsPinsCover(const std::optional<TlsPinList>& pins, const QString& serverUri) {
    if (!pins) return false;
    const QUrl url(serverUri, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https")) return true;
    const QString host = url.host().toLower();
    for (const TlsPinSet& set : *pins) {
        if (set.host() == host) return true;
    }
    return false;
}

bool tlsPinsCover(const std::optional<TlsPinList>& pins) {
    return tlsPinsCover(pins, QString::fromUtf8(deployment::kServerUri));
}

bool tlsPinBlocks(const QString& serverUri, const QString& pinText) {
    const QUrl url(serverUri, QUrl::StrictMode);
    // Asked before the list is parsed, because a server without https needs no pins, and
    // tlsPinsCover would answer false for a missing list.
    if (url.isValid() && url.scheme().toLower() != QLatin1String("https")) return false;
    return !tlsPinsCover(parseTlsPins(pinText), serverUri);
}

bool tlsPinBlocks() {
    return tlsPinBlocks(QString::fromUtf8(deployment::kServerUri), QString::fromUtf8(deployment::kTlsPins));
}

int connectPort(const QUrl& url) {
    // 0 stands for no port given, so ":0" gets the default as well. A ws URL falls to 80.
    const int port = url.port(0);
    if (port != 0) return port;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("https") || scheme == QLatin1String("wss")) ? 443 : 80;
}

}  // namespace zk
