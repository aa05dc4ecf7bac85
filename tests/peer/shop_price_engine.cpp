/*
 * Prices one SKU for one buyer and shows the steps that led to the amount. breakdown starts from
 * the SKU's base price and lets the price list that listFor finds for the place replace or adjust
 * it. It then runs the rules that pass live, covers and holds in priority order, and last adds the
 * extras and multiplies by the quantity. Money stays in minor units as BigInt, quantities are
 * counted in thousandths and percentages in basis points. Nothing is kept between calls: the ask
 * and the book go in, a Json answer comes out.
 */
#include "peer/shop_price_engine.h"

#include "core/text/big_int.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace zk::peer {

namespace shop_price_engine_detail {

// A number comes back as its JSON text, so an id sent as 12 equals one sent as "12"; missing and
// null both read as empty.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

qint64 intOf(const Json& v) {
    if (v.is_number_integer()) return v.get<qint64>();
    // Another number is cut at its point; a text is read whole.
    const QString t = v.is_number() ? toQString(v.dump()).section(QLatin1Char('.'), 0, 0)
                      : v.is_string() ? toQString(v.get<std::string>()).trimmed()
                                      : QString();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? n : 0;
}

qint64 num(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    return it == map.end() ? 0 : intOf(*it);
}

bool flag(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end()) return false;
    return (it->is_boolean() && it->get<bool>()) || (it->is_number_integer() && it->get<qint64>() == 1);
}

QStringList texts(const Json& map, const char* key) {
    QStringList out;
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || !it->is_array()) return out;
    for (const Json& v : *it) out << (v.is_null() ? QString() : v.is_string() ? toQString(v.get<std::string>()) : toQString(v.dump()));
    return out;
}

QList<qint64> ints(const Json& map, const char* key) {
    QList<qint64> out;
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || !it->is_array()) return out;
    for (const Json& v : *it) out << intOf(v);
    return out;
}

// Amounts are digit texts; anything else is none.
std::optional<BigInt> amount(const QString& t) {
    // A sign, a point or a space makes the text no amount, so what is read here is never negative,
    // which roundDiv relies on.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,40}$"));
    if (!digits.match(t).hasMatch()) return std::nullopt;
    return parseBigInt(t);
}

QString str(const BigInt& v) { return QString::fromStdString(v.str()); }

// n / d rounded half up; both non-negative, d above 0.
BigInt roundDiv(const BigInt& n, const BigInt& d) { return (2 * n + d) / (2 * d); }

// bp is in basis points, 10000 being the whole: 250 at 9500 is 237.5 and becomes 238.
BigInt pctOf(const BigInt& v, qint64 bp) { return roundDiv(v * bp, BigInt(10000)); }

// The rule's name in the language, else English, else the first there is.
QString nameOf(const Json& rule, const QString& lang) {
    const Json name = rule.value("name", Json::object());
    for (const QString& l : {lang, QStringLiteral("en"), QStringLiteral("zh"), QStringLiteral("ms")}) {
        const QString t = text(name, l.toLatin1().constData()).trimmed();
        if (!t.isEmpty()) return t;
    }
    return {};
}

// A rule that is on and whose period holds the moment (a zero end is open).
bool live(const Json& rule, qint64 atMs) {
    // A rule that is no object reads as state 0 and stops here, which lets breakdown call value()
    // on those that pass. The end moment itself is already outside the period.
    if (num(rule, "state") != 1) return false;
    const qint64 start = num(rule, "start_ms"), end = num(rule, "end_ms");
    return (start == 0 || atMs >= start) && (end == 0 || atMs < end);
}

// The local day, minute and date of the moment at the place.
struct Local {
    int weekday = 1;
    int minute = 0;
    QString date;
};

Local localOf(const ShopPriceAsk& ask) {
    const QTimeZone zone(ask.zone.toUtf8());
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ask.atMs, zone.isValid() ? zone : QTimeZone::utc());
    return Local{at.date().dayOfWeek(), at.time().hour() * 60 + at.time().minute(), at.date().toString(QStringLiteral("yyyy-MM-dd"))};
}

}  // namespace shop_price_engine_detail

namespace shop_price_engine {

std::optional<qint64> milli(const QString& qty) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,12})(?:\\.(\\d{1,3}))?$"));
    const QRegularExpressionMatch m = re.match(qty.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // Padding on the right turns the fraction into thousandths: "1.5" gives 1000 + 500, "0.05"
    // gives 50, and a missing fraction gives 000. Twelve whole digits keep the result well within
    // 64 bits.
    return m.captured(1).toLongLong() * 1000 + m.captured(2).leftJustified(3, QLatin1Char('0')).toLongLong();
}

QString qtyText(qint64 milli) {
    QString out = QString::number(milli / 1000);
    if (milli % 1000 != 0) {
        QString frac = QStringLiteral("%1").arg(milli % 1000, 3, 10, QLatin1Char('0'));
        while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
        out += QLatin1Char('.') + frac;
    }
    return out;
}

// A list made for this place alone beats one shared with others, wherever it stands in the book;
// among equals the first wins. The pointer leads into the book, so it must not outlive it.
const ShopPriceListRec* listFor(const ShopPriceBook& book, const QString& locationid) {
    if (locationid.isEmpty() || locationid == QLatin1String("0")) return nullptr;
    const ShopPriceListRec* shared = nullptr;
    for (const ShopPriceListRec& l : book.lists) {
        if (l.state != 1 || !l.locations.contains(locationid)) continue;
        if (l.locations.size() == 1) return &l;
        if (!shared) shared = &l;
    }
    return shared;
}

QString follow(const QString& base, const ShopPriceListRec& list) {
    namespace d = shop_price_engine_detail;
    const std::optional<BigInt> b = d::amount(base);
    const std::optional<BigInt> r = d::amount(list.roundTo);
    if (!b) return {};
    const BigInt unit = r && *r > 0 ? *r : BigInt(1);
    // Adjusting and rounding share one division, because rounding twice could shift the result:
    // 1049.6 with a unit of 100 gives 1000, but by way of 1050 it would give 1100.
    return d::str(d::roundDiv(*b * list.adjustBp, unit * 10000) * unit);
}

bool covers(const Json& scope, const ShopPriceAsk& ask) {
    namespace d = shop_price_engine_detail;
    if (!scope.is_object()) return true;
    auto any = [](const QStringList& ids, const QStringList& mine) {
        return std::any_of(mine.begin(), mine.end(), [&](const QString& m) { return ids.contains(m); });
    };
    // The first key present decides alone: with both products and sections, the sections are not
    // looked at. A key with an empty list covers nothing, whereas a scope with none of these keys
    // covers everything.
    if (scope.contains("products")) return d::texts(scope, "products").contains(ask.productid);
    if (scope.contains("skus")) return d::texts(scope, "skus").contains(ask.skuid);
    if (scope.contains("sections")) return any(d::texts(scope, "sections"), ask.sections);
    if (scope.contains("categories")) return any(d::texts(scope, "categories"), ask.categories);
    return true;
}

bool holds(const Json& cond, const ShopPriceAsk& ask) {
    namespace d = shop_price_engine_detail;
    const QString t = d::text(cond, "t");
    const ShopPriceBuyer& b = ask.buyer;
    if (t == QLatin1String("login")) return !b.guest;
    if (t == QLatin1String("tier")) {
        if (b.guest || !d::ints(cond, "types").contains(b.type)) return false;
        const qint64 lo = d::num(cond, "rank_min"), hi = d::num(cond, "rank_max");
        if ((lo > 0 && b.rank < lo) || (hi > 0 && b.rank > hi)) return false;
        const qint64 pro = d::num(cond, "pro");  // missing reads 0: the buyer must not be pro
        return pro == -1 || (pro == 1) == b.pro;
    }
    if (t == QLatin1String("qty")) {
        const QString lo = d::text(cond, "min"), hi = d::text(cond, "max");
        // A condition without bounds fails instead of holding for every quantity, and an
        // unreadable bound fails it too. An open upper end takes the asked quantity itself, which
        // then always passes.
        if (lo.isEmpty() && hi.isEmpty()) return false;
        const std::optional<qint64> min = lo.isEmpty() ? std::optional<qint64>(0) : milli(lo);
        const std::optional<qint64> max = hi.isEmpty() ? std::optional<qint64>(ask.qtyMilli) : milli(hi);
        return min && max && ask.qtyMilli >= *min && ask.qtyMilli <= *max;
    }
    if (t == QLatin1String("week")) {
        const d::Local at = d::localOf(ask);
        const int before = at.weekday == 1 ? 7 : at.weekday - 1;
        const Json segs = cond.value("seg", Json::array());
        if (!segs.is_array()) return false;
        for (const Json& seg : segs) {
            // s and e are minutes from the start of day d, and e may run past 1440 into the next
            // morning. With d 5, s 1320 and e 1560, Friday from 22:00 matches the first test, and
            // Saturday until 02:00 (1560 - 1440 = 120) the second.
            const qint64 day = d::num(seg, "d"), s = d::num(seg, "s"), e = d::num(seg, "e");
            if (day == at.weekday && at.minute >= s && at.minute < e) return true;
            if (day == before && e > 1440 && at.minute < e - 1440) return true;  // the night after that day
        }
        return false;
    }
    if (t == QLatin1String("date")) {
        const QString today = d::localOf(ask).date;
        const QStringList list = d::texts(cond, "list");
        if (!list.isEmpty()) return list.contains(today);
        const QString from = d::text(cond, "from"), to = d::text(cond, "to");
        // Dates written year first compare as texts in calendar order. Both ends must be given,
        // and both days count.
        return !from.isEmpty() && !to.isEmpty() && from <= today && today <= to;
    }
    if (t == QLatin1String("use_week")) {
        const QDate use = QDate::fromString(ask.useDate, QStringLiteral("yyyy-MM-dd"));
        const int day = use.isValid() ? use.dayOfWeek() : d::localOf(ask).weekday;
        return d::ints(cond, "days").contains(day);
    }
    if (t == QLatin1String("location")) {
        const QString at = ask.locationid;
        // "0" stands for the store as a whole, so it matches no place even if ids should name it.
        return !at.isEmpty() && at != QLatin1String("0") && d::texts(cond, "ids").contains(at);
    }
    if (t == QLatin1String("channel")) return d::ints(cond, "ch").contains(ask.channel);
    return false;  // a condition this server cannot check never grants a price
}

Json breakdown(const ShopPriceAsk& ask, const ShopPriceBook& book) {
    namespace d = shop_price_engine_detail;
    // A base that is no amount counts as 0, while unreadable points stay absent: points_pct then
    // has no effect.
    BigInt unit = d::amount(ask.base).value_or(BigInt(0));
    std::optional<BigInt> points = ask.points ? d::amount(*ask.points) : std::nullopt;
    Json base{{"src", "sku"}};
    if (const ShopPriceListRec* list = listFor(book, ask.locationid)) {
        const ShopPriceItemRow row = list->items.value(ask.skuid);
        // The SKU's own price on the list is taken as it is, without the list's percentage or
        // rounding. Points are looked at apart, so a row may set them and leave the price to the
        // percentage.
        if (row.price && d::amount(*row.price)) {
            unit = *d::amount(*row.price);
            base["src"] = "item";
        } else {
            unit = d::amount(follow(d::str(unit), *list)).value_or(unit);
            base["src"] = "list";
        }
        if (row.points && d::amount(*row.points)) points = d::amount(*row.points);
        base["plid"] = toStd(list->plid);
        base["list_name"] = toStd(list->name);
    }
    base["price"] = toStd(d::str(unit));

    // The rules that apply, lowest priority first, then by sequence and id.
    QList<const Json*> rules;
    bool memberHint = false;
    for (const Json& r : book.rules) {
        if (!d::live(r, ask.atMs) || !covers(r.value("scope", Json::object()), ask)) continue;
        const Json conds = r.value("conds", Json::array());
        bool all = true;
        // The loop runs on after a condition fails, so a login or tier condition further down
        // still sets the hint for a guest. The hint tells that a running, covering rule asks for
        // an account, not that signing in would surely grant its price.
        for (const Json& c : conds.is_array() ? conds : Json::array()) {
            const QString t = d::text(c, "t");
            if (ask.buyer.guest && (t == QLatin1String("login") || t == QLatin1String("tier"))) memberHint = true;
            all = all && holds(c, ask);
        }
        if (all) rules.append(&r);
    }
    // Rules act on the running price one after the other, so a higher priority has the later word:
    // a set at 20 overwrites a pct at 10. Rule ids compare as numbers, 9 before 10, and full ties
    // keep the book's order.
    std::stable_sort(rules.begin(), rules.end(), [](const Json* a, const Json* b) {
        const auto key = [](const Json* r) {
            return std::make_tuple(d::num(*r, "priority"), d::num(*r, "seq"), d::text(*r, "ruleid").toLongLong());
        };
        return key(a) < key(b);
    });
    Json applied = Json::array();
    QSet<QString> groups;
    for (const Json* r : rules) {
        const QString excl = d::text(*r, "excl");
        // Within an exclusion group the first rule applied shuts out the later ones, so here the
        // lowest priority wins.
        if (!excl.isEmpty() && groups.contains(excl)) continue;
        const Json action = r->value("action", Json::object());
        const QString kind = d::text(action, "a");
        const BigInt before = unit;
        const std::optional<BigInt> pointsBefore = points;
        if (kind == QLatin1String("points_set")) {
            const std::optional<BigInt> v = d::amount(d::text(action, "points"));
            // An action that cannot be read is skipped whole, here and below: it adds no row,
            // claims no group, and its stop has no effect.
            if (!v) continue;
            points = *v;
        } else if (kind == QLatin1String("points_pct")) {
            if (!points) continue;  // nothing to take a share of
            points = d::pctOf(*points, d::num(action, "bp"));
        } else {
            BigInt v;
            if (kind == QLatin1String("set")) {
                const std::optional<BigInt> p = d::amount(d::text(action, "price"));
                if (!p) continue;
                v = *p;
            } else if (kind == QLatin1String("pct")) {
                // Taken of the running price, so shares compound: 1000 at 9000 and again at 9000
                // gives 810.
                v = d::pctOf(unit, d::num(action, "bp"));
            } else if (kind == QLatin1String("minus") || kind == QLatin1String("plus")) {
                const std::optional<BigInt> a = d::amount(d::text(action, "amount"));
                if (!a) continue;
                v = kind == QLatin1String("plus") ? unit + *a : (*a >= unit ? BigInt(0) : unit - *a);
            } else {
                continue;
            }
            // A floor keeps a rule from going below it, and never raises a price already under it.
            const BigInt floor = d::amount(d::text(*r, "floor")).value_or(BigInt(0));
            // With a floor of 800, a cut from 1000 to 700 ends at 800, while a cut from 750 to 600
            // leaves 750.
            if (v < floor) v = std::min(before, floor);
            unit = v;
        }
        Json row{{"ruleid", toStd(d::text(*r, "ruleid"))}, {"name", toStd(d::nameOf(*r, ask.lang))},
                 {"before", toStd(d::str(before))}, {"after", toStd(d::str(unit))}};
        if (kind.startsWith(QLatin1String("points_"))) {
            row["points_before"] = pointsBefore ? Json(toStd(d::str(*pointsBefore))) : Json(nullptr);
            // Points are present here: points_set has just filled them, points_pct was skipped
            // without them, and another kind with this prefix never gets this far.
            row["points_after"] = toStd(d::str(*points));
        }
        applied.push_back(std::move(row));
        if (!excl.isEmpty()) groups.insert(excl);
        if (d::flag(*r, "stop")) break;
    }

    // Extras come on top once the rules are done, so no rule discounts them. A negative count is
    // read as 0, and an extra that costs nothing is left out of the list.
    BigInt perUnit = unit;
    Json adds = Json::array();
    for (const Json& a : ask.adds.is_array() ? ask.adds : Json::array()) {
        const BigInt each = d::amount(d::text(a, "each")).value_or(BigInt(0));
        const qint64 n = std::max<qint64>(0, d::num(a, "n"));
        const BigInt total = each * n;
        if (total == 0) continue;
        perUnit += total;
        adds.push_back(Json{{"kind", a.value("kind", "")}, {"id", toStd(d::text(a, "id"))}, {"name", toStd(d::text(a, "name"))},
                            {"each", toStd(d::str(each))}, {"n", std::to_string(n)}, {"amount", toStd(d::str(total))}});
    }
    // The line is rounded once, from the full unit price times the thousandths: 333 at a quantity
    // of 1.5 is 499.5 and becomes 500.
    Json out{{"currency", toStd(ask.currency)},
             {"base", std::move(base)},
             {"rules", std::move(applied)},
             {"unit_price", toStd(d::str(unit))},
             {"adds", std::move(adds)},
             {"per_unit", toStd(d::str(perUnit))},
             {"qty", toStd(qtyText(ask.qtyMilli))},
             {"unit", ""},
             {"line", toStd(d::str(d::roundDiv(perUnit * ask.qtyMilli, BigInt(1000))))}};
    if (points)
        out["points"] = Json{{"per_unit", toStd(d::str(*points))},
                             {"line", toStd(d::str(d::roundDiv(*points * ask.qtyMilli, BigInt(1000))))}};
    if (ask.listPrice && d::amount(*ask.listPrice)) out["list_price"] = toStd(*ask.listPrice);
    out["member_hint"] = memberHint;
    out["slot_n"] = 0;
    return out;
}

}  // namespace shop_price_engine

}  // namespace zk::peer
