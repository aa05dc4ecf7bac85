/*
 * Converts price lists, their items and price rules between server JSON and typed records.
 * ShopPriceRule::fromJson keeps the scope as raw JSON, hands each condition to ShopPriceCond and
 * the action to ShopPriceAction, and toJson puts the same parts together again. A condition stays
 * JSON inside and is read through typed accessors on demand, so keys unknown here are kept.
 * Reading and writing an action both go through actionKey, so a new action kind has to be added
 * there first.
 */
#include "models/shop/common/shop_price.h"

#include "models/shop/common/shop_read.h"

namespace zk {

namespace shop_price_detail {

// The key an action kind keeps its value under.
const char* actionKey(const QString& kind) {
    if (kind == QLatin1String("set")) return "price";
    if (kind == QLatin1String("minus") || kind == QLatin1String("plus")) return "amount";
    if (kind == QLatin1String("points_set")) return "points";
    // Taken by "pct", "points_pct" and any unknown kind.
    return "bp";
}

// Also the order scopeKind searches in: of a scope with both "products" and "skus", "products"
// wins.
const char* const kScopeKinds[] = {"products", "skus", "sections", "categories"};

// Keeps a missing key apart from an empty text, which a plain str read would merge.
std::optional<QString> optStr(const Json& value, const char* key) {
    if (!shop_read::has(value, key)) return std::nullopt;
    return shop_read::str(shop_read::at(value, key));
}

}  // namespace shop_price_detail

const QStringList& ShopCondKinds::all() {
    static const QStringList kinds{QStringLiteral("tier"),     QStringLiteral("login"),   QStringLiteral("qty"),
                                   QStringLiteral("week"),     QStringLiteral("date"),    QStringLiteral("use_week"),
                                   QStringLiteral("location"), QStringLiteral("channel")};
    return kinds;
}

ShopPriceCond ShopPriceCond::fromJson(const Json& value) { return ShopPriceCond(shop_read::map(value)); }

ShopPriceCond ShopPriceCond::blank(const QString& kind) {
    // A kind without a branch below, such as "login", consists of "t" alone.
    Json j{{"t", toStd(kind)}};
    if (kind == QLatin1String("tier")) {
        j["types"] = Json::array();
        j["rank_min"] = 0;
        j["rank_max"] = 0;
        j["pro"] = -1;
    } else if (kind == QLatin1String("qty")) {
        // Empty texts, not zeros, so an untouched bound can be told from an entered 0.
        j["min"] = "";
        j["max"] = "";
    } else if (kind == QLatin1String("week")) {
        j["seg"] = Json::array();
    } else if (kind == QLatin1String("date")) {
        j["from"] = "";
        j["to"] = "";
    } else if (kind == QLatin1String("use_week")) {
        j["days"] = Json::array();
    } else if (kind == QLatin1String("location")) {
        j["ids"] = Json::array();
    } else if (kind == QLatin1String("channel")) {
        j["ch"] = Json::array();
    }
    return ShopPriceCond(std::move(j));
}

ShopPriceCond ShopPriceCond::copyWith(const Json& changes) const {
    // The merge works on a copy and is shallow: {"min": "1", "max": "5"} changed by {"max": "9"}
    // keeps "min", while a list in changes replaces the old list whole. No key can be removed this
    // way.
    Json j = m_json;
    // Both map calls must return the same object, because iterators of two different Json values
    // may not be compared.
    for (auto it = shop_read::map(changes).begin(); it != shop_read::map(changes).end(); ++it) j[it.key()] = it.value();
    return ShopPriceCond(std::move(j));
}

QString ShopPriceCond::str(const char* key) const { return shop_read::str(shop_read::at(m_json, key)); }

QStringList ShopPriceCond::strs(const char* key) const { return shop_read::strList(shop_read::at(m_json, key)); }

QList<qint64> ShopPriceCond::ints(const char* key) const { return shop_read::intList(shop_read::at(m_json, key)); }

qint64 ShopPriceCond::num(const char* key) const { return shop_read::integer(shop_read::at(m_json, key)); }

QList<ShopCondSeg> ShopPriceCond::segs() const {
    namespace rd = shop_read;
    return rd::listOf<ShopCondSeg>(rd::at(m_json, "seg"), [](const Json& s) {
        // Positional: d, s and e must stay in the order of ShopCondSeg's fields.
        return ShopCondSeg{rd::integer(rd::at(s, "d")), rd::integer(rd::at(s, "s")), rd::integer(rd::at(s, "e"))};
    });
}

ShopPriceList ShopPriceList::fromJson(const Json& value) {
    namespace rd = shop_read;
    ShopPriceList l;
    l.plid = rd::str(rd::at(value, "plid"));
    l.name = rd::str(rd::at(value, "name"));
    l.adjustBp = rd::intOr(value, "adjust_bp", 10000);
    l.roundTo = rd::strOrEmpty(value, "round_to", QStringLiteral("1"));
    l.state = rd::intOr(value, "state", 1);
    l.version = rd::strOrEmpty(value, "version", QStringLiteral("0"));
    l.locations = rd::strList(rd::at(value, "locations"));
    l.rows = rd::integer(rd::at(value, "rows"));
    return l;
}

ShopPriceItem ShopPriceItem::fromJson(const Json& value) {
    namespace rd = shop_read;
    namespace d = shop_price_detail;
    ShopPriceItem i;
    i.skuid = rd::str(rd::at(value, "skuid"));
    i.productid = rd::str(rd::at(value, "productid"));
    i.title = rd::str(rd::at(value, "title"));
    i.specLabel = rd::str(rd::at(value, "spec_label"));
    i.base = rd::str(rd::at(value, "base"));
    i.follow = rd::str(rd::at(value, "follow"));
    // Price and points stay unset when the reply omits them, unlike the texts above, which become
    // empty.
    i.price = d::optStr(value, "price");
    i.points = d::optStr(value, "points");
    return i;
}

const QStringList& ShopActionTypes::all() {
    static const QStringList kinds{QStringLiteral("set"),  QStringLiteral("pct"),        QStringLiteral("minus"),
                                   QStringLiteral("plus"), QStringLiteral("points_set"), QStringLiteral("points_pct")};
    return kinds;
}

bool ShopActionTypes::usesBp(const QString& kind) {
    // Among the listed kinds these must be the ones actionKey files under "bp"; a further
    // percentage kind has to be added here too.
    return kind == QLatin1String("pct") || kind == QLatin1String("points_pct");
}

bool ShopActionTypes::points(const QString& kind) {
    return kind == QLatin1String("points_set") || kind == QLatin1String("points_pct");
}

ShopPriceAction ShopPriceAction::fromJson(const Json& value) {
    namespace rd = shop_read;
    ShopPriceAction a;
    a.kind = rd::strOrEmpty(value, "a", QStringLiteral("pct"));
    // The kind has to be read first, since it picks the key: {"a": "minus", "amount": "5", "bp":
    // 9000} gives the value "5" and ignores "bp".
    a.value = rd::str(rd::at(value, shop_price_detail::actionKey(a.kind)));
    return a;
}

Json ShopPriceAction::toJson() const {
    const char* key = shop_price_detail::actionKey(kind);
    Json j{{"a", toStd(kind)}};
    // The string_view makes this compare characters; == on two const char* would compare
    // addresses. The value is held as text, and only "bp" goes out as a number: "pct" with "9000"
    // gives {"a": "pct", "bp": 9000}, while "set" with "12.50" gives {"a": "set", "price":
    // "12.50"}.
    if (std::string_view(key) == "bp")
        j[key] = shop_read::integer(Json(toStd(value)));
    else
        j[key] = toStd(value);
    return j;
}

ShopPriceRule ShopPriceRule::fromJson(const Json& value) {
    namespace rd = shop_read;
    ShopPriceRule r;
    r.ruleid = rd::strOrEmpty(value, "ruleid", QStringLiteral("0"));
    r.version = rd::strOrEmpty(value, "version", QStringLiteral("0"));
    r.name = ShopLabels::fromJson(rd::at(value, "name"));
    r.nameText = rd::str(rd::at(value, "name_text"));
    const Json& scope = rd::map(rd::at(value, "scope"));
    // A missing or empty scope is made explicit as {"all": true}, so later code need not treat an
    // empty map as a case of its own.
    r.scope = scope.empty() ? Json{{"all", true}} : scope;
    r.conds = rd::listOf<ShopPriceCond>(rd::at(value, "conds"), &ShopPriceCond::fromJson);
    r.action = ShopPriceAction::fromJson(rd::at(value, "action"));
    r.priority = rd::intOr(value, "priority", 100);
    r.excl = rd::str(rd::at(value, "excl"));
    r.stop = rd::flag(rd::at(value, "stop"));
    r.floor = rd::strOrEmpty(value, "floor", QStringLiteral("0"));
    r.startMs = rd::integer(rd::at(value, "start_ms"));
    r.endMs = rd::integer(rd::at(value, "end_ms"));
    r.state = rd::intOr(value, "state", 1);
    r.seq = rd::integer(rd::at(value, "seq"));
    return r;
}

Json ShopPriceRule::toJson() const {
    Json conditions = Json::array();
    for (const ShopPriceCond& c : conds) conditions.push_back(c.json());
    Json j = Json::object();
    j["ruleid"] = toStd(ruleid);
    j["version"] = toStd(version);
    // Only the language map is written; nameText is read from the server but not sent back.
    j["name"] = name.toJson();
    // Checked again because scope may have been changed since it was read; an empty or non-object
    // scope still goes out as the whole store.
    j["scope"] = scope.is_object() && !scope.empty() ? scope : Json{{"all", true}};
    j["conds"] = std::move(conditions);
    j["action"] = action.toJson();
    j["priority"] = priority;
    j["excl"] = toStd(excl);
    j["stop"] = stop;
    j["floor"] = toStd(floor);
    j["start_ms"] = startMs;
    j["end_ms"] = endMs;
    j["state"] = state;
    j["seq"] = seq;
    return j;
}

QString ShopPriceRule::scopeKind() const {
    // The "all" key itself is not looked at: a scope that is no object or has none of the listed
    // keys counts as "all".
    for (const char* kind : shop_price_detail::kScopeKinds)
        if (scope.is_object() && scope.contains(kind)) return QString::fromLatin1(kind);
    return QStringLiteral("all");
}

QStringList ShopPriceRule::scopeIds() const {
    const QString kind = scopeKind();
    if (kind == QLatin1String("all")) return {};
    // The temporary from toLatin1 lives until the end of this statement, so the pointer is valid
    // for the call but must not be stored.
    return shop_read::strList(shop_read::at(scope, kind.toLatin1().constData()));
}

Json ShopPriceRule::scopeOf(const QString& kind, const QStringList& ids) {
    // scopeOf("skus", {"7", "9"}) gives {"skus": ["7", "9"]}. An empty ids list keeps its kind
    // with an empty list, whereas an unlisted kind drops the ids and yields the whole store.
    for (const char* k : shop_price_detail::kScopeKinds)
        if (kind == QLatin1String(k)) {
            Json list = Json::array();
            for (const QString& id : ids) list.push_back(toStd(id));
            return Json{{k, std::move(list)}};
        }
    return Json{{"all", true}};
}

QString ShopPriceRule::displayName(const QString& lang, const QString& fallback) const {
    // The ready text wins whatever lang is; the language map and the fallback count only without
    // it.
    return nameText.isEmpty() ? name.pick(lang, fallback) : nameText;
}

ShopSimAs ShopSimAs::copy(const Changes& changes) const {
    ShopSimAs out = *this;
    // Each test asks whether a change was given, not whether it is true or non-zero, so setting
    // guest to false or rank to 0 takes effect.
    if (changes.guest) out.guest = *changes.guest;
    if (changes.type) out.type = *changes.type;
    if (changes.rank) out.rank = *changes.rank;
    if (changes.pro) out.pro = *changes.pro;
    return out;
}

Json ShopSimAs::toJson() const {
    Json j = Json::object();
    // The other three values are written even when guest is set.
    j["guest"] = guest;
    j["type"] = type;
    j["rank"] = rank;
    j["pro"] = pro;
    return j;
}

}  // namespace zk
