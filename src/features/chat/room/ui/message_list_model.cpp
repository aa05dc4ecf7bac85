/*
 * Turns a complete new message list into row signals against the rows already held. A list that
 * comes with an edit takes a short path when the edit's serial is one above the last applied and
 * its shape fits the rows; otherwise it goes to the full comparison. That one tries trimmedDiff
 * first and only then matches rows through a map of ids. A row that is written gets a fresh number
 * from m_nextRevision, while a row with an equal message keeps its number, so measures cached by
 * revision stay valid for it.
 */
#include "features/chat/room/ui/message_list_model.h"

#include <QHash>
#include <QSet>

namespace zk {

namespace message_list_model_detail {

// Texts copied from one another share their data: equal at a glance.
template <typename T>
bool same(const T& a, const T& b) {
    // The shared pointer can only confirm equality; equal texts held in separate buffers still go
    // through the full comparison. The size is checked too because one buffer can back texts of
    // different length.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// ChatMessage's == with that shortcut: the unchanged rows of a long list are
// copies of the ones shown.
bool sameMessage(const ChatMessage& a, const ChatMessage& b) {
    // The size is pinned for 8-byte pointers only, since the struct is laid out differently
    // elsewhere.
    static_assert(sizeof(void*) != 8 || sizeof(ChatMessage) == 320, "a field was added to ChatMessage: compare it here too");
    // The cipher is dereferenced last: by then both sides have one or both lack it, so testing a
    // alone is enough.
    return same(a.id, b.id) && a.kind == b.kind && a.state == b.state && a.seq == b.seq && a.pending == b.pending &&
           a.failed == b.failed && a.undecryptable == b.undecryptable && a.fromUnverified == b.fromUnverified &&
           a.deliveredToPeer == b.deliveredToPeer && a.readByPeer == b.readByPeer && a.atAll == b.atAll &&
           same(a.content, b.content) && same(a.extra, b.extra) && same(a.replyto, b.replyto) &&
           same(a.createtime, b.createtime) && same(a.fromsn, b.fromsn) && same(a.convkey, b.convkey) &&
           same(a.senderKey, b.senderKey) && same(a.cid, b.cid) && same(a.at, b.at) &&
           a.cipher.has_value() == b.cipher.has_value() && (!a.cipher || same(*a.cipher, *b.cipher));
}

}  // namespace message_list_model_detail

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const Row& r = m_rows[index.row()];
    if (role == Qt::DisplayRole) return r.message.content;
    if (role == kRevisionRole) return QVariant::fromValue(r.revision);
    return {};
}

// Searches from the last row up, so a recent message is found in few steps; an unknown id costs a
// pass over the whole list.
int MessageListModel::rowOf(const QString& id) const {
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i)
        if (m_rows[i].message.id == id) return int(i);
    return -1;
}

bool MessageListModel::trimmedDiff(const QList<ChatMessage>& next) {
    // The rows that keep their place at either end, by id; what lies between
    // them either only comes (a page, an append) or only goes.
    const qsizetype n = m_rows.size();
    const qsizetype m = next.size();
    // The tail is counted first and the head may only use what it leaves, so no row counts twice.
    // Rows A B C against X A B C give tail 3 and head 0: X is inserted at row 0. Equal lists give
    // a full tail, and only changed messages are signalled.
    qsizetype tail = 0;
    while (tail < n && tail < m && message_list_model_detail::same(m_rows[n - 1 - tail].message.id, next[m - 1 - tail].id)) ++tail;
    qsizetype head = 0;
    while (head < n - tail && head < m - tail && message_list_model_detail::same(m_rows[head].message.id, next[head].id)) ++head;
    const bool onlyComes = head + tail == n;
    const bool onlyGoes = head + tail == m;
    // Rows A B against A C give head 1 and tail 0, which covers neither list. Leaving here, before
    // a row or signal is touched, lets the caller run the full comparison on unchanged rows.
    if (!onlyComes && !onlyGoes) return false;
    // Kept rows whose message changed, in runs.
    // (Ids are unique in a list, so a new id never repeats a kept one.)
    const auto changedRuns = [&](qsizetype from, qsizetype to) {
        qsizetype first = -1;
        // The loop goes one step past the range so that a run reaching its end is still signalled;
        // differs tests i < to first, so that extra step reads no row.
        for (qsizetype i = from; i <= to; ++i) {
            const bool differs = i < to && !message_list_model_detail::sameMessage(m_rows[i].message, next[i]);
            if (differs) {
                m_rows[i] = Row{next[i], m_nextRevision++};
                if (first < 0) first = i;
            } else if (first >= 0) {
                Q_EMIT dataChanged(index(int(first)), index(int(i - 1)));
                first = -1;
            }
        }
    };
    if (m > n) {
        // Qt takes the last row inclusively: with head 2 and three new messages the range is 2 to
        // 4.
        beginInsertRows({}, int(head), int(head + (m - n) - 1));
        QList<Row> added;
        added.reserve(m - n);
        for (qsizetype i = head; i < head + (m - n); ++i) added << Row{next[i], m_nextRevision++};
        m_rows.insert(head, std::move(added));
        endInsertRows();
    } else if (m < n) {
        beginRemoveRows({}, int(head), int(head + (n - m) - 1));
        m_rows.remove(head, n - m);
        endRemoveRows();
    }
    // This has to wait for the insertion or removal: only then does an index mean the same message
    // in m_rows and in next.
    changedRuns(0, head);
    changedRuns(m - tail, m);
    return true;
}

void MessageListModel::setMessages(const QList<ChatMessage>& next, const MessageListEdit& edit) {
    using K = MessageListEdit::Kind;
    // Serial 0 marks an edit that is unknown. After edit 7, edit 8 follows, while edit 9 means one
    // was missed and the lists are compared in full.
    const bool follows = edit.serial != 0 && edit.serial == m_serial + 1;
    const qsizetype n = m_rows.size();
    const qsizetype at = edit.row;
    if (follows && edit.kind == K::append && next.size() == n + 1 &&
        (n == 0 || next[n - 1].id == m_rows[n - 1].message.id)) {
        // Only the id of the old last row was checked; the earlier rows are taken as unchanged on
        // the word of the edit.
        beginInsertRows({}, int(n), int(n));
        m_rows << Row{next[n], m_nextRevision++};
        endInsertRows();
    } else if (follows && edit.kind == K::replace && next.size() == n && at >= 0 && at < n) {
        if (!message_list_model_detail::sameMessage(m_rows[at].message, next[at])) {
            m_rows[at] = Row{next[at], m_nextRevision++};
            Q_EMIT dataChanged(index(int(at)), index(int(at)));
        }
    } else if (follows && edit.kind == K::replaceRange && next.size() == n && at >= 0 && edit.count >= 0 &&
               at + edit.count <= n) {
        qsizetype first = -1;
        // As in trimmedDiff, the extra step closes a run at the end of the span. With at 4 and
        // count 3, changes in rows 4 and 5 give one signal for 4 to 5.
        for (qsizetype i = at; i <= at + edit.count; ++i) {
            const bool differs =
                i < at + edit.count && !message_list_model_detail::sameMessage(m_rows[i].message, next[i]);
            if (differs) {
                m_rows[i] = Row{next[i], m_nextRevision++};
                if (first < 0) first = i;
            } else if (first >= 0) {
                Q_EMIT dataChanged(index(int(first)), index(int(i - 1)));
                first = -1;
            }
        }
    } else if (follows && edit.kind == K::remove && next.size() == n - 1 && at >= 0 && at < n &&
               (at == n - 1 || next[at].id == m_rows[at + 1].message.id)) {
        beginRemoveRows({}, int(at), int(at));
        m_rows.remove(at);
        endRemoveRows();
    } else {
        // The full comparison sets m_serial to 0, so the edit's serial has to be stored after it
        // for the next edit to follow on.
        setMessages(next);
    }
    m_serial = edit.serial;
}

void MessageListModel::setMessages(const QList<ChatMessage>& next) {
    m_serial = 0;
    if (trimmedDiff(next)) return;
    QHash<QString, qsizetype> nextPos;
    nextPos.reserve(next.size());
    for (qsizetype i = 0; i < next.size(); ++i) nextPos.insert(next[i].id, i);

    // Rows whose id is gone, in runs from the end.
    for (qsizetype i = m_rows.size() - 1; i >= 0;) {
        if (nextPos.contains(m_rows[i].message.id)) {
            --i;
            continue;
        }
        // Going from the end keeps the lower indices valid after a removal. Rows A B C D against A
        // D E: D stays, C starts a run that reaches back to B, and rows 1 to 2 go in one signal.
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
        // Positions in next must rise from row to row. Rows A B against B A give 1 and then 0, so
        // the model resets and all rows get new revisions, changed or not.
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
    // The rows left are now a subsequence of next, so an id that does not match row r is new. Rows
    // A C against A B C D: A matches, B goes in at 1, C matches at 2, D goes in at 3.
    for (qsizetype k = 0; k < next.size();) {
        if (r < m_rows.size() && m_rows[r].message.id == next[k].id) {
            if (!message_list_model_detail::sameMessage(m_rows[r].message, next[k])) {
                m_rows[r] = Row{next[k], m_nextRevision++};
                if (firstChanged < 0) firstChanged = r;
                // A gap ends the run: changes in rows 2 and 5 are signalled separately, so the
                // unchanged rows between them are not reported.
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
        m_rows.insert(r, std::move(added));
        endInsertRows();
        r += k - start;
    }
    flushChanged();
}

}  // namespace zk
