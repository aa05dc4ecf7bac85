/*
 * Checks and unpacks three kinds of outside text: relay frames, pairing URIs and the document that
 * carries a verify key. The parsers keep no state between calls. Each one limits the input size
 * before parsing, then tests shape and field types, and returns nullopt when a test fails, without
 * saying which.
 */
#include "services/wallet/ext/wc/wc_wire.h"

#include "core/json.h"
#include "crypto/wc_crypto.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace zk {

std::optional<WcRelayFrame> wcParseRelayFrame(const QString& text) {
    if (text.size() > 4 * 1024 * 1024) return std::nullopt;
    auto parsed = parseJson(text.toUtf8());
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const Json& f = *parsed;
    WcRelayFrame out;
    // The presence of "method" decides the path: with it the frame is a pushed message, without it
    // an answer matched by an integer id.
    if (f.contains("method")) {
        if (f["method"] != "irn_subscription" || !f.contains("id")) return std::nullopt;
        const Json params = f.value("params", Json());
        if (!params.is_object()) return std::nullopt;
        const Json data = params.value("data", Json());
        // A missing field becomes a JSON null through value(), so one type test covers both absent
        // and wrong type, and the get calls below cannot throw.
        if (!data.is_object() || !data.value("topic", Json()).is_string() || !data.value("message", Json()).is_string())
            return std::nullopt;
        out.kind = WcRelayFrame::Kind::subscription;
        // Kept as raw JSON because only its presence was checked; it need not be a number.
        out.rawId = f["id"];
        out.topic = toQString(data["topic"].get<std::string>());
        out.message = toQString(data["message"].get<std::string>());
        if (data.value("publishedAt", Json()).is_number_integer()) out.publishedAt = data["publishedAt"].get<qint64>();
        return out;
    }
    if (!f.contains("id") || !f["id"].is_number_integer()) return std::nullopt;
    out.id = f["id"].get<qint64>();
    if (f.contains("error")) {
        out.kind = WcRelayFrame::Kind::error;
        const Json e = f["error"];
        if (e.is_object() && e.value("code", Json()).is_number_integer()) {
            const qint64 c = e["code"].get<qint64>();
            // -32000 is kept, while 3000000000 does not fit an int and becomes 0 instead of
            // wrapping to an unrelated code.
            out.errorCode = c >= INT_MIN && c <= INT_MAX ? static_cast<int>(c) : 0;
        }
        out.errorMessage = e.is_object() && e.value("message", Json()).is_string()
                               ? toQString(e["message"].get<std::string>())
                               : QStringLiteral("relay error");
        return out;
    }
    out.kind = WcRelayFrame::Kind::result;
    // An answer with neither "error" nor "result" still counts as a result, with a null value.
    out.result = f.value("result", Json());
    return out;
}

std::optional<WcPairingUri> wcParsePairingUri(const QString& uri) {
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("wc:([0-9a-f]{64})@([0-9]{1,3})\\?(.*)")));
    if (uri.size() > 4096) return std::nullopt;
    const auto m = shape.match(uri);
    if (!m.hasMatch()) return std::nullopt;
    WcPairingUri out;
    out.topic = m.captured(1);
    // At most three digits reach this line, so the conversion cannot overflow.
    out.version = m.captured(2).toInt();
    if (out.version != 2) return std::nullopt;
    const QUrlQuery q(m.captured(3));
    const QString key = q.queryItemValue(QStringLiteral("symKey"));
    static const QRegularExpression hex64(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-fA-F]{64}")));
    if (!hex64.match(key).hasMatch()) return std::nullopt;
    out.symKey = QByteArray::fromHex(key.toLatin1());
    // The topic is derived from the key, so a URI whose two halves do not belong together is
    // refused. The key may use upper-case hex, the topic may not.
    if (wcTopicOf(out.symKey) != out.topic) return std::nullopt;
    out.relayProtocol = q.queryItemValue(QStringLiteral("relay-protocol"));
    if (out.relayProtocol.isEmpty()) return std::nullopt;
    // An absent expiry leaves the field's default, but one that is present and empty, zero or not
    // a number rejects the URI. Whether the time has passed is not tested here.
    if (q.hasQueryItem(QStringLiteral("expiryTimestamp"))) {
        bool ok = false;
        out.expiryTimestamp = q.queryItemValue(QStringLiteral("expiryTimestamp")).toLongLong(&ok);
        if (!ok || out.expiryTimestamp <= 0) return std::nullopt;
    }
    // Full decoding turns %2C into a comma before the split, so "a%2C%2Cb" yields "a" and "b",
    // with the empty part skipped.
    const QString methods = q.queryItemValue(QStringLiteral("methods"), QUrl::FullyDecoded);
    if (!methods.isEmpty()) out.methods = methods.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return out;
}

namespace wc_wire_detail {

// A P-256 coordinate in unpadded base64url: 32 bytes.
bool coordinate(const Json& v) {
    if (!v.is_string()) return false;
    const QByteArray text = QByteArray::fromStdString(v.get<std::string>());
    // 43 characters of 6 bits hold 258 bits, enough for 32 bytes with 2 bits spare. The pattern is
    // needed because fromBase64 by default skips characters it does not know.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{43}")));
    if (!re.match(QString::fromLatin1(text)).hasMatch()) return false;
    return QByteArray::fromBase64(text, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).size() == 32;
}

}  // namespace wc_wire_detail

std::optional<WcVerifyKey> wcParseVerifyKey(const QByteArray& body) {
    if (body.size() > 64 * 1024) return std::nullopt;
    auto parsed = parseJson(body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const Json key = parsed->value("publicKey", Json());
    const Json expires = parsed->value("expiresAt", Json());
    if (!key.is_object() || !expires.is_number_integer()) return std::nullopt;
    if (key.value("kty", Json()) != "EC" || key.value("crv", Json()) != "P-256") return std::nullopt;
    if (!wc_wire_detail::coordinate(key.value("x", Json())) || !wc_wire_detail::coordinate(key.value("y", Json())))
        return std::nullopt;
    const qint64 at = expires.get<qint64>();
    // Only a positive time is required; comparing it with the clock is left to the caller.
    if (at <= 0) return std::nullopt;
    // The whole publicKey object is passed on, including members not checked above.
    return WcVerifyKey{key, at};
}

}  // namespace zk
