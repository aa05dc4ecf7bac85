// The rows of the conversation list and of its search results as one list
// model: entry rows (system messages, archive), conversation rows, group
// headers, message hits and the empty, spinner and note rows. A new list of
// rows is turned into removals, moves, inserts and data changes by row key, so
// a conversation that a push lifts to the top moves one row and the view keeps
// its place; nothing is reset.
#pragma once

#include "core/shared_record.h"
#include "core/tiered_list.h"
#include "models/chat/im/chat_message.h"
#include "models/chat/im/conversation.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <memory>

namespace zk {

struct ChatListRow {
    enum class Kind { sysMsg, archive, conv, empty, header, hit, spinner, note };
    Kind kind = Kind::conv;
    Conversation conv;    // conv
    QString remark;       // conv: the friend's remark the avatar's letter prefers
    QString text;         // header, empty, note: the translated text; hit: the title; archive: the count
    ChatMessage message;  // hit
    QString convKey;      // hit: the conversation the message belongs to
    bool support = false; // conv: the id is a support account (badge beside the name)
    bool keyChanged = false;  // conv: the peer's device keys changed, not yet looked at
    QString key;          // unique per list: the conversation key, or the kind's own

    static ChatListRow ofConv(const Conversation& c, QString remark = {});
    static ChatListRow of(Kind kind, QString key, QString text = {});
    bool operator==(const ChatListRow&) const = default;
};

class ConvListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { RowKindRole = Qt::UserRole + 1, KeyRole };

    explicit ConvListModel(QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const ChatListRow& at(int row) const { return m_rows.at(row)->value; }
    int rowOf(const QString& key) const;
    // Turns the rows into next (keys unique) by removals, moves, inserts and
    // data changes.
    void setRows(const QList<ChatListRow>& next);
    // The row at from (which must carry row's key) moved to to and replaced by
    // row: one move and one data change. False, nothing done, when it does not fit.
    bool moveRow(int from, int to, const ChatListRow& row);
    // row put in at place at (0 to rowCount); false, nothing done, when it does not fit.
    bool insertRowAt(int at, const ChatListRow& row);
    // The row at at, which must carry key, taken out; false, nothing done, when it does not fit.
    bool removeRowAt(int at, const QString& key);

private:
    bool moveOne(const QList<ChatListRow>& next);
    // Shared records in blocks: a row move turns blocks, it copies no rows.
    TieredList<RecordPtr<ChatListRow>> m_rows;
};

}  // namespace zk
