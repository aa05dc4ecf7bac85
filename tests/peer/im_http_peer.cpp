/*
 * Serves the test server's IM endpoints out of per-account tables held in memory. Every registered
 * path leads to one dispatcher, which first records the call and plays a scripted failure if one
 * is waiting, and only then compares the path and reads or changes a table. Conversations and
 * friends of all accounts share one rising revision counter: a change gives a row a higher number,
 * and a list page picks the rows above the caller's cursor. Before either list is paged, the
 * scripted friend's rows are brought up to date, so the page already carries them. Most other
 * tables are plain rows returned as they were set.
 */
#include "peer/im_http_peer.h"

#include "peer/default_endpoints.h"
#include "peer/im_peer.h"

#include "peer/im_friend.h"

#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace zk::peer {

namespace im_http_peer_detail {

// A body that is no object, a missing key and a null value all read as empty text, so callers need
// no check of their own but cannot tell these cases from an empty string.
QString textAt(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return {};
    return jsonText(*it);
}

// Starts from an explicit array so that no rows give [] and not null.
Json listOf(const QList<Json>& rows) {
    Json list = Json::array();
    for (const Json& r : rows) list.push_back(r);
    return list;
}

}  // namespace im_http_peer_detail

namespace hd = im_http_peer_detail;

// An endpoint needs its entry here as well as its branch in answer(), because install() binds just
// these paths.
QStringList ImHttpPeer::paths() {
    static const QStringList below = {
        "conv/list",       "friend/list",  "friend/requests", "friend/requests-sent", "friend/tags",
        "friend/blocked",  "friend/unblock", "friend/revoke", "group/invites",        "group/applies",
        "group/apply/cancel", "group/members", "online",    "conv/flags",      "conv/delete",          "conv/clear",
        "conv/draft",      "conv/read",    "friend/tag/create", "friend/tag/update",  "friend/tag/delete",
        "friend/tag/set",  "friend/group/set", "msg/list", "msg/recall", "conv/remark",
    };
    QStringList out;
    for (const QString& p : below) out << QStringLiteral("/api/v1/im/") + p;
    return out;
}

// The handlers keep this pointer, so the peer must live as long as the TestPeer can still call
// them. Cutting "/api/v1" turns "/api/v1/im/conv/list" into "/im/conv/list", the form that
// answer() and the recorded calls use.
void ImHttpPeer::install(TestPeer& api) {
    for (const QString& path : paths())
        api.onSealedCall(path, [this, path](const SealedCall& call) { return answer(path.mid(int(qstrlen("/api/v1"))), call); });
}

// The type is part of the key, so a direct conversation and a group with the same id stay apart:
// type 1 and id "77" give "1:77". A row without a type counts as 1. convRow() and the
// "conv/delete" branch build the same text from a request body, so the three must change together.
QString ImHttpPeer::convKeyOf(const Json& row) {
    const int type = row.value("convtype", 1);
    return QString::number(type) + QLatin1Char(':') + hd::textAt(row, "id");
}

// Removing before appending keeps one entry per key, and the replaced row takes the new revision,
// which makes clients that had the old one receive it again.
void ImHttpPeer::put(QList<Entry>& entries, const QString& key, Json row, qint64 rev) {
    entries.removeIf([&](const Entry& e) { return e.key == key; });
    entries.append(Entry{rev, key, std::move(row)});
}

void ImHttpPeer::putConversation(const QString& sn, Json row) {
    // The key is taken in a statement of its own because the next one moves the row away.
    const QString key = convKeyOf(row);
    put(m_convs[sn], key, std::move(row), ++m_rev);
}

// Works on a copy and answers a null Json for an unknown conversation; asking does not add an
// account to the table.
Json ImHttpPeer::conversation(const QString& sn, const QString& convKey) const {
    for (const Entry& e : m_convs.value(sn))
        if (e.key == convKey) return e.row;
    return Json();
}

void ImHttpPeer::putFriend(const QString& sn, Json row) {
    const QString key = hd::textAt(row, "sn");
    put(m_friends[sn], key, std::move(row), ++m_rev);
}

// Does for many rows what put() does for one, but collects the keys in a set first, so the stored
// list is walked once and not once per row. Each row takes its own revision, in the order given.
void ImHttpPeer::putAll(QList<Entry>& entries, QList<Json> rows, const std::function<QString(const Json&)>& keyOf) {
    QSet<QString> keys;
    QList<Entry> added;
    added.reserve(rows.size());
    for (Json& row : rows) {
        QString key = keyOf(row);
        keys.insert(key);
        added.append(Entry{++m_rev, std::move(key), std::move(row)});
    }
    entries.removeIf([&](const Entry& e) { return keys.contains(e.key); });
    // A key given twice keeps its last row.
    QSet<QString> seen;
    // Walking backwards meets the last row of a key first; earlier ones get an empty key as the
    // mark for removal. Keys A, B, A with revisions 5, 6, 7 leave B at 6 and A at 7. A row whose
    // own key is empty is dropped by the same mark.
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
        if (seen.contains(it->key)) it->key.clear();
        seen.insert(it->key);
    }
    added.removeIf([](const Entry& e) { return e.key.isEmpty(); });
    entries.append(std::move(added));
}

void ImHttpPeer::putConversations(const QString& sn, QList<Json> rows) {
    putAll(m_convs[sn], std::move(rows), convKeyOf);
}

void ImHttpPeer::putFriends(const QString& sn, QList<Json> rows) {
    putAll(m_friends[sn], std::move(rows), [](const Json& row) { return hd::textAt(row, "sn"); });
}

// Presence is kept once per serial number, not per asker, so every account sees the same state.
void ImHttpPeer::setOnline(const QString& sn, bool online, qint64 lastseen) {
    m_presence.insert(sn, Json{{"sn", toStd(sn)}, {"online", online}, {"lastseen", lastseen}});
}

int ImHttpPeer::callsOf(const QString& path) const {
    return int(std::count_if(m_calls.begin(), m_calls.end(), [&](const Call& c) { return c.path == path; }));
}

// Revisions start at 1, so an empty "since", read as 0, asks for everything. With revisions 3, 5,
// 9 and pages of two, the first page ends with next "5", the second holds 9 with next "9", and a
// further call gives an empty list and "9" again. The cursor is thus kept at the end, ready for a
// later sync.
SealedReply ImHttpPeer::listPage(QList<Entry>& entries, const Json& body) {
    const QString since = hd::textAt(body, "since");
    const qint64 after = since.toLongLong();
    // Ordered by pointer: a long list is not copied for each page.
    std::vector<const Entry*> sorted;
    // The pointers stay valid because the entries are not changed before the page is built.
    sorted.reserve(size_t(entries.size()));
    for (const Entry& e : entries)
        if (e.rev > after) sorted.push_back(&e);
    // Sorting is needed because convRow() raises a revision in place, so the stored order need not
    // follow the revisions.
    std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return a->rev < b->rev; });
    Json list = Json::array();
    qint64 last = after;
    for (const Entry* e : sorted) {
        if (int(list.size()) >= pageSize) break;
        list.push_back(e->row);
        last = e->rev;
    }
    const QString next = repeatCursor ? since : (list.empty() ? since : QString::number(last));
    return SealedReply::success(Json{{"list", list}, {"next", toStd(next)}});
}

// The pointer leads into the stored list and holds only until that list changes, so callers write
// through it at once. Null means there is no such conversation; the endpoints then change nothing
// and still answer success.
Json* ImHttpPeer::convRow(const QString& sn, const Json& body) {
    const QString key = QString::number(body.value("convtype", 1)) + QLatin1Char(':') + hd::textAt(body, "id");
    for (Entry& e : m_convs[sn]) {
        if (e.key != key) continue;
        e.rev = ++m_rev;  // a changed conversation comes with the next sync
        return &e.row;
    }
    return nullptr;
}

void ImHttpPeer::refreshScripted(const QString& sn) {
    if (!m_scripted || sn.isEmpty()) return;
    const auto current = [](const QList<Entry>& entries, const QString& key) -> Json {
        for (const Entry& e : entries)
            if (e.key == key) return e.row;
        return Json();
    };
    // The row is put only when it differs from the stored one. Putting it on each call would raise
    // its revision every time, and a client reading pages until none are left would be sent it
    // again and again.
    const Json contact = m_scripted->friendJson(sn);
    if (contact.is_object() && current(m_friends.value(sn), hd::textAt(contact, "sn")) != contact) putFriend(sn, contact);
    Json conv = m_scripted->conversationJson(sn);
    if (!conv.is_object()) return;
    // What the account set on its row (pin and mute, remark, draft, clear) stays, as a server keeps it.
    const Json was = current(m_convs.value(sn), convKeyOf(conv));
    // The kept fields are copied in before the comparison; otherwise a pinned or muted row would
    // differ on each sync and lose what the account had set.
    if (was.is_object())
        for (const char* field : {"flags", "remark", "draft", "clearfloor"})
            if (const auto it = was.find(field); it != was.end()) conv[field] = *it;
    if (was != conv) putConversation(sn, std::move(conv));
}

SealedReply ImHttpPeer::messagePage(const QString& sn, const Json& body) const {
    // Server ids: the shorter is older; ids of one length compare as texts.
    const auto older = [](const QString& a, const QString& b) { return a.size() != b.size() ? a.size() < b.size() : a < b; };
    // The answer for any conversation that is not direct and for a peer without messages here:
    // success with an empty list, not a failure.
    SealedReply none = SealedReply::success(Json{{"list", Json::array()}});
    if (body.value("convtype", 1) != 1) return none;
    const QString peerId = hd::textAt(body, "id");
    std::optional<QList<ImFriend::Message>> all;
    if (m_scripted && peerId == m_scripted->friendOf(sn)) {
        all = m_scripted->messages(sn);
    } else if (playedMessages) {
        all = playedMessages(sn, peerId);
    }
    if (!all) return none;
    const QString before = hd::textAt(body, "before");
    const QString after = hd::textAt(body, "after");
    // Both bounds leave out the named message, and "after" wins when both are sent. For messages 1
    // to 5 and pages of two, no bound gives 4 and 5, before 4 gives 2 and 3, and after 1 also
    // gives 2 and 3. Cutting the page by position relies on the messages being oldest first.
    QList<ImFriend::Message> picked;
    for (const ImFriend::Message& m : *all) {
        const QString id = hd::textAt(m.map, "id");
        if (!after.isEmpty() ? older(after, id) : before.isEmpty() || older(id, before)) picked.append(m);
    }
    // A page size of zero or less still serves one message, so paging moves on.
    const int size = std::max(1, messagePageSize);
    // Newer than "after": the oldest page; else the newest page before "before".
    if (picked.size() > size) picked = !after.isEmpty() ? picked.mid(0, size) : picked.mid(picked.size() - size);
    Json list = Json::array();
    // The sealed bodies travel beside the JSON: blob i belongs to row i, so both are filled in the
    // same loop.
    QList<QByteArray> blobs;
    for (const ImFriend::Message& m : picked) {
        Json row = m.map;
        row["seq"] = m.seq;
        list.push_back(std::move(row));
        blobs.append(m.body);
    }
    SealedReply reply = SealedReply::success(Json{{"list", std::move(list)}});
    reply.blobs = std::move(blobs);
    return reply;
}

// The call is recorded before the failure is looked up, so refused calls count in callsOf() too.
// Records keep the "/im/" prefix, while failNext is keyed without it.
std::optional<SealedReply> ImHttpPeer::intake(const QString& path, const SealedCall& call) {
    m_calls.append(Call{path, call.body, call.session.sn});
    const QString below = path.mid(int(qstrlen("/im/")));
    if (const auto fail = failNext.find(below); fail != failNext.end()) {
        // Copied before the erase, which ends the iterator; erasing makes the failure hit one call
        // only.
        const QString key = fail.value();
        failNext.erase(fail);
        return SealedReply::failure(ResponseCode::customError, key, key);
    }
    return std::nullopt;
}

std::optional<QList<Json>> ImHttpPeer::socketGroupMembers(const QString& sn, const QString& groupId) const {
    const QStringList sns = m_groups ? m_groups->groupMembers(groupId) : QStringList();
    // A group unknown to the socket peer and one without members look the same here; both give
    // nullopt.
    if (sns.isEmpty()) return std::nullopt;
    QList<Json> out;
    for (const QString& member : sns) {
        const Json row = friendRow(sn, member);
        const QString name = row.is_object() && !hd::textAt(row, "name").isEmpty()
                                 ? hd::textAt(row, "name")
                                 : jsonText(DefaultEndpoints::profileFor(member)["name"]);
        // The list is still empty when the first row is built, which makes that member the owner
        // (1) and the others plain members (3).
        out.append(Json{{"sn", toStd(member)},     {"name", toStd(name)}, {"avatar", ""},
                        {"nickname", ""},          {"role", out.isEmpty() ? 1 : 3},
                        {"jointime", "2026-12-01 10:00:00"}});
    }
    return out;
}

Json ImHttpPeer::friendRow(const QString& sn, const QString& who) const {
    for (const Entry& e : m_friends.value(sn))
        if (e.key == who) return e.row;
    return Json();
}

// Rows come in the order of their last change, oldest first, since friends are only ever replaced
// by appending.
QList<Json> ImHttpPeer::friendRows(const QString& sn) const {
    QList<Json> rows;
    for (const Entry& e : m_friends.value(sn)) rows.append(e.row);
    return rows;
}

// Nothing is left behind to carry a revision, so a later list page cannot tell a client about the
// removal.
void ImHttpPeer::removeConversation(const QString& sn, const QString& convKey) {
    m_convs[sn].removeIf([&](const Entry& e) { return e.key == convKey; });
}

SealedReply ImHttpPeer::answer(const QString& path, const SealedCall& call) {
    const QString sn = call.session.sn;
    // Anything but an object becomes an empty one, so the lookups with defaults below work on
    // every body; the recorded call keeps what was sent.
    const Json body = call.body.is_object() ? call.body : Json::object();
    // Comes before every branch, so a call scripted to fail changes no stored row.
    if (std::optional<SealedReply> failed = intake(path, call)) return *failed;
    const QString below = path.mid(int(qstrlen("/im/")));
    const Json ok = Json::object();
    if (below == QLatin1String("conv/list") || below == QLatin1String("friend/list")) refreshScripted(sn);
    if (below == QLatin1String("conv/list")) return listPage(m_convs[sn], body);
    if (below == QLatin1String("friend/list")) return listPage(m_friends[sn], body);
    if (below == QLatin1String("msg/list")) return messagePage(sn, body);
    if (below == QLatin1String("msg/recall")) {
        if (!recallRefusal.isEmpty()) {
            // Reading the refusal also empties it, so it applies to a single recall.
            const QString text = std::exchange(recallRefusal, QString());
            return SealedReply::failure(ResponseCode::customError, QStringLiteral("im.recall_refused"), text);
        }
        // In the scripted friend's conversation only an own message is recalled, and both sides hear of it.
        if (m_scripted && body.value("convtype", 1) == 1 && hd::textAt(body, "id") == m_scripted->friendOf(sn) &&
            !m_scripted->recall(sn, hd::textAt(body, "msgid"), !holdRecalls))
            return SealedReply::failure(ResponseCode::customError, QStringLiteral("im.msg_not_found"),
                                        QStringLiteral("im.msg_not_found"));
        // Recalls in other conversations get here without any stored change.
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("friend/requests"))
        return SealedReply::success(Json{{"list", hd::listOf(m_requests.value(sn))}});
    if (below == QLatin1String("friend/requests-sent")) return SealedReply::success(Json{{"list", Json::array()}});
    if (below == QLatin1String("friend/tags")) return SealedReply::success(Json{{"list", hd::listOf(m_tags.value(sn))}});
    if (below == QLatin1String("friend/blocked"))
        return SealedReply::success(Json{{"list", hd::listOf(m_blocked.value(sn))}});
    if (below == QLatin1String("group/invites"))
        return SealedReply::success(Json{{"list", hd::listOf(m_invites.value(sn))}});
    if (below == QLatin1String("group/applies")) {
        // Pages of two, "before" the id of the last entry of the page before.
        const QList<Json> all = m_applies.value(sn);
        // For ids a, b, c the first page is a, b with next "b"; before "b" starts at index 2 and
        // gives c with an empty next. An id that is not found starts from the beginning.
        const QString before = hd::textAt(body, "before");
        qsizetype from = 0;
        if (!before.isEmpty())
            for (qsizetype i = 0; i < all.size(); ++i)
                if (hd::textAt(all[i], "id") == before) from = i + 1;
        const QList<Json> page = all.mid(from, 2);
        // If more is true the page has at least one entry, which the call of last() below depends
        // on.
        const bool more = from + page.size() < all.size();
        return SealedReply::success(
            Json{{"list", hd::listOf(page)}, {"next", more ? toStd(hd::textAt(page.last(), "id")) : std::string()}});
    }
    if (below == QLatin1String("group/members")) {
        const QString groupId = hd::textAt(body, "id");
        std::optional<GroupMembers> found;
        // Members set directly win over the socket peer's group, whose epoch is always given as 1.
        if (const auto set = m_members.constFind(groupId); set != m_members.constEnd()) found = *set;
        else if (const auto fromSocket = socketGroupMembers(sn, groupId)) found = GroupMembers{*fromSocket, 1};
        // A group known to neither source gets an empty object, without list or epoch.
        if (!found) return SealedReply::success(ok);
        const GroupMembers* it = &*found;
        const QString after = hd::textAt(body, "after");
        const Json sentEpoch = body.value("epoch", Json(0));
        // Only a first page may answer "unchanged"; a later one carries the same epoch and must
        // still return its rows. An epoch sent as text is no integer and gets the full list.
        if (after.isEmpty() && sentEpoch.is_number_integer() && sentEpoch.get<qint64>() == it->epoch)
            return SealedReply::success(Json{{"epoch", it->epoch}, {"unchanged", true}});
        // The cursor is an offset: 120 members in pages of 50 give next "50", then "100", then an
        // empty one with the last 20.
        const qsizetype from = after.isEmpty() ? 0 : after.toLongLong();
        const QList<Json> page = it->list.mid(from, membersPageSize);
        const qsizetype next = from + page.size();
        return SealedReply::success(Json{{"epoch", it->epoch},
                                         {"list", hd::listOf(page)},
                                         {"next", next < it->list.size() ? toStd(QString::number(next)) : std::string()}});
    }
    if (below == QLatin1String("online")) {
        // Accounts whose presence was not set are left out of the answer, not reported as offline.
        Json list = Json::array();
        for (const Json& s : body.value("sns", Json::array()))
            if (const auto it = m_presence.constFind(jsonText(s)); it != m_presence.constEnd()) list.push_back(*it);
        return SealedReply::success(Json{{"list", list}});
    }
    if (below == QLatin1String("conv/flags")) {
        // Missing or unreadable flags become 0, which clears them.
        if (Json* row = convRow(sn, body)) (*row)["flags"] = hd::textAt(body, "flags").toLongLong();
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("conv/remark")) {
        if (Json* row = convRow(sn, body)) (*row)["remark"] = toStd(hd::textAt(body, "remark"));
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("conv/draft")) {
        if (Json* row = convRow(sn, body)) (*row)["draft"] = toStd(hd::textAt(body, "draft"));
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("conv/read")) {
        if (Json* row = convRow(sn, body)) (*row)["readseq"] = body.value("seq", 0);
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("conv/clear")) {
        // Clearing removes no message; it marks the last one on the row, and messagePage() does
        // not look at the mark.
        if (Json* row = convRow(sn, body)) (*row)["clearfloor"] = (*row).value("lastmsgid", "");
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("conv/delete")) {
        const QString key = QString::number(body.value("convtype", 1)) + QLatin1Char(':') + hd::textAt(body, "id");
        m_convs[sn].removeIf([&](const Entry& e) { return e.key == key; });
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("friend/unblock")) {
        const QString who = hd::textAt(body, "sn");
        m_blocked[sn].removeIf([&](const Json& r) { return hd::textAt(r, "sn") == who; });
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("friend/tag/create")) {
        // Borrowing the revision counter gives each created tag a new id. The number skipped for
        // the lists does no harm, as listPage() only compares revisions.
        const QString id = QString::number(++m_rev);
        m_tags[sn].append(Json{{"id", toStd(id)}, {"kind", body.value("kind", 1)}, {"name", body.value("name", "")}});
        return SealedReply::success(Json{{"id", toStd(id)}});
    }
    // The rest (revoke, cancel, tag edits, friend group) only answer.
    return SealedReply::success(ok);
}

}  // namespace zk::peer
