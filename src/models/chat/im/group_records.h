// Groups as their members see them: the group, list entries and search hits,
// members, join requests and invitations, and who read a group message.
// Reading rules: im_json.h.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

namespace zk {

// Bits of GroupInfo::flags.
namespace GroupFlag {
inline constexpr int muteAll = 1;
inline constexpr int adminOnlyEdit = 2;
inline constexpr int needApprove = 4;
inline constexpr int searchable = 64;
}  // namespace GroupFlag

// Roles of GroupInfo::myrole and GroupMember::role.
namespace GroupRole {
inline constexpr int owner = 1;
inline constexpr int admin = 2;
inline constexpr int member = 3;
}  // namespace GroupRole

struct GroupInfo {
    QString id;
    QString name;
    QString notice;
    QString avatar;
    qint64 membercount = 0;
    qint64 flags = 0;
    qint64 state = 1;  // anything but 1: disbanded
    qint64 myrole = GroupRole::member;
    qint64 pendingcount = 0;  // join requests waiting for a decision
    QString mynickname;

    static GroupInfo fromJson(const Json& map);
    bool disbanded() const { return state != 1; }
    bool hasFlag(int bit) const { return (flags & bit) != 0; }
    bool operator==(const GroupInfo&) const = default;
};

struct GroupBrief {
    QString id;
    QString name;
    QString avatar;
    qint64 membercount = 0;
    bool joined = false;

    static GroupBrief fromJson(const Json& map);
    bool operator==(const GroupBrief&) const = default;
};

struct GroupMember {
    QString sn;
    QString name;
    QString avatar;
    QString nickname;  // the member's nickname in the group
    qint64 role = GroupRole::member;
    QString jointime;

    static GroupMember fromJson(const Json& map);
    // The six keys fromJson reads.
    Json toJson() const;
    // The group nickname, else the name, else the serial number.
    QString display() const;
    bool operator==(const GroupMember&) const = default;
};

struct GroupRequest {
    static constexpr int kJoin = 1;
    static constexpr int kInvite = 2;

    QString id;
    QString groupid;
    qint64 kind = kJoin;  // 2 an invitation, anything else a request to join
    QString groupname;
    QString sn;  // the applicant, or the inviter of an invitation
    QString name;
    QString greeting;
    QString createtime;
    QString targetsn;  // the invited user of an invitation
    QString targetname;
    QString targetavatar;
    qint64 state = 1;  // 1 pending, 2 accepted, 3 rejected, 4 revoked, 5 expired
    QString handletime;
    bool expired = false;

    static GroupRequest fromJson(const Json& map);
    bool isInvite() const { return kind == kInvite; }
    // Expired by the flag, whatever the state, or by the state.
    bool isExpired() const { return expired || state == 5; }
    // The name, else the serial number.
    QString display() const;
    // The target's name, else its serial number, else display().
    QString targetDisplay() const;
    bool operator==(const GroupRequest&) const = default;
};

struct MemberBrief {
    QString sn;
    QString name;
    bool operator==(const MemberBrief&) const = default;
};

struct GroupReadStat {
    qint64 read = 0;
    qint64 total = 0;
    QList<MemberBrief> readers;
    QList<MemberBrief> unreaders;

    static GroupReadStat fromJson(const Json& map);
    bool operator==(const GroupReadStat&) const = default;
};

}  // namespace zk
