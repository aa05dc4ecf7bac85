/*
 * Turns JSON maps into group records, field by field and by name. Only GroupMember also writes
 * itself back. The display methods choose the first non-empty text, from the most personal name
 * down to the sn. The two member lists of a read stat share one helper, which leaves out entries
 * that cannot be tied to an sn.
 */
#include "models/chat/im/group_records.h"

#include "models/common/json_read.h"
#include "models/chat/im/im_json.h"

namespace zk {

GroupInfo GroupInfo::fromJson(const Json& map) {
    GroupInfo g;
    g.id = im_json::text(map, "id");
    g.name = im_json::text(map, "name");
    g.notice = im_json::text(map, "notice");
    g.avatar = im_json::text(map, "avatar");
    g.membercount = im_json::integer(map, "membercount");
    g.flags = im_json::integer(map, "flags");
    g.state = im_json::integer(map, "state", 1);
    g.myrole = im_json::integer(map, "myrole", GroupRole::member);
    g.pendingcount = im_json::integer(map, "pendingcount");
    g.mynickname = im_json::text(map, "mynickname");
    return g;
}

// The values are given by position, so their order must follow the members of GroupBrief; swapping
// two of the texts would still compile and show a name as an avatar.
GroupBrief GroupBrief::fromJson(const Json& map) {
    return {im_json::text(map, "id"), im_json::text(map, "name"), im_json::text(map, "avatar"),
            im_json::integer(map, "membercount"), im_json::flag(map, "joined")};
}

GroupMember GroupMember::fromJson(const Json& map) {
    return {im_json::text(map, "sn"),       im_json::text(map, "name"),
            im_json::text(map, "avatar"),   im_json::text(map, "nickname"),
            im_json::integer(map, "role", GroupRole::member), im_json::text(map, "jointime")};
}

// Uses the same names as fromJson, so a written member can be read back; a renamed field has to
// change in both.
Json GroupMember::toJson() const {
    Json m = Json::object();
    m["sn"] = toStd(sn);
    m["name"] = toStd(name);
    m["avatar"] = toStd(avatar);
    m["nickname"] = toStd(nickname);
    m["role"] = role;
    m["jointime"] = toStd(jointime);
    return m;
}

// With no nickname and the name "Ann" this gives "Ann"; with neither, the sn, which may itself be
// empty.
QString GroupMember::display() const {
    if (!nickname.isEmpty()) return nickname;
    if (!name.isEmpty()) return name;
    return sn;
}

GroupRequest GroupRequest::fromJson(const Json& map) {
    GroupRequest r;
    r.id = im_json::text(map, "id");
    r.groupid = im_json::text(map, "groupid");
    r.kind = im_json::integer(map, "kind", kJoin);
    r.groupname = im_json::text(map, "groupname");
    r.sn = im_json::text(map, "sn");
    r.name = im_json::text(map, "name");
    r.greeting = im_json::text(map, "greeting");
    r.createtime = im_json::text(map, "createtime");
    r.targetsn = im_json::text(map, "targetsn");
    r.targetname = im_json::text(map, "targetname");
    r.targetavatar = im_json::text(map, "targetavatar");
    r.state = im_json::integer(map, "state", 1);
    r.handletime = im_json::text(map, "handletime");
    r.expired = im_json::flag(map, "expired");
    return r;
}

QString GroupRequest::display() const { return name.isEmpty() ? sn : name; }

// Falls back to the requester when the request names no target: targetname "" and targetsn "88"
// give "88", while both empty give display().
QString GroupRequest::targetDisplay() const {
    if (!targetname.isEmpty()) return targetname;
    if (!targetsn.isEmpty()) return targetsn;
    return display();
}

namespace group_records_detail {

// Keeps the order of the entries and any duplicates, but drops those with an empty sn; a missing
// name is kept as empty.
QList<MemberBrief> briefs(const Json& value) {
    QList<MemberBrief> out;
    for (const Json& e : json_read::lenientList(value)) {
        MemberBrief b{im_json::text(e, "sn"), im_json::text(e, "name")};
        if (!b.sn.isEmpty()) out << b;
    }
    return out;
}

}  // namespace group_records_detail

// The read and total counts come from their own fields and not from the lists, so they need not
// match the list sizes, for example after briefs dropped an entry.
GroupReadStat GroupReadStat::fromJson(const Json& map) {
    GroupReadStat s;
    s.read = im_json::integer(map, "read");
    s.total = im_json::integer(map, "total");
    s.readers = group_records_detail::briefs(json_read::at(map, "readers"));
    s.unreaders = group_records_detail::briefs(json_read::at(map, "unreaders"));
    return s;
}

}  // namespace zk
