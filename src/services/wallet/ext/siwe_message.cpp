/*
 * Turns a server's challenge into the exact text a wallet signs and checks the returned signature
 * locally. The fields are tested one by one, then joined into the message, whose size is checked
 * last. The same text has to be used for the signing parameters and for the check, because the
 * signature covers its bytes. The check can run on a worker thread, which works on its own copies
 * of the strings.
 */
#include "services/wallet/ext/siwe_message.h"

#include "core/text/amount_format.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_evm.h"

#include <QDate>
#include <QStringDecoder>
#include <QFuture>
#include <QRegularExpression>
#include <QUrl>
#include <QtConcurrent/QtConcurrent>

#include <qcoro/qcorofuture.h>

namespace zk {

namespace siwe_message_detail {

// The tests before the table cover control characters, the line and paragraph separators and
// surrogates. A surrogate arrives here only when codePoints found it unpaired.
bool banned(char32_t c) {
    if (c < 32) return true;
    if (c >= 127 && c <= 159) return true;
    if (c == 0x2028 || c == 0x2029) return true;
    if (c >= 0xD800 && c <= 0xDFFF) return true;
    static const char32_t ranges[][2] = {
        {0x00AD, 0x00AD}, {0x0600, 0x0605}, {0x061C, 0x061C}, {0x06DD, 0x06DD}, {0x070F, 0x070F},
        {0x0890, 0x0891}, {0x08E2, 0x08E2}, {0x180E, 0x180E}, {0x200B, 0x200F}, {0x202A, 0x202E},
        {0x2060, 0x2064}, {0x2066, 0x206F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    };
    // Both ends of a range belong to it; a single character is written as a range with equal ends.
    for (const auto& r : ranges)
        if (c >= r[0] && c <= r[1]) return true;
    return false;
}

// Code points of a QString; unpaired surrogates stay as they are so that they are refused.
QList<char32_t> codePoints(const QString& s) {
    QList<char32_t> out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A proper pair becomes one code point and its second half is skipped: D83D DE00 gives
        // 1F600. A high half at the end of the text has no partner and goes to the other branch.
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            out.append(QChar::surrogateToUcs4(c, s.at(i + 1)));
            ++i;
        } else {
            out.append(c.unicode());
        }
    }
    return out;
}

// Checks go from general to special: a text, not empty, no banned character, then the field's own
// test, which may be null. The thrown error carries the key, so the caller learns which field was
// refused.
QString field(const Json& map, const char* key, bool (*test)(const QString&)) {
    const QString name = QString::fromLatin1(key);
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string()) throw ArgumentError(name, QStringLiteral("not a text"));
    // A leading byte-order mark is kept (fromUtf8 would drop it) so that it is refused.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const std::string& raw = it->get_ref<const std::string&>();
    const QString value = utf8(QByteArrayView(raw.data(), qsizetype(raw.size())));
    if (value.isEmpty() || !siweCleanText(value)) throw ArgumentError(name, value);
    if (test && !test(value)) throw ArgumentError(name, value);
    return value;
}

// The domain opens the first line of the message, so only a bare host, with a port if need be, may
// stand there: localhost:8443 passes, a form with a scheme, path or user part does not.
bool domainOk(const QString& d) {
    if (d.contains(QLatin1String("://"))) return false;
    for (QChar c : {QChar(' '), QChar('/'), QChar('@'), QChar('?'), QChar('#')})
        if (d.contains(c)) return false;
    return true;
}

// The statement stands above the URI line. Line feeds are already refused by siweCleanText, so its
// start is the only place where it could pass for that line.
bool statementOk(const QString& s) { return !s.startsWith(QLatin1String("URI: ")); }

bool absUri(const QString& u) {
    if (u.contains(QLatin1Char(' ')) || u.contains(QLatin1Char('\t'))) return false;
    const QUrl url(u, QUrl::StrictMode);
    // A relative reference is a valid QUrl as well, hence the separate question for the scheme.
    return url.isValid() && !url.scheme().isEmpty();
}

bool nonceOk(const QString& n) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{8,}")));
    return re.match(n).hasMatch();
}

}  // namespace siwe_message_detail

bool siweCleanText(const QString& text) {
    for (char32_t c : siwe_message_detail::codePoints(text))
        if (siwe_message_detail::banned(c)) return false;
    return true;
}

bool siweRfc3339(const QString& text) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral(
        "(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(\\.\\d+)?(Z|[+-](\\d{2}):(\\d{2}))")));
    // \d must mean ASCII digits only.
    for (QChar c : text)
        if (c.unicode() > 127) return false;
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return false;
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    if (month < 1 || month > 12) return false;
    // The length comes from the calendar: 2023-02-29 fails because that month has 28 days. Year
    // 0000 fails too, as QDate has no such year and reports 0 days.
    if (day < 1 || day > QDate(year, month, 1).daysInMonth()) return false;
    if (m.captured(4).toInt() > 23 || m.captured(5).toInt() > 59 || m.captured(6).toInt() > 59) return false;
    // Groups 9 and 10 are filled only for a numeric offset such as +02:00; with Z they are empty.
    if (m.captured(8) != QLatin1String("Z")) {
        if (m.captured(9).toInt() > 23 || m.captured(10).toInt() > 59) return false;
    }
    return true;
}

QList<qint64> ExtNonce::chainIds() const {
    QList<qint64> out;
    const auto it = m_map.find("chain_ids");
    if (it == m_map.end() || !it->is_array()) return out;
    for (const Json& v : *it) {
        if (!v.is_number_integer()) continue;
        // Numbers beyond the signed range are skipped before the conversion below, which would
        // wrap them to another value.
        if (v.is_number_unsigned() && v.get<quint64>() > quint64(std::numeric_limits<qint64>::max())) continue;
        const qint64 n = v.get<qint64>();
        if (n > 0) out.append(n);
    }
    return out;
}

// A missing key, a value that is not a text and an empty text all give an empty string.
QString ExtNonce::text(const char* key) const {
    const auto it = m_map.find(key);
    if (it == m_map.end() || !it->is_string()) return {};
    return toQString(it->get<std::string>());
}

ExtSiweFields ExtSiweFields::fromNonce(const Json& challenge, const QString& address, qint64 chainId) {
    namespace d = siwe_message_detail;
    const Json map = challenge.is_object() ? challenge : Json::object();
    const auto version = map.find("version");
    if (version == map.end() || !version->is_string() || version->get<std::string>() != "1")
        throw ArgumentError(QStringLiteral("version"), QStringLiteral("not \"1\""));
    if (chainId < 1 || chainId > kSiweMaxChainId) throw ArgumentError(QStringLiteral("chainId"), QString::number(chainId));
    // The chain must be one the challenge itself offers, not merely a number in range.
    if (!ExtNonce(map).chainIds().contains(chainId))
        throw ArgumentError(QStringLiteral("chainId"), QString::number(chainId));
    ExtSiweFields f;
    f.chainId = chainId;
    f.domain = d::field(map, "domain", &d::domainOk);
    // Lower-cased first, so the checksum is computed afresh whatever the case of the given
    // address.
    f.address = wallet::eip55(address.toLower());
    f.statement = d::field(map, "statement", &d::statementOk);
    f.uri = d::field(map, "uri", &d::absUri);
    f.nonce = d::field(map, "nonce", &d::nonceOk);
    f.issuedAt = d::field(map, "issued_at", &siweRfc3339);
    f.expirationTime = d::field(map, "expiration_time", &siweRfc3339);
    // Built only for its length check; the text is dropped. Fields that are too long together are
    // thus refused here and not first at signing.
    buildSiweMessage(f);
    return f;
}

// The order of the lines, the empty lines around the statement and the absence of a final line
// feed are all part of what is signed; any change gives another digest.
QString buildSiweMessage(const ExtSiweFields& f) {
    const QStringList lines = {
        f.domain + QStringLiteral(" wants you to sign in with your Ethereum account:"),
        f.address,
        QString(),
        f.statement,
        QString(),
        QStringLiteral("URI: ") + f.uri,
        QStringLiteral("Version: 1"),
        QStringLiteral("Chain ID: ") + QString::number(f.chainId),
        QStringLiteral("Nonce: ") + f.nonce,
        QStringLiteral("Issued At: ") + f.issuedAt,
        QStringLiteral("Expiration Time: ") + f.expirationTime,
    };
    const QString text = lines.join(QLatin1Char('\n'));
    // Counted in UTF-8 bytes, not QString units: a euro sign counts as 3. Exactly 2048 bytes still
    // pass.
    const qsizetype bytes = text.toUtf8().size();
    if (bytes > kSiweMaxBytes)
        throw ArgumentError(QStringLiteral("message"), QStringLiteral("over 2048 bytes: ") + QString::number(bytes));
    return text;
}

// personal_sign takes the data first and the address second; the message "Hi" becomes 0x4869.
QStringList personalSignParams(const QString& message, const QString& address) {
    return {QStringLiteral("0x") + QString::fromLatin1(message.toUtf8().toHex()), address};
}

QString siwePrecheckName(SiwePrecheck p) {
    switch (p) {
    case SiwePrecheck::ok: return QStringLiteral("SiwePrecheck.ok");
    case SiwePrecheck::notEoa: return QStringLiteral("SiwePrecheck.notEoa");
    case SiwePrecheck::mismatch: return QStringLiteral("SiwePrecheck.mismatch");
    }
    return {};
}

// Anything not shaped like a plain 65-byte signature is notEoa; one of that shape that yields no
// address or another one is a mismatch.
SiwePrecheck precheckSiweSignature(const QString& message, const QString& signature, const QString& address) {
    if (!signature.startsWith(QLatin1String("0x"))) return SiwePrecheck::notEoa;
    const QString hex = signature.mid(2);
    if (hex.size() % 2 != 0) return SiwePrecheck::notEoa;
    // QByteArray::fromHex skips characters that are not hex digits, so without this loop a damaged
    // text could shrink to a different byte string.
    for (QChar c : hex)
        if (!isxdigit(c.toLatin1()) || c.unicode() > 127) return SiwePrecheck::notEoa;
    const QByteArray sig = QByteArray::fromHex(hex.toLatin1());
    if (sig.size() != 65) return SiwePrecheck::notEoa;
    const QByteArray digest = wallet::eip191Digest(message.toUtf8());
    const std::optional<QString> signer = wallet::recoverEvmAddress(digest, sig);
    if (!signer) return SiwePrecheck::mismatch;
    return signer->toLower() == address.toLower() ? SiwePrecheck::ok : SiwePrecheck::mismatch;
}

QCoro::Task<std::optional<SiwePrecheck>> extPrecheckOffMain(QString message, QString signature, QString address) {
    const QStringList args = {std::move(message), std::move(signature), std::move(address)};
    // The exception is caught inside the worker and becomes an empty value, which keeps "could not
    // be checked" apart from a mismatch.
    std::function<std::optional<SiwePrecheck>()> work = [args]() -> std::optional<SiwePrecheck> {
        try {
            return precheckSiweSignature(args.at(0), args.at(1), args.at(2));
        } catch (...) {
            return std::nullopt;
        }
    };
    QFuture<std::optional<SiwePrecheck>> job = QtConcurrent::run(std::move(work));
    co_return co_await job;
}

}  // namespace zk
