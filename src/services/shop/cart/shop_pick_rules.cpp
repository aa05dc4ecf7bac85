/*
 * Turns a buyer's taps on a product into a checked, sendable pick. The dimension values are first
 * resolved to a SKU, whose id then decides which option groups apply; combo groups and inputs do
 * not depend on it. Choices live in a ShopPickState as counts under colon-joined keys, so
 * everything below one group is a contiguous run of a sorted map and is found with lowerBound.
 * Starting a pick, checking it and writing it as JSON walk the same filtered group, item and input
 * lists, so an entry must be filtered in those list functions to disappear from all three.
 */
#include "services/shop/cart/shop_pick_rules.h"

#include "core/clock.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "models/shop/common/shop_read.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <string>
#include <tuple>
#include <vector>

namespace zk {

namespace shop_pick_rules_detail {

namespace rd = shop_read;

// Both tests are strict: a missing value, null, 1 or "true" is neither true nor false. A missing
// "available" therefore keeps an entry, while a missing "required" or "dflt" does not switch
// anything on.
bool isTrue(const Json& v) { return v.is_boolean() && v.get<bool>(); }
bool isFalse(const Json& v) { return v.is_boolean() && !v.get<bool>(); }

// The map entries of a nested list; anything else is skipped.
QList<const Json*> mapsOf(const Json& value) {
    QList<const Json*> out;
    if (!value.is_array()) return out;
    for (const Json& e : value)
        if (e.is_object()) out.append(&e);
    return out;
}

// Answers whether mapsOf would return anything, but stops at the first map instead of building the
// list.
bool hasMapEntry(const Json& value) {
    if (!value.is_array()) return false;
    for (const Json& e : value)
        if (e.is_object()) return true;
    return false;
}

QString idOf(const Json& entry, const char* key) { return rd::str(rd::at(entry, key)); }

// A dimension id as the pick names it and as a SKU's "spec" map keys it.
struct Dim {
    // Both forms of the id are kept so that the conversion runs once per dimension and not again
    // for every SKU compared.
    QString id;
    std::string key;
};

// The SKU's value for a dimension; none when its "spec" is no map or lacks it.
std::optional<QString> specValue(const Json& sku, const std::string& dim) {
    const Json& spec = rd::at(sku, "spec");
    if (!spec.is_object()) return std::nullopt;
    const auto it = spec.find(dim);
    // A null value counts as missing, so it never reads as an empty value id.
    if (it == spec.end() || it->is_null()) return std::nullopt;
    return rd::str(*it);
}

QList<Dim> dimsOf(const ShopProductDetail& detail) {
    QList<Dim> out;
    out.reserve(detail.specs.size());
    for (const Json& dim : detail.specs) {
        const QString id = idOf(dim, "dimid");
        out.append({id, toStd(id)});
    }
    return out;
}

// Every dimension must be picked and equal. With dimensions color and size, a pick holding only
// color fails at size. Picks for dimensions the product does not have are ignored, and an empty
// dims list agrees with any SKU, which is why shopPickSku handles that case before calling.
bool agrees(const Json& sku, const QList<Dim>& dims, const ShopSpecPick& spec) {
    for (const Dim& dim : dims) {
        const auto picked = spec.constFind(dim.id);
        if (picked == spec.cend()) return false;
        const std::optional<QString> own = specValue(sku, dim.key);
        // A SKU that lacks the dimension agrees with no pick at all, not even with "".
        if (!own || *own != *picked) return false;
    }
    return true;
}

// Without a stock map the SKU is not preferred as stocked; with one, only an explicit "in_stock"
// false rules it out.
bool inStockHint(const Json& sku) {
    const Json& stock = rd::at(sku, "stock");
    return stock.is_object() && !isFalse(rd::at(stock, "in_stock"));
}

bool appliesTo(const Json& group, const QString& skuid) {
    const Json& skus = rd::at(group, "skus");
    // A value that is no list is treated like an empty one: the group is open to every SKU.
    if (!skus.is_array() || skus.empty()) return true;
    for (const Json& s : skus)
        if (rd::str(s) == skuid) return true;
    return false;
}

// Compiled once and anchored, so the whole text has to match: "-3" and "0.50" pass, while "+3",
// ".5", "5." and "1e3" do not. decimalCmp relies on this shape, as it splits at the dot and
// compares digits as text.
const QRegularExpression& numberRe() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("-?\\d+(\\.\\d+)?")));
    return re;
}

// Compares two plain decimals (numberRe) exactly, digit by digit.
int decimalCmp(const QString& a, const QString& b) {
    // Reduces a number to sign, whole part without leading zeros and fraction without trailing
    // zeros, so equal values become equal parts: "007.50" gives "7" and "5".
    auto split = [](const QString& s) {
        const bool neg = s.startsWith(QLatin1Char('-'));
        QString body = neg ? s.mid(1) : s;
        const qsizetype dot = body.indexOf(QLatin1Char('.'));
        QString whole = dot < 0 ? body : body.left(dot);
        QString frac = dot < 0 ? QString() : body.mid(dot + 1);
        while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
        while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
        const bool zero = whole == QLatin1String("0") && frac.isEmpty();
        // Zero drops its sign here, otherwise "-0.0" would compare as less than "0".
        return std::tuple<bool, QString, QString>(neg && !zero, whole, frac);
    };
    const auto [an, aw, af] = split(a);
    const auto [bn, bw, bf] = split(b);
    if (an != bn) return an ? -1 : 1;
    int mag = 0;
    // With leading zeros gone, the longer whole part is the larger number, and at equal length
    // text order is numeric order. Comparing text alone would put "12" before "9".
    if (aw.size() != bw.size()) mag = aw.size() < bw.size() ? -1 : 1;
    else if (aw != bw) mag = aw < bw ? -1 : 1;
    else {
        // Fractions are padded to one length so that text order is numeric order: .5 against .45
        // compares "50" with "45".
        const qsizetype n = std::max(af.size(), bf.size());
        const QString x = af.leftJustified(n, QLatin1Char('0')), y = bf.leftJustified(n, QLatin1Char('0'));
        if (x != y) mag = x < y ? -1 : 1;
    }
    // For two negatives the larger magnitude is the smaller number: -3 against -2 has mag 1 and
    // returns -1.
    return an ? -mag : mag;
}

// value (a plain decimal) against a bound given as any text: exact when the
// bound is a plain decimal too; none when the bound is no number.
std::optional<int> compareTo(const QString& value, const QString& bound) {
    // Value has to match numberRe already; the bound is free text from the detail.
    const QString b = bound.trimmed();
    if (numberRe().match(b).hasMatch()) return decimalCmp(value, b);
    // Reached for bounds such as "1e3", which are compared as doubles: 1500 against it gives 1. An
    // empty bound ends as none, and the callers read that as no limit.
    bool ok = false;
    const double limit = b.toDouble(&ok);
    if (!ok || b.isEmpty()) return std::nullopt;
    const double v = value.toDouble();
    return v < limit ? -1 : v > limit ? 1 : 0;
}

// Counts characters as a reader sees them, so a letter with a combining accent is one.
// toNextBoundary returns -1 at the end, which stops the loop; empty text gives 0.
qsizetype graphemes(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (finder.toNextBoundary() > 0) ++n;
    return n;
}

QString n(qint64 v) { return QString::number(v); }
// The value stays text, so a decimal bound can go into the message as the detail wrote it.
QString trN(const char* key, const QString& value) {
    return trCountOf(QString::fromLatin1(key), {{QStringLiteral("n"), value}});
}

// The check of one option group over the counts under prefix.
QString groupError(const QMap<QString, qint64>& counts, const QString& prefix, const Json& group) {
    // The colon belongs to the search text: without it, the prefix "1" would also take in the keys
    // of group "12".
    const QString head = prefix + QLatin1Char(':');
    qint64 chosen = 0, most = 0;
    // Keys sharing a prefix are neighbours in the sorted map, so the scan starts at the first
    // possible key and ends at the first foreign one.
    for (auto it = counts.lowerBound(head); it != counts.cend() && it.key().startsWith(head); ++it) {
        if (it.value() <= 0) continue;
        // Counts different options, not portions: two of A and one of B give chosen 2 and most 2.
        // The first is held against the group's limits, the second against the limit for a single
        // option.
        ++chosen;
        most = std::max(most, it.value());
    }
    const qint64 min = rd::integer(rd::at(group, "min_n"));
    const qint64 max = shopOgMax(group);
    const qint64 each = shopOgUnitMax(group);
    // Only the first broken rule is reported. A missing "min_n" reads as 0, so such a group may
    // stay empty.
    if (chosen < min) return min > 1 ? trN("shopc_pick_min_items", n(min)) : tr(QStringLiteral("shopc_pick_required"));
    if (chosen > max) return trN("shopc_pick_max_items", n(max));
    if (most > each) return trN("shopc_pick_each_max", n(each));
    return {};
}

QString inputError(const Json& input, const QString& typed, const QDate& today) {
    const QString value = typed.trimmed();
    // Blank input is settled before the type is looked at, so an optional number or date left
    // empty is valid.
    if (value.isEmpty()) return isTrue(rd::at(input, "required")) ? tr(QStringLiteral("shopc_pick_required")) : QString();
    const QString type = rd::str(rd::at(input, "type"));
    if (type == QLatin1String("text")) {
        const qint64 maxLen = rd::integer(rd::at(input, "max_len"));
        // A "max_len" of 0 or a missing one means no limit.
        if (maxLen > 0 && graphemes(value) > maxLen) return trN("shopc_pick_too_long", n(maxLen));
        return {};
    }
    if (type == QLatin1String("number")) {
        // Must come before the comparisons, because decimalCmp only handles text of this shape.
        if (!numberRe().match(value).hasMatch()) return tr(QStringLiteral("shopc_pick_bad_number"));
        const QString min = rd::str(rd::at(input, "min"));
        const QString max = rd::str(rd::at(input, "max"));
        // A missing bound reads as "", for which compareTo gives none, so that side is unlimited.
        if (const std::optional<int> c = compareTo(value, min); c && *c < 0) return trN("shopc_pick_number_min", min);
        if (const std::optional<int> c = compareTo(value, max); c && *c > 0) return trN("shopc_pick_number_max", max);
        return {};
    }
    if (type == QLatin1String("date")) {
        const std::optional<QDate> date = shopPickDate(value);
        // The window counts in days from today, both ends included: with "days_min" 2 and
        // "days_max" 5 on the 10th, the 12th to the 15th are accepted.
        const QDate earliest = today.addDays(rd::integer(rd::at(input, "days_min")));
        const qint64 daysMax = rd::integer(rd::at(input, "days_max"));
        // The test for a missing date comes first and keeps the later parts from reading an empty
        // optional. A "days_max" below 1 leaves the end open.
        if (!date || *date < earliest || (daysMax >= 1 && *date > today.addDays(daysMax)))
            return tr(QStringLiteral("shopc_pick_bad_date"));
    }
    return {};
}

// Counts 1 for every available default option of group under prefix.
void countDefaults(QMap<QString, qint64>& counts, const QString& prefix, const Json& group) {
    // The insert replaces a count already stored under the key, so this is for a group that holds
    // no choice yet.
    for (const Json* opt : shopPickOptions(group))
        if (isTrue(rd::at(*opt, "dflt"))) counts.insert(ShopPickState::keyOf(prefix, idOf(*opt, "optid")), 1);
}

// {"optid", "n"} of every available option counted above 0 under prefix, in
// the group's order. A pick holds few counts, so the options are matched
// against those rather than each looked up.
Json chosenOptions(const QMap<QString, qint64>& counts, const QString& prefix, const Json& group) {
    Json out = Json::array();
    const QString head = prefix + QLatin1Char(':');
    std::vector<std::pair<std::string, qint64>> chosen;
    // The prefix is cut off and the rest converted once, leaving the bare option id to compare
    // with the JSON strings.
    for (auto it = counts.lowerBound(head); it != counts.cend() && it.key().startsWith(head); ++it)
        if (it.value() > 0) chosen.emplace_back(toStd(it.key().mid(head.size())), it.value());
    if (chosen.empty()) return out;
    const Json& options = rd::at(group, "options");
    if (!options.is_array()) return out;
    std::string printed;
    for (const Json& opt : options) {
        // Has to keep the same entries as shopPickOptions; it is repeated here so the options can
        // be walked without building a list.
        if (!opt.is_object() || isFalse(rd::at(opt, "available"))) continue;
        const Json& id = rd::at(opt, "optid");
        // An id that is not a string is compared by its printed text. The reference below points
        // either into the JSON or at this buffer, so string ids are compared without a copy.
        if (!id.is_string()) printed = toStd(rd::str(id));
        const std::string& optid = id.is_string() ? id.get_ref<const std::string&>() : printed;
        for (const auto& [key, count] : chosen)
            if (key == optid) out.push_back(Json{{"optid", optid}, {"n", count}});
    }
    return out;
}

}  // namespace shop_pick_rules_detail

bool ShopPickErrors::contains(const QString& key) const {
    // A linear search over a list, since the list is what keeps the errors in the order they were
    // checked.
    for (const auto& e : entries)
        if (e.first == key) return true;
    return false;
}

QString ShopPickErrors::value(const QString& key) const {
    // If a key occurs more than once, the earliest message wins.
    for (const auto& e : entries)
        if (e.first == key) return e.second;
    return {};
}

QStringList ShopPickErrors::keys() const {
    QStringList out;
    for (const auto& e : entries) out.append(e.first);
    return out;
}

std::optional<Json> shopPickSku(const ShopProductDetail& detail, const ShopSpecPick& spec) {
    namespace d = shop_pick_rules_detail;
    // Without dimensions the pick is not consulted at all.
    if (detail.specs.isEmpty()) {
        if (detail.skus.isEmpty()) return std::nullopt;
        return shop_read::map(detail.skus.first());
    }
    // Prepared once for all SKUs. The result is a copy, so unlike the entry lists it does not
    // depend on the detail staying alive.
    const QList<d::Dim> dims = d::dimsOf(detail);
    for (const Json& sku : detail.skus)
        if (d::agrees(sku, dims, spec)) return sku;
    return std::nullopt;
}

std::optional<QString> shopPickSkuId(const ShopProductDetail& detail, const ShopSpecPick& spec) {
    const std::optional<Json> sku = shopPickSku(detail, spec);
    if (!sku) {
        // A missing SKU has two meanings: with dimensions the buyer still has to choose, so there
        // is no id; without them the product simply has no SKUs and goes by "0".
        if (!detail.specs.isEmpty()) return std::nullopt;
        return QStringLiteral("0");
    }
    const QString id = shop_read::str(shop_read::at(*sku, "skuid"));
    return id.isEmpty() ? QStringLiteral("0") : id;
}

// Example: red/S is picked and L is tapped, while L exists only as blue (sold out) and green (in
// stock). Red/L matches nothing, so the pick moves to green/L. The same happens while dimensions
// are still unpicked: the first tap fills in the others, because a partial pick names no SKU.
ShopSpecPick shopSpecPick(const ShopProductDetail& detail, const ShopSpecPick& spec, const QString& dimid,
                          const QString& valid) {
    namespace d = shop_pick_rules_detail;
    ShopSpecPick next = spec;
    next.insert(dimid, valid);
    if (shopPickSku(detail, next)) return next;
    const Json* first = nullptr;
    const Json* stocked = nullptr;
    const std::string tapped = toStd(dimid);
    for (const Json& sku : detail.skus) {
        // A SKU without this dimension compares unequal to any value and is skipped.
        if (d::specValue(sku, tapped) != valid) continue;
        if (!first) first = &sku;
        // The first stocked SKU ends the search; until then the first SKU with the value is kept
        // as the fallback.
        if (d::inStockHint(sku)) {
            stocked = &sku;
            break;
        }
    }
    const Json* to = stocked ? stocked : first;
    // The tapped value is kept even though it leads to no SKU, so shopPickSku finds nothing for
    // this pick.
    if (!to) return next;
    // Built from scratch, so all values come from one SKU and entries for dimensions the product
    // does not have fall away. A dimension that SKU lacks becomes "".
    ShopSpecPick moved;
    for (const d::Dim& dim : d::dimsOf(detail)) moved.insert(dim.id, d::specValue(*to, dim.key).value_or(QString()));
    return moved;
}

// Looks at this dimension alone: neither the other picks nor the stock play a part.
bool shopSpecValueOk(const ShopProductDetail& detail, const QString& dimid, const QString& valid) {
    const std::string dim = toStd(dimid);
    for (const Json& sku : detail.skus)
        if (shop_pick_rules_detail::specValue(sku, dim) == valid) return true;
    return false;
}

QList<const Json*> shopPickGroups(const ShopProductDetail& detail, const QString& skuid) {
    namespace d = shop_pick_rules_detail;
    QList<const Json*> out;
    for (const Json& group : detail.optgroups) {
        // The options are tested before the SKU list; a group without any option map is dropped
        // for every SKU.
        if (!group.is_object() || !d::hasMapEntry(shop_read::at(group, "options"))) continue;
        if (d::appliesTo(group, skuid)) out.append(&group);
    }
    return out;
}

QList<const Json*> shopPickOptions(const Json& group) {
    namespace d = shop_pick_rules_detail;
    QList<const Json*> out = d::mapsOf(shop_read::at(group, "options"));
    out.removeIf([](const Json* o) { return d::isFalse(shop_read::at(*o, "available")); });
    return out;
}

QList<const Json*> shopPickItems(const Json& comboGroup) {
    namespace d = shop_pick_rules_detail;
    QList<const Json*> out = d::mapsOf(shop_read::at(comboGroup, "items"));
    // Both conditions remove an item from defaults, option checks and the sent picks alike, since
    // all of them go through this list.
    out.removeIf([](const Json* item) {
        return d::isFalse(shop_read::at(*item, "available")) || shop_read::str(shop_read::at(*item, "title")).isEmpty();
    });
    return out;
}

QList<const Json*> shopPickItemGroups(const Json& item) {
    namespace d = shop_pick_rules_detail;
    // Needs an explicit true; groups listed on an item without it are ignored.
    if (!d::isTrue(shop_read::at(item, "with_opts"))) return {};
    QList<const Json*> out = d::mapsOf(shop_read::at(item, "optgroups"));
    out.removeIf([](const Json* g) { return !d::hasMapEntry(shop_read::at(*g, "options")); });
    return out;
}

QList<const Json*> shopPickComboGroups(const ShopProductDetail& detail) {
    if (!detail.combo || !detail.combo->is_object()) return {};
    return shop_pick_rules_detail::mapsOf(shop_read::at(*detail.combo, "groups"));
}

QList<const Json*> shopPickInputs(const ShopProductDetail& detail) {
    QList<const Json*> out;
    for (const Json& input : detail.inputs) {
        const QString type = shop_read::str(shop_read::at(input, "type"));
        // Other types are left out here and so are neither checked nor sent; a required "image" is
        // dealt with by shopPickBlocked.
        if (type == QLatin1String("text") || type == QLatin1String("number") || type == QLatin1String("date"))
            out.append(&input);
    }
    return out;
}

qint64 shopOgMax(const Json& group) {
    const Json& pick = shop_read::at(group, "pick");
    // A "pick" of 1 overrides "max_n". With "max_n" 3, a "pick" of 1 allows one option and a
    // "pick" of 2 allows three; without a usable "max_n" the answer is 1.
    const bool single = pick.is_number() && pick.get<double>() == 1;
    const qint64 max = shop_read::integer(shop_read::at(group, "max_n"));
    return single || max < 1 ? 1 : max;
}

qint64 shopOgUnitMax(const Json& group) {
    const qint64 each = shop_read::integer(shop_read::at(group, "unit_max"));
    // A missing, zero or negative limit means one portion of each option.
    return each < 1 ? 1 : each;
}

ShopPickState shopPickInitial(const ShopProductDetail& detail, const QString& skuid) {
    namespace d = shop_pick_rules_detail;
    ShopPickState state;
    for (const Json* group : shopPickGroups(detail, skuid)) d::countDefaults(state.options, d::idOf(*group, "ogid"), *group);
    for (const Json* cg : shopPickComboGroups(detail)) {
        const QString cgid = d::idOf(*cg, "cgid");
        for (const Json* item : shopPickItems(*cg)) {
            // Combo keys nest: the item counts under cgid:skuid, its options under
            // cgid:skuid:ogid:optid. The checks and the JSON must build them in the same order to
            // find them again.
            const QString itemKey = ShopPickState::keyOf(cgid, d::idOf(*item, "skuid"));
            if (d::isTrue(shop_read::at(*item, "dflt"))) state.comboItems.insert(itemKey, 1);
            // An item chosen later starts with its own defaults.
            for (const Json* og : shopPickItemGroups(*item))
                d::countDefaults(state.comboOptions, ShopPickState::keyOf(itemKey, d::idOf(*og, "ogid")), *og);
        }
    }
    return state;
}

// Counts of groups that do not apply to the new SKU are left in the state. They do no harm to the
// result, because the checks and the JSON visit only the groups that apply.
void shopPickFillDefaults(const ShopProductDetail& detail, const QString& skuid, ShopPickState& state) {
    namespace d = shop_pick_rules_detail;
    for (const Json* group : shopPickGroups(detail, skuid)) {
        const QString ogid = d::idOf(*group, "ogid");
        if (!ShopPickState::anyUnder(state.options, ogid)) d::countDefaults(state.options, ogid, *group);
    }
}

Json shopPicksJson(const ShopProductDetail& detail, const QString& skuid, const ShopPickState& state) {
    namespace d = shop_pick_rules_detail;
    Json options = Json::array();
    for (const Json* group : shopPickGroups(detail, skuid))
        for (Json& o : d::chosenOptions(state.options, d::idOf(*group, "ogid"), *group)) options.push_back(std::move(o));
    Json combo = Json::array();
    for (const Json* cg : shopPickComboGroups(detail)) {
        const QString cgid = d::idOf(*cg, "cgid");
        for (const Json* item : shopPickItems(*cg)) {
            const QString skuOf = d::idOf(*item, "skuid");
            const QString itemKey = ShopPickState::keyOf(cgid, skuOf);
            const qint64 portions = ShopPickState::countOf(state.comboItems, itemKey);
            // Options of an item that is not chosen stay in the state, defaults included, but are
            // not sent.
            if (portions <= 0) continue;
            Json chosen = Json::array();
            for (const Json* og : shopPickItemGroups(*item))
                for (Json& o : d::chosenOptions(state.comboOptions, ShopPickState::keyOf(itemKey, d::idOf(*og, "ogid")), *og))
                    chosen.push_back(std::move(o));
            // Here "options" is written even when empty, unlike the top-level keys.
            combo.push_back(Json{{"cgid", toStd(cgid)}, {"skuid", toStd(skuOf)}, {"n", portions}, {"options", chosen}});
        }
    }
    Json inputs = Json::array();
    for (const Json* input : shopPickInputs(detail)) {
        const QString inid = d::idOf(*input, "inid");
        // Trimmed in the same way as in inputError, so the text sent is the text that was checked.
        const QString value = state.inputs.value(inid).trimmed();
        if (!value.isEmpty()) inputs.push_back(Json{{"inid", toStd(inid)}, {"value", toStd(value)}});
    }
    Json out = Json::object();
    if (!options.empty()) out["options"] = std::move(options);
    if (!combo.empty()) out["combo"] = std::move(combo);
    if (!inputs.empty()) out["inputs"] = std::move(inputs);
    return out;
}

ShopPickErrors shopPickErrors(const ShopProductDetail& detail, const QString& skuid, const ShopPickState& state,
                              const QDate& today) {
    namespace d = shop_pick_rules_detail;
    ShopPickErrors out;
    // An empty message means the check passed, so results can be handed over without testing them
    // first.
    auto put = [&out](QString key, QString message) {
        if (!message.isEmpty()) out.entries.append({std::move(key), std::move(message)});
    };
    for (const Json* group : shopPickGroups(detail, skuid)) {
        const QString ogid = d::idOf(*group, "ogid");
        put(QStringLiteral("og:") + ogid, d::groupError(state.options, ogid, *group));
    }
    const QList<const Json*> comboGroups = shopPickComboGroups(detail);
    // Options of chosen items are checked before the combo group totals, which puts "co:" errors
    // ahead of "cg:" errors in the list.
    for (const Json* cg : comboGroups) {
        const QString cgid = d::idOf(*cg, "cgid");
        for (const Json* item : shopPickItems(*cg)) {
            const QString itemKey = ShopPickState::keyOf(cgid, d::idOf(*item, "skuid"));
            if (ShopPickState::countOf(state.comboItems, itemKey) <= 0) continue;
            for (const Json* og : shopPickItemGroups(*item)) {
                const QString prefix = ShopPickState::keyOf(itemKey, d::idOf(*og, "ogid"));
                put(QStringLiteral("co:") + prefix, d::groupError(state.comboOptions, prefix, *og));
            }
        }
    }
    for (const Json* cg : comboGroups) {
        const QString cgid = d::idOf(*cg, "cgid");
        const QString head = cgid + QLatin1Char(':');
        qint64 sum = 0;
        bool repeated = false;
        // Adds up portions, where option groups count different options: two of one item and one
        // of another make 3.
        for (auto it = state.comboItems.lowerBound(head); it != state.comboItems.cend() && it.key().startsWith(head); ++it) {
            if (it.value() > 0) sum += it.value();
            repeated = repeated || it.value() > 1;
        }
        const qint64 min = shop_read::integer(shop_read::at(*cg, "min_n"));
        const qint64 max = shop_read::integer(shop_read::at(*cg, "max_n"));
        QString message;
        if (sum < min)
            message = min > 1 ? d::trN("shopc_pick_min", d::n(min)) : tr(QStringLiteral("shopc_pick_required"));
        else if ((max > 0 && sum > max) || (!d::isTrue(shop_read::at(*cg, "repeat")) && repeated))
            message = d::trN("shopc_pick_max", d::n(max));
        put(QStringLiteral("cg:") + cgid, message);
    }
    for (const Json* input : shopPickInputs(detail)) {
        const QString inid = d::idOf(*input, "inid");
        put(QStringLiteral("in:") + inid, d::inputError(*input, state.inputs.value(inid), today));
    }
    return out;
}

ShopPickErrors shopPickErrors(const ShopProductDetail& detail, const QString& skuid, const ShopPickState& state) {
    // The date is taken after converting to local time; near midnight the UTC date can be a day
    // off, and with it the whole window for date inputs.
    return shopPickErrors(detail, skuid, state, Clock::registered().now().toLocalTime().date());
}

std::optional<QDate> shopPickDate(const QString& text) {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2})")));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // The pattern fixes the digits ("2024-2-3" is refused, as is surrounding space) and isValid
    // then rejects days that do not exist, such as 2023-02-30.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}

bool shopPickOrderable(const ShopProductDetail& detail, const std::optional<Json>& sku) {
    qint64 set = 0;
    if (sku) {
        bool ok = false;
        const qint64 own = shop_read::str(shop_read::at(*sku, "deliveries")).toLongLong(&ok);
        // Text that is no number leaves set at 0, which falls through to the product's own value
        // just as a SKU value of 0 does.
        if (ok) set = own;
    }
    if (set == 0) set = detail.deliveries;
    // Only the three lowest bits count as deliveries offered here: 9 has one of them and passes, 8
    // has none and fails. 0 on both SKU and product means no restriction.
    return (set == 0 || (set & 7) != 0) && !shopPickBlocked(detail);
}

bool shopPickBlocked(const ShopProductDetail& detail) {
    // An optional picture input does not block; it is merely absent from the pick.
    for (const Json& input : detail.inputs)
        if (shop_read::str(shop_read::at(input, "type")) == QLatin1String("image") &&
            shop_pick_rules_detail::isTrue(shop_read::at(input, "required")))
            return true;
    return false;
}

QString shopPickUnitPrice(const std::optional<Json>& sku) {
    if (!sku) return {};
    const Json& price = shop_read::at(*sku, "price");
    // The price is passed on as text, without any conversion that could round it.
    if (!price.is_object()) return {};
    return shop_read::str(shop_read::at(price, "unit_price"));
}

}  // namespace zk
