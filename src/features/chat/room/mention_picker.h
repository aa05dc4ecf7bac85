// The "@" picker of a group's input: who can be picked (the members but the
// user, filtered by a query on their display names, the mention of all first
// when there is no query), and the edits that write a pick into the input or
// take it out again, kept in the mention registry the send path reads.
#pragma once

#include "features/chat/room/chat_room_rules.h"
#include "models/chat/im/group_records.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

// The input's text and cursor (-1: none, the end is used).
struct InputState {
    QString text;
    int cursor = -1;
    bool operator==(const InputState&) const = default;
};

namespace InputEdits {
// piece inserted at the cursor (kept within the text), the cursor after it; a selection is not replaced.
InputState insert(const InputState& in, const QString& piece);
// The first occurrence of piece taken out, the cursor where it began; none when it does not occur.
std::optional<InputState> removeFirst(const InputState& in, const QString& piece);
}  // namespace InputEdits

struct MentionRow {
    bool all = false;  // the mention of everybody
    GroupMember member;
    QString name;  // the member's display name; the all label for that row
    bool picked = false;
};

class MentionEditor {
public:
    // allLabel: the mention of everybody's label ("chat_at_all" in the present language).
    MentionEditor(MentionRegistry& registry, std::function<QString()> allLabel)
        : m_registry(registry), m_allLabel(std::move(allLabel)) {}

    QList<MentionRow> rows(const QList<GroupMember>& members, const QString& mySn, const QString& query) const;

    // Each answers the input after the edit (the same one when nothing changed).
    InputState insertMention(const InputState& in, const GroupMember& member);
    InputState removeMention(const InputState& in, const GroupMember& member);
    InputState mentionAll(const InputState& in);
    InputState removeMentionAll(const InputState& in);

    static QString mentionText(const QString& name) { return QLatin1Char('@') + name + QLatin1Char(' '); }

private:
    static InputState without(const InputState& in, const QString& piece);

    MentionRegistry& m_registry;
    std::function<QString()> m_allLabel;
};

}  // namespace zk
