// The chat room's messages as a list model. Each new list from the controller
// becomes row removals, insertions and changes by message id, so an append,
// an ack or an older page never resets the view; only a reordering of rows
// that were already shown does. A write that says what it did (one row
// appended, replaced or removed, or a span of rows rewritten) touches only
// those rows.
#pragma once

#include "features/chat/room/message_list_edit.h"
#include "models/chat/im/chat_message.h"

#include <QAbstractListModel>
#include <QList>

#include <deque>

namespace zk {

class MessageListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Moves with every change of a row's message, for height caches.
    static constexpr int kRevisionRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

    void setMessages(const QList<ChatMessage>& next);
    // next as the write edit made it; compared in full when the edit is
    // unknown, does not follow the last one applied or does not fit the rows.
    void setMessages(const QList<ChatMessage>& next, const MessageListEdit& edit);
    const ChatMessage& at(int row) const { return m_rows[row].message; }
    quint64 revisionAt(int row) const { return m_rows[row].revision; }
    int rowOf(const QString& id) const;
    // Resets seen by the view (tests and the benchmark count them).
    int resets() const { return m_resets; }

private:
    // The diff when the rows kept at both ends are all that stay: only
    // insertions or only removals between them. False: nothing was done.
    bool trimmedDiff(const QList<ChatMessage>& next);
    struct Row {
        ChatMessage message;
        quint64 revision = 0;
    };
    // A deque: a page goes in at the front and sends at the back without
    // moving the rows between.
    class Rows {
    public:
        qsizetype size() const { return qsizetype(m_d.size()); }
        Row& operator[](qsizetype i) { return m_d[size_t(i)]; }
        const Row& operator[](qsizetype i) const { return m_d[size_t(i)]; }
        auto begin() const { return m_d.begin(); }
        auto end() const { return m_d.end(); }
        Rows& operator<<(Row r) {
            m_d.push_back(std::move(r));
            return *this;
        }
        void insert(qsizetype at, QList<Row>&& rows) {
            m_d.insert(m_d.begin() + at, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        }
        void remove(qsizetype at, qsizetype count = 1) { m_d.erase(m_d.begin() + at, m_d.begin() + at + count); }
        void clear() { m_d.clear(); }
    private:
        std::deque<Row> m_d;
    };
    Rows m_rows;
    quint64 m_nextRevision = 1;
    int m_resets = 0;
    quint64 m_serial = 0;  // the edit applied last
};

}  // namespace zk
