/*
 * Turns the text of a chat card message into a checked ShopCardMsgData, or into just its plain
 * text or preview key. All three paths start at mapOf, which yields the JSON object or nothing.
 * Only parse goes on to check the type, kind and ids; textOf and shopCardPreviewKey do not, so
 * they can still answer for a text that parse rejects.
 */
#include "models/shop/common/shop_card_msg.h"

#include "core/json.h"
#include "models/shop/common/shop_values.h"

namespace zk {

namespace shop_card_msg_detail {

QString textMember(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

// An integer as it is; any other value read as a decimal text; 0 when that fails.
qint64 kindOf(const Json& map) {
    const auto it = map.find("kind");
    if (it == map.end()) return 0;
    // An unsigned value above INT64_MAX would turn negative in a qint64, so it reads as 0, which
    // is no valid kind.
    if (it->is_number_integer())
        return it->is_number_unsigned() && it->get<quint64>() > quint64(INT64_MAX) ? 0 : it->get<qint64>();
    bool ok = false;
    const qint64 n = jsonText(*it).trimmed().toLongLong(&ok, 10);
    return ok ? n : 0;
}

}  // namespace shop_card_msg_detail

// Anything but kind 1 becomes a store; parse lets only 1 and 2 through, but a record filled by
// hand is not checked here.
ShopCardRef ShopCardMsgData::ref() const {
    return kind == 1 ? ShopCardRef::product(merchantid, productid, locationid)
                     : ShopCardRef::store(merchantid, locationid);
}

std::optional<Json> ShopCardMsgData::mapOf(const QString& text) {
    // Spares ordinary chat text the JSON parser. The brace must be the very first character, so an
    // object after a leading space is not accepted.
    if (!text.startsWith(QLatin1Char('{'))) return std::nullopt;
    std::optional<Json> map = parseJson(text.toUtf8());
    if (!map || !map->is_object()) return std::nullopt;
    return map;
}

std::optional<ShopCardMsgData> ShopCardMsgData::parse(const QString& text) {
    namespace d = shop_card_msg_detail;
    const std::optional<Json> map = mapOf(text);
    if (!map || d::textMember(*map, "t") != QLatin1String("shop")) return std::nullopt;
    ShopCardMsgData card;
    const qint64 kind = d::kindOf(*map);
    // Tested before narrowing to int, since 4294967297 would otherwise shrink to 1 and pass as a
    // product.
    if (kind != 1 && kind != 2) return std::nullopt;
    card.kind = int(kind);
    card.merchantid = d::textMember(*map, "merchantid");
    if (!shopIdValid(card.merchantid)) return std::nullopt;
    // A store card leaves productid empty even when the text carries one.
    if (card.kind == 1) {
        card.productid = d::textMember(*map, "productid");
        if (!shopIdValid(card.productid)) return std::nullopt;
    }
    // A location that is no shop id does not reject the card.
    card.locationid = d::textMember(*map, "locationid");
    if (!shopIdValid(card.locationid)) card.locationid.clear();
    return card;
}

QString ShopCardMsgData::textOf(const QString& text) {
    const std::optional<Json> map = mapOf(text);
    return map ? shop_card_msg_detail::textMember(*map, "text") : QString();
}

QString shopCardPreviewKey(const QString& text) {
    const std::optional<Json> map = ShopCardMsgData::mapOf(text);
    const bool store = map && map->contains("kind") && shop_card_msg_detail::kindOf(*map) == 2;
    return store ? QStringLiteral("msg_shop_card_store") : QStringLiteral("msg_shop_card");
}

}  // namespace zk
