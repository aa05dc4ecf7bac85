/*
 * Builds the entity records from JSON replies and picks out the lines with state 1 and the kinds
 * that have a shop_open flag. Lists are fetched through listAt, where a value of the wrong shape
 * ends the read with an exception. The policy is kept as raw JSON in the config and walked when
 * shopOpen is called, so an odd policy gives an empty map and not a failed read.
 */
#include "models/staff/admin/admin_entity_records.h"

#include "core/json.h"
#include "models/flow/common/flow_read.h"

#include <QRegularExpression>

namespace zk {

namespace admin_entity_detail {

// Returns a reference to one shared null value when map is no object or lacks the key, so lookups
// can be chained without checks in between. A found value still belongs to map and must not be
// used after it.
const Json& at(const Json& map, const char* key) {
    static const Json none;
    if (!map.is_object()) return none;
    const auto it = map.find(key);
    return it == map.end() ? none : *it;
}

// A list, none for a missing one; anything else is a format error.
const Json* listAt(const Json& map, const char* key) {
    const Json& v = at(map, key);
    if (v.is_null()) return nullptr;
    // The key ends the message: "lines" holding a number throws "admin_entity.bad_lines".
    if (!v.is_array()) throw AdminEntityFormatError(std::string("admin_entity.bad_") + key);
    return &v;
}

}  // namespace admin_entity_detail

bool entityKindKeyOk(const QString& key) {
    // Anchored to the whole text; otherwise "100" would pass because it contains "10".
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]?")));
    return re.match(key).hasMatch();
}

AdminEntityLine AdminEntityLine::fromJson(const Json& value) {
    namespace r = flow_read;
    AdminEntityLine l;
    l.lineid = r::text(value, "lineid");
    l.etype = r::integer(value, "etype");
    l.etypeName = r::text(value, "etype_name");
    l.doctype = r::text(value, "doctype");
    l.country = r::text(value, "country");
    l.nameMask = r::text(value, "name_mask");
    l.regnoMask = r::text(value, "regno_mask");
    l.expire = r::text(value, "expire");
    l.expireMs = r::integer(value, "expire_ms");
    l.state = r::integer(value, "state");
    l.stores = r::integer(value, "stores");
    return l;
}

AdminEntityOf AdminEntityOf::fromJson(const Json& value) {
    namespace d = admin_entity_detail;
    static const QRegularExpression id(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,19}")));
    if (!value.is_object()) throw AdminEntityFormatError("admin_entity.bad_reply");
    AdminEntityOf out;
    out.sn = flow_read::text(value, "sn");
    // One to twenty digits without a leading zero: "0" and "007" both fail here, before either
    // list is read.
    if (!id.match(out.sn).hasMatch()) throw AdminEntityFormatError("admin_entity.bad_sn");
    if (const Json* lines = d::listAt(value, "lines")) {
        for (const Json& l : *lines) out.lines.append(AdminEntityLine::fromJson(l));
    }
    if (const Json* open = d::listAt(value, "open")) {
        for (const Json& o : *open) out.open.append(o);
    }
    return out;
}

QList<AdminEntityLine> AdminEntityOf::valid() const {
    QList<AdminEntityLine> out;
    for (const AdminEntityLine& l : lines) {
        if (l.state == 1) out.append(l);
    }
    return out;
}

AdminEntityConfig AdminEntityConfig::fromJson(const Json& value) {
    namespace d = admin_entity_detail;
    AdminEntityConfig c;
    c.name = flow_read::text(value, "name");
    const Json& v = d::at(value, "value");
    // Anything but an object becomes an empty object, so value is an object after every read.
    c.value = v.is_object() ? v : Json::object();
    c.seg = flow_read::text(value, "seg");
    c.sum = flow_read::text(value, "sum");
    c.example = flow_read::text(value, "example");
    c.remarks = flow_read::text(value, "remarks");
    if (const Json* stars = d::listAt(value, "stars")) {
        for (const Json& s : *stars) c.stars.append(flow_read::textOf(s));
    }
    return c;
}

QMap<QString, bool> AdminEntityConfig::shopOpen() const {
    QMap<QString, bool> out;
    const Json& require = admin_entity_detail::at(value, "require");
    const Json& open = admin_entity_detail::at(require, "shop_open");
    if (!open.is_object()) return out;
    for (auto it = open.begin(); it != open.end(); ++it) {
        const QString key = toQString(it.key());
        // With {"1": true, "07": false, "2": 1} just "1" is kept: "07" has a leading zero and 1 is
        // no boolean. The map sorts its keys as text, so "10" comes before "2".
        if (entityKindKeyOk(key) && it.value().is_boolean()) out.insert(key, it.value().get<bool>());
    }
    return out;
}

}  // namespace zk
