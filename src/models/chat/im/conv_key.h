// Conversation keys and the order of message ids.
//
// A conversation key is the conversation type in decimal, ":" and the id:
// type 1 a direct chat with the peer's serial number, type 2 a group with the
// group id ("1:42", "2:7781").
#pragma once

#include <QString>

#include <optional>

namespace zk {

namespace ConvType {
inline constexpr int direct = 1;
inline constexpr int group = 2;
}  // namespace ConvType

struct ConvKeyParts {
    int convtype = 0;
    QString id;
};

QString convKeyOf(int convtype, const QString& id);
// The type and id of a key: a decimal type, ":" and a non-empty id without
// another ":"; none for anything else. The store keys its rows by conversation
// key, so a key it would not give back unchanged is refused.
std::optional<ConvKeyParts> parseConvKey(const QString& key);
bool isConvKey(const QString& key);
// A group conversation ("2:...").
bool isGroupConvKey(const QString& key);

// Message id order: the shorter id is the smaller; ids of equal length compare
// as texts, code unit by code unit (numeric order for server ids). Negative,
// zero or positive.
int compareMsgId(const QString& a, const QString& b);

}  // namespace zk
