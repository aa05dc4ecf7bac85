/*
 * Builds the order list and order detail from the server's JSON. ShopOrderPage::fromJson makes
 * cards for the list, and ShopOrderDetail::fromJson reuses the same card and adds lines, amounts,
 * pay rows, fulfilments, timeline and review. Bad input does not stop the reading: a bad id
 * becomes an empty text, and entries that cannot be used without their ids are skipped. The
 * helpers in the two inner namespaces hold these rules, so a change there reaches every type that
 * uses them.
 */
#include "models/shop/order/shop_order.h"

#include "core/json.h"
#include "core/util/int_range.h"
#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_values.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace zk {

namespace rd = shop_read;

namespace shop_order_read {

// Callers treat an empty result as a missing id. "0", "007" and "abc" all give an empty text.
QString id(const Json& value) {
    QString text = rd::str(value);
    return shopCartIdOk(text) ? text : QString();
}

QStringList texts(const Json& value) {
    QStringList out;
    // Only JSON strings count: a number in the list is skipped, not turned into text. The type
    // test must come first, since get_ref needs a string.
    for (const Json& item : rd::list(value))
        if (item.is_string() && !item.get_ref<const std::string&>().empty()) out.append(rd::str(item));
    return out;
}

std::optional<ShopMedia> media(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return ShopMedia::fromJson(value);
}

}  // namespace shop_order_read

namespace shop_order_detail {

// Only an empty quantity is replaced; other text is kept even when it is no number, and shopMilli
// later reads such text as 0.
QString qtyOrOne(const Json& value) {
    QString qty = rd::str(value);
    return qty.isEmpty() ? QStringLiteral("1") : qty;
}

std::optional<ShopAmount> amount(const Json& value, const char* key) { return ShopAmount::maybe(rd::at(value, key)); }

// Empty parts are removed before joining, so no separator is doubled or left at an end.
QString joined(const QStringList& parts, const QString& sep) {
    QStringList set;
    for (const QString& p : parts)
        if (!p.isEmpty()) set.append(p);
    return set.join(sep);
}

// QUrl lower-cases the scheme, so upper-case "HTTPS" passes too. Relative texts, other schemes and
// a missing host are refused.
bool httpsUrl(const QString& text) {
    if (text.isEmpty()) return false;
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

// The pattern is anchored to the whole text: "1.5" passes, "1.", ".5" and "1.2345" do not. Every
// quantity accepted here is one shopMilli can read, so shipped sums miss none of the kept lines.
bool parcelQtyOk(const QString& qty) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("\\d{1,12}(\\.\\d{1,3})?")));
    return re.match(qty).hasMatch();
}

bool pickupCodeOk(const QString& code) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("\\d{4,12}")));
    return re.match(code).hasMatch();
}

ShopCourier courierOf(const Json& value) {
    ShopCourier c;
    c.phoneMask = rd::str(rd::at(value, "phone_mask"));
    c.thirdNo = rd::str(rd::at(value, "third_no"));
    c.phoneCc = rd::str(rd::at(value, "phone_cc"));
    return c;
}

ShopPickup pickupOf(const Json& value) {
    ShopPickup p;
    const QString code = rd::str(rd::at(value, "code"));
    // A code outside the expected form is blanked, while the rest of the pickup record is kept.
    p.code = pickupCodeOk(code) ? code : QString();
    p.storeName = rd::str(rd::at(value, "store_name"));
    p.storeAddr = rd::str(rd::at(value, "store_addr"));
    p.readyMs = rd::integer(rd::at(value, "ready_ms"));
    p.windowEndMs = rd::integer(rd::at(value, "window_end_ms"));
    p.lockedUntilMs = rd::integer(rd::at(value, "locked_until_ms"));
    const qint64 len = rd::integer(rd::at(value, "code_len"));
    // The range is tested in 64 bits before the cast. The bounds and the fallback of 6 match
    // shopMPickupCodeLen; change them together with pickupCodeOk's 4 to 12 digits.
    p.codeLen = len >= 4 && len <= 12 ? int(len) : 6;
    return p;
}

}  // namespace shop_order_detail

namespace od = shop_order_detail;
namespace oread = shop_order_read;

ShopOrderLineBrief ShopOrderLineBrief::fromJson(const Json& value) {
    ShopOrderLineBrief l;
    l.title = rd::str(rd::at(value, "title"));
    l.spec = rd::str(rd::at(value, "spec"));
    l.qty = od::qtyOrOne(rd::at(value, "qty"));
    l.cover = oread::media(rd::at(value, "cover"));
    const Json& gift = rd::at(value, "gift");
    // Only a JSON true marks a gift; 1 or "true" does not.
    l.gift = gift.is_boolean() && gift.get<bool>();
    return l;
}

ShopOrderCard ShopOrderCard::fromJson(const Json& value) {
    ShopOrderCard c;
    c.orderid = oread::id(rd::at(value, "orderid"));
    c.no = rd::str(rd::at(value, "no"));
    c.merchantid = oread::id(rd::at(value, "merchantid"));
    const QString location = oread::id(rd::at(value, "locationid"));
    // "0" stands for no valid location. The id check refuses "0" itself, so a sent "0" also
    // arrives here as empty and comes out as "0" again.
    c.locationid = location.isEmpty() ? QStringLiteral("0") : location;
    c.checkoutid = oread::id(rd::at(value, "checkoutid"));
    c.sub = rd::str(rd::at(value, "sub"));
    c.store = ShopCartStore::fromJson(rd::at(value, "store"));
    // The buyer is set only when the server sent an object, and its sn may still be empty if the
    // id check refused it.
    if (const Json& buyer = rd::at(value, "buyer"); buyer.is_object())
        c.buyer = ShopOrderBuyer{oread::id(rd::at(buyer, "sn")), rd::str(rd::at(buyer, "nick"))};
    c.state = saturatedInt(rd::integer(rd::at(value, "state")));
    c.method = saturatedInt(rd::integer(rd::at(value, "method")));
    c.more = rd::integer(rd::at(value, "more"));
    c.deadlineMs = rd::integer(rd::at(value, "deadline_ms"));
    c.createMs = rd::integer(rd::at(value, "create_ms"));
    c.total = od::amount(value, "total");
    c.lines = rd::listOf<ShopOrderLineBrief>(rd::at(value, "lines"), ShopOrderLineBrief::fromJson);
    c.actions = oread::texts(rd::at(value, "actions"));
    c.badges = oread::texts(rd::at(value, "badges"));
    return c;
}

// One reason is enough: the server's badge or one of the three pay methods. A card without the
// badge is therefore still reported as no escrow when paid by crypto, offline or QR.
bool ShopOrderCard::noEscrow() const {
    return badges.contains(QStringLiteral("no_escrow")) || method == shop_pay_method::kCrypto ||
           method == shop_pay_method::kOffline || method == shop_pay_method::kQr;
}

ShopOrderPage ShopOrderPage::fromJson(const Json& value) {
    // This is 2 to the power of 30, which still fits a 32-bit int.
    constexpr qint64 kMaxCount = 1073741824;
    ShopOrderPage p;
    for (const Json& item : rd::list(rd::at(value, "items"))) {
        ShopOrderCard card = ShopOrderCard::fromJson(item);
        // A card needs both ids to be listed. A dropped card leaves the cursor and the counts as
        // the server sent them, so the items may be fewer than the counts say.
        if (!card.orderid.isEmpty() && !card.merchantid.isEmpty()) p.items.append(std::move(card));
    }
    p.cursor = rd::str(rd::at(value, "cursor"));
    // Keys are taken as they come, without a check against known tabs. A count of -3 becomes 0.
    for (const auto& [key, count] : rd::map(rd::at(value, "counts")).items())
        p.counts.insert(toQString(key), std::clamp<qint64>(rd::integer(count), 0, kMaxCount));
    return p;
}

// A line with a refused lineid is still returned with an empty id. ShopMShipLine::of leaves such
// lines out, so they can be shown but not shipped.
ShopOrderLine ShopOrderLine::fromJson(const Json& value) {
    ShopOrderLine l;
    l.lineid = oread::id(rd::at(value, "lineid"));
    l.productid = oread::id(rd::at(value, "productid"));
    l.title = rd::str(rd::at(value, "title"));
    l.spec = rd::str(rd::at(value, "spec"));
    l.qty = od::qtyOrOne(rd::at(value, "qty"));
    l.cover = oread::media(rd::at(value, "cover"));
    l.unit = od::amount(value, "unit");
    l.line = od::amount(value, "line");
    l.payAmt = od::amount(value, "pay_amt");
    // Unlike texts(), entries are not required to be JSON strings; whatever rd::str reads as
    // non-empty is kept.
    for (const Json& pick : rd::list(rd::at(value, "picks_view"))) {
        QString text = rd::str(pick);
        if (!text.isEmpty()) l.picksView.append(std::move(text));
    }
    l.allocDisc = od::amount(value, "alloc_disc");
    l.allocSub = od::amount(value, "alloc_sub");
    const Json& gift = rd::at(value, "gift");
    l.gift = gift.is_boolean() && gift.get<bool>();
    return l;
}

ShopOrderAmounts ShopOrderAmounts::fromJson(const Json& value) {
    // Each amount is read on its own, and the total is not checked against the parts.
    ShopOrderAmounts a;
    a.goods = od::amount(value, "goods");
    a.ship = od::amount(value, "ship");
    a.discount = od::amount(value, "discount");
    a.pointsOffset = od::amount(value, "points_offset");
    a.payable = od::amount(value, "payable");
    a.paid = od::amount(value, "paid");
    return a;
}

ShopOrderStep ShopOrderStep::fromJson(const Json& value) {
    ShopOrderStep s;
    s.step = rd::str(rd::at(value, "step"));
    s.actor = rd::str(rd::at(value, "actor"));
    // The operator is kept as plain text and does not pass the id check.
    s.operatorSn = rd::str(rd::at(value, "operator"));
    s.noteKey = rd::str(rd::at(value, "note_key"));
    s.atMs = rd::integer(rd::at(value, "at_ms"));
    s.args = rd::map(rd::at(value, "args"));
    return s;
}

// The plus sign and the space appear only when both parts are present: "60" and "***123" give "+60
// ***123". A lone part is returned unchanged.
QString ShopCourier::phoneText() const {
    if (phoneCc.isEmpty()) return phoneMask;
    if (phoneMask.isEmpty()) return phoneCc;
    return QLatin1Char('+') + phoneCc + QLatin1Char(' ') + phoneMask;
}

ShopParcel ShopParcel::fromJson(const Json& value) {
    ShopParcel p;
    p.parcelid = oread::id(rd::at(value, "parcelid"));
    p.carrier = rd::str(rd::at(value, "carrier"));
    p.carrierName = rd::str(rd::at(value, "carrier_name"));
    p.trackNo = rd::str(rd::at(value, "track_no"));
    const QString url = rd::str(rd::at(value, "track_url"));
    // A refused link is blanked, but the parcel and its tracking number stay.
    p.trackUrl = od::httpsUrl(url) ? url : QString();
    p.shipMs = rd::integer(rd::at(value, "ship_ms"));
    for (const Json& item : rd::list(rd::at(value, "lines"))) {
        const QString lineid = oread::id(rd::at(item, "lineid"));
        const QString qty = rd::str(rd::at(item, "qty"));
        // Both the id and the quantity must be good, because shopMShippedMilli uses the id as its
        // key and adds the quantity to what is shipped.
        if (lineid.isEmpty() || !od::parcelQtyOk(qty)) continue;
        p.lines.insert(lineid, qty);
    }
    return p;
}

ShopFulfil ShopFulfil::fromJson(const Json& value) {
    ShopFulfil f;
    f.fulfilid = oread::id(rd::at(value, "fulfilid"));
    f.etaMs = rd::integer(rd::at(value, "eta_ms"));
    f.actions = oread::texts(rd::at(value, "actions"));
    f.stateKey = rd::str(rd::at(value, "state_key"));
    f.kind = saturatedInt(rd::integer(rd::at(value, "kind")));
    f.parcels = rd::listOf<ShopParcel>(rd::at(value, "parcels"), ShopParcel::fromJson);
    // Courier and pickup stay unset unless the server sent an object. The pickup functions for
    // staff rely on this: without a record they answer with 6 digits and no lock.
    if (const Json& c = rd::at(value, "courier"); c.is_object()) f.courier = od::courierOf(c);
    if (const Json& p = rd::at(value, "pickup"); p.is_object()) f.pickup = od::pickupOf(p);
    return f;
}

// A returned review has a source reference and at least one item, so callers need not test for an
// empty one.
std::optional<ShopOrderReview> ShopOrderReview::maybe(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    ShopOrderReview out;
    out.sourceRef = rd::str(rd::at(value, "source_ref"));
    for (const Json& raw : rd::list(rd::at(value, "items"))) {
        const Json& item = rd::map(raw);
        ShopOrderReviewItem i;
        i.type = saturatedInt(rd::integer(rd::at(item, "type")));
        i.target = oread::id(rd::at(item, "target"));
        i.sourceSub = rd::str(rd::at(item, "source_sub"));
        if (i.target.isEmpty()) continue;
        if (i.type == ShopOrderReviewItem::kProduct) {
            // A product item needs its sourceSub, whereas its lineid may end up empty.
            if (i.sourceSub.isEmpty()) continue;
            i.lineid = oread::id(rd::at(item, "lineid"));
        } else if (i.type == ShopOrderReviewItem::kStore) {
            // A store item carries no sub-reference, so one that was sent is cleared instead of
            // causing a refusal.
            i.sourceSub.clear();
        } else {
            // Items of other types are skipped, so they cannot keep an otherwise empty review
            // alive.
            continue;
        }
        out.items.append(std::move(i));
    }
    // This test has to follow the loop, since skipped items can leave the list empty even when the
    // server sent some.
    if (out.sourceRef.isEmpty() || out.items.isEmpty()) return std::nullopt;
    out.untilMs = rd::integer(rd::at(value, "until_ms"));
    return out;
}

ShopOrderDetail ShopOrderDetail::fromJson(const Json& value) {
    ShopOrderDetail o;
    const Json& order = rd::at(value, "order");
    o.order = ShopOrderCard::fromJson(order);
    o.lines = rd::listOf<ShopOrderLine>(rd::at(value, "lines"), ShopOrderLine::fromJson);
    o.amounts = ShopOrderAmounts::fromJson(rd::at(value, "amounts"));
    // The pay rows sit one level deeper, under "pay"; shopMClaimPay later searches them for an
    // open claim.
    o.payRows = rd::listOf<ShopPayRow>(rd::at(rd::map(rd::at(value, "pay")), "rows"), ShopPayRow::fromJson);
    o.fulfils = rd::listOf<ShopFulfil>(rd::at(value, "fulfils"), ShopFulfil::fromJson);
    o.timeline = rd::listOf<ShopOrderStep>(rd::at(value, "timeline"), ShopOrderStep::fromJson);
    o.addrHint = rd::str(rd::at(value, "addr_hint"));
    o.note = rd::str(rd::at(value, "note"));
    // The detail's own close reason wins whenever rd::has finds the key, even with the value 0.
    // Only without it is the one inside the order object read.
    o.closeReason = rd::integer(rd::has(value, "close_reason") ? rd::at(value, "close_reason") : rd::at(order, "close_reason"));
    o.invoiceState = rd::integer(rd::at(rd::at(value, "invoice"), "state"));
    o.review = ShopOrderReview::maybe(rd::at(value, "review"));
    return o;
}

ShopOrderAddress ShopOrderAddress::fromJson(const Json& value) {
    ShopOrderAddress a;
    a.name = rd::str(rd::at(value, "name"));
    a.phone = rd::str(rd::at(value, "phone"));
    a.country = rd::str(rd::at(value, "country"));
    a.region = rd::str(rd::at(value, "region"));
    a.detail = rd::str(rd::at(value, "detail"));
    a.postcode = rd::str(rd::at(value, "postcode"));
    a.hint = rd::str(rd::at(value, "hint"));
    a.masked = rd::flag(rd::at(value, "masked"));
    return a;
}

QString ShopOrderAddress::place() const { return od::joined({region, detail, postcode}, QStringLiteral(" ")); }

// The outer join also skips empty parts: name "A", region "R" and detail "D" give "A", a line
// break and "R D", while a name alone gives no line break.
QString ShopOrderAddress::text() const {
    return od::joined({od::joined({name, phone}, QStringLiteral(" ")), place()}, QStringLiteral("\n"));
}

}  // namespace zk
