/*
 * Reads staff, persons, roles and permission definitions from JSON and edits a role's list of
 * permission codes. The fromJson readers accept any value and leave defaults where a field is
 * missing. Both editing operations turn the definitions into a map from code to needs, with the
 * built-in needs as the fallback, then work on a copy of the codes without repeats and return it.
 * Checking adds what the new code needs, while unchecking removes what can no longer stand.
 */
#include "models/shop/common/shop_staff.h"

#include "models/shop/common/shop_read.h"

namespace zk {

namespace rd = shop_read;

namespace shop_staff_detail {

// When two definitions share a code, the later one wins, because insert replaces the value.
QMap<QString, QStringList> depsOf(const QList<ShopPermDef>& defs) {
    QMap<QString, QStringList> out;
    for (const ShopPermDef& def : defs) out.insert(def.code, def.deps);
    return out;
}

// A definition with an empty list still counts as found, so the built-in needs apply only to codes
// that no definition names.
QStringList needs(const QMap<QString, QStringList>& deps, const QString& code) {
    const auto it = deps.constFind(code);
    return it != deps.cend() ? it.value() : shopPermBuiltinDeps(code);
}

// The code is appended before its needs are followed. That order ends the recursion when
// definitions form a circle: with a needing b and b needing a, the second visit to a returns at
// once.
void add(QStringList& set, const QString& code, const QMap<QString, QStringList>& deps) {
    if (set.contains(code)) return;
    set.append(code);
    for (const QString& need : needs(deps, code)) add(set, need, deps);
}

QStringList unique(const QStringList& codes) {
    QStringList out;
    for (const QString& c : codes)
        if (!out.contains(c)) out.append(c);
    return out;
}

}  // namespace shop_staff_detail

ShopStaff ShopStaff::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopStaff s;
    s.userid = rd::str(rd::at(m, "userid"));
    s.sn = rd::str(rd::at(m, "sn"));
    s.name = rd::str(rd::at(m, "name"));
    // The member's initial value is passed as the fallback, so an absent, null or empty text keeps
    // "0".
    s.locationid = rd::strOrEmpty(m, "locationid", s.locationid);
    s.roles = rd::strList(rd::at(m, "roles"));
    s.state = rd::intOr(m, "state", 2);
    s.expireMs = rd::integer(rd::at(m, "expire_ms"));
    s.resourceid = rd::strOrEmpty(m, "resourceid", s.resourceid);
    s.bookable = rd::flag(rd::at(m, "bookable"));
    return s;
}

ShopPerson ShopPerson::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopPerson p;
    p.userid = rd::str(rd::at(m, "userid"));
    p.sn = rd::str(rd::at(m, "sn"));
    p.name = rd::str(rd::at(m, "name"));
    p.avatar = rd::str(rd::at(m, "avatar"));
    p.resourceid = rd::strOrEmpty(m, "resourceid", p.resourceid);
    p.bookable = rd::flag(rd::at(m, "bookable"));
    return p;
}

// Roles, location, state and expiry keep the defaults of ShopStaff, so the result is active at
// every location with no roles. The avatar has no counterpart and is dropped.
ShopStaff ShopPerson::asStaff() const {
    ShopStaff s;
    s.userid = userid;
    s.sn = sn;
    s.name = name;
    s.resourceid = resourceid;
    s.bookable = bookable;
    return s;
}

ShopStaffList ShopStaffList::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    return ShopStaffList{rd::listOf<ShopStaff>(rd::at(m, "staff"), ShopStaff::fromJson),
                         ShopPerson::fromJson(rd::at(m, "owner"))};
}

ShopRole ShopRole::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopRole r;
    r.roleid = rd::str(rd::at(m, "roleid"));
    // The name arrives either as plain text or as a map of labels. Only a plain one fills r.name,
    // and a map is used for the labels only when "names" is absent or null.
    const Json& name = rd::at(m, "name");
    if (!name.is_object()) r.name = rd::str(name);
    if (rd::has(m, "names"))
        r.names = ShopLabels::fromJson(rd::at(m, "names"));
    else if (name.is_object())
        r.names = ShopLabels::fromJson(name);
    r.preset = rd::str(rd::at(m, "preset"));
    r.customName = rd::flag(rd::at(m, "custom_name"));
    r.perms = shop_staff_detail::unique(rd::strList(rd::at(m, "perms")));
    r.state = rd::intOr(m, "state", 1);
    r.seq = rd::integer(rd::at(m, "seq"));
    r.version = rd::str(rd::at(m, "version"));
    r.inUse = rd::integer(rd::at(m, "in_use"));
    return r;
}

ShopPermDef ShopPermDef::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopPermDef d;
    d.code = rd::str(rd::at(m, "code"));
    d.name = rd::str(rd::at(m, "name"));
    // has keeps an empty list apart from a missing one: [] means no needs, while absent or null
    // brings in the built-in ones.
    d.deps = rd::has(m, "deps") ? rd::strList(rd::at(m, "deps")) : shopPermBuiltinDeps(d.code);
    return d;
}

QStringList shopPermBuiltinDeps(const QString& code) {
    if (code == QLatin1String("withdraw")) return {QStringLiteral("finance")};
    if (code == QLatin1String("accept") || code == QLatin1String("cashier") || code == QLatin1String("aftersale"))
        return {QStringLiteral("order")};
    return {};
}

// With no definitions, checking "withdraw" on {"order"} gives {"order", "withdraw", "finance"}.
QStringList shopPermsCheck(const QStringList& codes, const QString& code, const QList<ShopPermDef>& defs) {
    QStringList set = shop_staff_detail::unique(codes);
    shop_staff_detail::add(set, code, shop_staff_detail::depsOf(defs));
    return set;
}

// With no definitions, unchecking "order" in {"order", "cashier", "finance"} also drops "cashier"
// and leaves {"finance"}. Codes that lacked a need on entry go as well, even when they have
// nothing to do with the unchecked code. The loop ends because each further pass requires a
// removal, which shrinks the set.
QStringList shopPermsUncheck(const QStringList& codes, const QString& code, const QList<ShopPermDef>& defs) {
    const QMap<QString, QStringList> deps = shop_staff_detail::depsOf(defs);
    QStringList set = shop_staff_detail::unique(codes);
    set.removeAll(code);
    // Each pass may strand codes that needed one it removed, so repeat until nothing moves.
    for (bool removed = true; removed;) {
        removed = false;
        // The pass walks a copy because set changes underneath it, but needs are tested against
        // set itself, so a removal already counts for the codes that follow.
        const QStringList snapshot = set;
        for (const QString& c : snapshot) {
            for (const QString& need : shop_staff_detail::needs(deps, c)) {
                if (set.contains(need)) continue;
                set.removeAll(c);
                removed = true;
                break;
            }
        }
    }
    return set;
}

}  // namespace zk
