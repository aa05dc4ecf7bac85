// The chat room's messages as a list model. Each new list from the controller
// becomes row removals, insertions and changes by message id, so an append,
// an ack or an older page never resets the view; only a reordering of rows
// that were already shown does.
#pragma once

#include "models/im/chat_message.h"

#include <QAbstractListModel>
#include <QList>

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
    const ChatMessage& at(int row) const { return m_rows[row].message; }
    quint64 revisionAt(int row) const { return m_rows[row].revision; }
    int rowOf(const QString& id) const;
    // Resets seen by the view (tests and the benchmark count them).
    int resets() const { return m_resets; }

private:
    struct Row {
        ChatMessage message;
        quint64 revision = 0;
    };
    QList<Row> m_rows;
    quint64 m_nextRevision = 1;
    int m_resets = 0;
};

}  // namespace zk
