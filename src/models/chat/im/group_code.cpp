/*
 * Reads a group QR text into an id and optional token, writes the group card's JSON body, and
 * recognises such a card once decoded.
 */
#include "models/chat/im/group_code.h"
#include "core/json.h"

namespace zk {

std::optional<GroupCode> parseGroupQr(const QString& text) {
    static const QString kPrefix = QStringLiteral("im:group:");
    if (!text.startsWith(kPrefix)) return std::nullopt;
    const QString rest = text.mid(kPrefix.size()).trimmed();
    if (rest.isEmpty()) return std::nullopt;
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    // Only the first colon splits: "im:group:77:ab:c" gives id "77" and token "ab:c".
    const QString id = colon < 0 ? rest : rest.left(colon);
    if (id.isEmpty()) return std::nullopt;
    return GroupCode{id, colon < 0 ? QString() : rest.mid(colon + 1)};
}

QString groupCardBody(const QString& groupId, const QString& name, const QString& token) {
    // Written by hand: the members keep this order.
    const auto quoted = [](const QString& s) { return toQString(Json(s.toStdString()).dump()); };
    // One arg call with all three texts fills the places in a single pass, so a group name that
    // contains "%1" is left as typed.
    return QStringLiteral("{\"t\":\"group\",\"id\":%1,\"token\":%2,\"name\":%3}")
        .arg(quoted(groupId), quoted(token), quoted(name));
}

bool isGroupCard(const Json& card) {
    if (!card.is_object()) return false;
    const auto it = card.find("t");
    if (it == card.end() || it->is_null()) return false;
    return jsonText(*it) == QLatin1String("group");
}

}  // namespace zk
