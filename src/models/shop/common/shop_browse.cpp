/*
 * Reads the replies of store and product browsing into records, builds the item query, and rounds
 * coordinates to three decimals. Most readers fall back field by field to the default the struct
 * already holds, while ShopBuy is dropped as a whole when its mode or SKU is invalid. Sections
 * nest through a mutual call between sectionsOf and ShopStoreSection::fromJson. The coordinate
 * rounding works on digits as text and turns to a double only for spellings its pattern does not
 * cover.
 */
#include "models/shop/common/shop_browse.h"

#include "core/util/int_range.h"
#include "models/shop/common/shop_read.h"

#include <QHashFunctions>
#include <QRegularExpression>
#include <QStringView>

#include <algorithm>
#include <cmath>

namespace zk {

namespace rd = shop_read;

namespace shop_browse_detail {

const QStringList& knownSorts() {
    static const QStringList all = {QStringLiteral("default"),   QStringLiteral("distance"),
                                    QStringLiteral("rating"),    QStringLiteral("sales"),
                                    QStringLiteral("price_asc"), QStringLiteral("price_desc")};
    return all;
}

QStringList sortsOf(const Json& value, const QStringList& fallback) {
    // The fallback serves only when the reply has no array. An empty array stays empty, meaning
    // that no sort is offered.
    const QStringList given = value.is_array() ? rd::strList(value) : fallback;
    QStringList out;
    for (const QString& s : given)
        if (knownSorts().contains(s)) out.append(s);
    return out;
}

QList<qint64> intsOf(const Json& value, const QList<qint64>& fallback) {
    return value.is_array() ? rd::intList(value) : fallback;
}

QList<ShopStoreSection> sectionsOf(const Json& value) {
    QList<ShopStoreSection> out;
    // Entries that are not objects are skipped, so they do not turn into sections with empty
    // fields.
    for (const Json& item : rd::list(value))
        if (item.is_object()) out.append(ShopStoreSection::fromJson(item));
    return out;
}

// Digits of a magnitude plus one, as text ("999" -> "1000").
QString incremented(QString digits) {
    // Adds from the right with a carry: in "129" the 9 becomes 0 and the 2 becomes 3, giving
    // "130". The loop runs to its end only when each digit was a 9, and then a 1 goes in front.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

// The thousandths of a plain decimal text as digits, rounded half away from zero.
std::optional<std::pair<bool, QString>> exactThousandths(const QString& t) {
    // Must match the whole text. Exponent forms such as "1e-2" fail and leave the work to the
    // caller; both digit groups may be empty, so "." matches too and has to be refused before.
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("([+-]?)([0-9]*)(?:\\.([0-9]*))?")));
    const auto m = plain.match(t);
    if (!m.hasMatch()) return std::nullopt;
    const QString frac = m.captured(3);
    // The whole part and exactly three decimals side by side: "0.5" gives "0500" and "1.2345"
    // gives "1234".
    QString digits = m.captured(2) + frac.left(3).leftJustified(3, QLatin1Char('0'));
    // The fourth decimal alone decides, so "1.2345" goes on to "1235". The sign is returned apart,
    // which makes the rounding go away from zero for negatives as well.
    if (frac.size() > 3 && frac.at(3) >= QLatin1Char('5')) digits = incremented(digits);
    return std::make_pair(m.captured(1) == QLatin1String("-"), digits);
}

// 1 to most digits without a leading zero: checked for every product of a
// page, so by hand rather than through a pattern.
bool plainCount(QStringView s, qsizetype most) {
    // The first digit must be 1 to 9, which refuses "0" as well as "05".
    if (s.isEmpty() || s.size() > most || s[0] < QLatin1Char('1') || s[0] > QLatin1Char('9')) return false;
    return std::all_of(s.begin() + 1, s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

}  // namespace shop_browse_detail

ShopCardRef ShopCardRef::product(const QString& merchantid, const QString& productid, const QString& locationid) {
    return ShopCardRef{1, merchantid, productid, locationid};
}

ShopCardRef ShopCardRef::store(const QString& merchantid, const QString& locationid) {
    return ShopCardRef{2, merchantid, QString(), locationid};
}

QString ShopCardRef::key() const {
    // The separators stay even when productid is empty, so a store reads "2:m::l" and its location
    // cannot slip into the product's place.
    return QString::number(kind) + QLatin1Char(':') + merchantid + QLatin1Char(':') + productid + QLatin1Char(':') +
           locationid;
}

Json ShopCardRef::toJson() const {
    Json out = {{"kind", kind}, {"merchantid", toStd(merchantid)}};
    if (kind == 1) out["productid"] = toStd(productid);
    out["locationid"] = toStd(locationid);
    return out;
}

size_t qHash(const ShopCardRef& ref, size_t seed) {
    // Hashes the key text, which is built from all four fields, so refs with equal fields land in
    // the same bucket.
    return qHash(ref.key(), seed);
}

std::optional<ShopDistance> ShopDistance::fromJson(const Json& value) {
    // No object gives no distance at all, which keeps an unknown distance apart from one of 0.
    if (!value.is_object()) return std::nullopt;
    return ShopDistance{rd::integer(rd::at(value, "m")), rd::flag(rd::at(value, "approx"))};
}

std::optional<ShopCardStore> ShopCardStore::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return ShopCardStore{rd::str(rd::at(value, "name"))};
}

ShopCardPrice ShopCardPrice::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    return ShopCardPrice{rd::str(rd::at(m, "from")), rd::str(rd::at(m, "to")),   rd::str(rd::at(m, "currency")),
                         rd::str(rd::at(m, "list")), rd::str(rd::at(m, "unit")), rd::str(rd::at(m, "unit_name"))};
}

ShopBuyQty ShopBuyQty::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopBuyQty q;
    // Bounded to 0..3 before the cast: -1 becomes 0 and 7 becomes 3.
    q.scale = static_cast<int>(qBound(qint64(0), rd::integer(rd::at(m, "scale")), qint64(3)));
    // Each default is the struct's own initial value, read from q before it is overwritten.
    q.min = rd::strOrEmpty(m, "min", q.min);
    q.step = rd::strOrEmpty(m, "step", q.step);
    q.max = rd::strOrEmpty(m, "max", q.max);
    return q;
}

ShopBuy ShopBuy::fromJson(const Json& value) {
    if (!value.is_object()) return {};
    const qint64 mode = rd::integer(rd::at(value, "mode"));
    const QString skuid = rd::str(rd::at(value, "skuid"));
    if (mode < 0 || mode > 3) return {};
    // Modes 1 and 3 need a SKU id of 1 to 19 digits without a leading zero; otherwise the whole
    // record falls back to its default, quantity included. Mode 2 discards the id, and mode 0
    // keeps it unchecked.
    if ((mode == 1 || mode == 3) && !shop_browse_detail::plainCount(skuid, 19)) return {};
    return ShopBuy{static_cast<int>(mode), mode == 2 ? QString() : skuid, ShopBuyQty::fromJson(rd::at(value, "qty"))};
}

ShopOpenState ShopOpenState::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    return ShopOpenState{rd::str(rd::at(m, "state")), rd::integer(rd::at(m, "next_ms"))};
}

ShopProductItem ShopProductItem::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopProductItem p;
    p.merchantid = rd::str(rd::at(m, "merchantid"));
    p.productid = rd::str(rd::at(m, "productid"));
    p.locationid = rd::strOr(m, "locationid", p.locationid);
    p.title = rd::str(rd::at(m, "title"));
    p.specN = rd::integer(rd::at(m, "spec_n"));
    if (rd::at(m, "cover").is_object()) p.cover = ShopMedia::fromJson(rd::at(m, "cover"));
    p.price = ShopCardPrice::fromJson(rd::at(m, "price"));
    p.official = rd::flag(rd::at(m, "official"));
    p.sale = rd::strOr(m, "sale", p.sale);
    p.nextMs = rd::integer(rd::at(m, "next_ms"));
    p.low = rd::str(rd::at(m, "low"));
    p.store = ShopCardStore::fromJson(rd::at(m, "store"));
    p.distance = ShopDistance::fromJson(rd::at(m, "distance"));
    const QString s = rd::str(rd::at(m, "sales"));
    // The plus is cut off for the test only: "1000+" is checked as "1000" but stored with its
    // plus. For "0" or other text the field keeps its initial value.
    const QStringView count = s.endsWith(QLatin1Char('+')) ? QStringView(s).chopped(1) : QStringView(s);
    if (shop_browse_detail::plainCount(count, 10)) p.sales = s;
    p.buy = ShopBuy::fromJson(rd::at(m, "buy"));
    return p;
}

ShopStoreItem ShopStoreItem::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopStoreItem s;
    s.merchantid = rd::str(rd::at(m, "merchantid"));
    s.locationid = rd::strOr(m, "locationid", s.locationid);
    s.name = rd::str(rd::at(m, "name"));
    s.locName = rd::str(rd::at(m, "loc_name"));
    s.official = rd::flag(rd::at(m, "official"));
    s.restricted = rd::flag(rd::at(m, "restricted"));
    if (rd::at(m, "logo_media").is_object()) s.logoMedia = ShopMedia::fromJson(rd::at(m, "logo_media"));
    s.categories = rd::strList(rd::at(m, "categories"));
    s.region = rd::str(rd::at(m, "region"));
    s.open = ShopOpenState::fromJson(rd::at(m, "open"));
    // A missing state counts as 1, not as the 0 a plain integer read would give.
    s.state = rd::intOr(m, "state", 1);
    s.distance = ShopDistance::fromJson(rd::at(m, "distance"));
    s.productsN = rd::str(rd::at(m, "products_n"));
    // Kept as raw JSON; nothing here interprets it.
    s.entityBadge = rd::at(m, "entity_badge");
    return s;
}

ShopStoreSection ShopStoreSection::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    return ShopStoreSection{rd::str(rd::at(m, "sectionid")), rd::str(rd::at(m, "name")),
                            shop_browse_detail::sectionsOf(rd::at(m, "children"))};
}

ShopStoreMenu ShopStoreMenu::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    return ShopStoreMenu{shop_browse_detail::sectionsOf(rd::at(m, "sections")), rd::flag(rd::at(m, "other")),
                         rd::flag(rd::at(m, "can_search")), saturatedInt(rd::integer(rd::at(m, "view_mode")))};
}

ShopBrowseMeta ShopBrowseMeta::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopBrowseMeta b;
    b.currency = rd::str(rd::at(m, "currency"));
    b.radiusKm = rd::strOr(m, "radius_km", b.radiusKm);
    b.adult = rd::flag(rd::at(m, "adult"));
    // Wholesale is on unless the reply says otherwise, unlike the adult flag above.
    b.wholesale = rd::flagOr(m, "wholesale", true);
    b.sorts =
        shop_browse_detail::sortsOf(rd::at(m, "sorts"), {QStringLiteral("default"), QStringLiteral("distance"),
                                                         QStringLiteral("price_asc"), QStringLiteral("price_desc")});
    b.storeSorts =
        shop_browse_detail::sortsOf(rd::at(m, "store_sorts"), {QStringLiteral("default"), QStringLiteral("distance")});
    b.storeItemSorts = shop_browse_detail::sortsOf(
        rd::at(m, "store_item_sorts"),
        {QStringLiteral("default"), QStringLiteral("price_asc"), QStringLiteral("price_desc")});
    b.deliveries = shop_browse_detail::intsOf(rd::at(m, "deliveries"), {1, 2, 4, 8, 16, 32});
    b.distances = shop_browse_detail::intsOf(rd::at(m, "distances"), {1, 3, 5, 10});
    const Json& qMin = rd::at(m, "q_min");
    b.qMinCjk = rd::intOr(qMin, "cjk", b.qMinCjk);
    b.qMinLatin = rd::intOr(qMin, "latin", b.qMinLatin);
    b.qMax = rd::intOr(m, "q_max", b.qMax);
    return b;
}

QString ShopStoreItemsQuery::digest() const {
    // Neither limit nor the cursor is part of the digest, so all pages of one query share it. A
    // new filter field has to be added here too, or different queries would get the same digest.
    return QStringList{QStringLiteral("items"), merchantid, locationid, section, q, priceMin, priceMax, sort}.join(
        QLatin1Char('|'));
}

Json ShopStoreItemsQuery::toJson(const QString& after) const {
    return Json{{"merchantid", toStd(merchantid)},
                {"locationid", toStd(locationid)},
                {"section", toStd(section)},
                {"q", toStd(q)},
                {"price_min", toStd(priceMin)},
                {"price_max", toStd(priceMax)},
                {"sort", toStd(sort)},
                {"limit", limit},
                {"after", toStd(after)}};
}

QString shopQuantizeCoord(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    // The double first serves as a check: it refuses "", "." and words, which the pattern of
    // exactThousandths could let through, and isfinite refuses "inf" and "nan".
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return {};
    bool negative = false;
    QString digits;
    // Rounded on the decimal text itself: 1.2345 as a double sits just below the half.
    if (const auto exact = shop_browse_detail::exactThousandths(t)) {
        negative = exact->first;
        digits = exact->second;
    } else {
        // Reached for spellings such as "1e-2", which gives 0.01 * 1000 = 10 thousandths. Format
        // 'f' without decimals keeps the result free of an exponent.
        const double r = std::round(std::fabs(d) * 1000.0);
        negative = d < 0;
        digits = QString::number(r, 'f', 0);
    }
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    // Returned before the sign is applied, so "-0.0004" gives "0" and not "-0".
    if (digits == QLatin1String("0")) return QStringLiteral("0");
    // At least four digits leave one for the whole part: 50 thousandths become "0050", split into
    // "0" and "050", and end as "0.05".
    digits = digits.rightJustified(4, QLatin1Char('0'));
    QString rest = digits.right(3);
    while (rest.endsWith(QLatin1Char('0'))) rest.chop(1);
    QString out = (negative ? QStringLiteral("-") : QString()) + digits.left(digits.size() - 3);
    // Nothing is left of the decimals when all three were zeros, so 2000 thousandths read "2"
    // without a point.
    if (!rest.isEmpty()) out += QLatin1Char('.') + rest;
    return out;
}

}  // namespace zk
