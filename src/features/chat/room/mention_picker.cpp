/*
 * Builds the rows of the mention picker and works each pick into or out of the input text. Every
 * edit consults the registry first and gives the input back untouched when the registry reports no
 * change. In the text a mention is just "@name " with its closing space, so it is found again by
 * that exact wording and not by a stored position.
 */
#include "features/chat/room/mention_picker.h"

#include <algorithm>

namespace zk {

namespace InputEdits {

InputState insert(const InputState& in, const QString& piece) {
    const int size = int(in.text.size());
    // A cursor beyond the text is pulled back: "hi" with cursor 9 and piece "@Al " becomes "hi@Al
    // " with cursor 2 + 4 = 6.
    const int at = in.cursor < 0 ? size : std::clamp(in.cursor, 0, size);
    return InputState{in.text.left(at) + piece + in.text.mid(at), at + int(piece.size())};
}

std::optional<InputState> removeFirst(const InputState& in, const QString& piece) {
    // indexOf finds an empty piece at 0, which would move the cursor without removing anything.
    if (piece.isEmpty()) return std::nullopt;
    const qsizetype at = in.text.indexOf(piece);
    if (at < 0) return std::nullopt;
    QString text = in.text;
    text.remove(at, piece.size());
    return InputState{text, int(at)};
}

}  // namespace InputEdits

QList<MentionRow> MentionEditor::rows(const QList<GroupMember>& members, const QString& mySn, const QString& query) const {
    const QString q = query.trimmed().toLower();
    QList<MentionRow> out;
    if (q.isEmpty()) out << MentionRow{true, {}, m_allLabel(), m_registry.pickedAll().get()};
    const QSet<QString>& picked = m_registry.picked().get();
    for (const GroupMember& m : members) {
        if (m.sn.isEmpty() || m.sn == mySn) continue;
        const QString name = m.display();
        if (!q.isEmpty() && !name.toLower().contains(q)) continue;
        out << MentionRow{false, m, name, picked.contains(m.sn)};
    }
    return out;
}

InputState MentionEditor::without(const InputState& in, const QString& piece) {
    return InputEdits::removeFirst(in, piece).value_or(in);
}

InputState MentionEditor::insertMention(const InputState& in, const GroupMember& member) {
    // Read before add, which clears the flag; read later, the old mention of all would stay in the
    // text.
    const bool hadAll = m_registry.pickedAll().get();
    const QString name = member.display();
    if (!m_registry.add(member.sn, name)) return in;
    // Picking a member ends the mention of all (add cleared it): its text goes first.
    const InputState base = hadAll ? without(in, mentionText(m_allLabel())) : in;
    return InputEdits::insert(base, mentionText(name));
}

InputState MentionEditor::removeMention(const InputState& in, const GroupMember& member) {
    // Fetched before remove, since the text to take out is built from the name the registry holds.
    const QString name = m_registry.nameOf(member.sn);
    if (!m_registry.remove(member.sn)) return in;
    // A mention the user already edited away is simply not found.
    return without(in, mentionText(name));
}

InputState MentionEditor::mentionAll(const InputState& in) {
    if (m_registry.pickedAll().get()) return in;
    InputState out = in;
    // Each removal leaves the cursor where its text began, so the label goes in at the place of
    // the last one found.
    for (const QString& name : m_registry.addAll()) out = without(out, mentionText(name));
    return InputEdits::insert(out, mentionText(m_allLabel()));
}

InputState MentionEditor::removeMentionAll(const InputState& in) {
    if (!m_registry.removeAll()) return in;
    return without(in, mentionText(m_allLabel()));
}

}  // namespace zk
