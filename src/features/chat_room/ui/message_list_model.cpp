/*
 * Keeps the rows in step with the controller's message list and tells the view about the smallest
 * change it can. A list that comes with an edit is applied directly when the edit's serial follows
 * the last one and the neighbouring ids agree; otherwise the two lists are compared by id. That
 * comparison removes rows first, then checks the order, then merges in new and changed messages,
 * and each step relies on the one before it. Revisions come from one rising counter, so a changed
 * row gets a number not used before.
 */
#include "features/chat_room/ui/message_list_model.h"

#include <QHash>
#include <QSet>

namespace zk {

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const Row& r = m_rows[index.row()];
    if (role == Qt::DisplayRole) return r.message.content;
    if (role == kRevisionRole) return QVariant::fromValue(r.revision);
    return {};
}

// Searches from the newest end, so the last row wins if an id occurs twice; -1 means not found.
int MessageListModel::rowOf(const QString& id) const {
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i)
        if (m_rows[i].message.id == id) return int(i);
    return -1;
}

void MessageListModel::setMessages(const QList<ChatMessage>& next, const MessageListEdit& edit) {
    using K = MessageListEdit::Kind;
    // A gap in the serials means an edit was missed, so this one can't be trusted to describe the
    // whole difference.
    const bool follows = edit.serial != 0 && edit.serial == m_serial + 1;
    const qsizetype n = m_rows.size();
    const qsizetype at = edit.row;
    if (follows && edit.kind == K::append && next.size() == n + 1 &&
        (n == 0 || next[n - 1].id == m_rows[n - 1].message.id)) {
        beginInsertRows({}, int(n), int(n));
        m_rows << Row{next[n], m_nextRevision++};
        endInsertRows();
    } else if (follows && edit.kind == K::replace && next.size() == n && at >= 0 && at < n) {
        // An equal message keeps its revision, so heights cached by revision stay valid.
        if (!(m_rows[at].message == next[at])) {
            m_rows[at] = Row{next[at], m_nextRevision++};
            Q_EMIT dataChanged(index(int(at)), index(int(at)));
        }
    } else if (follows && edit.kind == K::remove && next.size() == n - 1 && at >= 0 && at < n &&
               (at == n - 1 || next[at].id == m_rows[at + 1].message.id)) {
        beginRemoveRows({}, int(at), int(at));
        m_rows.remove(at);
        endRemoveRows();
    } else {
        setMessages(next);
    }
    // Set last because the full comparison zeroes it; the next edit can then follow on again.
    m_serial = edit.serial;
}

void MessageListModel::setMessages(const QList<ChatMessage>& next) {
    m_serial = 0;
    QHash<QString, qsizetype> nextPos;
    nextPos.reserve(next.size());
    for (qsizetype i = 0; i < next.size(); ++i) nextPos.insert(next[i].id, i);

    // Rows whose id is gone, in runs from the end.
    for (qsizetype i = m_rows.size() - 1; i >= 0;) {
        if (nextPos.contains(m_rows[i].message.id)) {
            --i;
            continue;
        }
        // Working from the end keeps the lower row numbers valid. With rows a b c d and next a d,
        // i stops at c, j goes back to b, and rows 1 to 2 go in one removal.
        qsizetype j = i;
        while (j > 0 && !nextPos.contains(m_rows[j - 1].message.id)) --j;
        beginRemoveRows({}, int(j), int(i));
        m_rows.remove(j, i - j + 1);
        endRemoveRows();
        i = j - 1;
    }

    // The rows left must keep their order; otherwise the list starts over.
    qsizetype last = -1;
    for (const Row& r : m_rows) {
        const qsizetype p = nextPos.value(r.message.id);
        // Kept rows b, a against next a, b give positions 1 then 0, which forces a reset. An id
        // shown twice gives equal positions and does the same.
        if (p <= last) {
            beginResetModel();
            m_rows.clear();
            for (const ChatMessage& m : next) m_rows << Row{m, m_nextRevision++};
            ++m_resets;
            endResetModel();
            return;
        }
        last = p;
    }

    // New ids in runs, changed messages in place.
    qsizetype r = 0;
    qsizetype firstChanged = -1;
    qsizetype lastChanged = -1;
    const auto flushChanged = [&] {
        if (firstChanged < 0) return;
        Q_EMIT dataChanged(index(int(firstChanged)), index(int(lastChanged)));
        firstChanged = lastChanged = -1;
    };
    for (qsizetype k = 0; k < next.size();) {
        if (r < m_rows.size() && m_rows[r].message.id == next[k].id) {
            if (!(m_rows[r].message == next[k])) {
                m_rows[r] = Row{next[k], m_nextRevision++};
                if (firstChanged < 0) firstChanged = r;
                // Changes in rows 2, 3 and 5 are sent as 2 to 3, then 5 to 5.
                if (lastChanged >= 0 && r != lastChanged + 1) {
                    flushChanged();
                    firstChanged = r;
                }
                lastChanged = r;
            }
            ++r;
            ++k;
            continue;
        }
        flushChanged();
        const qsizetype start = k;
        while (k < next.size() && (r >= m_rows.size() || next[k].id != m_rows[r].message.id)) ++k;
        beginInsertRows({}, int(r), int(r + (k - start) - 1));
        QList<Row> added;
        added.reserve(k - start);
        for (qsizetype i = start; i < k; ++i) added << Row{next[i], m_nextRevision++};
        // Opens the gap with blank rows and then fills it, so the rows behind shift once, not once
        // per message.
        m_rows.insert(r, added.size(), Row{});
        for (qsizetype i = 0; i < added.size(); ++i) m_rows[r + i] = std::move(added[i]);
        endInsertRows();
        r += k - start;
    }
    flushChanged();
}

}  // namespace zk
