/*
 * Reads the cart, the checkout preview and the checkout result from JSON into value records, and
 * answers a few questions about them. Reading runs from the outside in: a cart list reads its
 * groups and they their items, while a preview reads its stores and they their lines, pay options
 * and warnings. Money arrives either as an object or as a bare text, and shopAmountEntry handles
 * the places where both occur. Some fields are derived from ones read just before, so the order of
 * statements inside a reader can matter.
 */
#include "models/shop/common/shop_cart.h"

#include "core/util/int_range.h"
#include "models/shop/common/shop_read.h"

#include <QRegularExpression>

namespace zk {

namespace rd = shop_read;

namespace shop_cart_detail {

// Callers pass the field's own current value as the fallback, so an empty or absent member leaves
// the record's default in place.
QString qtyOf(const Json& value, const QString& fallback) {
    const QString t = rd::str(value);
    return t.isEmpty() ? fallback : t;
}

// Cart groups and checkout stores both use this, so a missing location is "0" in either and the
// two can be compared.
QString locationOf(const Json& m) {
    const QString id = rd::str(rd::at(m, "locationid"));
    return id.isEmpty() ? QStringLiteral("0") : id;
}

// Keeps "no media" apart from a media record whose fields are merely empty.
std::optional<ShopMedia> mediaIf(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return ShopMedia::fromJson(value);
}

}  // namespace shop_cart_detail

// An object is read as a complete amount, and currency is then ignored. A bare text does not name
// its currency, so the caller supplies it. An empty text means no amount rather than zero.
std::optional<ShopAmount> shopAmountEntry(const Json& value, const QString& currency) {
    if (value.is_object()) return ShopAmount::maybe(value);
    const QString text = rd::str(value);
    if (text.isEmpty()) return std::nullopt;
    return ShopAmount::ofFiat(text, currency);
}

ShopCartStore ShopCartStore::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    // The choice depends on "logo" being present, not on its being usable: a "logo" that is no
    // object gives no logo, and "logo_media" is not tried.
    const Json& logo = rd::has(m, "logo") ? rd::at(m, "logo") : rd::at(m, "logo_media");
    return ShopCartStore{rd::str(rd::at(m, "name")), shop_cart_detail::mediaIf(logo)};
}

std::optional<ShopCartQuote> ShopCartQuote::maybe(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    // One currency serves both the unit price and the line total when they come as bare texts.
    const QString currency = rd::str(rd::at(value, "currency"));
    return ShopCartQuote{shopAmountEntry(rd::at(value, "unit"), currency),
                         shopAmountEntry(rd::at(value, "line"), currency)};
}

ShopQtyRuleLite ShopQtyRuleLite::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopQtyRuleLite r;
    // Bounded while still 64 bits wide, so a huge number cannot wrap in the cast: 7 becomes 3 and
    // -1 becomes 0.
    r.scale = static_cast<int>(qBound(qint64(0), rd::integer(rd::at(m, "scale")), qint64(3)));
    r.min = shop_cart_detail::qtyOf(rd::at(m, "min"), r.min);
    r.max = shop_cart_detail::qtyOf(rd::at(m, "max"), r.max);
    r.step = shop_cart_detail::qtyOf(rd::at(m, "step"), r.step);
    r.unit = shop_cart_detail::qtyOf(rd::at(m, "unit"), r.unit);
    r.unitName = rd::str(rd::at(m, "unit_name"));
    return r;
}

ShopCartItem ShopCartItem::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopCartItem item;
    item.itemid = rd::str(rd::at(m, "itemid"));
    // Without an array the field keeps its default; with one it is set, even if no id survives the
    // filter.
    if (rd::at(m, "sections").is_array()) {
        // The pattern must match the whole entry: "12" stays, while "", "12a" and a text of 20
        // digits are dropped. Being static, it is built once.
        static const QRegularExpression id(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,19}")));
        QStringList kept;
        for (const QString& s : rd::strList(rd::at(m, "sections")))
            if (id.match(s).hasMatch()) kept.append(s);
        item.sections = kept;
    }
    item.ref = rd::map(rd::at(m, "ref"));
    if (rd::at(m, "card").is_object()) item.card = ShopProductItem::fromJson(rd::at(m, "card"));
    const Json& picks = rd::at(m, "picks_view");
    // The picks come as a list or as a finished text. Empty entries are skipped so that no
    // separator stands alone: "Red", "", "L" becomes "Red · L".
    if (picks.is_array()) {
        QStringList parts;
        for (const QString& p : rd::strList(picks))
            if (!p.isEmpty()) parts.append(p);
        item.picksView = parts.join(QString::fromUtf8(" \u00b7 "));
    } else {
        item.picksView = rd::str(picks);
    }
    item.qty = shop_cart_detail::qtyOf(rd::at(m, "qty"), item.qty);
    // A line counts as checked unless the server says otherwise.
    item.checked = rd::flagOr(m, "checked", true);
    item.quote = ShopCartQuote::maybe(rd::at(m, "quote"));
    item.invalidReason = rd::str(rd::at(m, "invalid_reason"));
    const Json& changed = rd::map(rd::at(m, "price_changed"));
    if (!changed.empty()) {
        // The bare prices below carry no currency, so they borrow that of the quote's unit price;
        // the quote must therefore be read first. Without one the currency is empty.
        const QString currency = item.quote && item.quote->unit ? item.quote->unit->fiat : QString();
        item.priceFrom = shopAmountEntry(rd::at(changed, "from"), currency);
        item.priceTo = shopAmountEntry(rd::at(changed, "to"), currency);
    }
    item.qtyRule = ShopQtyRuleLite::fromJson(rd::at(m, "qty_rule"));
    return item;
}

// An argument left out keeps the present value. The new quantity is taken as given and not held
// against qtyRule.
ShopCartItem ShopCartItem::copyWith(std::optional<bool> checkedNow, std::optional<QString> qtyNow) const {
    ShopCartItem copy = *this;
    if (checkedNow) copy.checked = *checkedNow;
    if (qtyNow) copy.qty = *qtyNow;
    return copy;
}

// Gives 1 for a rise, -1 for a fall and 0 otherwise: from 100 to 120 is 1, from 120 to 100 is -1.
// The 0 also covers a missing or unreadable price and two different units, whose numbers cannot be
// compared, so it does not prove that the price stood still.
int ShopCartItem::priceMove() const {
    if (!priceFrom || !priceTo) return 0;
    const auto from = priceFrom->value();
    const auto to = priceTo->value();
    if (!from || !to || priceFrom->unit() != priceTo->unit()) return 0;
    return *to > *from ? 1 : (*to < *from ? -1 : 0);
}

ShopCartGroup ShopCartGroup::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopCartGroup g;
    g.merchantid = rd::str(rd::at(m, "merchantid"));
    g.locationid = shop_cart_detail::locationOf(m);
    g.store = ShopCartStore::fromJson(rd::at(m, "store"));
    g.deliveryOpts = rd::intList(rd::at(m, "delivery_opts"));
    g.items = rd::listOf<ShopCartItem>(rd::at(m, "items"), ShopCartItem::fromJson);
    return g;
}

ShopCartList ShopCartList::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopCartList c;
    c.groups = rd::listOf<ShopCartGroup>(rd::at(m, "groups"), ShopCartGroup::fromJson);
    // The fallback counts the items just read, so the groups have to be filled before this line.
    c.count = rd::intOr(m, "count", c.items().size());
    c.max = rd::intOr(m, "max", kDefaultMax);
    return c;
}

// Joins copies of the items in group order; changing them does not change the groups.
QList<ShopCartItem> ShopCartList::items() const {
    QList<ShopCartItem> all;
    for (const ShopCartGroup& g : groups) all += g.items;
    return all;
}

ShopPayOption ShopPayOption::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopPayOption o;
    o.method = saturatedInt(rd::integer(rd::at(m, "method")));
    o.pmid = rd::str(rd::at(m, "pmid"));
    o.available = rd::flag(rd::at(m, "available"));
    o.reason = rd::str(rd::at(m, "reason"));
    o.price = ShopAmount::maybe(rd::at(m, "price"));
    // Crypto, offline and QR payments never go through escrow.
    o.noEscrow = rd::flag(rd::at(m, "no_escrow")) || o.method == 3 || o.method == 4 || o.method == 5;
    return o;
}

ShopPointsOffset ShopPointsOffset::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    return ShopPointsOffset{rd::flag(rd::at(m, "allow")), rd::intOr(m, "bps", 5000),
                            ShopAmount::maybe(rd::at(m, "max")), ShopAmount::maybe(rd::at(m, "used"))};
}

ShopCheckoutWarn ShopCheckoutWarn::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopCheckoutWarn w;
    w.itemid = rd::str(rd::at(m, "itemid"));
    w.key = rd::str(rd::at(m, "key"));
    w.args = rd::map(rd::at(m, "args"));
    const auto side = [&](const char* name) {
        // A value inside "args" wins over one beside it, so w.args must be set before side is
        // called. No currency is known at this point, hence the empty one for a bare text.
        const Json& from = rd::has(w.args, name) ? rd::at(w.args, name) : rd::at(m, name);
        return shopAmountEntry(from, QString());
    };
    w.from = side("from");
    w.to = side("to");
    return w;
}

ShopCheckoutLine ShopCheckoutLine::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopCheckoutLine l;
    l.itemid = rd::str(rd::at(m, "itemid"));
    l.productid = rd::str(rd::at(m, "productid"));
    l.title = rd::str(rd::at(m, "title"));
    l.spec = rd::str(rd::at(m, "spec"));
    l.qty = shop_cart_detail::qtyOf(rd::at(m, "qty"), l.qty);
    l.cover = shop_cart_detail::mediaIf(rd::at(m, "cover"));
    l.line = ShopAmount::maybe(rd::at(m, "line"));
    l.allocDisc = ShopAmount::maybe(rd::at(m, "alloc_disc"));
    l.allocSub = ShopAmount::maybe(rd::at(m, "alloc_sub"));
    l.gift = rd::flag(rd::at(m, "gift"));
    return l;
}

ShopCheckoutStore ShopCheckoutStore::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopCheckoutStore s;
    s.merchantid = rd::str(rd::at(m, "merchantid"));
    s.locationid = shop_cart_detail::locationOf(m);
    s.store = ShopCartStore::fromJson(rd::at(m, "store"));
    s.lines = rd::listOf<ShopCheckoutLine>(rd::at(m, "lines"), ShopCheckoutLine::fromJson);
    s.deliveryOpts = rd::intList(rd::at(m, "delivery_opts"));
    s.delivery = rd::integer(rd::at(m, "delivery"));
    const Json& local = rd::map(rd::at(m, "local"));
    // Distance and range are set only when sent, so an absent member is not mistaken for a
    // distance of 0 or for being out of range.
    if (rd::has(local, "distance_m")) s.distanceM = rd::integer(rd::at(local, "distance_m"));
    if (rd::has(local, "in_range")) s.inRange = rd::flag(rd::at(local, "in_range"));
    s.payOptions = rd::listOf<ShopPayOption>(rd::at(m, "pay_options"), ShopPayOption::fromJson);
    s.method = rd::integer(rd::at(m, "method"));
    s.pmid = rd::str(rd::at(m, "pmid"));
    s.goods = ShopAmount::maybe(rd::at(m, "goods"));
    s.ship = ShopAmount::maybe(rd::at(m, "ship"));
    s.discount = ShopAmount::maybe(rd::at(m, "discount"));
    s.payable = ShopAmount::maybe(rd::at(m, "payable"));
    s.subsidy = ShopAmount::maybe(rd::at(m, "subsidy"));
    s.pointsOffset = ShopPointsOffset::fromJson(rd::at(m, "points_offset"));
    s.warnings = rd::listOf<ShopCheckoutWarn>(rd::at(m, "warnings"), ShopCheckoutWarn::fromJson);
    s.promos = rd::list(rd::at(m, "promos"));
    s.coupons = rd::list(rd::at(m, "coupons"));
    return s;
}

// With an empty pmid the first option of the method wins: of (1, "a") and (1, "b"), method 1 alone
// picks "a", while pmid "b" picks the second. Availability is not looked at, so the caller has to
// check it on the result.
std::optional<ShopPayOption> ShopCheckoutStore::selected() const {
    for (const ShopPayOption& o : payOptions)
        if (o.method == method && (pmid.isEmpty() || o.pmid == pmid)) return o;
    return std::nullopt;
}

ShopCheckoutPreview ShopCheckoutPreview::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopCheckoutPreview p;
    p.stores = rd::listOf<ShopCheckoutStore>(rd::at(m, "stores"), ShopCheckoutStore::fromJson);
    // Entries that give no amount are skipped, so positions in totals need not match those in the
    // JSON array.
    for (const Json& t : rd::list(rd::at(m, "totals")))
        if (const auto a = ShopAmount::maybe(t)) p.totals.append(*a);
    p.ptsTotal = ShopAmount::maybe(rd::at(m, "pts_total"));
    p.sign = rd::str(rd::at(m, "sign"));
    p.platform = rd::map(rd::at(m, "platform"));
    return p;
}

// The reader takes any value without complaint, so this tells a preview from another answer
// beforehand. It looks only at the types of the two members, and an empty "stores" array passes.
bool ShopCheckoutPreview::looksLike(const Json& value) {
    return value.is_object() && rd::at(value, "sign").is_string() && rd::at(value, "stores").is_array();
}

// Gives one entry per "price_changed" warning, in store order and then warning order. A warning
// whose line is not found still gets an entry, with no line in it, so callers must test for that.
QList<ShopCheckoutPreview::ChangedLine> ShopCheckoutPreview::changedLines() const {
    QList<ChangedLine> out;
    for (const ShopCheckoutStore& s : stores) {
        for (const ShopCheckoutWarn& w : s.warnings) {
            if (w.key != QLatin1String("price_changed")) continue;
            std::optional<ShopCheckoutLine> match;
            for (const ShopCheckoutLine& l : s.lines) {
                // Without the test for an empty id, a warning that names no item would pair with
                // the first line that has none either.
                if (!l.itemid.isEmpty() && l.itemid == w.itemid) {
                    match = l;
                    break;
                }
            }
            out.append(ChangedLine{s, match, w});
        }
    }
    return out;
}

ShopCheckoutResult ShopCheckoutResult::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopCheckoutResult r;
    r.checkoutid = rd::str(rd::at(m, "checkoutid"));
    // Orders stay raw JSON; anything that is not an object is left out, so later code can look up
    // members in each.
    for (const Json& o : rd::list(rd::at(m, "orders")))
        if (o.is_object()) r.orders.append(o);
    r.expireMs = rd::integer(rd::at(m, "expire_ms"));
    return r;
}

// Returns a changed copy and leaves this result alone; the preview comes by value so that it can
// be moved in.
ShopCheckoutResult ShopCheckoutResult::withPreview(ShopCheckoutPreview p) const {
    ShopCheckoutResult copy = *this;
    copy.preview = std::move(p);
    return copy;
}

}  // namespace zk
