/*
 * Wraps a search callback for the shop: it records the request, refuses queries that are too
 * short, caps the page size and, with repeatAcrossPages set, puts the last item before the cursor
 * at the head of the next page.
 */
#include "peer/shop_search_peer.h"

namespace zk::peer {

namespace shop_search_peer_detail {

QString textOf(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return {};
    return QString::fromStdString(body[key].get<std::string>());
}

bool isCjk(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF);
}

}  // namespace shop_search_peer_detail

// Counts code points rather than UTF-16 units, so a surrogate pair is one character. Blank text
// passes, "a" is too short, and a single CJK character is enough.
bool ShopSearchPeer::tooShort(const QString& q) {
    const QList<uint> points = q.trimmed().toUcs4();
    if (points.isEmpty()) return false;
    for (uint c : points)
        if (shop_search_peer_detail::isCjk(c)) return false;
    return points.size() < 2;
}

SealedReply ShopSearchPeer::answer(const Json& body, const std::function<SealedReply(const Json&)>& search) {
    using namespace shop_search_peer_detail;
    // Stored before any check, so refused queries are recorded too, with their limit uncapped.
    m_last = body;
    if (tooShort(textOf(body, "q")))
        return SealedReply::failure(ResponseCode::customError, QStringLiteral("shop.query_short"), QStringLiteral("too short"));
    Json asked = body.is_object() ? body : Json::object();
    if (pageAtMost > 0) {
        // A missing or non-integer limit counts as 20: with pageAtMost 5 it becomes 5, while 3
        // stays 3.
        const qint64 limit = asked.contains("limit") && asked["limit"].is_number_integer() ? asked["limit"].get<qint64>() : 20;
        asked["limit"] = std::min<qint64>(limit, pageAtMost);
    }
    SealedReply reply = search(asked);
    const QString after = textOf(asked, "after");
    if (!repeatAcrossPages || !after.startsWith(QLatin1Char('o'))) return reply;
    // The item before the cursor, put in front of this page again.
    Json before = asked;
    // Cursor "o20" becomes "o19"; the clamp keeps "o0" from going negative.
    before["after"] = "o" + std::to_string(std::max<qint64>(0, after.mid(1).toLongLong() - 1));
    before["limit"] = 1;
    const SealedReply previous = search(before);
    Json& value = reply.map["value"];
    const Json& prevValue = previous.map["value"];
    if (value.is_object() && value["items"].is_array() && prevValue.is_object() && prevValue["items"].is_array() &&
        !prevValue["items"].empty())
        value["items"].insert(value["items"].begin(), prevValue["items"][0]);
    return reply;
}

}  // namespace zk::peer
