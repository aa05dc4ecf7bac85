/*
 * Plays the server side of contact management for tests: each request is first offered to the
 * shared lists for recording and scripted failures, then handled by its path below "/im/". Friend
 * rows, incoming requests, blacklists and tags live in ImHttpPeer, while the known users and the
 * sent requests are kept here. A friend request therefore exists twice, once on each side, tied by
 * one id, and accepting, rejecting or revoking has to clear both copies. The seeding methods write
 * to the same stores as the requests do, so a test can mix the two.
 */
#include "peer/im_directory_peer.h"

#include "peer/im_http_peer.h"

namespace zk::peer {

namespace im_directory_detail {

// A missing key, a null and a body that is no object all give an empty text, so the callers need
// only one check for absent input.
QString textAt(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return {};
    return jsonText(*it);
}

SealedReply refused(const char* key) {
    // The key doubles as the message, so a test can match either.
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
}

}  // namespace im_directory_detail

namespace dd = im_directory_detail;

QStringList ImDirectoryPeer::paths() {
    static const QStringList below = {
        "friend/requests-sent", "friend/request",    "friend/accept",     "friend/reject",   "friend/revoke",
        "friend/lookup",        "friend/remark",     "friend/flags",      "friend/block",    "friend/unblock",
        "friend/delete",        "friend/tag/create", "friend/tag/update", "friend/tag/delete", "friend/tag/set",
        "friend/group/set",
    };
    QStringList out;
    // The list holds only the tails: "friend/request" becomes "/api/v1/im/friend/request".
    for (const QString& p : below) out << QStringLiteral("/api/v1/im/") + p;
    return out;
}

void ImDirectoryPeer::install(TestPeer& api) {
    for (const QString& path : paths())
        api.onSealedCall(path, [this, path](const SealedCall& call) { return answer(path.mid(int(qstrlen("/api/v1"))), call); });
}

void ImDirectoryPeer::addUser(const QString& sn, const QString& name, const QString& avatar) {
    m_users.insert(sn, Json{{"sn", toStd(sn)}, {"name", toStd(name)}, {"avatar", toStd(avatar)}});
}

Json ImDirectoryPeer::userJson(const QString& sn) const {
    const auto it = m_users.constFind(sn);
    // An unknown user still gets a full row with an empty name and avatar, so callers can read
    // "name" without checking.
    return it != m_users.constEnd() ? *it : Json{{"sn", toStd(sn)}, {"name", ""}, {"avatar", ""}};
}

void ImDirectoryPeer::putRow(const QString& sn, Json row) { m_lists.putFriend(sn, std::move(row)); }

void ImDirectoryPeer::befriend(const QString& sn, const QString& who, qint64 flags, const QString& remark) {
    const auto row = [&](const QString& other, qint64 f, const QString& r) {
        // Name and avatar are copied into the row now. A later addUser for the same person does
        // not change rows already made, so users should be added before they are befriended.
        Json u = userJson(other);
        return Json{{"sn", toStd(other)}, {"name", u["name"]}, {"avatar", u["avatar"]}, {"remark", toStd(r)},
                    {"description", ""}, {"groupid", 0}, {"flags", f}, {"source", 1}, {"state", 1}, {"peerstate", 1}};
    };
    putRow(sn, row(who, flags, remark));
    // The flags and the remark belong to the side of sn; the other side starts with flags 0 and no
    // remark.
    putRow(who, row(sn, 0, {}));
}

QString ImDirectoryPeer::addRequest(const QString& sn, const QString& from, const QString& greeting) {
    // Counts up before use, so the first id is 5001. Tags draw from the same counter, so a tag and
    // a request never share an id.
    const QString id = QString::number(++m_nextId);
    const Json u = userJson(from);
    // Both copies carry the same id, but each names the other side: the receiver's row holds the
    // sender, and the sender's row holds the receiver.
    m_lists.requestsOf(sn).append(Json{{"id", toStd(id)}, {"sn", toStd(from)}, {"name", u["name"]}, {"greeting", toStd(greeting)}});
    m_sent[from].append(Json{{"id", toStd(id)}, {"sn", toStd(sn)}, {"name", userJson(sn)["name"]}, {"greeting", toStd(greeting)}});
    return id;
}

void ImDirectoryPeer::addBlocked(const QString& sn, const QString& who) {
    Json row = userJson(who);
    row["state"] = 3;
    m_lists.blockedOf(sn).append(row);
}

QList<QPair<QString, QString>> ImDirectoryPeer::demoPeople() {
    return {
        {"810001", "Alice"},  {"810002", "bob"},    {"810003", "张三"},   {"810004", "李四"},   {"810005", "吕布"},
        {"810006", "銀行家"}, {"810007", "Zoe"},    {"810008", "王小明"}, {"810009", "3D Studio"}, {"810010", "Émile"},
        {"810011", "赵敏"},   {"810012", "Carol"},
    };
}

void ImDirectoryPeer::seedDemo(const QString& sn) {
    const QList<QPair<QString, QString>> people = demoPeople();
    // All users go in first, because befriend copies their names.
    for (const auto& [who, name] : people) addUser(who, name);
    int i = 0;
    for (const auto& [who, name] : people) {
        // Stops before the twelfth person, Carol, who can be looked up but is no friend. Of the
        // others, Alice and 李四 (indexes 0 and 3) get flags 1, and 王小明 (index 7) gets a remark.
        if (i == 11) break;
        befriend(sn, who, i == 0 || i == 3 ? 1 : 0, i == 7 ? QStringLiteral("小明") : QString());
        ++i;
    }
    addUser("810020", "Dana");
    addRequest(sn, "810020", "Hi, we met at the fair");
    addUser("810021", "Spam King");
    addBlocked(sn, "810021");
}

SealedReply ImDirectoryPeer::answer(const QString& path, const SealedCall& call) {
    // Comes before any change, so a scripted failure leaves the directory as it was.
    if (std::optional<SealedReply> failed = m_lists.intake(path, call)) return *failed;
    const QString sn = call.session.sn;
    // A body that is no object becomes an empty one, since the branches below call value on it,
    // which needs an object.
    const Json body = call.body.is_object() ? call.body : Json::object();
    const QString below = path.mid(int(qstrlen("/im/")));
    const Json ok = Json::object();
    const auto listOf = [](const QList<Json>& rows) {
        Json list = Json::array();
        for (const Json& r : rows) list.push_back(r);
        return SealedReply::success(Json{{"list", list}});
    };
    // Edits a copy of the row and stores it through putRow. Without a row for who it returns false
    // and change never runs, which the callers turn into "friend_not_found".
    const auto changeRow = [&](const QString& who, const std::function<void(Json&)>& change) {
        Json row = m_lists.friendRow(sn, who);
        if (!row.is_object()) return false;
        change(row);
        putRow(sn, std::move(row));
        return true;
    };
    if (below == QLatin1String("friend/requests-sent")) return listOf(m_sent.value(sn));
    if (below == QLatin1String("friend/request")) {
        const QString to = dd::textAt(body, "sn");
        if (to.isEmpty() || to == sn) return dd::refused("friend_request_invalid");
        // Makes the sender findable by lookup. A user already known keeps the name and avatar; a
        // new one is stored with both empty.
        m_users.insert(sn, userJson(sn));
        // The receiver is the first argument and the sender the second, the reverse of how the
        // request arrives.
        addRequest(to, sn, dd::textAt(body, "greeting"));
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("friend/accept") || below == QLatin1String("friend/reject")) {
        const QString id = dd::textAt(body, "id");
        QList<Json>& requests = m_lists.requestsOf(sn);
        QString from;
        // Searches only the incoming requests of the calling account, so a sender cannot accept
        // its own request. The sender's sn must be read here, before the row is removed, because
        // it names the list holding the other copy.
        for (const Json& r : requests)
            if (dd::textAt(r, "id") == id) from = dd::textAt(r, "sn");
        if (from.isEmpty()) return dd::refused("friend_request_gone");
        requests.removeIf([&](const Json& r) { return dd::textAt(r, "id") == id; });
        m_sent[from].removeIf([&](const Json& r) { return dd::textAt(r, "id") == id; });
        if (below == QLatin1String("friend/accept")) befriend(sn, from);
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("friend/revoke")) {
        const QString id = dd::textAt(body, "id");
        const QString to = dd::textAt(body, "sn");
        const qsizetype before = m_sent[sn].size();
        m_sent[sn].removeIf([&](const Json& r) { return dd::textAt(r, "id") == id; });
        // An unchanged size means no sent request had this id. The receiver's list is then left
        // alone.
        if (m_sent[sn].size() == before) return dd::refused("friend_request_gone");
        m_lists.requestsOf(to).removeIf([&](const Json& r) { return dd::textAt(r, "id") == id; });
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("friend/lookup")) {
        const QString keyword = dd::textAt(body, "keyword").trimmed();
        // The keyword has to be a whole sn, apart from spaces around it; names are not searched.
        if (!m_users.contains(keyword)) return SealedReply::success(Json{{"found", false}});
        Json user = userJson(keyword);
        const Json row = m_lists.friendRow(sn, keyword);
        // A row alone is not enough: after a block (state 3) or a delete (state 0) it still
        // exists, but the user no longer counts as a friend.
        user["isfriend"] = row.is_object() && row.value("state", 0) == 1;
        return SealedReply::success(Json{{"found", true}, {"user", user}});
    }
    if (below == QLatin1String("friend/remark")) {
        const bool known = changeRow(dd::textAt(body, "sn"), [&](Json& row) {
            row["remark"] = toStd(dd::textAt(body, "remark"));
            row["description"] = toStd(dd::textAt(body, "description"));
        });
        return known ? SealedReply::success(ok) : dd::refused("friend_not_found");
    }
    if (below == QLatin1String("friend/flags")) {
        bool number = false;
        const qint64 flags = dd::textAt(body, "flags").toLongLong(&number);
        // An absent "flags" reads as an empty text and is refused here, so it cannot pass for a 0
        // that clears them.
        if (!number) return dd::refused("friend_flags_invalid");
        const bool known = changeRow(dd::textAt(body, "sn"), [&](Json& row) { row["flags"] = flags; });
        return known ? SealedReply::success(ok) : dd::refused("friend_not_found");
    }
    if (below == QLatin1String("friend/block") || below == QLatin1String("friend/delete")) {
        const QString who = dd::textAt(body, "sn");
        const bool block = below == QLatin1String("friend/block");
        // The row is marked, not removed: 3 for a block, 0 for a delete.
        const bool known = changeRow(who, [&](Json& row) { row["state"] = block ? 3 : 0; });
        // Deleting needs an existing row, but a stranger may be blocked too and then lands only on
        // the blacklist.
        if (!known && !block) return dd::refused("friend_not_found");
        if (block) addBlocked(sn, who);
        // Both actions also drop the conversation, named by "1:" and the sn, such as "1:810002".
        m_lists.removeConversation(sn, QStringLiteral("1:") + who);
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("friend/unblock")) {
        const QString who = dd::textAt(body, "sn");
        // Unblocking someone who is not on the list still succeeds.
        m_lists.blockedOf(sn).removeIf([&](const Json& r) { return dd::textAt(r, "sn") == who; });
        return SealedReply::success(ok);
    }
    // A reference, so the tag branches below change the stored list directly.
    QList<Json>& tags = m_lists.tagsOf(sn);
    if (below == QLatin1String("friend/tag/create")) {
        // Trimmed first, so a name of spaces alone is refused as empty.
        const QString name = dd::textAt(body, "name").trimmed();
        if (name.isEmpty()) return dd::refused("friend_tag_invalid");
        const QString id = QString::number(++m_nextId);
        tags.append(Json{{"id", toStd(id)}, {"kind", body.value("kind", 1)}, {"name", toStd(name)}, {"members", Json::array()}});
        return SealedReply::success(Json{{"id", toStd(id)}});
    }
    if (below == QLatin1String("friend/tag/update")) {
        for (Json& t : tags)
            if (dd::textAt(t, "id") == dd::textAt(body, "id")) {
                t["name"] = toStd(dd::textAt(body, "name"));
                return SealedReply::success(ok);
            }
        return dd::refused("friend_tag_gone");
    }
    if (below == QLatin1String("friend/tag/delete")) {
        const QString id = dd::textAt(body, "id");
        // removeIf gives the number of removed tags, and 0 means the id was unknown.
        if (!tags.removeIf([&](const Json& t) { return dd::textAt(t, "id") == id; })) return dd::refused("friend_tag_gone");
        // Friend rows point to a group by number, so rows still naming the deleted id go back to
        // 0. After deleting 5002, a row with "groupid" 5002 reads 0.
        for (const Json& row : m_lists.friendRows(sn))
            if (QString::number(row.value("groupid", qint64(0))) == id)
                changeRow(dd::textAt(row, "sn"), [](Json& r) { r["groupid"] = 0; });
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("friend/tag/set")) {
        const QString who = dd::textAt(body, "sn");
        QStringList ids;
        // These ids are the complete new set for the contact, not an addition. With the contact in
        // 5001 and ids holding just 5002, it leaves 5001 and joins 5002; an empty list takes it
        // out of each tag handled below.
        for (const Json& id : body.value("ids", Json::array())) ids << jsonText(id);
        for (Json& t : tags) {
            // Kind 2 keeps its members whatever the ids say.
            if (t.value("kind", 1) == 2) continue;
            Json members = Json::array();
            // The contact is left out of the copy first and added back once if listed, so
            // repeating the same call makes no duplicate.
            for (const Json& m : t.value("members", Json::array()))
                if (jsonText(m) != who) members.push_back(m);
            if (ids.contains(dd::textAt(t, "id"))) members.push_back(toStd(who));
            t["members"] = members;
        }
        return SealedReply::success(ok);
    }
    if (below == QLatin1String("friend/group/set")) {
        const QString id = dd::textAt(body, "id");
        // An empty id means no group and is stored as 0.
        const bool known = changeRow(dd::textAt(body, "sn"), [&](Json& row) { row["groupid"] = id.isEmpty() ? 0 : id.toLongLong(); });
        return known ? SealedReply::success(ok) : dd::refused("friend_not_found");
    }
    return SealedReply::success(ok);
}

}  // namespace zk::peer
