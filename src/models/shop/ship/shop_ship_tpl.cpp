/*
 * Converts shipping templates between the server's JSON and ShopShipTpl, checks them before a
 * save, and merges edits when the stored record has moved on. The kind decides which half of a
 * template counts: reading fills the other half with defaults, and writing and error() look only
 * at the half in use. issue() is the full check, running the region, free-rule and plain checks in
 * turn, and its key becomes text through issueKey. The tier helpers keep the order and the final
 * bound that error() demands. Nothing here changes shared state; every function works on its
 * arguments and returns a new value.
 */
#include "models/shop/ship/shop_ship_tpl.h"

#include "core/translator.h"
#include "models/shop/ship/shop_ship_read.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace zk {

namespace shop_ship_tpl_detail {

using shop_ship_read::at;
using shop_ship_read::flag;
using shop_ship_read::integer;
using shop_ship_read::list;
using shop_ship_read::m;
using shop_ship_read::n;
using shop_ship_read::text;

// An integer field kept as int: fallback when absent or null.
int small(const Json& value, int fallback) {
    if (value.is_null()) return fallback;
    const qint64 v = integer(value);
    // A number outside int becomes 0, not the fallback. For kind, 0 then reads as express, and for
    // state as off.
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return 0;
    return static_cast<int>(v);
}

bool present(const Json& value, const char* key) {
    return !at(value, key).is_null();
}

QList<ShopShipRegion> regions(const Json& value) {
    QList<ShopShipRegion> out;
    for (const Json& item : list(value)) {
        // Items that name no place are dropped, so the result can be shorter than the JSON list.
        if (auto r = ShopShipRegion::fromJson(item)) out.append(*r);
    }
    return out;
}

Json regionsJson(const QList<ShopShipRegion>& regions) {
    Json out = Json::array();
    for (const ShopShipRegion& r : regions) out.push_back(r.toJson());
    return out;
}

ShopShipFee localDflt() {
    return ShopShipFee{};
}

// The express half of a local template: no regions and only off, a pair that passes the express
// checks in error() if the kind is switched later.
void resetExpress(ShopShipTpl& t) {
    t.dflt = localDflt();
    t.regions.clear();
    t.deny.clear();
    t.only = false;
}

void resetLocal(ShopShipTpl& t) {
    t.from = QStringLiteral("0");
    // The radius and the single tier's bound are the same 5000 because error() requires the last
    // tier to end at the radius. The location "0" still has to be replaced before a local template
    // passes.
    t.radiusM = 5000;
    t.tiers = {ShopShipTier{5000, QStringLiteral("0")}};
}

bool hasControl(const QString& s) {
    for (const QChar c : s) {
        // Covers the control characters up to 0x1f, tab and line breaks among them, and 0x7f.
        const ushort u = c.unicode();
        if (u <= 0x1f || u == 0x7f) return true;
    }
    return false;
}

// The first node region of list that stateOn calls off.
std::optional<QString> offIn(const QList<ShopShipRegion>& list, const ShopShipTpl::RegionStateOn& stateOn) {
    for (const ShopShipRegion& r : list) {
        // Postcode and country forms have no node id to look up, so they are passed over.
        if (!r.r.isEmpty() && !stateOn(r.r)) return r.r;
    }
    return std::nullopt;
}

ShopShipIssue offIssue(const QString& where, const QString& id) {
    return ShopShipIssue{QStringLiteral("shopship_err_region_off"),
                         {{QStringLiteral("where"), where}, {QStringLiteral("id"), id}}};
}

template <typename T>
T pick(const T& base, const T& mine, const T& stored) {
    // A three-way choice for one field. With base 1, mine 1 and stored 2 the result is 2; with
    // base 1, mine 3 and stored 2 it is 3, so the user's edit wins when both sides changed.
    return mine == base ? stored : mine;
}

// The checks' keys, and the one the editor makes when its fields cannot be read.
QString issueKey(const QString& key) {
    // A key missing from this list is shown as the general fields message, so a new check needs
    // its key added here as well as a translation.
    for (const char* known :
         {"shopship_err_region_off", "shopship_err_free_max", "shopship_err_free_local", "shopship_err_name",
          "shopship_err_from", "shopship_err_radius", "shopship_err_tiers", "shopship_err_only",
          "shopship_err_rule_empty", "shopship_err_deny_dup", "shopship_err_zip", "shopship_err_zip_len",
          "shopship_err_zip_order", "shopship_err_fields"}) {
        if (key == QLatin1String(known)) return QString::fromLatin1(known);
    }
    return QStringLiteral("shopship_err_fields");
}

}  // namespace shop_ship_tpl_detail

// ---- ShopShipFee

ShopShipFee ShopShipFee::fromJson(const Json& value) {
    namespace d = shop_ship_tpl_detail;
    const Json& j = d::m(value);
    // The two step sizes default to 1 and the two amounts to 0, the same values a default-made
    // ShopShipFee has.
    return ShopShipFee{d::n(d::at(j, "first"), QStringLiteral("1")), d::n(d::at(j, "fee")),
                       d::n(d::at(j, "add"), QStringLiteral("1")), d::n(d::at(j, "add_fee"))};
}

Json ShopShipFee::toJson() const {
    Json j = Json::object();
    j["first"] = toStd(first);
    j["fee"] = toStd(fee);
    j["add"] = toStd(add);
    j["add_fee"] = toStd(addFee);
    return j;
}

// ---- ShopShipRegion

ShopShipRegion ShopShipRegion::node(const QString& id) {
    return ShopShipRegion{{}, id, {}, {}};
}

ShopShipRegion ShopShipRegion::country(const QString& code) {
    return ShopShipRegion{code.toUpper(), {}, {}, {}};
}

ShopShipRegion ShopShipRegion::zip(const QString& code, const QString& from, const QString& to) {
    return ShopShipRegion{code.toUpper(), {}, from, to};
}

std::optional<ShopShipRegion> ShopShipRegion::fromJson(const Json& value) {
    namespace d = shop_ship_tpl_detail;
    const Json& j = d::m(value);
    const QString r = d::text(d::at(j, "r"));
    // The node id takes precedence: when "r" is filled, "c" and "z" are not read.
    if (!r.isEmpty()) return node(r);
    const QString c = d::text(d::at(j, "c")).toUpper();
    if (c.isEmpty()) return std::nullopt;
    const Json& z = d::at(j, "z");
    if (z.is_array() && z.size() == 2) return ShopShipRegion{c, {}, d::text(z[0]), d::text(z[1])};
    return ShopShipRegion{c, {}, {}, {}};
}

Json ShopShipRegion::toJson() const {
    Json j = Json::object();
    // The forms are tested in the same order as in id(): node, postcode range, country. Keep the
    // two in step, since equality goes by id() and the server sees this output.
    if (!r.isEmpty()) {
        j["r"] = toStd(r);
    } else if (!zipFrom.isEmpty()) {
        j["c"] = toStd(c);
        j["z"] = Json::array({toStd(zipFrom), toStd(zipTo)});
    } else {
        j["c"] = toStd(c);
    }
    return j;
}

QString ShopShipRegion::id() const {
    // The prefix keeps the forms apart, so node "12" gives r:12 and country "DE" gives c:DE. A
    // range gives, for example, z:DE:10000-19999.
    if (!r.isEmpty()) return QStringLiteral("r:") + r;
    if (!zipFrom.isEmpty()) return QStringLiteral("z:") + c + QLatin1Char(':') + zipFrom + QLatin1Char('-') + zipTo;
    return QStringLiteral("c:") + c;
}

size_t qHash(const ShopShipRegion& region, size_t seed) {
    // Hashes the same id that operator== compares, which is what makes equal regions hash equally.
    return qHash(region.id(), seed);
}

// ---- rules, tiers, free rules

Json ShopShipRegionRule::toJson() const {
    Json j = Json::object();
    j["match"] = shop_ship_tpl_detail::regionsJson(match);
    // The fee's keys lie beside "match" in one object, not nested; ShopShipTpl::fromJson relies on
    // this when it reads the fee from the whole rule item.
    j["first"] = toStd(fee.first);
    j["fee"] = toStd(fee.fee);
    j["add"] = toStd(fee.add);
    j["add_fee"] = toStd(fee.addFee);
    return j;
}

Json ShopShipTier::toJson() const {
    Json j = Json::object();
    j["to_m"] = toM;
    j["fee"] = toStd(fee);
    return j;
}

ShopShipFree ShopShipFree::fromJson(const Json& value) {
    namespace d = shop_ship_tpl_detail;
    const Json& j = d::m(value);
    ShopShipFree out;
    // Absent or null leaves match unset, meaning everywhere, while an empty array gives a set but
    // empty list. toJson keeps the two apart by writing null for the first and [] for the second.
    if (d::present(j, "match")) out.match = d::regions(d::at(j, "match"));
    out.amount = d::text(d::at(j, "amount"));
    out.qty = d::text(d::at(j, "qty"));
    return out;
}

Json ShopShipFree::toJson() const {
    Json j = Json::object();
    j["match"] = match ? shop_ship_tpl_detail::regionsJson(*match) : Json();
    j["amount"] = toStd(amount);
    j["qty"] = toStd(qty);
    return j;
}

const QRegularExpression& ShopShipLimits::zipRe() {
    // Anchoring makes the whole text match, so 123a is refused. The pattern is compiled on first
    // use and shared afterwards.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,10}")));
    return re;
}

QString ShopShipIssue::text() const {
    return tr(shop_ship_tpl_detail::issueKey(key), params);
}

// ---- ShopShipTpl

ShopShipTpl ShopShipTpl::fromJson(const Json& value) {
    namespace d = shop_ship_tpl_detail;
    const Json& top = d::m(value);
    const Json& rules = d::m(d::at(top, "rules"));
    const Json& pack = d::m(d::at(top, "pack"));
    ShopShipTpl t;
    t.kind = d::small(d::at(top, "kind"), 1);
    t.calc = d::small(d::at(top, "calc"), 1);
    t.state = d::small(d::at(top, "state"), 1);
    t.tplid = d::n(d::at(top, "tplid"));
    t.version = d::n(d::at(top, "version"));
    t.minOrder = d::n(d::at(top, "min_order"));
    t.packFee = d::n(d::at(pack, "fee"));
    t.name = d::text(d::at(top, "name"));
    t.packPer = d::text(d::at(pack, "per"));
    t.inUse = d::integer(d::at(top, "in_use"));
    if (t.kind == 2) {
        d::resetExpress(t);
        t.from = d::n(d::at(rules, "from"));
        t.radiusM = d::integer(d::at(rules, "radius_m"));
        // A new ShopShipTpl starts with one 5000 m tier; without this clear the server's tiers
        // would be added after it.
        t.tiers.clear();
        for (const Json& item : d::list(d::at(rules, "tiers")))
            t.tiers.append(ShopShipTier{d::integer(d::at(item, "to_m")), d::n(d::at(item, "fee"))});
    } else {
        t.dflt = ShopShipFee::fromJson(d::at(rules, "default"));
        for (const Json& item : d::list(d::at(rules, "regions")))
            t.regions.append(ShopShipRegionRule{d::regions(d::at(item, "match")), ShopShipFee::fromJson(item)});
        t.deny = d::regions(d::at(rules, "deny"));
        t.only = d::flag(d::at(rules, "only"));
        d::resetLocal(t);
    }
    for (const Json& item : d::list(d::at(top, "free"))) t.free.append(ShopShipFree::fromJson(item));
    return t;
}

Json ShopShipTpl::toJson(const QString& merchantid) const {
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    j["tplid"] = toStd(tplid);
    j["version"] = toStd(version);
    // Trimmed as in error(), so the name sent is the one that was checked.
    j["name"] = toStd(name.trimmed());
    j["kind"] = kind;
    // Local delivery has no count or weight mode, so 1 is sent even if calc still holds 2 from an
    // earlier express choice.
    j["calc"] = kind == 2 ? 1 : calc;
    Json rules = Json::object();
    if (kind == 2) {
        rules["from"] = toStd(from);
        rules["radius_m"] = radiusM;
        Json list = Json::array();
        for (const ShopShipTier& tier : tiers) list.push_back(tier.toJson());
        rules["tiers"] = std::move(list);
    } else {
        rules["default"] = dflt.toJson();
        Json list = Json::array();
        for (const ShopShipRegionRule& rule : regions) list.push_back(rule.toJson());
        rules["regions"] = std::move(list);
        rules["deny"] = shop_ship_tpl_detail::regionsJson(deny);
        rules["only"] = only;
    }
    j["rules"] = std::move(rules);
    Json freeList = Json::array();
    for (const ShopShipFree& rule : free) freeList.push_back(rule.toJson());
    j["free"] = std::move(freeList);
    j["min_order"] = toStd(minOrder);
    Json pack = Json::object();
    pack["per"] = toStd(packPer);
    // Without a packing unit the fee is sent as "0", whatever packFee still holds.
    pack["fee"] = packPer.isEmpty() ? std::string("0") : toStd(packFee);
    j["pack"] = std::move(pack);
    j["state"] = state;
    return j;
}

// Only an unset optional keeps the old value; an empty string or list is a real change. Related
// fields are not adjusted: setting radiusM to 8000 alone leaves a tier ending at 5000, which
// error() refuses, so pass tiers from shopShipTiersToRadius along with it.
ShopShipTpl ShopShipTpl::copyWith(const ShopShipTplChange& c) const {
    ShopShipTpl t = *this;
    if (c.calc) t.calc = *c.calc;
    if (c.deny) t.deny = *c.deny;
    if (c.dflt) t.dflt = *c.dflt;
    if (c.free) t.free = *c.free;
    if (c.from) t.from = *c.from;
    if (c.kind) t.kind = *c.kind;
    if (c.minOrder) t.minOrder = *c.minOrder;
    if (c.name) t.name = *c.name;
    if (c.only) t.only = *c.only;
    if (c.packFee) t.packFee = *c.packFee;
    if (c.packPer) t.packPer = *c.packPer;
    if (c.radiusM) t.radiusM = *c.radiusM;
    if (c.regions) t.regions = *c.regions;
    if (c.state) t.state = *c.state;
    if (c.tiers) t.tiers = *c.tiers;
    if (c.version) t.version = *c.version;
    return t;
}

std::optional<ShopShipIssue> ShopShipTpl::issue(const RegionStateOn& stateOn) const {
    namespace d = shop_ship_tpl_detail;
    // An empty std::function tests false, which skips the region lookups. They run first, so a
    // switched-off region is reported ahead of a bad name. Rule numbers in the message count from
    // 1.
    if (stateOn) {
        for (qsizetype i = 0; i < regions.size(); ++i) {
            if (auto off = d::offIn(regions[i].match, stateOn))
                return d::offIssue(
                    tr(QStringLiteral("shopship_where_rule"), {{QStringLiteral("n"), QString::number(i + 1)}}), *off);
        }
        if (auto off = d::offIn(deny, stateOn)) return d::offIssue(tr(QStringLiteral("shopship_deny")), *off);
        for (qsizetype i = 0; i < free.size(); ++i) {
            if (!free[i].match) continue;
            if (auto off = d::offIn(*free[i].match, stateOn))
                return d::offIssue(
                    tr(QStringLiteral("shopship_where_free"), {{QStringLiteral("n"), QString::number(i + 1)}}), *off);
        }
    }
    if (free.size() > ShopShipLimits::kFreeMax) return ShopShipIssue{QStringLiteral("shopship_err_free_max"), {}};
    // A local template may have free rules by amount or quantity, but none with a match, not even
    // an empty one.
    if (kind == 2 && std::any_of(free.begin(), free.end(), [](const ShopShipFree& f) { return f.match.has_value(); }))
        return ShopShipIssue{QStringLiteral("shopship_err_free_local"), {}};
    if (auto key = error()) return ShopShipIssue{*key, {}};
    return std::nullopt;
}

std::optional<QString> ShopShipTpl::error() const {
    const QString trimmed = name.trimmed();
    // The length is counted in code points, so a character that takes two QChars, such as most
    // emoji, counts once towards the 32.
    if (trimmed.isEmpty() || trimmed.toUcs4().size() > ShopShipLimits::kNameMax ||
        shop_ship_tpl_detail::hasControl(trimmed))
        return QStringLiteral("shopship_err_name");
    if (kind == 2) {
        if (from.isEmpty() || from == QLatin1String("0")) return QStringLiteral("shopship_err_from");
        if (radiusM < ShopShipLimits::kRadiusMin || radiusM > ShopShipLimits::kRadiusMax)
            return QStringLiteral("shopship_err_radius");
        if (tiers.isEmpty() || tiers.size() > ShopShipLimits::kTiersMax) return QStringLiteral("shopship_err_tiers");
        for (qsizetype i = 1; i < tiers.size(); ++i) {
            // Bounds must rise strictly: 1000, 3000, 5000 passes with a radius of 5000, while
            // 1000, 1000, 5000 leaves a tier that covers nothing and fails.
            if (tiers[i].toM <= tiers[i - 1].toM) return QStringLiteral("shopship_err_tiers");
        }
        // last() needs a non-empty list, which the test on tiers.isEmpty() above ensures.
        if (tiers.last().toM != radiusM) return QStringLiteral("shopship_err_tiers");
        return std::nullopt;
    }
    if (only && regions.isEmpty()) return QStringLiteral("shopship_err_only");
    QSet<QString> denied;
    for (const ShopShipRegion& r : deny) denied.insert(r.id());
    for (const ShopShipRegionRule& rule : regions) {
        if (rule.match.isEmpty()) return QStringLiteral("shopship_err_rule_empty");
        for (const ShopShipRegion& r : rule.match) {
            // Compares ids, so only the identical place clashes. Denying a whole country does not
            // clash with a rule for a postcode range inside it.
            if (denied.contains(r.id())) return QStringLiteral("shopship_err_deny_dup");
        }
    }
    return std::nullopt;
}

std::optional<QString> shopZipError(const QString& from, const QString& to) {
    const QString a = from.trimmed();
    const QString b = to.trimmed();
    const QRegularExpression& re = ShopShipLimits::zipRe();
    if (!re.match(a).hasMatch() || !re.match(b).hasMatch()) return QStringLiteral("shopship_err_zip");
    // Lengths must agree before the numbers are compared: 999 to 1000 is refused here, while 01000
    // to 02000 goes on. Equal bounds are accepted as a range of one postcode.
    if (a.size() != b.size()) return QStringLiteral("shopship_err_zip_len");
    // At most 10 digits each, so both fit 64 bits.
    if (a.toLongLong() > b.toLongLong()) return QStringLiteral("shopship_err_zip_order");
    return std::nullopt;
}

ShopShipTpl shopShipRebase(const ShopShipTpl& base, const ShopShipTpl& mine, const ShopShipTpl& stored) {
    using shop_ship_tpl_detail::pick;
    // Each field is merged by itself, so radiusM and tiers may come from different sides. The
    // result can therefore fail error() even when mine and stored both pass, and needs checking
    // again before a save.
    ShopShipTpl t = stored;
    t.name = pick(base.name, mine.name, stored.name);
    t.kind = pick(base.kind, mine.kind, stored.kind);
    t.calc = pick(base.calc, mine.calc, stored.calc);
    t.state = pick(base.state, mine.state, stored.state);
    t.dflt = pick(base.dflt, mine.dflt, stored.dflt);
    t.regions = pick(base.regions, mine.regions, stored.regions);
    t.deny = pick(base.deny, mine.deny, stored.deny);
    t.only = pick(base.only, mine.only, stored.only);
    t.from = pick(base.from, mine.from, stored.from);
    t.radiusM = pick(base.radiusM, mine.radiusM, stored.radiusM);
    t.tiers = pick(base.tiers, mine.tiers, stored.tiers);
    t.free = pick(base.free, mine.free, stored.free);
    t.minOrder = pick(base.minOrder, mine.minOrder, stored.minOrder);
    t.packPer = pick(base.packPer, mine.packPer, stored.packPer);
    t.packFee = pick(base.packFee, mine.packFee, stored.packFee);
    t.tplid = stored.tplid;
    t.version = stored.version;
    t.inUse = stored.inUse;
    return t;
}

QList<ShopShipTier> shopShipTierPlace(const QList<ShopShipTier>& tiers, std::optional<qsizetype> index,
                                      const ShopShipTier& tier) {
    QList<ShopShipTier> out = tiers;
    if (index && *index >= 0 && *index < out.size()) {
        out[*index] = tier;
    } else {
        // With bounds 1000 and 5000, a new 3000 goes in at position 1. In a list of one it goes in
        // front, and max keeps the position at 0 for an empty list.
        out.insert(std::max<qsizetype>(out.size() - 1, 0), tier);
    }
    if (out.size() > 1) {
        // The last tier is set aside because its bound is tied to the radius, so it keeps its
        // place even if an earlier bound is larger. Equal bounds keep their order and are left for
        // error() to report.
        const ShopShipTier last = out.takeLast();
        std::stable_sort(out.begin(), out.end(),
                         [](const ShopShipTier& a, const ShopShipTier& b) { return a.toM < b.toM; });
        out.append(last);
    }
    return out;
}

QList<ShopShipTier> shopShipTiersToRadius(const QList<ShopShipTier>& tiers, qint64 radiusM) {
    QList<ShopShipTier> out = tiers;
    // Only the last bound moves. A radius cut to 2000 over bounds 3000 and 5000 gives 3000 and
    // 2000, which error() then refuses.
    if (!out.isEmpty()) out.last().toM = radiusM;
    return out;
}

}  // namespace zk
