// A buyer's chats with stores: the server's rows ("/shop/chat/list"), the rows
// the messages tab shows, and how those rows are merged with the IM engine's
// direct conversations and ordered. A store chat is an ordinary direct chat
// with the user who answers for the store (its contact); the server knows
// which stores the buyer talked to, the IM engine knows the conversations.
#pragma once

#include "core/json.h"
#include "models/chat/im/conversation.h"
#include "models/shop/common/shop_media.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct ShopChatRow {
    QString merchantid;
    QString storeName;                 // "" for an unavailable store
    std::optional<ShopMedia> logoMedia;  // none for an unavailable store
    QString peer;                      // the contact's sn; "" when unavailable or not a valid id
    bool closed = false;
    bool unavailable = false;          // the store is gone or hidden
    qint64 lastMs = 0;                 // the server's last activity

    // Never throws; wrong-typed values read as their defaults.
    static ShopChatRow fromJson(const Json& value);
};

struct ShopChatList {
    QList<ShopChatRow> items;
    // The server could not answer in full; shown only while no full answer is remembered.
    bool degraded = false;

    static ShopChatList fromJson(const Json& value);
};

struct ShopChatEntry {
    QString merchantid;
    QString name;
    QString peer;
    std::optional<ShopMedia> logo;
    QString preview;
    std::optional<QDateTime> at;  // shown and sorted by
    qint64 unread = 0;
    bool closed = false;
    bool unavailable = false;
    std::optional<QDateTime> serverAt;

    static ShopChatEntry fromRow(const ShopChatRow& row);
    ShopChatEntry withConv(std::optional<QDateTime> at, QString preview, qint64 unread) const;
    // Unavailable, or without a name: shown as gone.
    bool gone() const { return unavailable || name.isEmpty(); }
};

// The later of two times; b (the server's) when they are equal.
std::optional<QDateTime> shopChatLater(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b);

// An entry with its direct conversation (none: the server's time, no preview, no unread).
ShopChatEntry shopChatMerge(const ShopChatEntry& entry, const Conversation* conversation);

// Every entry merged with the direct conversation of its contact, newest first;
// entries without a time go last. Group conversations are never merged.
QList<ShopChatEntry> shopChatMergeAll(const QList<ShopChatEntry>& entries, const QList<Conversation>& conversations);

// "99+" from 100 on, else the number.
QString shopChatCount(qint64 n);

}  // namespace zk
