/*
 * Plays the server side of group chats: it keeps groups, members and join requests in memory,
 * answers the sealed group calls and tells members' sockets of changes. answer() logs a call,
 * applies a scripted failure and settles what a non-member may ask; the rest goes to act(). There
 * the order of the branches is the permission check: first what a member may do, then admins, then
 * the owner. Roles are numbers, 1 for the owner, 2 for an admin, 3 for the rest, and a lower one
 * ranks higher. Changes are made in the stored group first and then announced through tell().
 */
#include "peer/im_group_peer.h"

#include "peer/im_http_peer.h"
#include "peer/im_peer.h"

#include <algorithm>

namespace zk::peer {

namespace im_group_peer_detail {

QString textAt(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return {};
    return jsonText(*it);
}

// A missing or wrongly typed field gives an empty list. Entries are passed on unfiltered,
// duplicates and "" included; addMember() is what drops those.
QStringList textsAt(const Json& body, const char* key) {
    QStringList out;
    if (!body.is_object()) return out;
    const auto it = body.find(key);
    if (it == body.end() || !it->is_array()) return out;
    for (const Json& s : *it) out << jsonText(s);
    return out;
}

Json texts(const QStringList& list) {
    // Starts as an array so that an empty list is written as [] and not as null.
    Json out = Json::array();
    for (const QString& s : list) out.push_back(toStd(s));
    return out;
}

SealedReply refused(const char* key) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
}

// A row without a state counts as open. An expired row keeps state 1 but is no longer pending: it
// cannot be accepted, yet it can be deleted or cleared.
bool pending(const Json& r) { return r.value("state", 1) == 1 && !r.value("expired", false); }

}  // namespace im_group_peer_detail

namespace gd = im_group_peer_detail;

QStringList ImGroupPeer::paths() {
    static const QStringList below = {
        "mine",     "info",        "members",        "invite",         "kick",           "kick-many",
        "transfer", "mute",        "admin",          "update",         "flags",          "nickname",
        "qrcode",   "token/reset", "leave",          "disband",        "requests",       "request/accept",
        "request/reject", "request/delete", "invite/revoke", "requests/clear", "find", "apply",
        "apply/found", "create",
    };
    QStringList out;
    for (const QString& p : below) out << QStringLiteral("/api/v1/im/group/") + p;
    return out;
}

void ImGroupPeer::install(TestPeer& api) {
    for (const QString& path : paths()) {
        // "/api/v1/im/group/token/reset" becomes "token/reset", the form that answer(), act() and
        // failNext compare with.
        const QString below = path.mid(int(qstrlen("/api/v1/im/group/")));
        api.onSealedCall(path, [this, below](const SealedCall& call) { return answer(below, call); });
    }
}

QString ImGroupPeer::qrPayload(const QString& id, const QString& token) {
    // Group 700005 with token t5 gives "im:group:700005:t5"; without a token the last part and its
    // colon are left out.
    return QStringLiteral("im:group:") + id + (token.isEmpty() ? QString() : QStringLiteral(":") + token);
}

QString ImGroupPeer::addGroup(const QString& name, const QString& owner, const QStringList& members) {
    Group g;
    // One counter serves group ids, tokens and request ids, so none repeats, but group ids may
    // have gaps. When the counter reaches 5, the group is 700005 with token t5.
    g.id = QString::number(700000 + ++m_next);
    g.name = name;
    g.token = QStringLiteral("t") + QString::number(m_next);
    m_groups.append(g);
    // Members are added to the stored group, not to the local one, which append() has already
    // copied.
    Group& added = m_groups.last();
    // The owner goes in first. addMember() ignores an sn it already has, so a later mention cannot
    // change the role.
    addMember(added, owner, 1);
    for (const QString& sn : members)
        if (sn != owner) addMember(added, sn);
    return added.id;
}

// Answers the stored group itself, so changes through the pointer last. Do not keep it across
// addGroup(), which may move the list's elements.
ImGroupPeer::Group* ImGroupPeer::group(const QString& id) {
    for (Group& g : m_groups)
        if (g.id == id) return &g;
    return nullptr;
}

const ImGroupPeer::Member* ImGroupPeer::member(const QString& groupId, const QString& sn) const {
    for (const Group& g : m_groups) {
        if (g.id != groupId) continue;
        for (const Member& m : g.members)
            if (m.sn == sn) return &m;
    }
    return nullptr;
}

QString ImGroupPeer::addRequest(const QString& groupId, Json row) {
    Group* g = group(groupId);
    if (!g) return {};
    const QString id = QString::number(++m_next);
    // These three fields are overwritten whatever the row holds, while a state given by the caller
    // stays, so a test can put in a request that is already handled.
    row["id"] = toStd(id);
    row["groupid"] = toStd(groupId);
    row["groupname"] = toStd(g->name);
    if (!row.contains("state")) row["state"] = 1;
    // Newest first; the paging of "requests" counts on this order.
    g->requests.prepend(std::move(row));
    return id;
}

void ImGroupPeer::kickBy(const QString& groupId, const QString& by, const QString& sn) {
    Group* g = group(groupId);
    if (!g) return;
    // The member is gone before tell() collects its receivers, so sn is passed once more as an
    // extra receiver to hear of its own removal.
    g->members.removeIf([&](const Member& m) { return m.sn == sn; });
    tell(*g, QStringLiteral("kick"), by, {sn}, {sn});
}

// Paths are logged below "/api/v1", so ask for "/im/group/kick" and not for the full path.
int ImGroupPeer::callsOf(const QString& path) const {
    return int(std::count_if(m_calls.begin(), m_calls.end(), [&](const Call& c) { return c.path == path; }));
}

QList<Json> ImGroupPeer::bodiesOf(const QString& path) const {
    QList<Json> out;
    for (const Call& c : m_calls)
        if (c.path == path) out << c.body;
    return out;
}

void ImGroupPeer::addMember(Group& g, const QString& sn, int role) {
    if (sn.isEmpty()) return;
    // Adding somebody twice keeps the existing role, nickname and mute, and puts no second
    // conversation.
    for (const Member& m : g.members)
        if (m.sn == sn) return;
    g.members.append(Member{sn, nameOf(sn), role, {}, 0});
    putConversation(g, sn);
}

void ImGroupPeer::putConversation(const Group& g, const QString& sn) {
    if (!m_lists) return;
    m_lists->putConversation(sn, Json{{"convtype", 2}, {"id", toStd(g.id)}, {"name", toStd(g.name)}});
}

void ImGroupPeer::tell(const Group& g, const QString& ev, const QString& by, const QStringList& who,
                       const QStringList& also) {
    if (!m_sockets) return;
    const Json body{{"ev", toStd(ev)}, {"by", toStd(by)}, {"who", gd::texts(who)}};
    // The event travels as JSON text in the push's blob; the push itself names just the sender,
    // the group and the kind.
    const QByteArray text = QByteArray::fromStdString(body.dump());
    // Built once, so all receivers get the same message id.
    const Json push{{"type", "push"},
                    {"id", toStd(QString::number(++m_messageId))},
                    {"from", toStd(by)},
                    {"group_id", toStd(g.id)},
                    {"kind", 9}};
    QStringList to;
    for (const Member& m : g.members) to << m.sn;
    // Adds those who are no longer members without telling anybody twice. When B is kicked from A,
    // B and C, the members give A and C, and this adds B.
    for (const QString& sn : also)
        if (!to.contains(sn)) to << sn;
    for (const QString& sn : to) m_sockets->push(sn, push, {text});
}

Json ImGroupPeer::memberJson(const Member& m) const {
    return Json{{"sn", toStd(m.sn)},       {"name", toStd(m.name)}, {"avatar", ""},
                {"nickname", toStd(m.nickname)}, {"role", m.role},     {"jointime", "2026-12-01 10:00:00"}};
}

Json ImGroupPeer::infoOf(const Group& g, const QString& sn) const {
    const Member* me = nullptr;
    for (const Member& m : g.members)
        if (m.sn == sn) me = &m;
    // Open applications are counted; invitations awaiting approval, kind 2, are not.
    const qint64 pendingJoins = std::count_if(g.requests.begin(), g.requests.end(), [](const Json& r) {
        return gd::pending(r) && r.value("kind", 1) != 2;
    });
    // The count is shown to roles 1 and 2. With one open application, one expired and one open
    // invitation an admin reads 1 and an ordinary member 0.
    return Json{{"id", toStd(g.id)},
                {"name", toStd(g.name)},
                {"notice", toStd(g.notice)},
                {"avatar", toStd(g.avatar)},
                {"membercount", qint64(g.members.size())},
                {"flags", g.flags},
                {"state", g.state},
                {"myrole", me ? me->role : 3},
                {"pendingcount", me && me->role < 3 ? pendingJoins : 0},
                {"mynickname", toStd(me ? me->nickname : QString())}};
}

SealedReply ImGroupPeer::answer(const QString& below, const SealedCall& call) {
    const QString sn = call.session.sn;
    // A body that is no object becomes {}, because value() on another JSON type would throw.
    const Json body = call.body.is_object() ? call.body : Json::object();
    m_calls.append(Call{QStringLiteral("/im/group/") + below, body, sn});
    if (const auto fail = failNext.find(below); fail != failNext.end()) {
        // Copied before erase() ends the iterator. The failure serves one call and comes before
        // every other check, so it also works for an unknown group.
        const QByteArray key = fail.value().toUtf8();
        failNext.erase(fail);
        return gd::refused(key.constData());
    }
    // "mine" and "create" carry no group id and so have to be settled before the lookup below.
    if (below == QLatin1String("mine")) {
        Json list = Json::array();
        for (const Group& g : m_groups) {
            if (g.state != 1 || !member(g.id, sn)) continue;
            list.push_back(Json{{"id", toStd(g.id)}, {"name", toStd(g.name)}, {"avatar", toStd(g.avatar)},
                                {"membercount", qint64(g.members.size())}, {"joined", true}});
        }
        return SealedReply::success(Json{{"list", list}});
    }
    if (below == QLatin1String("create")) {
        const QString id = addGroup(gd::textAt(body, "name"), sn, gd::textsAt(body, "sns"));
        // The group was added a line above, so the pointer cannot be null. All first members hear
        // of it, the creator too.
        tell(*group(id), QStringLiteral("create"), sn, {});
        return SealedReply::success(Json{{"id", toStd(id)}});
    }
    Group* g = group(gd::textAt(body, "id"));
    if (!g) return gd::refused("verify.group_not_found");
    if (below == QLatin1String("find")) {
        // Without flag 64 an outsider gets the same answer as for a group that does not exist.
        // Standing before the state check, "find" still answers for a disbanded group.
        if (!(g->flags & 64) && !member(g->id, sn)) return gd::refused("verify.group_not_found");
        return SealedReply::success(Json{{"id", toStd(g->id)}, {"name", toStd(g->name)}, {"avatar", toStd(g->avatar)},
                                         {"membercount", qint64(g->members.size())},
                                         {"joined", member(g->id, sn) != nullptr}});
    }
    if (g->state != 1) return gd::refused("verify.group_disbanded");
    if (below == QLatin1String("apply") || below == QLatin1String("apply/found")) {
        if (member(g->id, sn)) return gd::refused("verify.already_member");
        // "apply" has to bring the group's current token; "apply/found" goes without one.
        if (below == QLatin1String("apply") && gd::textAt(body, "token") != g->token)
            return gd::refused("verify.group_token_invalid");
        // With flag 4 the applicant is put on the request list and nobody is told; joined false
        // says that the application waits for an admin.
        if (g->flags & 4) {
            addRequest(g->id, Json{{"kind", 1}, {"sn", toStd(sn)}, {"name", toStd(nameOf(sn))},
                                   {"greeting", toStd(gd::textAt(body, "greeting"))},
                                   {"createtime", "2026-12-18 10:00:00"}});
            return SealedReply::success(Json{{"joined", false}});
        }
        addMember(*g, sn);
        tell(*g, QStringLiteral("join"), sn, {sn});
        return SealedReply::success(Json{{"joined", true}});
    }
    if (!member(g->id, sn)) {
        // An invitee answering an invitation is not a member yet.
        if (below == QLatin1String("request/accept")) {
            addMember(*g, sn);
            tell(*g, QStringLiteral("join"), sn, {sn});
            return SealedReply::success(Json::object());
        }
        if (below == QLatin1String("request/reject")) return SealedReply::success(Json::object());
        // This refusal is what lets act() count on the caller being a member.
        return gd::refused("verify.not_member");
    }
    return act(*g, below, sn, body);
}

SealedReply ImGroupPeer::act(Group& g, const QString& below, const QString& sn, const Json& body) {
    const Json ok = Json::object();
    // Dereferenced without a check: answer() passes on members only.
    const int myRole = member(g.id, sn)->role;
    const bool admin = myRole < 3;
    const QString target = gd::textAt(body, "sn");
    // Null when the body names nobody or no member. It points into g.members, so it must not be
    // used after members are added or removed.
    const Member* other = member(g.id, target);
    const auto requestAt = [&](const QString& id) -> Json* {
        for (Json& r : g.requests)
            if (gd::textAt(r, "id") == id) return &r;
        return nullptr;
    };
    if (below == QLatin1String("info")) return SealedReply::success(infoOf(g, sn));
    if (below == QLatin1String("members")) {
        QList<Member> sorted = g.members;
        // Sorts a copy, so the stored order stays. The owner comes first, then admins, then the
        // rest, each rank in order of joining.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Member& a, const Member& b) { return a.role < b.role; });
        const QString after = gd::textAt(body, "after");
        qsizetype from = 0;
        // The cursor is the last sn of the page before. For A to E in pages of two: A and B with
        // next B, C and D with next D, then E with next "". An unknown sn starts again from the
        // top.
        if (!after.isEmpty())
            for (qsizetype i = 0; i < sorted.size(); ++i)
                if (sorted[i].sn == after) from = i + 1;
        Json list = Json::array();
        const QList<Member> page = sorted.mid(from, std::max(1, memberPageSize));
        for (const Member& m : page) list.push_back(memberJson(m));
        // trailingEmptyPage gives a cursor even after the last member; following it yields an
        // empty page, which ends the listing. An empty page never has more, so page.last() is not
        // reached for one.
        const bool more = from + page.size() < sorted.size() || (trailingEmptyPage && !page.isEmpty());
        QString next = more ? page.last().sn : QString();
        // Hands the caller's cursor back, so a client that simply follows it gets the same page
        // again and again.
        if (repeatMemberCursor && !after.isEmpty()) next = after;
        return SealedReply::success(Json{{"list", list}, {"next", toStd(next)}});
    }
    if (below == QLatin1String("qrcode")) return SealedReply::success(Json{{"payload", toStd(qrPayload(g.id, g.token))}});
    if (below == QLatin1String("nickname")) {
        for (Member& m : g.members)
            if (m.sn == sn) m.nickname = gd::textAt(body, "nickname");
        return SealedReply::success(ok);
    }
    // Flag 2 reserves editing and token resets for admins; without it any member may do both.
    const bool canEdit = admin || !(g.flags & 2);
    if (below == QLatin1String("update")) {
        if (!canEdit) return gd::refused("verify.no_permission");
        const QString name = gd::textAt(body, "name");
        // Compared before the name is overwritten. A change of notice or avatar alone sends no
        // push.
        const bool renamed = name != g.name;
        g.name = name;
        // A notice sent by an ordinary member is ignored without a refusal, while name and avatar
        // are taken.
        g.notice = admin ? gd::textAt(body, "notice") : g.notice;
        g.avatar = gd::textAt(body, "avatar");
        if (renamed) tell(g, QStringLiteral("name"), sn, {});
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("token/reset")) {
        if (!canEdit) return gd::refused("verify.no_permission");
        g.token = QStringLiteral("t") + QString::number(++m_next);
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("invite")) {
        QStringList added;
        for (const QString& who : gd::textsAt(body, "sns")) {
            if (member(g.id, who)) continue;
            // Under flag 4 an ordinary member's invitation becomes a kind 2 request, with the
            // inviter as sn and the invitee as targetsn. An admin's invitation adds people at
            // once.
            if ((g.flags & 4) && !admin) {
                addRequest(g.id, Json{{"kind", 2}, {"sn", toStd(sn)}, {"name", toStd(nameOf(sn))},
                                      {"targetsn", toStd(who)}, {"targetname", toStd(nameOf(who))},
                                      {"createtime", "2026-12-18 10:00:00"}});
                continue;
            }
            addMember(g, who);
            added << who;
        }
        // One push names all who were added. If the invitations became requests, or everybody was
        // a member already, there is none.
        if (!added.isEmpty()) tell(g, QStringLiteral("join"), sn, added);
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("leave")) {
        // The owner has to hand over the group with "transfer" first, so that it is not left
        // without one.
        if (myRole == 1) return gd::refused("verify.owner_cannot_leave");
        g.members.removeIf([&](const Member& m) { return m.sn == sn; });
        tell(g, QStringLiteral("leave"), sn, {sn});
        return SealedReply::success(ok);
    }
    // Everything below is for admins and the owner; a new branch open to all members belongs above
    // this line.
    if (!admin) return gd::refused("verify.no_permission");
    const auto manages = [&](const QString& who) {
        const Member* m = member(g.id, who);
        // Strictly lower: the owner manages roles 2 and 3, an admin role 3, and nobody an equal or
        // themselves. An sn outside the group is not manageable either.
        return m && myRole < m->role;
    };
    if (below == QLatin1String("kick")) {
        if (!manages(target)) return gd::refused("verify.no_permission");
        kickBy(g.id, sn, target);
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("kick-many")) {
        const QStringList sns = gd::textsAt(body, "sns");
        // All names are checked before anyone is removed, so one bad name refuses the whole batch
        // and leaves the group unchanged.
        for (const QString& who : sns)
            if (!manages(who)) return gd::refused("verify.no_permission");
        g.members.removeIf([&](const Member& m) { return sns.contains(m.sn); });
        tell(g, QStringLiteral("kick"), sn, sns, sns);
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("mute")) {
        if (!manages(target)) return gd::refused("verify.no_permission");
        for (Member& m : g.members)
            if (m.sn == target) m.mutedMinutes = body.value("minutes", 0);
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("flags")) {
        // Text that is no number reads as 0 and clears all flags. The push does not carry the new
        // value; "info" does.
        g.flags = gd::textAt(body, "flags").toLongLong();
        tell(g, QStringLiteral("flags"), sn, {});
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("requests")) {
        const QString before = gd::textAt(body, "before");
        qsizetype from = 0;
        // The cursor is the last request id of the page before. For requests 9, 8 and 7 in pages
        // of two: 9 and 8 with next 8, then 7 with next "".
        if (!before.isEmpty())
            for (qsizetype i = 0; i < g.requests.size(); ++i)
                if (gd::textAt(g.requests[i], "id") == before) from = i + 1;
        const QList<Json> page = g.requests.mid(from, std::max(1, requestPageSize));
        Json list = Json::array();
        for (const Json& r : page) list.push_back(r);
        const bool more = from + page.size() < g.requests.size();
        return SealedReply::success(
            Json{{"list", list}, {"next", more ? toStd(gd::textAt(page.last(), "id")) : std::string()}});
    }
    if (below == QLatin1String("request/accept") || below == QLatin1String("request/reject") ||
        below == QLatin1String("invite/revoke")) {
        Json* r = requestAt(gd::textAt(body, "reqid"));
        // An unknown request and one already settled get the same answer, so accepting twice has
        // no second effect.
        if (!r || !gd::pending(*r)) return gd::refused("verify.request_handled");
        // Accepted rows turn to state 2, rejected ones to 3 and revoked ones to 4, which ends
        // pending() for them.
        const bool accept = below == QLatin1String("request/accept");
        (*r)["state"] = accept ? 2 : below == QLatin1String("request/reject") ? 3 : 4;
        (*r)["handletime"] = "2026-12-18 11:00:00";
        if (accept) {
            // For an invitation the one who joins is the invitee in targetsn; sn is the inviter
            // there. For an application it is the applicant in sn.
            const QString who = gd::textAt(*r, r->value("kind", 1) == 2 ? "targetsn" : "sn");
            addMember(g, who);
            tell(g, QStringLiteral("join"), sn, {who});
        }
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("request/delete")) {
        const QString id = gd::textAt(body, "reqid");
        // A pending request stays even when its id matches, and the call still succeeds.
        g.requests.removeIf([&](const Json& r) { return gd::textAt(r, "id") == id && !gd::pending(r); });
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("requests/clear")) {
        g.requests.removeIf([](const Json& r) { return !gd::pending(r); });
        return SealedReply::success(ok);
    }
    // From here on the owner alone is served.
    if (myRole != 1) return gd::refused("verify.no_permission");
    if (below == QLatin1String("admin")) {
        // The owner's role changes through "transfer" and not here, so a group cannot lose its
        // owner this way.
        if (!other || other->role == 1) return gd::refused("verify.no_permission");
        const bool on = body.value("on", false);
        for (Member& m : g.members)
            if (m.sn == target) m.role = on ? 2 : 3;
        tell(g, QStringLiteral("admin"), sn, {target});
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("transfer")) {
        if (!other || other->sn == sn) return gd::refused("verify.no_permission");
        // Both roles change in one pass, leaving exactly one owner. The former owner drops to role
        // 3, not to admin.
        for (Member& m : g.members) {
            if (m.sn == target) m.role = 1;
            else if (m.sn == sn) m.role = 3;
        }
        tell(g, QStringLiteral("owner"), sn, {target});
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("disband")) {
        // The group and its members are kept, so tell() still reaches everyone. Afterwards "mine"
        // leaves the group out and further calls on it, apart from "find", answer that it is
        // disbanded.
        g.state = 0;
        tell(g, QStringLiteral("disband"), sn, {});
        return SealedReply::success(ok);
    }
    return gd::refused("verify.unknown");
}

}  // namespace zk::peer
