/*
 * Reads store JSON into resource, group and reference records, merges an editor's changes into a
 * newer stored record, and answers who may be picked or may edit. Reading goes through the small
 * helpers below, whose results for absent values match the defaults the structs declare. An edit
 * starts from fromJson() or fresh(), is held as the snapshot type that of() fills, and after a
 * conflict goes through a rebase that needs the record as it was loaded, the edits and the newly
 * stored record. Apart from one constant list of permission names, nothing is kept between calls.
 */
#include "models/shop/resource/shop_resource.h"

#include "core/json.h"
#include "models/shop/common/shop_read.h"

#include <QSet>

#include <algorithm>

namespace zk {

namespace rd = shop_read;

namespace shop_resource_detail {

// Null gives "", every other value its printed form.
QString text(const Json& m, const char* key) {
    return rd::str(rd::at(m, key));
}

// An absent, null or empty id becomes "0", the value isNew() and the ungrouped look-up compare
// with, so the rest of the code has one spelling for "none" to test.
QString id(const Json& m, const char* key) {
    const QString t = text(m, key);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

// Absent or null gives 1; a present value that is no integer gives 0.
qint64 one(const Json& m, const char* key) {
    return rd::has(m, key) ? rd::integer(rd::at(m, key)) : 1;
}

// Any value that is no object is replaced by {}, so attrs keeps the object type its field starts
// with.
Json attrs(const Json& m) {
    const Json& a = rd::at(m, "attrs");
    return a.is_object() ? a : Json::object();
}

// Without "sched" or its "follow" the resource follows; otherwise only the JSON true does.
bool follows(const Json& m) {
    const Json& follow = rd::at(rd::map(rd::at(m, "sched")), "follow");
    if (follow.is_null()) return true;
    return follow.is_boolean() && follow.get<bool>();
}

// Ids may arrive as numbers or as texts: [7, "8"] gives "7" and "8", which later text comparisons
// can match. A value that is no list should come out of rd::list as nothing to loop over.
QStringList texts(const Json& list) {
    QStringList out;
    for (const Json& item : rd::list(list))
        out.append(item.is_string() ? rd::str(item) : toQString(item.dump()));
    return out;
}

}  // namespace shop_resource_detail

namespace d = shop_resource_detail;

// Kinds 3 and 4, and any unknown number, fall through to "settings". The three names returned here
// are the same ones shopResEntryVisible() looks for, so a new name has to be added there too.
QString ShopResKind::permission(qint64 kind) {
    if (kind == kVenue) return QStringLiteral("venue");
    if (kind == kStaff) return QStringLiteral("staff");
    return QStringLiteral("settings");
}

ShopResInUse ShopResInUse::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    return {rd::integer(rd::at(m, "products")), rd::integer(rd::at(m, "stocks"))};
}

ShopResource ShopResource::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopResource r;
    r.resourceid = d::id(m, "resourceid");
    r.rgid = d::id(m, "rgid");
    r.kind = d::one(m, "kind");
    r.locationid = d::id(m, "locationid");
    r.name = ShopLabels::fromJson(rd::at(m, "name"));
    r.nameText = d::text(m, "name_text");
    r.userid = d::id(m, "userid");
    r.staffSn = d::text(m, "staff_sn");
    r.staffName = d::text(m, "staff_name");
    r.seats = d::one(m, "seats");
    r.attrs = d::attrs(m);
    r.state = d::one(m, "state");
    r.seq = rd::integer(rd::at(m, "seq"));
    r.version = d::id(m, "version");
    r.follow = d::follows(m);
    r.inUse = ShopResInUse::fromJson(rd::at(m, "in_use"));
    return r;
}

// The resourceid and version stay "0", which is what makes isNew() true. Empty ids are turned into
// "0" as in reading, so a fresh record compares like one that was read.
ShopResource ShopResource::fresh(qint64 kind, const QString& locationid, const QString& rgid) {
    ShopResource r;
    r.kind = kind;
    r.locationid = locationid.isEmpty() ? QStringLiteral("0") : locationid;
    r.rgid = rgid.isEmpty() ? QStringLiteral("0") : rgid;
    return r;
}

// A non-empty nameText wins whatever lang is; lang and fallback matter just when the labels have
// to be picked.
QString ShopResource::display(const QString& lang, const QString& fallback) const {
    return nameText.isEmpty() ? name.pick(lang, fallback) : nameText;
}

// The values are matched to the fields by position. rgid and userid are both texts, so swapping
// them here or in the struct would still compile and mix up the two ids.
ShopResEdits ShopResEdits::of(const ShopResource& r) {
    return {r.name, r.rgid, r.userid, r.seats, r.state};
}

// Starts from theirs and lays the changed fields over it. With seats 4 loaded, 6 in the editor and
// 5 stored, the result has 6; with state 1 loaded and still 1 in the editor but 2 stored, it has
// 2. When both sides changed a field, the editor's value wins. A new editable field needs a line
// here as well as in ShopResEdits, or the user's change to it is lost.
ShopResource shopResRebase(const ShopResource& base, const ShopResEdits& mine, const ShopResource& theirs) {
    const ShopResEdits loaded = ShopResEdits::of(base);
    ShopResource out = theirs;
    if (mine.name != loaded.name) out.name = mine.name;
    if (mine.rgid != loaded.rgid) out.rgid = mine.rgid;
    if (mine.userid != loaded.userid) out.userid = mine.userid;
    if (mine.seats != loaded.seats) out.seats = mine.seats;
    if (mine.state != loaded.state) out.state = mine.state;
    return out;
}

// Follows the same defaults as a resource: a missing alloc or state reads as 1, a missing seq or
// count as 0.
ShopResGroup ShopResGroup::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopResGroup g;
    g.rgid = d::id(m, "rgid");
    g.kind = d::one(m, "kind");
    g.locationid = d::id(m, "locationid");
    g.name = ShopLabels::fromJson(rd::at(m, "name"));
    g.nameText = d::text(m, "name_text");
    g.alloc = d::one(m, "alloc");
    g.attrs = d::attrs(m);
    g.state = d::one(m, "state");
    g.seq = rd::integer(rd::at(m, "seq"));
    g.version = d::id(m, "version");
    g.count = rd::integer(rd::at(m, "count"));
    return g;
}

ShopResGroup ShopResGroup::fresh(qint64 kind, const QString& locationid) {
    ShopResGroup g;
    g.kind = kind;
    g.locationid = locationid.isEmpty() ? QStringLiteral("0") : locationid;
    return g;
}

QString ShopResGroup::display(const QString& lang, const QString& fallback) const {
    return nameText.isEmpty() ? name.pick(lang, fallback) : nameText;
}

ShopResGroupEdits ShopResGroupEdits::of(const ShopResGroup& g) {
    return {g.name, g.alloc, g.state};
}

// Kind, location, attrs, count and version come from theirs, as they are no part of the edits. A
// field set back to its loaded value counts as unchanged and takes the stored one.
ShopResGroup shopResGroupRebase(const ShopResGroup& base, const ShopResGroupEdits& mine, const ShopResGroup& theirs) {
    const ShopResGroupEdits loaded = ShopResGroupEdits::of(base);
    ShopResGroup out = theirs;
    if (mine.name != loaded.name) out.name = mine.name;
    if (mine.alloc != loaded.alloc) out.alloc = mine.alloc;
    if (mine.state != loaded.state) out.state = mine.state;
    return out;
}

// The lists are taken by value, so sorting leaves the caller's lists as they were, and they are
// then moved into the result.
ShopResBundle ShopResBundle::of(QList<ShopResGroup> groups, QList<ShopResource> resources) {
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ShopResGroup& a, const ShopResGroup& b) { return a.seq < b.seq; });
    std::stable_sort(resources.begin(), resources.end(),
                     [](const ShopResource& a, const ShopResource& b) { return a.seq < b.seq; });
    return {std::move(groups), std::move(resources)};
}

// Scans the whole list and compares rgid as text; an id no resource carries gives an empty list.
QList<ShopResource> ShopResBundle::inGroup(const QString& rgid) const {
    QList<ShopResource> out;
    for (const ShopResource& r : resources)
        if (r.rgid == rgid) out.append(r);
    return out;
}

ShopResRefs ShopResRefs::of(const Json& value) {
    if (!value.is_object()) return {};
    return {d::texts(rd::at(value, "groups")), d::texts(rd::at(value, "ids"))};
}

// Once either list holds an id both keys are written, the other as an empty array: ids ["5"] with
// no groups gives {"groups": [], "ids": ["5"]}. Ids go out as texts even if they were read as
// numbers.
Json ShopResRefs::toValue() const {
    if (isEmpty()) return Json();
    Json g = Json::array();
    for (const QString& id : groups) g.push_back(toStd(id));
    Json i = Json::array();
    for (const QString& id : ids) i.push_back(toStd(id));
    Json out = Json::object();
    out["groups"] = std::move(g);
    out["ids"] = std::move(i);
    return out;
}

// The first two characters are cut off as the prefix: "g:12" adds "12" to the groups, "r:12" adds
// it to the ids. The object itself stays unchanged; the longer list is in the returned copy.
ShopResRefs ShopResRefs::withPick(const QString& pick) const {
    ShopResRefs out = *this;
    const QString id = pick.mid(2);
    if (pick.startsWith(QLatin1String("g:")))
        out.groups.append(id);
    else
        out.ids.append(id);
    return out;
}

ShopResRefs ShopResRefs::without(const QString& id, bool group) const {
    ShopResRefs out = *this;
    QStringList& list = group ? out.groups : out.ids;
    // indexOf() gives -1 for an id that is not listed; the copy is then returned unchanged.
    const qsizetype at = list.indexOf(id);
    if (at >= 0) list.removeAt(at);
    return out;
}

QList<ShopStaff> shopResStaffChoices(const ShopStaffList& list, const QString& locationid, const QString& resourceid) {
    QList<ShopStaff> out;
    QSet<QString> seen;
    const auto add = [&](const ShopStaff& s) {
        if (s.userid.isEmpty()) return;
        // A member bound to the resource being edited stays selectable, so its current choice does
        // not vanish from the list: for resource "7", one bound to "7" is offered and one bound to
        // "8" is not.
        const bool free = !shopIdOk(s.resourceid) || s.resourceid == resourceid;
        if (!free || seen.contains(s.userid)) return;
        // An id is marked as seen when it is added, not when it is turned down for being bound
        // elsewhere.
        seen.insert(s.userid);
        out.append(s);
    };
    // Runs before the staff loop, so an owner who is also listed as staff keeps the first place
    // and the later entry is dropped as a duplicate.
    if (shopIdOk(list.owner.userid)) add(list.owner.asStaff());
    for (const ShopStaff& s : list.staff) {
        if (s.state == 1) continue;  // invitation pending
        // A locationid that is no real id means the member belongs to the whole store and fits any
        // location.
        if (!shopIdOk(s.locationid) || s.locationid == locationid) add(s);
    }
    return out;
}

// One guarding permission, store-wide or at a single location, is enough to show the row. What may
// be edited behind it is decided per location and kind by shopResCan().
bool shopResEntryVisible(const ShopMy& my) {
    if (my.owner()) return true;
    static const QStringList guards = {QStringLiteral("venue"), QStringLiteral("staff"), QStringLiteral("settings")};
    const auto holds = [](const QStringList& perms) {
        return std::any_of(guards.begin(), guards.end(), [&](const QString& p) { return perms.contains(p); });
    };
    if (holds(my.perms)) return true;
    return std::any_of(my.permsByLocation.begin(), my.permsByLocation.end(),
                       [&](const auto& entry) { return holds(entry.second); });
}

bool shopResCan(const ShopMy& my, const QString& locationid, qint64 kind) {
    return my.canAt(locationid, ShopResKind::permission(kind));
}

}  // namespace zk
