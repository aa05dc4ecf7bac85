// Contacts as the IM service keeps them and the local store saves them:
// friends, friend requests, tags and presence. Reading rules: im_json.h.
#pragma once

#include "core/json.h"
#include "core/lazy_index.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

// Bits of Friend::flags, each a switch on the contact page.
namespace FriendFlag {
inline constexpr int starred = 1;
inline constexpr int invisible = 16;
inline constexpr int hideLastSeen = 32;
inline constexpr int hideAvatar = 64;
inline constexpr int noReceipt = 256;
inline constexpr int noGroupInvite = 1024;
inline constexpr int hidden = 4096;
inline constexpr int autoAccept = 8192;
}  // namespace FriendFlag

struct Friend {
    static constexpr int kActive = 1;  // state and peerstate of a friendship in force

    QString sn;
    QString name;
    QString avatar;
    QString remark;
    QString description;
    qint64 groupid = 0;  // the friend group (a tag of kind 2), 0 for none
    qint64 flags = 0;
    qint64 source = 0;
    qint64 state = kActive;
    qint64 peerstate = kActive;  // 2: the other side removed the user
    QString createtime;
    QString updatetime;

    // Also reads the store's rows.
    static Friend fromJson(const Json& map);
    // The twelve keys fromJson reads.
    Json toRow() const;
    // The remark, else the name, else the serial number.
    QString display() const;
    bool hasFlag(int bit) const { return (flags & bit) != 0; }

    bool operator==(const Friend&) const = default;
};

// The translation key of a contact's source ("src_unknown" for an unknown one).
QString friendSourceKey(qint64 source);

// The IM service's friends by serial number.
using FriendIndex = LazyIndex<Friend>;
FriendIndex makeFriendIndex(const QList<Friend>* friends);

struct FriendRequest {
    QString id;
    QString sn;  // the other user
    QString name;
    QString greeting;

    static FriendRequest fromJson(const Json& map);
    bool operator==(const FriendRequest&) const = default;
};

struct FriendTag {
    static constexpr int kLabel = 1;
    static constexpr int kGroup = 2;  // a friend group: a contact is in at most one

    QString id;
    int kind = kLabel;
    QString name;
    QStringList members;  // serial numbers

    static FriendTag fromJson(const Json& map);
    bool isGroup() const { return kind == kGroup; }
    bool operator==(const FriendTag&) const = default;
};

struct Presence {
    QString sn;
    bool online = false;
    qint64 lastseen = 0;  // epoch ms, 0 when unknown

    static Presence fromJson(const Json& map);
    bool operator==(const Presence&) const = default;
};

// The first user-perceived character of the first non-empty text among
// remark, name and sn; "?" when all are empty.
QString avatarLetter(const QString& remark, const QString& name, const QString& sn);

}  // namespace zk
