// The texts that carry a group to someone outside it: the group QR text
// ("im:group:<id>" with an optional ":<token>", issued by the server and
// shown unchanged) and the group card, a chat card's JSON body
// {"t": "group", "id", "token", "name"} in that order.
#pragma once

#include "core/json.h"

#include <QString>

#include <optional>
#include <utility>

namespace zk {

struct GroupCode {
    QString id;
    QString token;  // "" when the code has none
    bool operator==(const GroupCode&) const = default;
};

// The id and token of a group QR text; none for any other text.
std::optional<GroupCode> parseGroupQr(const QString& text);
// The card's JSON text, its members in the order the card is read.
QString groupCardBody(const QString& groupId, const QString& name, const QString& token);
// Whether a decoded card map is a group card ("t" read as text is "group").
bool isGroupCard(const Json& card);

}  // namespace zk
