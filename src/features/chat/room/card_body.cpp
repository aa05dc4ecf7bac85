/*
 * Reads a card message's JSON text into a CardBody, giving none when the text names nobody.
 */
#include "features/chat/room/card_body.h"

#include "core/json.h"

namespace zk {

std::optional<CardBody> CardBody::parse(const QString& content) {
    if (content.isEmpty() || !content.startsWith(QLatin1Char('{'))) return std::nullopt;
    const std::optional<Json> map = parseJson(content.toUtf8());
    if (!map || !map->is_object()) return std::nullopt;
    // A missing, null, fractional or other-typed value reads as empty, so a card without a name
    // still parses; an empty id is the only value that rejects an object.
    const auto text = [&](const char* key) -> QString {
        const auto it = map->find(key);
        if (it == map->end() || it->is_null()) return {};
        if (it->is_string()) return toQString(it->get<std::string>());
        if (it->is_number_integer()) return QString::number(it->get<qint64>());
        return {};
    };
    CardBody card;
    card.group = text("t") == QLatin1String("group");
    card.id = card.group ? text("id") : text("sn");
    card.name = text("name");
    card.token = text("token");
    if (card.id.isEmpty()) return std::nullopt;
    return card;
}

}  // namespace zk
