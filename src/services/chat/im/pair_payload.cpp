/*
 * Writes and reads the pairing text and shortens a key for display. The writer and the parser
 * share the tag and field names, so both have to change together.
 */
#include "services/chat/im/pair_payload.h"

#include "core/json.h"

#include <QByteArray>
#include <QStringList>

namespace zk {

namespace pair_payload_detail {

// A missing key gives an empty text, which the parser then refuses like an empty value.
QString textAt(const Json& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? QString() : jsonText(*it);
}

}  // namespace pair_payload_detail

QString pairPayloadOf(const QString& sn, const QString& dev, const QString& pub) {
    return toQString(
        Json{{"t", kPairTag}, {"sn", toStd(sn)}, {"dev", toStd(dev)}, {"pub", toStd(pub)}}.dump());
}

std::optional<PairRequest> parsePairPayload(const QString& text) {
    namespace d = pair_payload_detail;
    if (!text.startsWith(QLatin1Char('{'))) return std::nullopt;
    const std::optional<Json> doc = parseJson(text.toUtf8());
    if (!doc || !doc->is_object()) return std::nullopt;
    if (d::textAt(*doc, "t") != QLatin1String(kPairTag)) return std::nullopt;
    PairRequest r{d::textAt(*doc, "sn"), d::textAt(*doc, "dev"), d::textAt(*doc, "pub")};
    if (r.sn.isEmpty() || r.dev.isEmpty() || r.pub.isEmpty()) return std::nullopt;
    return r;
}

QString pairShortKey(const QString& pub) {
    // The abort option makes a stray character fail the decoding instead of being skipped. Eight
    // bytes give 16 hex digits, hence four groups.
    const auto decoded = QByteArray::fromBase64Encoding(pub.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < 8) return pub.left(16);
    const QString hex = QString::fromLatin1(decoded.decoded.left(8).toHex());
    QStringList groups;
    for (int i = 0; i < hex.size(); i += 4) groups << hex.mid(i, 4);
    return groups.join(QLatin1Char(' '));
}

}  // namespace zk
