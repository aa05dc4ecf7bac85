/*
 * Serves the chat list as a flat Qt model and reports its changes as moves, inserts, removals and
 * single-row updates instead of a reset, so persistent indexes held by views stay valid for rows
 * that remain. Rows are recognised by key and compared by value to see whether they need an
 * update. setRows() takes a complete new order and tries the single-move case first; the methods
 * for one row take a known position and return false, with nothing changed, when the position or
 * key does not fit.
 */
#include "services/chat/im/conv_list_model.h"

#include <QHash>
#include <QSet>

namespace zk {


// The text stays empty, since data() takes a conversation's title from conv.display().
ChatListRow ChatListRow::ofConv(const Conversation& c, QString remark) {
    ChatListRow row;
    row.kind = Kind::conv;
    row.conv = c;
    row.remark = std::move(remark);
    row.key = c.key();
    return row;
}

ChatListRow ChatListRow::of(Kind kind, QString key, QString text) {
    ChatListRow row;
    row.kind = kind;
    row.key = std::move(key);
    row.text = std::move(text);
    return row;
}

ConvListModel::ConvListModel(QObject* parent) : QAbstractListModel(parent) {}

// A valid parent is itself a row, and rows of a flat list have no children.
int ConvListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant ConvListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const ChatListRow& row = m_rows.at(index.row())->value;
    switch (role) {
        case Qt::DisplayRole:
            return row.kind == ChatListRow::Kind::conv ? row.conv.display() : row.text;
        case RowKindRole:
            return int(row.kind);
        case KeyRole:
            return row.key;
        default:
            return {};
    }
}

int ConvListModel::rowOf(const QString& key) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i)->value.key == key) return i;
    return -1;
}

bool ConvListModel::moveOne(const QList<ChatListRow>& next) {
    // The same keys where one row left its place for another above: one move,
    // then the rows that changed.
    const qsizetype n = m_rows.size();
    if (next.size() != n) return false;
    qsizetype head = 0;
    while (head < n && m_rows.at(head)->value.key == next.at(head).key) ++head;
    // The order is already the same; setRows() then only replaces the rows whose content differs.
    if (head == n) return false;
    qsizetype tail = 0;
    while (tail < n - head && m_rows.at(n - 1 - tail)->value.key == next.at(n - 1 - tail).key) ++tail;
    // From A B C D to C A B D, head is 0 and tail is 1, so last is 2: C moves to 0 while A and B
    // each slide down one. All checks come before the first signal, so a refusal leaves the model
    // untouched.
    const qsizetype last = n - 1 - tail;  // the middle is [head, last]
    if (last <= head || m_rows.at(last)->value.key != next.at(head).key) return false;
    for (qsizetype i = head; i < last; ++i)
        if (m_rows.at(i)->value.key != next.at(i + 1).key) return false;
    beginMoveRows({}, int(last), int(last), {}, int(head));
    m_rows.move(last, head);
    endMoveRows();
    for (qsizetype i = 0; i < n; ++i) {
        if (m_rows.at(i)->value == next.at(i)) continue;
        m_rows.replace(i, makeRecord<ChatListRow>(next.at(i)));
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
    return true;
}

bool ConvListModel::moveRow(int from, int to, const ChatListRow& row) {
    const int n = int(m_rows.size());
    if (from < 0 || from >= n || to < 0 || to >= n || m_rows.at(from)->value.key != row.key) return false;
    if (from != to) {
        // Qt counts the destination before the row is taken out, while "to" is the final index.
        // Moving row 1 to 3 therefore announces 4; an upward move needs no correction.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        m_rows.move(from, to);
        endMoveRows();
    }
    // A row that moved changed what orders it: no need to compare.
    if (from != to || !(m_rows.at(to)->value == row)) {
        m_rows.replace(to, makeRecord<ChatListRow>(row));
        Q_EMIT dataChanged(index(to), index(to));
    }
    return true;
}

bool ConvListModel::insertRowAt(int at, const ChatListRow& row) {
    // A position equal to the row count is allowed and appends.
    if (at < 0 || at > int(m_rows.size())) return false;
    beginInsertRows({}, at, at);
    m_rows.insert(at, makeRecord<ChatListRow>(row));
    endInsertRows();
    return true;
}

bool ConvListModel::removeRowAt(int at, const QString& key) {
    // The key check keeps an outdated position from removing another conversation.
    if (at < 0 || at >= int(m_rows.size()) || m_rows.at(at)->value.key != key) return false;
    beginRemoveRows({}, at, at);
    m_rows.removeAt(at);
    endRemoveRows();
    return true;
}

void ConvListModel::setRows(const QList<ChatListRow>& next) {
    if (moveOne(next)) return;
    // 1. Rows whose key is gone, from the bottom up.
    QHash<QString, int> target;
    target.reserve(next.size());
    // Maps each key to its new place; for a repeated key the later place wins.
    for (int i = 0; i < next.size(); ++i) target.insert(next.at(i).key, i);
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (target.contains(m_rows.at(i)->value.key)) continue;
        // Neighbouring rows that are gone leave in one removal: in A x y B, i is 2 and first
        // becomes 1, so x and y go together. Going upward keeps the indexes still to be visited
        // valid.
        int first = i;
        while (first > 0 && !target.contains(m_rows.at(first - 1)->value.key)) --first;
        beginRemoveRows({}, first, i);
        m_rows.remove(first, i - first + 1);
        endRemoveRows();
        i = first;
    }
    // Only membership is read from this map. Its indexes go stale with the first move or insert
    // below, which is why findFrom() searches the rows themselves.
    QHash<QString, int> present;
    present.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) present.insert(m_rows.at(i)->value.key, i);
    auto findFrom = [this](const QString& key, int from) {
        for (int j = from; j < m_rows.size(); ++j)
            if (m_rows.at(j)->value.key == key) return j;
        return -1;
    };
    // 2. Walk the new order: each place gets its row by one move or insert.
    for (int i = 0; i < next.size(); ++i) {
        const ChatListRow& want = next.at(i);
        if (i < m_rows.size() && m_rows.at(i)->value.key != want.key && present.contains(want.key)) {
            // The row here moved down (an unpinned or older conversation):
            // carry it to its place at once when the wanted one follows it.
            const QString& here = m_rows.at(i)->value.key;
            if (i + 1 < m_rows.size() && m_rows.at(i + 1)->value.key == want.key) {
                // From A B C to B C A, A is carried from 0 to 2 in one move instead of B and C
                // each moving up. The minimum is needed because the target may lie past the
                // present end while new rows are not yet inserted.
                const int to = std::min(target.value(here), int(m_rows.size()) - 1);
                // Qt refuses a move onto the row's own place, so only a real move down is
                // announced.
                if (to > i) {
                    beginMoveRows({}, i, i, {}, to + 1);
                    m_rows.move(i, to);
                    endMoveRows();
                }
            }
        }
        // Tested after the carry, which may just have brought the wanted row here. An equal row
        // emits nothing.
        if (i < m_rows.size() && m_rows.at(i)->value.key == want.key) {
            if (!(m_rows.at(i)->value == want)) {
                m_rows.replace(i, makeRecord<ChatListRow>(want));
                const QModelIndex at = index(i);
                Q_EMIT dataChanged(at, at);
            }
            continue;
        }
        // Places above i are already final, so the search starts below.
        const int j = present.contains(want.key) ? findFrom(want.key, i + 1) : -1;
        if (j > i) {
            beginMoveRows({}, j, j, {}, i);
            m_rows.move(j, i);
            endMoveRows();
            if (!(m_rows.at(i)->value == want)) {
                m_rows.replace(i, makeRecord<ChatListRow>(want));
                Q_EMIT dataChanged(index(i), index(i));
            }
        } else {
            // Places before i are filled, so i is at most the row count and the insert is in
            // range, at the end as well.
            beginInsertRows({}, i, i);
            m_rows.insert(i, makeRecord<ChatListRow>(want));
            endInsertRows();
        }
    }
}

}  // namespace zk
