/*
 * Answers "/dev/shop" with an HTML page of forms and, when the query names an id, first makes one
 * change to the ShopPeer's data in the role of another staff member. The forms send their fields
 * back to the same path as a query, and the handler picks a helper by the kind of id it finds
 * there. A number out of range is refused before the edit that would use it. Each helper returns
 * one sentence for success or refusal, shown above the forms. The helpers keep no state of their
 * own: what they change lives in the ShopPeer.
 */
#include "peer/shop_dev_page.h"

#include "peer/shop_peer.h"
#include "peer/test_peer.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace zk::peer {

namespace shop_dev_page_detail {

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// A missing key and a blank field both come out as an empty string, which the helpers read as
// "leave this as it is".
QString item(const QUrlQuery& q, const char* key) {
    return q.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded).trimmed();
}

QString productResult(ShopPeer& shop, const QString& store, const QUrlQuery& q) {
    const QString productid = item(q, "productid"), title = item(q, "title"), price = item(q, "price");
    bool priceOk = price.isEmpty();
    // An empty price parses as 0 with priceOk false, so both the refusal below and the edit test
    // price.isEmpty() first; without that a save of the title alone would be refused or would set
    // the price to 0.
    const qint64 minor = price.toLongLong(&priceOk);
    if (!price.isEmpty() && (!priceOk || minor < 0)) return QStringLiteral("the price is a whole number of minor units");
    // The edit runs on the stored record, and only for the fields that were given. With neither
    // title nor price the save still takes place with an edit that changes nothing.
    const bool saved = shop.productEdit.otherStaffSaves(store, productid, [&](Json& record) {
        if (!title.isEmpty()) record["title"]["en"] = toStd(title);
        // Only the first SKU's price moves, and a product without SKUs is saved with its price
        // request ignored.
        if (!price.isEmpty() && record.contains("skus") && record["skus"].is_array() && !record["skus"].empty())
            record["skus"][0]["price"] = toStd(QString::number(minor));
    });
    // Read again after the save, so that the version reported is the stored one and can be
    // compared with what an open editor holds.
    const std::optional<Json> now = shop.merchant.record(store, productid);
    return saved && now ? QStringLiteral("saved by another staff member; version now %1")
                              .arg(QString::fromStdString(now->value("version", std::string())))
                        : QStringLiteral("no product %1 in store %2").arg(productid, store);
}

// A percentage of up to two decimals in basis points (95.5 is 9550); none otherwise.
std::optional<qint64> basisPoints(const QString& pct) {
    // At most four whole digits, so the product below cannot overflow; signs, a bare "95." and a
    // third decimal do not match.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,4})(?:\\.(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = re.match(pct);
    if (!m.hasMatch()) return std::nullopt;
    // The decimals are padded on the right before they are parsed: "95.5" gives 9500 + 50 = 9550,
    // while "95.05" gives 9500 + 5 = 9505. No decimals become "00".
    return m.captured(1).toLongLong() * 100 + m.captured(2).leftJustified(2, QLatin1Char('0')).toLongLong();
}

QString listResult(ShopPeer& shop, const QString& store, const QUrlQuery& q) {
    const QString plid = item(q, "plid"), name = item(q, "name"), adjust = item(q, "adjust");
    // A delete is handled first and returns, so a name or an adjustment sent with it has no
    // effect.
    if (item(q, "delete") == QLatin1String("1"))
        return shop.prices.otherStaffDeletesList(store, plid) ? QStringLiteral("price list %1 deleted by another staff member").arg(plid)
                                                              : QStringLiteral("no price list %1 in store %2").arg(plid, store);
    // No value in bp means either that no adjustment was sent or that it did not parse; the next
    // line tells the two apart by looking at the text again.
    const std::optional<qint64> bp = adjust.isEmpty() ? std::optional<qint64>() : basisPoints(adjust);
    // The bounds are in basis points and inclusive: "50" is 5000 and passes, "300.01" is 30001 and
    // is refused.
    if (!adjust.isEmpty() && (!bp || *bp < 5000 || *bp > 30000)) return QStringLiteral("the adjustment is 50 to 300 percent");
    // Counted in code points, not UTF-16 units, so a character outside the basic plane, such as
    // most emoji, counts as one and not two.
    if (name.toUcs4().size() > 32) return QStringLiteral("a name has at most 32 characters");
    const bool saved = shop.prices.otherStaffSavesList(store, plid, [&](Json& l) {
        if (bp) l["adjust_bp"] = *bp;
        if (!name.isEmpty()) l["name"] = toStd(name);
    });
    const std::optional<Json> now = shop.prices.list(store, plid);
    return saved && now ? QStringLiteral("price list saved by another staff member; version now %1")
                              .arg(QString::fromStdString(now->value("version", std::string())))
                        : QStringLiteral("no price list %1 in store %2").arg(plid, store);
}

// Works like listResult, except that a rule's name is kept per language and only the English one
// is set here.
QString ruleResult(ShopPeer& shop, const QString& store, const QUrlQuery& q) {
    const QString ruleid = item(q, "ruleid"), name = item(q, "name"), priority = item(q, "priority");
    if (item(q, "delete") == QLatin1String("1"))
        return shop.prices.otherStaffDeletesRule(store, ruleid) ? QStringLiteral("price rule %1 deleted by another staff member").arg(ruleid)
                                                                : QStringLiteral("no price rule %1 in store %2").arg(ruleid, store);
    bool ok = priority.isEmpty();
    // An empty priority leaves n at 0, which is also a valid priority; the isEmpty() tests below
    // keep "not sent" from being stored as 0.
    const qint64 n = priority.toLongLong(&ok);
    if (!priority.isEmpty() && (!ok || n < 0 || n > 9999)) return QStringLiteral("the priority is 0 to 9999");
    if (name.toUcs4().size() > 32) return QStringLiteral("a name has at most 32 characters");
    const bool saved = shop.prices.otherStaffSavesRule(store, ruleid, [&](Json& r) {
        if (!priority.isEmpty()) r["priority"] = n;
        if (!name.isEmpty()) r["name"]["en"] = toStd(name);
    });
    const std::optional<Json> now = shop.prices.rule(store, ruleid);
    return saved && now ? QStringLiteral("price rule saved by another staff member; version now %1")
                              .arg(QString::fromStdString(now->value("version", std::string())))
                        : QStringLiteral("no price rule %1 in store %2").arg(ruleid, store);
}

// Between a checkout's preview and its submit: a promotion stopped or a platform budget spent.
QString promoResult(ShopPeer& shop, const QUrlQuery& q) {
    // A promotion id wins over a platform coupon id when both are sent.
    const QString promoid = item(q, "promoid"), pcouponid = item(q, "pcouponid"), spend = item(q, "spend");
    if (!promoid.isEmpty())
        return shop.promos.stopMeanwhile(promoid) ? QStringLiteral("promotion %1 stopped by another staff member").arg(promoid)
                                                  : QStringLiteral("no running promotion %1").arg(promoid);
    bool ok = false;
    const qint64 points = spend.toLongLong(&ok);
    // Zero, negative and missing amounts are refused here, so spending the whole budget has to be
    // asked for by the word "all".
    if (spend != QLatin1String("all") && (!ok || points <= 0)) return QStringLiteral("spend a whole number of points above 0, or all");
    // "all" is passed on as no amount. Success here is also what lets the coupon pointer below be
    // used without a null check.
    if (!shop.promos.spendBudget(pcouponid, spend == QLatin1String("all") ? std::nullopt : std::optional<qint64>(points)))
        return QStringLiteral("no platform coupon %1 with a budget").arg(pcouponid);
    const ShopPromoPeer::PCoupon* c = shop.promos.pcoupon(pcouponid);
    return QStringLiteral("platform coupon %1 has spent %2 of %3").arg(pcouponid, QString::number(c->used), c->budget);
}

}  // namespace shop_dev_page_detail

void installShopDevPage(TestPeer& peer, ShopPeer& shop) {
    // The handler holds the shop by reference, so the ShopPeer must outlive the peer's use of this
    // route.
    peer.on(QStringLiteral("/dev/shop"), [&shop](const PeerRequest& r) {
        namespace d = shop_dev_page_detail;
        const QUrlQuery q(r.query);
        const QString store = QString::fromLatin1(ShopProductPeer::kOwnStore);
        QString result;
        // The first id found in this order decides, so one request runs at most one helper. As the
        // change is carried by the query, reloading the page makes it again.
        if (!d::item(q, "productid").isEmpty()) result = d::productResult(shop, store, q);
        else if (!d::item(q, "plid").isEmpty()) result = d::listResult(shop, store, q);
        else if (!d::item(q, "ruleid").isEmpty()) result = d::ruleResult(shop, store, q);
        else if (!d::item(q, "promoid").isEmpty() || !d::item(q, "pcouponid").isEmpty()) result = d::promoResult(shop, q);
        QString html = QStringLiteral("<html><body><h3>Another staff member of store %1</h3>").arg(store);
        if (!result.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(d::escaped(result));
        // Only the id is filled in again after a submit; the other fields start blank, so the next
        // save does not repeat an old value unnoticed.
        html += QStringLiteral("<form action='/dev/shop'>product id <input name=productid value='%1'> "
                               "English title <input name=title> first price (minor units) <input name=price> "
                               "<input type=submit value='Save as them'></form>")
                    .arg(d::escaped(d::item(q, "productid")));
        html += QStringLiteral("<form action='/dev/shop'>price list id <input name=plid value='%1'> "
                               "adjustment (percent) <input name=adjust> name <input name=name> "
                               "delete <input type=checkbox name=delete value=1> "
                               "<input type=submit value='Save as them'></form>")
                    .arg(d::escaped(d::item(q, "plid")));
        html += QStringLiteral("<form action='/dev/shop'>price rule id <input name=ruleid value='%1'> "
                               "priority <input name=priority> English name <input name=name> "
                               "delete <input type=checkbox name=delete value=1> "
                               "<input type=submit value='Save as them'></form>")
                    .arg(d::escaped(d::item(q, "ruleid")));
        // Both ids go into one arg() call, which fills the places in a single pass; with two
        // chained calls a "%2" typed into the first id would be taken for a place to fill.
        html += QStringLiteral("<form action='/dev/shop'>promotion id <input name=promoid value='%1'> "
                               "<input type=submit value='Stop it as them'></form>"
                               "<form action='/dev/shop'>platform coupon id <input name=pcouponid value='%2'> "
                               "points to spend (or all) <input name=spend value=all> "
                               "<input type=submit value='Spend its budget'></form></body></html>")
                    .arg(d::escaped(d::item(q, "promoid")), d::escaped(d::item(q, "pcouponid")));
        return PeerReply::bytes(html.toUtf8(), "text/html; charset=utf-8");
    });
}

}  // namespace zk::peer
