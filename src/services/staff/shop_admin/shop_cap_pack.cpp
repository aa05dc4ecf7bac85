/*
 * Reads capability packs from Json, writes them back in a stable form, and applies state changes
 * that keep dependencies and conflicts in order. A body sorts codes into on, must, allow and deny
 * sets, and the bundle supplies the catalogue and the locks of ancestors. A state change works on
 * a copy of the body and returns it with the codes that were added, lowered, demoted or blocked,
 * so the caller's body stays as it was. Denying several codes repeats the single change, feeding
 * each result into the next.
 */
#include "services/staff/shop_admin/shop_cap_pack.h"

#include "models/staff/shop_admin/shop_admin_read.h"

#include <algorithm>

namespace zk {

namespace shop_cap_pack_detail {

namespace rd = shop_admin_read;

// True for a literal false alone; null, a missing value, 0 or "false" do not count.
bool falseOnly(const Json& value) { return value.is_boolean() && !value.get<bool>(); }

ShopCodeSet codeSet(const Json& value) { return ShopCodeSet(rd::texts(value)); }

// Writes the codes in the given order, then the ones not in it sorted by text. With order a, b, c
// the set z, c, a becomes a, c, z, so two sets with the same members give the same array however
// they were filled. A code repeated in order is written once.
Json setJson(const ShopCodeSet& set, const QStringList& order) {
    Json out = Json::array();
    QSet<QString> placed;
    for (const QString& code : order) {
        if (set.contains(code) && !placed.contains(code)) {
            out.push_back(toStd(code));
            placed.insert(code);
        }
    }
    QStringList rest;
    for (const QString& code : set.codes()) {
        if (!placed.contains(code)) rest.append(code);
    }
    std::sort(rest.begin(), rest.end());
    for (const QString& code : rest) out.push_back(toStd(code));
    return out;
}

std::optional<ShopPackLock> lockOf(const Json& value) { return ShopPackLock::fromJson(value); }

QList<ShopPackLock> locks(const Json& value) {
    QList<ShopPackLock> out;
    for (const Json& item : rd::list(value)) {
        if (auto lock = lockOf(item)) out.append(*lock);
    }
    return out;
}

// The catalogue by code (the first entry wins), for the rules' many look-ups.
class Catalogue {
public:
    // The map points into bundle.caps and the bundle is held by reference, so the bundle must
    // outlive the catalogue and its list must not change meanwhile.
    explicit Catalogue(const ShopCapPackBundle& bundle) : m_bundle(bundle) {
        for (const ShopPackCap& c : bundle.caps) {
            if (!m_byCode.contains(c.code)) m_byCode.insert(c.code, &c);
        }
    }
    const ShopPackCap* cap(const QString& code) const { return m_byCode.value(code, nullptr); }
    const QList<ShopPackCap>& all() const { return m_bundle.caps; }
    const ShopCapPackBundle& bundle() const { return m_bundle; }

private:
    const ShopCapPackBundle& m_bundle;
    QHash<QString, const ShopPackCap*> m_byCode;
};

// Collects direct and indirect dependencies. Core ones are followed but left out of the result, as
// are codes unknown to the catalogue: if a needs b, b needs core c and c needs d, the result for a
// is b and d.
ShopCodeSet depsOf(const Catalogue& cat, const QString& start) {
    ShopCodeSet visited;
    // Pre-order with an explicit stack: each frame is a code and the next dependency to look at.
    QList<std::pair<QString, qsizetype>> stack{{start, 0}};
    while (!stack.isEmpty()) {
        auto& [code, next] = stack.last();
        const ShopPackCap* entry = cat.cap(code);
        if (!entry || next >= entry->deps.size()) {
            stack.removeLast();
            continue;
        }
        // The dependency is copied and the counter advanced before the append below, which may
        // move the frame that code and next refer to.
        const QString dep = entry->deps.at(next++);
        // Stops cycles: a visited code is not entered twice, and the start never becomes its own
        // dependency.
        if (dep == start || visited.contains(dep)) continue;
        visited.add(dep);
        stack.append({dep, 0});
    }
    ShopCodeSet out;
    for (const QString& code : visited.codes()) {
        const ShopPackCap* entry = cat.cap(code);
        if (entry && !entry->core) out.add(code);
    }
    return out;
}

bool isOn(const ShopPackBody& b, const QString& code) { return b.on.contains(code) || b.must.contains(code); }

// Takes a code out of on and must. A gated one goes into allow explicitly, while another is left
// in no set, which stateOf also reads as allow. A code that is not on is left alone, so demoted
// records real changes only.
void demote(ShopPackBody& b, const Catalogue& cat, const QString& code, ShopCodeSet& demoted) {
    if (!isOn(b, code)) return;
    b.on.remove(code);
    b.must.remove(code);
    const ShopPackCap* entry = cat.cap(code);
    if (entry && entry->gated) b.allow.add(code);
    demoted.add(code);
}

bool listsAny(const QStringList& codes, const ShopCodeSet& set) {
    return std::any_of(codes.cbegin(), codes.cend(), [&set](const QString& c) { return set.contains(c); });
}

}  // namespace shop_cap_pack_detail

ShopCodeSet::ShopCodeSet(const QStringList& codes) {
    for (const QString& c : codes) add(c);
}

// The index answers look-ups and the list keeps insertion order; both must change together, and a
// repeated code keeps its first place.
void ShopCodeSet::add(const QString& code) {
    if (m_index.contains(code)) return;
    m_index.insert(code);
    m_list.append(code);
}

void ShopCodeSet::remove(const QString& code) {
    if (!m_index.remove(code)) return;
    m_list.removeOne(code);
}

QString shopPackStateName(ShopPackState state) {
    switch (state) {
        case ShopPackState::deny: return QStringLiteral("deny");
        case ShopPackState::allow: return QStringLiteral("allow");
        case ShopPackState::on: return QStringLiteral("on");
        case ShopPackState::must: return QStringLiteral("must");
    }
    return QStringLiteral("allow");
}

ShopPackCap ShopPackCap::fromJson(const Json& value) {
    namespace rd = shop_cap_pack_detail::rd;
    const Json& m = rd::map(value);
    ShopPackCap c;
    c.code = rd::text(rd::at(m, "code"));
    c.name = rd::text(rd::at(m, "name"));
    c.group = rd::text(rd::at(m, "group"));
    if (c.group.isEmpty()) c.group = QStringLiteral("base");
    c.core = rd::trueOnly(rd::at(m, "core"));
    c.deps = rd::texts(rd::at(m, "deps"));
    // A missing or odd value leaves the capability ready; only a literal false clears it.
    c.ready = !shop_cap_pack_detail::falseOnly(rd::at(m, "ready"));
    c.gated = rd::trueOnly(rd::at(m, "gated"));
    c.conflicts = rd::texts(rd::at(m, "conflicts"));
    c.defaultOn = rd::trueOnly(rd::at(m, "default_on"));
    return c;
}

ShopPackBody ShopPackBody::fromJson(const Json& value) {
    namespace d = shop_cap_pack_detail;
    const Json& m = d::rd::map(value);
    ShopPackBody b;
    b.on = d::codeSet(d::rd::at(m, "on"));
    b.must = d::codeSet(d::rd::at(m, "must"));
    b.allow = d::codeSet(d::rd::at(m, "allow"));
    b.deny = d::codeSet(d::rd::at(m, "deny"));
    const Json& params = d::rd::map(d::rd::at(m, "params"));
    for (auto it = params.begin(); it != params.end(); ++it) {
        // Parameters that are not objects are dropped here, and toJson also leaves out empty ones.
        if (it.value().is_object()) b.params[it.key()] = it.value();
    }
    const Json& roles = d::rd::at(m, "roles");
    if (roles.is_array()) b.roles = roles;
    return b;
}

// When a code stands in several sets the strictest wins: deny, then must, then on. A code in none
// reads as allow.
ShopPackState ShopPackBody::stateOf(const QString& code) const {
    if (deny.contains(code)) return ShopPackState::deny;
    if (must.contains(code)) return ShopPackState::must;
    if (on.contains(code)) return ShopPackState::on;
    return ShopPackState::allow;
}

Json ShopPackBody::toJson(const QStringList& order) const {
    namespace d = shop_cap_pack_detail;
    Json j = Json::object();
    j["on"] = d::setJson(on, order);
    j["must"] = d::setJson(must, order);
    j["allow"] = d::setJson(allow, order);
    j["deny"] = d::setJson(deny, order);
    Json p = Json::object();
    for (auto it = params.begin(); it != params.end(); ++it) {
        // An emptied parameter object is written like an absent one, so same() sees no difference
        // between them.
        if (it.value().is_object() && !it.value().empty()) p[it.key()] = it.value();
    }
    j["params"] = std::move(p);
    j["roles"] = roles;
    return j;
}

// Compares the written forms, so the order in which codes were added does not matter; both sides
// must use the same order argument.
bool ShopPackBody::same(const ShopPackBody& other, const QStringList& order) const {
    return shopJsonDeepEqual(toJson(order), other.toJson(order));
}

std::optional<ShopCapPack> ShopCapPack::fromJson(const Json& value) {
    namespace rd = shop_cap_pack_detail::rd;
    if (!value.is_object()) return std::nullopt;
    return ShopCapPack{rd::text(rd::at(value, "packid")), rd::integer(rd::at(value, "version")),
                       ShopPackBody::fromJson(rd::at(value, "body"))};
}

ShopPackVersion ShopPackVersion::fromJson(const Json& value) {
    namespace rd = shop_cap_pack_detail::rd;
    return ShopPackVersion{rd::integer(rd::at(value, "version")), rd::integer(rd::at(value, "state")),
                           rd::text(rd::at(value, "create_time"))};
}

std::optional<ShopPackRef> ShopPackRef::fromJson(const Json& value) {
    namespace rd = shop_cap_pack_detail::rd;
    if (!value.is_object()) return std::nullopt;
    const QString category = rd::text(rd::at(value, "dictitem"));
    if (category.isEmpty()) return std::nullopt;
    return ShopPackRef{category, rd::integer(rd::at(value, "version")), ShopPackBody::fromJson(rd::at(value, "body"))};
}

std::optional<ShopPackLock> ShopPackLock::fromJson(const Json& value) {
    namespace rd = shop_cap_pack_detail::rd;
    if (!value.is_object()) return std::nullopt;
    const QString code = rd::text(rd::at(value, "code"));
    if (code.isEmpty()) return std::nullopt;
    return ShopPackLock{code, rd::text(rd::at(value, "dictitem"))};
}

ShopCapPackBundle ShopCapPackBundle::fromJson(const Json& value) {
    namespace d = shop_cap_pack_detail;
    const Json& m = d::rd::map(value);
    ShopCapPackBundle b;
    b.current = ShopCapPack::fromJson(d::rd::at(m, "current"));
    b.draft = ShopCapPack::fromJson(d::rd::at(m, "draft"));
    for (const Json& v : d::rd::list(d::rd::at(m, "versions"))) b.versions.append(ShopPackVersion::fromJson(v));
    b.inherited = ShopPackRef::fromJson(d::rd::at(m, "inherited"));
    b.ancDeny = d::locks(d::rd::at(m, "anc_deny"));
    b.ancMust = d::locks(d::rd::at(m, "anc_must"));
    for (const Json& c : d::rd::list(d::rd::at(m, "caps"))) b.caps.append(ShopPackCap::fromJson(c));
    b.schema = ShopParamDecl::schemaFromJson(d::rd::at(m, "params_schema"));
    b.ownDeny = d::codeSet(d::rd::at(m, "deny"));
    return b;
}

// The first entry with the code wins, as in Catalogue. The pointer leads into caps and holds only
// while that list is unchanged.
const ShopPackCap* ShopCapPackBundle::cap(const QString& code) const {
    for (const ShopPackCap& c : caps) {
        if (c.code == code) return &c;
    }
    return nullptr;
}

QStringList ShopCapPackBundle::order() const {
    QStringList out;
    for (const ShopPackCap& c : caps) out.append(c.code);
    return out;
}

const ShopPackLock* ShopCapPackBundle::ancDenyOf(const QString& code) const {
    for (const ShopPackLock& l : ancDeny) {
        if (l.code == code) return &l;
    }
    return nullptr;
}

const ShopPackLock* ShopCapPackBundle::ancMustOf(const QString& code) const {
    for (const ShopPackLock& l : ancMust) {
        if (l.code == code) return &l;
    }
    return nullptr;
}

ShopPackBody ShopCapPackBundle::defaultBody() const {
    ShopPackBody b;
    for (const ShopPackCap& c : caps) {
        // Core capabilities are left out of the body, just as depsOf leaves them out of the
        // dependencies.
        if (c.defaultOn && !c.core) b.on.add(c.code);
    }
    return b;
}

ShopPackSaved ShopPackSaved::fromJson(const Json& value) {
    namespace rd = shop_cap_pack_detail::rd;
    const Json& m = rd::map(value);
    ShopPackSaved s;
    const Json& body = rd::at(m, "body");
    if (body.is_object()) s.body = ShopPackBody::fromJson(body);
    s.packid = rd::text(rd::at(m, "packid"));
    for (const Json& w : rd::list(rd::at(m, "warnings"))) s.warnings.append(rd::text(rd::at(w, "code")));
    return s;
}

ShopCodeSet shopPackDeps(const ShopCapPackBundle& bundle, const QString& code) {
    return shop_cap_pack_detail::depsOf(shop_cap_pack_detail::Catalogue(bundle), code);
}

// Works in a fixed sequence: refuse if a dependency is blocked, set the code itself, raise its
// dependencies, lower must codes that rest on it, demote what conflicts, then demote what depended
// on anything lost. The later steps read the sets the earlier ones left, so their order matters.
ShopPackOutcome shopPackSetState(const ShopCapPackBundle& bundle, const ShopPackBody& body, const QString& code,
                                 ShopPackState state) {
    namespace d = shop_cap_pack_detail;
    const d::Catalogue cat(bundle);
    const ShopPackCap* entry = cat.cap(code);
    const bool switchingOn = state == ShopPackState::on || state == ShopPackState::must;
    const ShopCodeSet deps = switchingOn ? d::depsOf(cat, code) : ShopCodeSet();

    ShopPackOutcome out;
    out.body = body;
    if (switchingOn) {
        for (const QString& dep : deps.codes()) {
            // A dependency denied in this body blocks both on and must; one denied by an ancestor
            // blocks only must.
            if (body.deny.contains(dep) || (state == ShopPackState::must && bundle.ancDenyOf(dep))) out.blocked.add(dep);
        }
        // Nothing has been changed yet, so a blocked call returns the body as given, with just the
        // blocking codes filled in.
        if (!out.blocked.isEmpty()) return out;
    }

    ShopPackBody& b = out.body;
    // Cleared from all four sets first, so the code ends in one set at most.
    b.on.remove(code);
    b.must.remove(code);
    b.allow.remove(code);
    b.deny.remove(code);
    switch (state) {
        case ShopPackState::must: b.must.add(code); break;
        case ShopPackState::on: b.on.add(code); break;
        case ShopPackState::allow:
            // For a code that is not gated, allow is stored as absence from every set.
            if (entry && entry->gated) b.allow.add(code);
            break;
        case ShopPackState::deny: b.deny.add(code); break;
    }

    for (const QString& dep : deps.codes()) {
        // A must code needs its dependencies at must too, so those merely on are raised and
        // reported as added. For on, a dependency already on or must is left as it is.
        if (state == ShopPackState::must) {
            if (b.must.contains(dep)) continue;
            b.on.remove(dep);
            b.allow.remove(dep);
            b.must.add(dep);
            out.added.add(dep);
        } else if (!b.on.contains(dep) && !b.must.contains(dep)) {
            b.allow.remove(dep);
            b.on.add(dep);
            out.added.add(dep);
        }
    }

    // A must code may not rest on one that is merely on. If a needs b, b needs c, all are must and
    // c is set to on, b is lowered and then a. With a listed before b, a is caught only on the
    // second pass, hence the loop until nothing changes.
    if (state == ShopPackState::on) {
        ShopCodeSet lowered{QStringList{code}};
        for (bool changed = true; changed;) {
            changed = false;
            for (const ShopPackCap& c : cat.all()) {
                if (!b.must.contains(c.code) || !d::listsAny(c.deps, lowered)) continue;
                b.must.remove(c.code);
                b.on.add(c.code);
                lowered.add(c.code);
                out.lowered.add(c.code);
                changed = true;
            }
        }
    }

    ShopCodeSet cascade;
    if (switchingOn) {
        QStringList firsts{code};
        firsts.append(out.added.codes());
        // The code and its dependencies are protected, so a conflict among them does not switch
        // off what was just switched on.
        ShopCodeSet kept = deps;
        kept.add(code);
        for (const QString& x : firsts) {
            const ShopPackCap* xe = cat.cap(x);
            for (const ShopPackCap& c : cat.all()) {
                // A conflict counts when either side lists the other.
                const bool clash = (xe && xe->conflicts.contains(c.code)) || c.conflicts.contains(x);
                if (!clash || kept.contains(c.code) || !d::isOn(b, c.code)) continue;
                d::demote(b, cat, c.code, out.demoted);
                cascade.add(c.code);
            }
        }
    } else {
        // Here the code itself is what was lost, so its dependents are the first to fall.
        cascade.add(code);
    }

    // Demotes whatever is on and needs a lost code, repeating because each demotion can take
    // others with it: when c is denied, b that needs c goes, then a that needs b. It ends because
    // each repeat adds at least one catalogue code to cascade and none is handled twice.
    for (bool changed = true; changed;) {
        changed = false;
        for (const ShopPackCap& c : cat.all()) {
            if (cascade.contains(c.code) || !d::isOn(b, c.code) || !d::listsAny(c.deps, cascade)) continue;
            d::demote(b, cat, c.code, out.demoted);
            cascade.add(c.code);
            changed = true;
        }
    }
    return out;
}

// Denies the codes one after another and returns the final body with the codes that lost a place
// in on, must or allow, whether denied directly or demoted along the way.
std::pair<ShopPackBody, ShopCodeSet> shopPackDenyAll(const ShopCapPackBundle& bundle, const ShopPackBody& body,
                                                     const ShopCodeSet& codes) {
    ShopCodeSet ordered;
    for (const ShopPackCap& c : bundle.caps) {
        if (codes.contains(c.code)) ordered.add(c.code);
    }
    // Codes already placed are ignored by add, so this appends just those the catalogue lacks, in
    // their given order.
    for (const QString& c : codes.codes()) ordered.add(c);
    ShopPackBody b = body;
    ShopCodeSet off;
    for (const QString& code : ordered.codes()) {
        // Checked before the change, which clears these sets. A code that stood in none of them is
        // denied but not reported.
        if (b.on.contains(code) || b.must.contains(code) || b.allow.contains(code)) off.add(code);
        ShopPackOutcome o = shopPackSetState(bundle, b, code, ShopPackState::deny);
        for (const QString& d : o.demoted.codes()) off.add(d);
        b = std::move(o.body);
    }
    return {std::move(b), std::move(off)};
}

// Objects match by key whatever their key order, arrays by position, and other values by the
// library's ==, under which 1 equals 1.0.
bool shopJsonDeepEqual(const Json& a, const Json& b) {
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            // With equal sizes, finding each key of a in b is enough to show that b has no extra
            // ones.
            const auto jt = b.find(it.key());
            if (jt == b.end() || !shopJsonDeepEqual(it.value(), *jt)) return false;
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!shopJsonDeepEqual(a[i], b[i])) return false;
        }
        return true;
    }
    return a == b;
}

}  // namespace zk
