/*
 * Reads the entity records from JSON, writes them back and looks them up by id. The fromJson
 * functions go through the lenient readers in entity_read, which replace missing values with
 * defaults; where absence has its own meaning, has is asked first. EntityInfo holds the lines and
 * open applications, and EntityDocArgs::of gathers from it what the document form needs. The key
 * names in each fromJson and toJson pair must stay the same, or a written record won't read back.
 */
#include "services/account/verification/entity_records.h"

#include "models/common/json_read.h"

#include <limits>

namespace zk {

namespace entity_read {

QString text(const Json& map, const char* key, const QString& fallback) {
    return json_read::lenientStr(json_read::at(map, key), fallback);
}

qint64 int64(const Json& map, const char* key) {
    // A value that can't be read as an integer becomes 0, so callers can't tell it from a real 0.
    return json_read::lenientInteger(json_read::at(map, key)).value_or(0);
}

int integer(const Json& map, const char* key) {
    const qint64 n = int64(map, key);
    // A number too large for int becomes 0 instead of being cut down to another value: 3000000000
    // gives 0, where a plain cast would typically give -1294967296.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return 0;
    return int(n);
}

bool flag(const Json& map, const char* key) { return json_read::lenientBool(json_read::at(map, key)); }

Json map(const Json& from, const char* key) { return json_read::lenientMap(json_read::at(from, key)); }

QList<Json> list(const Json& map, const char* key) { return json_read::lenientList(json_read::at(map, key)); }

}  // namespace entity_read

namespace entity_records_detail {

// Tells an absent key from one that is present with a value of 0 or "", which the readers above
// can't do.
bool has(const Json& map, const char* key) { return map.is_object() && map.contains(key); }

// T needs a static fromJson(const Json&). Elements keep their order, and one with missing fields
// still yields a record with defaults rather than being dropped.
template <typename T>
QList<T> readAll(const Json& map, const char* key) {
    QList<T> out;
    for (const Json& e : entity_read::list(map, key)) out.append(T::fromJson(e));
    return out;
}

template <typename T>
Json writeAll(const QList<T>& items) {
    // Starting from an array makes an empty list come out as [] and not as null.
    Json out = Json::array();
    for (const T& e : items) out.push_back(e.toJson());
    return out;
}

// Both forms mean that there is no id. The lookups below refuse them, since records read without
// an id carry "0" and would otherwise match one another.
bool isNone(const QString& id) { return id.isEmpty() || id == QLatin1String("0"); }

}  // namespace entity_records_detail


EntityStep EntityStep::fromJson(const Json& m) {
    EntityStep s;
    s.step = entity_read::integer(m, "step");
    s.status = entity_read::text(m, "status");
    s.timeMs = entity_read::int64(m, "time_ms");
    s.rejectcode = entity_read::integer(m, "rejectcode");
    return s;
}

Json EntityStep::toJson() const {
    Json out = Json::object();
    out["step"] = step;
    out["status"] = toStd(status);
    // Zero is left out here and below. Reading gives 0 for a missing key, so the step comes back
    // the same.
    if (timeMs > 0) out["time_ms"] = timeMs;
    if (rejectcode > 0) out["rejectcode"] = rejectcode;
    return out;
}

EntityLimit EntityLimit::fromJson(const Json& m) { return {entity_read::integer(m, "used"), entity_read::integer(m, "max")}; }

Json EntityLimit::toJson() const { return Json{{"used", used}, {"max", max}}; }

EntityLine EntityLine::fromJson(const Json& m) {
    EntityLine l;
    l.lineid = entity_read::text(m, "lineid", QStringLiteral("0"));
    l.etype = entity_read::integer(m, "etype");
    l.doctype = entity_read::text(m, "doctype");
    l.country = entity_read::text(m, "country");
    l.etypeName = entity_read::text(m, "etype_name");
    l.nameMask = entity_read::text(m, "name_mask");
    l.regnoMask = entity_read::text(m, "regno_mask");
    l.expire = entity_read::text(m, "expire");
    l.expireMs = entity_read::int64(m, "expire_ms");
    l.state = entity_read::integer(m, "state");
    l.canRenew = entity_read::flag(m, "can_renew");
    l.renewFromMs = entity_read::int64(m, "renew_from_ms");
    l.stores = entity_read::integer(m, "stores");
    // The badge is optional and is read from the raw value, not through the map reader, so that
    // its own fromJson decides whether there is one.
    l.badge = EntityBadge::fromJson(json_read::at(m, "badge"));
    return l;
}

Json EntityLine::toJson() const {
    Json out = Json::object();
    out["lineid"] = toStd(lineid);
    out["etype"] = etype;
    out["doctype"] = toStd(doctype);
    out["country"] = toStd(country);
    out["etype_name"] = toStd(etypeName);
    out["name_mask"] = toStd(nameMask);
    out["regno_mask"] = toStd(regnoMask);
    out["expire"] = toStd(expire);
    out["expire_ms"] = expireMs;
    out["state"] = state;
    out["can_renew"] = canRenew;
    out["renew_from_ms"] = renewFromMs;
    out["stores"] = stores;
    // Without a badge the key is still written, with null as its value.
    out["badge"] = badge ? badge->toJson() : Json();
    return out;
}

// Missing ids become "0", the value the lookups treat as none. Names, numbers and addresses arrive
// masked, so they can be shown but not used to refill the form.
EntityApp EntityApp::fromJson(const Json& m) {
    EntityApp a;
    a.entityid = entity_read::text(m, "entityid", QStringLiteral("0"));
    a.lineid = entity_read::text(m, "lineid", QStringLiteral("0"));
    a.etype = entity_read::integer(m, "etype");
    a.etypeName = entity_read::text(m, "etype_name");
    a.doctype = entity_read::text(m, "doctype");
    a.country = entity_read::text(m, "country");
    a.nameMask = entity_read::text(m, "name_mask");
    a.regnoMask = entity_read::text(m, "regno_mask");
    a.repMask = entity_read::text(m, "rep_mask");
    a.addrMask = entity_read::text(m, "addr_mask");
    // A missing key means the user is the representative. The plain reader would give 0, which the
    // form's keepAuth takes as another person representing the entity. A present 0 stays 0.
    a.repSelf = entity_records_detail::has(m, "rep_self") ? entity_read::integer(m, "rep_self") : 1;
    a.expire = entity_read::text(m, "expire");
    a.expireMs = entity_read::int64(m, "expire_ms");
    a.filesN = entity_read::integer(m, "files_n");
    a.authFilesN = entity_read::integer(m, "auth_files_n");
    a.state = entity_read::integer(m, "state");
    a.attempts = entity_read::integer(m, "attempts");
    a.rejectcode = entity_read::integer(m, "rejectcode");
    a.renew = entity_read::flag(m, "renew");
    a.editable = entity_read::flag(m, "editable");
    a.updateMs = entity_read::int64(m, "update_ms");
    a.steps = entity_records_detail::readAll<EntityStep>(m, "steps");
    return a;
}

// Every field is written, zeros and false included. For rep_self this matters: a 0 left out would
// be read back as 1.
Json EntityApp::toJson() const {
    Json out = Json::object();
    out["entityid"] = toStd(entityid);
    out["lineid"] = toStd(lineid);
    out["etype"] = etype;
    out["etype_name"] = toStd(etypeName);
    out["doctype"] = toStd(doctype);
    out["country"] = toStd(country);
    out["name_mask"] = toStd(nameMask);
    out["regno_mask"] = toStd(regnoMask);
    out["rep_mask"] = toStd(repMask);
    out["addr_mask"] = toStd(addrMask);
    out["rep_self"] = repSelf;
    out["expire"] = toStd(expire);
    out["expire_ms"] = expireMs;
    out["files_n"] = filesN;
    out["auth_files_n"] = authFilesN;
    out["state"] = state;
    out["attempts"] = attempts;
    out["rejectcode"] = rejectcode;
    out["renew"] = renew;
    out["editable"] = editable;
    out["update_ms"] = updateMs;
    out["steps"] = entity_records_detail::writeAll(steps);
    return out;
}

EntityInfo EntityInfo::fromJson(const Json& m) {
    EntityInfo i;
    i.kycOk = entity_read::flag(m, "kyc_ok");
    // The limit stays unset when the key is absent; the default is chosen later, in
    // EntityDocArgs::of.
    if (entity_records_detail::has(m, "files_max")) i.filesMax = entity_read::integer(m, "files_max");
    i.internal = entity_read::flag(m, "internal");
    i.limit = EntityLimit::fromJson(entity_read::map(m, "limit"));
    i.lines = entity_records_detail::readAll<EntityLine>(m, "lines");
    i.open = entity_records_detail::readAll<EntityApp>(m, "open");
    // These two stay unset when absent, so an affected count of 0 differs from no count at all.
    if (entity_records_detail::has(m, "saved")) i.saved = entity_read::text(m, "saved");
    if (entity_records_detail::has(m, "affected")) i.affected = entity_read::int64(m, "affected");
    return i;
}

Json EntityInfo::toJson() const {
    Json out = Json::object();
    out["kyc_ok"] = kycOk;
    out["internal"] = internal;
    // Unset optionals are left out, not written as null or 0, because reading goes by the presence
    // of the key.
    if (filesMax) out["files_max"] = *filesMax;
    out["limit"] = limit.toJson();
    out["lines"] = entity_records_detail::writeAll(lines);
    out["open"] = entity_records_detail::writeAll(open);
    if (saved) out["saved"] = toStd(*saved);
    if (affected) out["affected"] = *affected;
    return out;
}

// Returns a copy, so the result stays valid after this info is replaced, but it doesn't follow
// later changes.
std::optional<EntityApp> EntityInfo::appOf(const QString& entityid) const {
    if (entity_records_detail::isNone(entityid)) return std::nullopt;
    for (const EntityApp& a : open)
        if (a.entityid == entityid) return a;
    return std::nullopt;
}

// An application that belongs to no line has the line id "0" and is never found here. If several
// share a line, the first in the list is returned.
std::optional<EntityApp> EntityInfo::openOfLine(const QString& lineid) const {
    if (entity_records_detail::isNone(lineid)) return std::nullopt;
    for (const EntityApp& a : open)
        if (a.lineid == lineid) return a;
    return std::nullopt;
}

// None also covers an id that isn't among the user's lines, so callers must handle it even for an
// id taken from an application.
std::optional<EntityLine> EntityInfo::lineOf(const QString& lineid) const {
    if (entity_records_detail::isNone(lineid)) return std::nullopt;
    for (const EntityLine& l : lines)
        if (l.lineid == lineid) return l;
    return std::nullopt;
}

EntityDocArgs EntityDocArgs::of(const EntityInfo& info, const std::optional<EntityApp>& app,
                                const std::optional<EntityLine>& line) {
    EntityDocArgs a;
    a.app = app;
    a.line = line;
    // The application's line id wins even when it is "0": with such an application and a line "12"
    // the result is "0". The line counts only without an application.
    a.lineid = app ? app->lineid : line ? line->lineid : QStringLiteral("0");
    // The lines go along because lineidForSave accepts an id only if one of them has it.
    a.lines = info.lines;
    // A missing limit or one below 1 becomes 4, so 0 gives 4 and 6 stays 6.
    a.filesMax = info.filesMax && *info.filesMax >= 1 ? *info.filesMax : 4;
    return a;
}

}  // namespace zk
