/*
 * Reads friends, friend requests, tags and presence from JSON, writes friends back as store rows,
 * and derives what the contact pages display from them. The readers take fields through the
 * lenient im_json helpers, with defaults where a missing value has a meaning of its own. Nothing
 * is shared between the functions, but Friend::toRow and Friend::fromJson must keep to the same
 * keys.
 */
#include "models/chat/im/contact_records.h"

#include "models/common/json_read.h"
#include "models/chat/im/im_json.h"

#include <QTextBoundaryFinder>

namespace zk {

Friend Friend::fromJson(const Json& map) {
    Friend f;
    f.sn = im_json::text(map, "sn");
    f.name = im_json::text(map, "name");
    f.avatar = im_json::text(map, "avatar");
    f.remark = im_json::text(map, "remark");
    f.description = im_json::text(map, "description");
    f.groupid = im_json::integer(map, "groupid");
    f.flags = im_json::integer(map, "flags");
    f.source = im_json::integer(map, "source");
    // A missing state or peerstate means a friendship in force, not 0.
    f.state = im_json::integer(map, "state", kActive);
    f.peerstate = im_json::integer(map, "peerstate", kActive);
    f.createtime = im_json::text(map, "createtime");
    f.updatetime = im_json::text(map, "updatetime");
    return f;
}

Json Friend::toRow() const {
    Json row = Json::object();
    row["sn"] = toStd(sn);
    row["name"] = toStd(name);
    row["avatar"] = toStd(avatar);
    row["remark"] = toStd(remark);
    row["description"] = toStd(description);
    row["groupid"] = groupid;
    row["flags"] = flags;
    row["source"] = source;
    row["state"] = state;
    row["peerstate"] = peerstate;
    row["createtime"] = toStd(createtime);
    row["updatetime"] = toStd(updatetime);
    return row;
}

QString Friend::display() const {
    if (!remark.isEmpty()) return remark;
    if (!name.isEmpty()) return name;
    return sn;
}

QString friendSourceKey(qint64 source) {
    static constexpr const char* kKeys[] = {"src_sn",    "src_phone",  "src_qrcode",    "src_group",   "src_card",
                                            "src_nearby", "src_shake", "src_recommend", "src_contact", "src_passive"};
    // Guards the array access below: source 1 reads entry 0 and source 10 the last one,
    // "src_passive". A further key needs this bound raised too.
    if (source < 1 || source > 10) return QStringLiteral("src_unknown");
    return QString::fromLatin1(kKeys[source - 1]);
}

FriendIndex makeFriendIndex(const QList<Friend>* friends) {
    return FriendIndex(friends, [](const Friend& f) { return f.sn; });
}

FriendRequest FriendRequest::fromJson(const Json& map) {
    // Filled by position, so the order must follow the struct's declaration; all four are strings,
    // and a swap would still compile.
    return {im_json::text(map, "id"), im_json::text(map, "sn"), im_json::text(map, "name"),
            im_json::text(map, "greeting")};
}

FriendTag FriendTag::fromJson(const Json& map) {
    FriendTag t;
    t.id = im_json::text(map, "id");
    t.kind = im_json::int32(map, "kind", kLabel);
    t.name = im_json::text(map, "name");
    t.members = im_json::texts(json_read::at(map, "members"));
    return t;
}

Presence Presence::fromJson(const Json& map) {
    return {im_json::text(map, "sn"), im_json::flag(map, "online"), im_json::integer(map, "lastseen")};
}

QString avatarLetter(const QString& remark, const QString& name, const QString& sn) {
    for (const QString* text : {&remark, &name, &sn}) {
        if (text->isEmpty()) continue;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, *text);
        const qsizetype end = finder.toNextBoundary();
        // Cuts at the end of the first grapheme, not after one UTF-16 unit: an "e" followed by a
        // combining accent gives end 2, and both units are kept. The fallback to 1 covers a finder
        // that reports no boundary (-1).
        return text->left(end > 0 ? end : 1);
    }
    return QStringLiteral("?");
}

}  // namespace zk
