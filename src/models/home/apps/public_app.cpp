/*
 * Converts mini-app and service records between JSON maps and structs. Each fromMap first insists
 * on a map, then reads its keys through the record_read helpers, and toMap writes the same keys
 * back, so a record survives a round trip. A wrong type in a number key throws ModelTypeError,
 * while texts and flags fall back without failing. ServiceSort nests ServiceItem in both
 * directions, so an error in one service fails its whole category.
 */
#include "models/home/apps/public_app.h"

#include "core/json.h"
#include "models/common/json_read.h"

namespace zk {

namespace record_read {

qint64 integer(const Json& map, const char* key) { return json_read::strictInt64(map, key, 0); }

QString text(const Json& map, const char* key) { return json_read::anyText(json_read::at(map, key)); }

bool flag(const Json& map, const char* key) {
    const Json& v = json_read::at(map, key);
    return v.is_boolean() && v.get<bool>();
}

// Numbers and texts follow different rules: the number 1.5 counts as 1, but the text "1.5" does
// not parse as a whole number and is skipped. Order and duplicates are kept.
QList<qint64> integers(const Json& list) {
    QList<qint64> out;
    if (!list.is_array()) return out;
    for (const Json& e : list) {
        if (e.is_number()) {
            if (const auto v = json_read::truncatedNumber(e)) out << *v;
        } else if (e.is_string()) {
            bool ok = false;
            // Surrounding blanks are allowed: " 12 " gives 12. The ok flag tells a real "0" from a
            // text that is no number.
            const qint64 v = toQString(e.get<std::string>()).trimmed().toLongLong(&ok);
            if (ok) out << v;
        }
    }
    return out;
}

}  // namespace record_read

namespace public_app_detail {

// Null reads as 0 and whole numbers are accepted, so 4 gives 4.0; a text such as "4.5" throws.
double real(const Json& map, const char* key) {
    const Json& v = json_read::at(map, key);
    if (v.is_null()) return 0;
    if (!v.is_number()) throw ModelTypeError(std::string("\"") + key + "\" must be a number");
    return v.get<double>();
}

// Called before any key is read, so that a list element such as 7 or "x" is an error and not a
// record full of defaults.
void requireMap(const Json& map) {
    if (!map.is_object()) throw ModelTypeError("a record must be a map");
}

}  // namespace public_app_detail

PublicApp PublicApp::fromMap(const Json& map) {
    public_app_detail::requireMap(map);
    PublicApp a;
    a.id = record_read::integer(map, "id");
    a.name = record_read::text(map, "name");
    a.icon = record_read::text(map, "icon");
    a.remark = record_read::text(map, "remark");
    a.categoryid = record_read::integer(map, "categoryid");
    a.category = record_read::text(map, "category");
    a.verified = record_read::flag(map, "verified");
    a.clicks = record_read::integer(map, "clicks");
    a.avg = public_app_detail::real(map, "avg");
    a.count = record_read::integer(map, "count");
    a.rank = record_read::integer(map, "rank");
    return a;
}

// The keys must stay the same as those in fromMap; a key renamed on one side only would come back
// as its default.
Json PublicApp::toMap() const {
    Json m = Json::object();
    m["id"] = id;
    m["name"] = name.toStdString();
    m["icon"] = icon.toStdString();
    m["remark"] = remark.toStdString();
    m["categoryid"] = categoryid;
    m["category"] = category.toStdString();
    m["verified"] = verified;
    m["clicks"] = clicks;
    m["avg"] = avg;
    m["count"] = count;
    m["rank"] = rank;
    return m;
}

MiniApp MiniApp::fromMap(const Json& map) {
    public_app_detail::requireMap(map);
    MiniApp a;
    a.id = record_read::integer(map, "id");
    a.name = record_read::text(map, "name");
    a.url = record_read::text(map, "url");
    a.icon = record_read::text(map, "icon");
    // The member has another name than its key because public is a reserved word in C++.
    a.isPublic = record_read::flag(map, "public");
    a.state = record_read::integer(map, "state");
    a.remark = record_read::text(map, "remark");
    a.mine = record_read::flag(map, "mine");
    return a;
}

// url stays empty, as a PublicApp carries none. Category, clicks and rating values have no place
// in a MiniApp and are dropped.
MiniApp MiniApp::fromPublic(const PublicApp& app) {
    MiniApp a;
    a.id = app.id;
    a.name = app.name;
    a.icon = app.icon;
    a.remark = app.remark;
    a.isPublic = true;
    a.state = 2;
    a.mine = false;
    return a;
}

Json MiniApp::toMap() const {
    Json m = Json::object();
    m["id"] = id;
    m["name"] = name.toStdString();
    m["url"] = url.toStdString();
    m["icon"] = icon.toStdString();
    m["public"] = isPublic;
    m["state"] = state;
    m["remark"] = remark.toStdString();
    m["mine"] = mine;
    return m;
}

ServiceItem ServiceItem::fromMap(const Json& map) {
    public_app_detail::requireMap(map);
    ServiceItem s;
    s.id = record_read::integer(map, "id");
    s.name = record_read::text(map, "name");
    s.icon = record_read::text(map, "icon");
    s.route = record_read::text(map, "route");
    s.minbuild = record_read::integer(map, "minbuild");
    s.seq = record_read::integer(map, "seq");
    return s;
}

Json ServiceItem::toMap() const {
    Json m = Json::object();
    m["id"] = id;
    m["name"] = name.toStdString();
    m["icon"] = icon.toStdString();
    m["route"] = route.toStdString();
    m["minbuild"] = minbuild;
    m["seq"] = seq;
    return m;
}

ServiceSort ServiceSort::fromMap(const Json& map) {
    public_app_detail::requireMap(map);
    ServiceSort s;
    s.id = record_read::integer(map, "id");
    s.name = record_read::text(map, "name");
    s.seq = record_read::integer(map, "seq");
    s.fixed = record_read::flag(map, "fixed");
    const Json& list = json_read::at(map, "services");
    // Null leaves the category with no services, while a text or a map here is an error.
    if (!list.is_null()) {
        if (!list.is_array()) throw ModelTypeError("\"services\" must be a list");
        for (const Json& e : list) s.services.append(ServiceItem::fromMap(e));
    }
    return s;
}

Json ServiceSort::toMap() const {
    Json m = Json::object();
    m["id"] = id;
    m["name"] = name.toStdString();
    m["seq"] = seq;
    m["fixed"] = fixed;
    // Created as an array so that a category without services writes [] and not null.
    Json list = Json::array();
    for (const ServiceItem& s : services) list.push_back(s.toMap());
    m["services"] = std::move(list);
    return m;
}

}  // namespace zk
