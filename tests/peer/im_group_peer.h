// The group directory of the test server, beside ImHttpPeer: groups with their
// members, roles, flags, join token and request history, served on the
// "/im/group/..." paths a member, an admin or an owner calls. Members and
// requests come by cursor ("after" / "before": the sn or id of the last entry
// of the page before; "next" that of the page's last entry, "" on the last
// page). Every change a member should see is pushed to the members' IM sockets
// as a group system message (kind 9) whose plain body is the event map
// {"ev", "by", "who"}. A new or joined group's conversation is put on the
// member's conversation list. The group QR text is "im:group:<id>:<token>".
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace zk::peer {

class ImHttpPeer;
class ImPeer;

class ImGroupPeer {
public:
    struct Member {
        QString sn;
        QString name;
        int role = 3;  // 1 owner, 2 admin, 3 member
        QString nickname;
        qint64 mutedMinutes = 0;
    };
    struct Group {
        QString id;
        QString name;
        QString notice;
        QString avatar;
        QString token;
        qint64 flags = 0;
        int state = 1;
        QList<Member> members;
        QList<Json> requests;  // newest first, as the request rows are served
    };

    // sockets: where the system messages go; lists: where conversations go (either may be null).
    ImGroupPeer(ImPeer* sockets, ImHttpPeer* lists) : m_sockets(sockets), m_lists(lists) {}

    static QStringList paths();
    void install(TestPeer& api);

    // A group of owner and members (role 3); answers its id.
    QString addGroup(const QString& name, const QString& owner, const QStringList& members = {});
    Group* group(const QString& id);
    const Member* member(const QString& groupId, const QString& sn) const;
    void setName(const QString& sn, const QString& name) { m_names.insert(sn, name); }
    // A request row of the group's history (kind 1 join, 2 invitation); answers its id.
    QString addRequest(const QString& groupId, Json row);
    // Removes sn as if another admin kicked them, and tells the members (sn too).
    void kickBy(const QString& groupId, const QString& by, const QString& sn);
    static QString qrPayload(const QString& id, const QString& token);

    int memberPageSize = 20;
    int requestPageSize = 20;
    // A member page after the first answers its own "after" as "next" (a stuck cursor).
    bool repeatMemberCursor = false;
    // The last member page still names a cursor; the page after it is empty.
    bool trailingEmptyPage = false;
    // The failure key the next call of a path answers (path below "/im/group/", e.g. "kick").
    QHash<QString, QString> failNext;

    struct Call {
        QString path;  // below "/api/v1", e.g. "/im/group/kick"
        Json body;
        QString sn;
    };
    const QList<Call>& calls() const { return m_calls; }
    int callsOf(const QString& path) const;
    QList<Json> bodiesOf(const QString& path) const;
    void clearCalls() { m_calls.clear(); }

private:
    SealedReply answer(const QString& below, const SealedCall& call);
    SealedReply act(Group& g, const QString& below, const QString& sn, const Json& body);
    Json infoOf(const Group& g, const QString& sn) const;
    Json memberJson(const Member& m) const;
    void addMember(Group& g, const QString& sn, int role = 3);
    void tell(const Group& g, const QString& ev, const QString& by, const QStringList& who,
              const QStringList& also = {});
    void putConversation(const Group& g, const QString& sn);
    QString nameOf(const QString& sn) const { return m_names.value(sn, QStringLiteral("user ") + sn); }

    ImPeer* m_sockets = nullptr;
    ImHttpPeer* m_lists = nullptr;
    QList<Group> m_groups;
    QHash<QString, QString> m_names;
    QList<Call> m_calls;
    qint64 m_next = 0;
    qint64 m_messageId = 900000;
};

}  // namespace zk::peer
