// The sealed "/im/" HTTP endpoints of the test server, beside the IM socket
// (ImPeer). Per account (the session's serial number): conversations and
// friends, each change stamped with a growing revision, served by cursor
// ("since" the last revision seen, "next" the revision of the page's last
// entry, pages of pageSize); friend requests, group invitations and the
// account's own applications (paged by "before"), tags, blocked users and
// presence. Conversation flags, drafts, remarks, clears and deletions change
// the stored conversation. Every call is recorded with its body; the next call
// of a path can be scripted to fail. With the scripted friend handed in, each
// account's lists carry the friend's contact row and conversation as they are
// now (a change comes with the next sync), and "/im/msg/list" pages that
// conversation's messages.
#pragma once

#include "core/json.h"
#include "peer/im_friend.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class ImPeer;

class ImHttpPeer {
public:
    static QStringList paths();
    void install(TestPeer& api);
    // The scripted friend whose rows and messages the lists carry; null: none.
    // A recall of a message in its conversation is pushed back as the server does.
    void listFriendOf(ImFriend* scripted) { m_scripted = scripted; }
    // The messages of sn's direct conversation with another account the peer
    // plays (oldest first, bodies sealed), paged by "/im/msg/list" like the
    // scripted friend's; nullopt: none of its own. Unset: only the friend's.
    std::function<std::optional<QList<ImFriend::Message>>(const QString& sn, const QString& peerId)> playedMessages;
    // Messages per page of "/im/msg/list".
    int messagePageSize = 30;

    // Entries per page of "/im/conv/list" and "/im/friend/list".
    int pageSize = 20;
    // Every list page answers the request's own "since" as "next" (a stuck cursor).
    bool repeatCursor = false;
    // The next "/im/msg/recall" is refused with this text ("" : recalls succeed).
    QString recallRefusal;
    // Recalls in the scripted friend's conversation are answered but not pushed back.
    bool holdRecalls = false;
    // The failure key the next call of a path answers (path below "/im/", e.g. "conv/flags").
    QHash<QString, QString> failNext;

    // A conversation row of sn's list ("convtype", "id" and any other keys);
    // replaces the one with the same key and gives it the next revision.
    void putConversation(const QString& sn, Json row);
    Json conversation(const QString& sn, const QString& convKey) const;
    void putFriend(const QString& sn, Json row);
    // Many rows at once, in order, in one pass over the stored ones.
    void putConversations(const QString& sn, QList<Json> rows);
    void putFriends(const QString& sn, QList<Json> rows);
    void setRequests(const QString& sn, QList<Json> rows) { m_requests[sn] = std::move(rows); }
    void setInvites(const QString& sn, QList<Json> rows) { m_invites[sn] = std::move(rows); }
    void setApplies(const QString& sn, QList<Json> rows) { m_applies[sn] = std::move(rows); }
    void setTags(const QString& sn, QList<Json> rows) { m_tags[sn] = std::move(rows); }
    void setBlocked(const QString& sn, QList<Json> rows) { m_blocked[sn] = std::move(rows); }
    void setOnline(const QString& sn, bool online, qint64 lastseen = 0);
    // "/im/group/members" of a group: member maps ("sn", "name", ...) in pages of
    // membersPageSize ("after" the offset, "next" the next one); a first page asked
    // with the group's epoch answers "unchanged".
    void setGroupMembers(const QString& groupId, QList<Json> members, qint64 epoch = 1) {
        m_members[groupId] = GroupMembers{std::move(members), epoch};
    }
    int membersPageSize = 50;
    // The socket peer whose groups (ImPeer::setGroup) "/im/group/members" lists
    // when no members were set here: the first member the owner, names from the
    // asker's contact rows or the account's profile. Null: none.
    void groupsOf(const ImPeer* im) { m_groups = im; }

    struct Call {
        QString path;  // below "/api/v1", e.g. "/im/conv/list"
        Json body;
        QString sn;
    };
    // For endpoints served beside these (the contact directory): records the
    // call and answers a scripted failure of its path, else none.
    std::optional<SealedReply> intake(const QString& path, const SealedCall& call);
    // The stored rows, for the endpoints served beside these.
    QList<Json>& requestsOf(const QString& sn) { return m_requests[sn]; }
    QList<Json>& tagsOf(const QString& sn) { return m_tags[sn]; }
    QList<Json>& blockedOf(const QString& sn) { return m_blocked[sn]; }
    // sn's contact row of who (null when none).
    Json friendRow(const QString& sn, const QString& who) const;
    QList<Json> friendRows(const QString& sn) const;
    void removeConversation(const QString& sn, const QString& convKey);
    const QList<Call>& calls() const { return m_calls; }
    int callsOf(const QString& path) const;
    void clearCalls() { m_calls.clear(); }

private:
    struct Entry {
        qint64 rev = 0;
        QString key;
        Json row;
    };
    SealedReply answer(const QString& path, const SealedCall& call);
    SealedReply listPage(QList<Entry>& entries, const Json& body);
    static void put(QList<Entry>& entries, const QString& key, Json row, qint64 rev);
    void putAll(QList<Entry>& entries, QList<Json> rows, const std::function<QString(const Json&)>& keyOf);
    static QString convKeyOf(const Json& row);
    Json* convRow(const QString& sn, const Json& body);
    // The scripted friend's rows of sn, put again when they changed; what the
    // account set on its conversation row (flags, remark, draft, clear) stays.
    void refreshScripted(const QString& sn);
    SealedReply messagePage(const QString& sn, const Json& body) const;
    ImFriend* m_scripted = nullptr;
    const ImPeer* m_groups = nullptr;
    // The members of a group of the socket peer, as member maps.
    std::optional<QList<Json>> socketGroupMembers(const QString& sn, const QString& groupId) const;

    qint64 m_rev = 0;
    QHash<QString, QList<Entry>> m_convs;
    QHash<QString, QList<Entry>> m_friends;
    QHash<QString, QList<Json>> m_requests;
    struct GroupMembers {
        QList<Json> list;
        qint64 epoch = 1;
    };
    QHash<QString, GroupMembers> m_members;
    QHash<QString, QList<Json>> m_invites;
    QHash<QString, QList<Json>> m_applies;
    QHash<QString, QList<Json>> m_tags;
    QHash<QString, QList<Json>> m_blocked;
    QMap<QString, Json> m_presence;
    QList<Call> m_calls;
};

}  // namespace zk::peer
