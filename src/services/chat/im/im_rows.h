// The IM store's row values (table "api_data"), read and written as pure
// functions: list rows {"v": JSON text of an array}, message chunks, the meta
// row of a conversation, group members, the set of conversations with
// messages, and the bucket of a list member. Readers never throw: a row they
// cannot use reads as empty, except a meta row, whose loss the store repairs.
#pragma once

#include "core/json.h"
#include "models/chat/im/group_records.h"
#include "services/chat/im/msg_chunks.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk::ImRows {

inline constexpr int kBuckets = 16;

// The bucket (0 to 15) of a list member by its key (a conversation key or a
// friend's sn): h = h * 31 + each UTF-16 unit, modulo 2^31; then h modulo 16.
int bucketOf(const QString& memberKey);
// The bucket of the conversation key convKeyOf(convtype, id), without making the key.
int convBucketOf(int convtype, const QString& id);

// {"v": the JSON text of the array}.
Json listRow(const QList<Json>& items);
Json listRow(QList<Json>&& items);
// The objects of a list row, in order; empty when the row is missing, its "v"
// is not a non-empty text, or the text is not a JSON array.
QList<Json> objectsOf(const std::optional<Json>& row);

// The objects of a list row's text in the form this store writes it
// ({"v":"..."} with only quotes and backslashes escaped), read in one parse;
// none for a text of another form, which objectsOf then reads.
std::optional<QList<Json>> objectsOfWritten(QByteArrayView rowText);

// One member of a list row as the inside of the row's list string: the
// member's compact JSON text with its quotes and backslashes escaped.
std::string escapedMember(const Json& member);
// The list row of members given as escapedMember texts, joined by commas.
QByteArray listRowText(const std::string& joinedMembers);

// A message chunk row; a missing or unreadable one is a chunk without rows.
MsgChunk chunkOf(const std::optional<Json>& row);
Json chunkRow(const MsgChunk& chunk);
// chunkRow as compact JSON text, joined from the rows' kept texts.
QByteArray chunkRowText(const MsgChunk& chunk);

// A conversation's chunk count and the last id of each chunk.
struct Meta {
    int n = 0;
    QStringList hi;
    bool operator==(const Meta&) const = default;
};
// None when the row cannot be used: "n" present but not a number (or below
// 0), "hi" present but not a list of ids, a count that is not the length of
// hi, or last ids that do not ascend.
std::optional<Meta> metaOf(const Json& row);
Json metaRow(const Meta& meta);

struct Members {
    qint64 epoch = 0;
    QList<GroupMember> list;
};
// Epoch 0 and no members unless the epoch ("e", a number or a decimal text)
// is above 0 and "v" holds a JSON array.
Members membersOf(const std::optional<Json>& row);
Json membersRow(qint64 epoch, const QList<GroupMember>& members);

// The conversation keys of the "msgkeys" row; empty when unreadable.
QStringList keySetOf(const std::optional<Json>& row);
Json keySetRow(const QStringList& keys);

}  // namespace zk::ImRows
