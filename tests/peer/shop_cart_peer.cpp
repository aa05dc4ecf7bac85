/*
 * Answers the cart calls and the report call, keeping each account's lines as the JSON they were
 * added with. Adding merges equal lines by a key made of store, location, product, SKU and picks,
 * while changing and removing go by item id. Prices, stock and validity are not settled when a
 * line is stored: each listing looks them up again in the market and groups the lines by store and
 * location. The price noted at adding lets a listing report a later change.
 */
#include "peer/shop_cart_peer.h"

#include "core/net/response_code.h"
#include "peer/shop_peer.h"

#include <algorithm>

namespace zk::peer {

namespace shop_cart_peer_detail {

QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// A missing id and "0" are made the same here, so that lines written either way share one key and
// one group.
QString orZero(const QString& id) { return id.isEmpty() ? QStringLiteral("0") : id; }

SealedReply failure(const char* key) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
}

// Whole pieces only: the demo products are sold by the piece.
qint64 pieces(const QString& qty) {
    // Anything but a whole number gives 0: "1.5", "2.0", a blank or a word. Add and set refuse 0
    // and below with "shop.bad_qty", so no separate error is needed here.
    bool ok = false;
    const qint64 n = qty.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// Store 7, product 31 and SKU 5 without location or picks give "7|0|31|5|{}". A line with empty
// picks gets the same key as one with none, so the two merge.
QString lineKey(const Json& line) {
    return QStringList{text(line, "merchantid"), orZero(text(line, "locationid")), text(line, "productid"),
                       orZero(text(line, "skuid")),
                       line.contains("picks") ? toQString(line["picks"].dump()) : QStringLiteral("{}")}
        .join(QLatin1Char('|'));
}

// The part before the underscore decides: "zh_CN" gives "zh". A missing header, another language
// or a hyphenated "zh-CN" gives "en".
QString langOf(const SealedCall& call) {
    const QString lang = QString::fromUtf8(call.request.header("lang")).section(QLatin1Char('_'), 0, 0).toLower();
    return lang == QLatin1String("zh") || lang == QLatin1String("ms") ? lang : QStringLiteral("en");
}

}  // namespace shop_cart_peer_detail

void ShopCartPeer::install(TestPeer& api) {
    // Wraps each handler in the same checks, so the handlers need not repeat them. The flag lets
    // guests through to list alone, as a guest may send its own lines there.
    auto guarded = [this](SealedReply (ShopCartPeer::*answer)(const SealedCall&), bool guest) {
        return [this, answer, guest](const SealedCall& call) -> SealedReply {
            if (m_shop->featureOff) return shop_cart_peer_detail::failure("feature.off");
            if (!guest && call.session.guest()) return shop_cart_peer_detail::failure("shop.login_required");
            SealedReply reply = (this->*answer)(call);
            // The delay is read at each call, so a test can change it midway. The two refusals
            // above return without it.
            reply.holdMs = m_shop->latencyMs;
            return reply;
        };
    };
    api.onSealedCall(QStringLiteral("/api/v1/shop/cart/list"), guarded(&ShopCartPeer::list, true));
    api.onSealedCall(QStringLiteral("/api/v1/shop/cart/add"), guarded(&ShopCartPeer::add, false));
    api.onSealedCall(QStringLiteral("/api/v1/shop/cart/set"), guarded(&ShopCartPeer::set, false));
    api.onSealedCall(QStringLiteral("/api/v1/shop/cart/remove"), guarded(&ShopCartPeer::remove, false));
    api.onSealedCall(QStringLiteral("/api/v1/report"), guarded(&ShopCartPeer::report, false));
}

Json ShopCartPeer::groupsOf(const QList<ShopMergePeer::CartItem>& lines, const QString& lang,
                            const QString& merchantid, const QString& locationid, const QString& sn) const {
    namespace d = shop_cart_peer_detail;
    Json groups = Json::array();
    // The hash has no order of its own, so this list keeps the groups in the order in which their
    // first lines appear.
    QStringList order;
    QHash<QString, Json> byStore;
    for (const ShopMergePeer::CartItem& item : lines) {
        const Json& line = item.line;
        const QString m = d::text(line, "merchantid"), l = d::orZero(d::text(line, "locationid"));
        // The location narrows the result only together with a store; given alone it is ignored.
        if (!merchantid.isEmpty() && (m != merchantid || (!locationid.isEmpty() && l != locationid))) continue;
        const QString key = m + QLatin1Char(':') + l;
        if (!byStore.contains(key)) {
            order << key;
            const ShopPeer::Store* s = m_shop->store(m);
            byStore.insert(key, Json{{"merchantid", toStd(m)}, {"locationid", toStd(l)},
                                     {"store", Json{{"name", s ? toStd(s->name) : std::string()}}},
                                     {"delivery_opts", l == QLatin1String("0") ? Json::array({1, 4}) : Json::array({2, 4})},
                                     {"items", Json::array()}});
        }
        const ShopPeer::Product* p = m_shop->product(m, d::text(line, "productid"));
        Json entry{{"itemid", toStd(item.itemid)},
                   {"ref", Json{{"merchantid", toStd(m)}, {"locationid", toStd(l)},
                                {"productid", line.value("productid", "")}, {"skuid", toStd(d::orZero(d::text(line, "skuid")))}}},
                   {"qty", line.value("qty", "1")},
                   {"checked", line.value("checked", true)}};
        if (line.contains("picks")) entry["ref"]["picks"] = line["picks"];
        const QString skuid = d::text(line, "skuid");
        const ShopPeer::Sku* sku = nullptr;
        if (p)
            for (const ShopPeer::Sku& k : p->skus)
                if (k.skuid == skuid) sku = &k;
        // A scripted reason is the weakest: a product that is gone, a missing SKU or sold-out
        // stock replaces it, in that order of precedence. A line with SKU "0" is not counted as a
        // missing SKU.
        QString reason = invalid.value(item.itemid);
        if (!p || m_shop->gone(*p)) reason = QStringLiteral("gone");
        else if (!sku && !p->skus.isEmpty() && skuid != QLatin1String("0")) reason = QStringLiteral("sku_gone");
        else if (sku && sku->stock == QLatin1String("out")) reason = QStringLiteral("sold_out");
        // A line that cannot be bought still gets its card while the product exists, so a sold-out
        // line can be shown with its product.
        if (p && !m_shop->gone(*p)) entry["card"] = m_shop->productCard(*p, lang, sn);
        if (reason.isEmpty()) {
            const QString unit = unitOf(m, d::text(line, "productid"), skuid);
            // The engine prices the line as the quote would, the picks' add-ons included.
            const Json adds = m_shop->quotes.addsOf(d::text(line, "productid"), line.value("picks", Json::object())).value_or(Json::array());
            // The quantity goes in as pieces times 1000, so 3 pieces are passed as 3000. The unit
            // price and the add-ons are handed over separately.
            const std::optional<Json> price = m_shop->prices.price(ShopPricePeer::Line{
                m, d::text(line, "productid"), skuid, l, d::pieces(d::text(line, "qty")) * 1000, sn, adds, unit, lang});
            // Used when the engine gives no price: a unit of 500 with add-ons of 50 and a quantity
            // of 3 gives a unit of 550 and a line of 1650.
            const qint64 each =
                unit.toLongLong() + m_shop->quotes.addOnOf(d::text(line, "productid"), line.value("picks", Json::object())).value_or(0);
            // Reading p is valid here, since a null product has already set the reason to "gone".
            entry["quote"] = price ? Json{{"currency", toStd(p->currency)}, {"unit", price->value("per_unit", std::string())},
                                          {"line", price->value("line", std::string())}}
                                   : Json{{"currency", toStd(p->currency)}, {"unit", std::to_string(each)},
                                          {"line", std::to_string(each * d::pieces(d::text(line, "qty")))}};
            // Both sides leave the add-ons out, as price_at was stored from the bare unit price;
            // comparing it with the quoted unit would report a change for any line with paid
            // picks.
            const QString at = d::text(line, "price_at");
            if (!at.isEmpty() && at != unit)
                entry["price_changed"] = Json{{"from", toStd(at)}, {"to", toStd(unit)}};
            if (sku && !sku->left.isEmpty()) entry["qty_rule"] = Json{{"max", toStd(sku->left)}};
        } else {
            entry["invalid_reason"] = toStd(reason);
        }
        byStore[key]["items"].push_back(entry);
    }
    for (const QString& key : order) groups.push_back(byStore.value(key));
    return groups;
}

SealedReply ShopCartPeer::list(const SealedCall& call) {
    namespace d = shop_cart_peer_detail;
    // Lines sent in the body are priced and grouped but not stored, and they take the place of the
    // stored cart even for a signed-in account.
    const Json& body = call.body.is_object() ? call.body : Json::object();
    QList<ShopMergePeer::CartItem> lines;
    if (body.contains("items") && body["items"].is_array()) {
        for (const Json& e : body["items"]) lines.append({d::text(e, "itemid"), e});
    } else if (call.session.guest()) {
        return d::failure("shop.login_required");
    } else {
        // Demo lines are given at an account's first listing only. The account is marked as seen
        // even when nothing is seeded, so a cart emptied later stays empty, and switching
        // demoForNew on later does not reach accounts already seen.
        if (demoForNew && !m_seen.contains(call.session.sn)) seedDemo(call.session.sn);
        m_seen.insert(call.session.sn);
        lines = linesOf(call.session.sn);
    }
    const Json groups = groupsOf(lines, d::langOf(call), d::text(body, "merchantid"), d::text(body, "locationid"), call.session.sn);
    // The count covers all lines taken, before the store filter, so a listing narrowed to one
    // store still reports the whole cart.
    return SealedReply::success(Json{{"groups", groups}, {"count", lines.size()}, {"max", kMaxLines}});
}

SealedReply ShopCartPeer::add(const SealedCall& call) {
    namespace d = shop_cart_peer_detail;
    if (addFails) return d::failure("shop.busy");
    const Json& body = call.body.is_object() ? call.body : Json::object();
    const ShopPeer::Product* p = m_shop->product(d::text(body, "merchantid"), d::text(body, "productid"));
    if (!p || m_shop->gone(*p)) return d::failure("shop.not_found");
    const QString skuid = d::orZero(d::text(body, "skuid"));
    // SKU "0" is accepted when the product has exactly one SKU, which is then taken. With several,
    // or with an unknown id, the answer is "shop.sku_required".
    const auto sku = skuid == QLatin1String("0")
                         ? (p->skus.size() == 1 ? p->skus.begin() : p->skus.end())
                         : std::find_if(p->skus.begin(), p->skus.end(), [&](const ShopPeer::Sku& k) { return k.skuid == skuid; });
    if (sku == p->skus.end()) return d::failure("shop.sku_required");
    if (sku->stock == QLatin1String("out")) return d::failure("shop.sold_out");
    const qint64 asked = d::pieces(d::text(body, "qty"));
    if (asked <= 0) return d::failure("shop.bad_qty");
    QList<ShopMergePeer::CartItem>& lines = linesOf(call.session.sn);
    // The line starts as the whole body, so picks are kept. SKU and location must be filled in
    // before the key is built, or the same product added with "0" and with its real SKU would make
    // two lines.
    Json line = body;
    line["skuid"] = toStd(sku->skuid);
    line["locationid"] = toStd(d::orZero(d::text(body, "locationid")));
    const QString key = d::lineKey(line);
    const auto same = std::find_if(lines.begin(), lines.end(), [&](const auto& i) { return d::lineKey(i.line) == key; });
    const qint64 held = same == lines.end() ? 0 : d::pieces(d::text(same->line, "qty"));
    qint64 total = held + asked;
    // -1 stands for stock without a stated limit. With 2 held, 5 asked and 4 left, the total
    // becomes 4 and the reply's "adjusted" is "2".
    const qint64 left = sku->left.isEmpty() ? -1 : sku->left.toLongLong();
    if (left >= 0 && total > left) total = left;
    // A full cart refuses new lines only; adding to a line already there still works.
    if (same == lines.end() && lines.size() >= kMaxLines) return d::failure("shop.cart_full");
    QString itemid;
    line["qty"] = std::to_string(total);
    line["checked"] = true;
    // Merging notes today's price for the whole line, so a price change reported before is no
    // longer reported afterwards.
    line["price_at"] = toStd(unitOf(p->merchantid, p->productid, sku->skuid));
    if (same != lines.end()) {
        // The id must be copied before the erase, which invalidates the iterator. The merged line
        // keeps its id but moves to the top of the cart.
        itemid = same->itemid;
        lines.erase(same);
    } else {
        itemid = QString::number(++m_nextItem);
    }
    line["itemid"] = toStd(itemid);
    lines.prepend({itemid, line});
    Json reply{{"count", lines.size()}, {"itemid", toStd(itemid)}};
    // What this add took, when stock cut it short.
    if (total - held != asked) reply["adjusted"] = std::to_string(total - held);
    return SealedReply::success(reply);
}

SealedReply ShopCartPeer::set(const SealedCall& call) {
    namespace d = shop_cart_peer_detail;
    const Json& body = call.body.is_object() ? call.body : Json::object();
    QList<ShopMergePeer::CartItem>& lines = linesOf(call.session.sn);
    const QString itemid = d::text(body, "itemid");
    const auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& i) { return i.itemid == itemid; });
    // An unknown item is reported before the scripted failure, so setFails shows only for a line
    // that exists.
    if (it == lines.end()) return d::failure("shop.not_found");
    if (setFails) return d::failure("shop.busy");
    // A quantity of 0 is refused and does not remove the line. As this returns early, a "checked"
    // sent in the same call is not applied either.
    if (body.contains("qty")) {
        qint64 asked = d::pieces(d::text(body, "qty"));
        if (asked <= 0) return d::failure("shop.bad_qty");
        // Past the SKU's stock the line keeps what is left.
        if (const ShopPeer::Product* p = m_shop->product(d::text(it->line, "merchantid"), d::text(it->line, "productid")))
            for (const ShopPeer::Sku& k : p->skus)
                if (k.skuid == d::text(it->line, "skuid") && !k.left.isEmpty()) asked = std::min(asked, k.left.toLongLong());
        it->line["qty"] = std::to_string(asked);
    }
    if (body.contains("checked") && body["checked"].is_boolean()) it->line["checked"] = body["checked"];
    return SealedReply::success(Json{{"count", lines.size()}});
}

// Ids may be texts or numbers. Unknown ids are passed over and the call still succeeds, so
// repeating a removal does no harm; the count tells what remains.
SealedReply ShopCartPeer::remove(const SealedCall& call) {
    const Json& body = call.body.is_object() ? call.body : Json::object();
    QSet<QString> ids;
    if (body.contains("itemids") && body["itemids"].is_array())
        for (const Json& e : body["itemids"]) ids.insert(e.is_string() ? toQString(e.get<std::string>()) : toQString(e.dump()));
    QList<ShopMergePeer::CartItem>& lines = linesOf(call.session.sn);
    lines.removeIf([&](const auto& i) { return ids.contains(i.itemid); });
    return SealedReply::success(Json{{"count", lines.size()}});
}

// A price set in priceNow wins over the SKU's, and that over the product's. Its key has no store
// in it: "31:5" applies to product 31 with SKU 5 in whichever store. Adding and listing both ask
// here, so changing priceNow in between makes the listing report a price change.
QString ShopCartPeer::unitOf(const QString& merchantid, const QString& productid, const QString& skuid) const {
    const QString moved = priceNow.value(productid + QLatin1Char(':') + skuid);
    if (!moved.isEmpty()) return moved;
    const ShopPeer::Product* p = m_shop->product(merchantid, productid);
    if (!p) return QStringLiteral("0");
    for (const ShopPeer::Sku& k : p->skus)
        if (k.skuid == skuid) return k.price;
    return p->price;
}

// A cart that already has lines is left alone, though the account is marked as seen first. If
// fewer than two stores have a fitting product, fewer lines are made.
void ShopCartPeer::seedDemo(const QString& sn) {
    m_seen.insert(sn);
    QList<ShopMergePeer::CartItem>& lines = linesOf(sn);
    if (!lines.isEmpty()) return;
    // One plentiful single-SKU product from each of two stores.
    QSet<QString> stores;
    for (const ShopPeer::Product& p : m_shop->products()) {
        if (stores.size() == 2) break;
        if (stores.contains(p.merchantid) || p.skus.size() != 1 || m_shop->gone(p)) continue;
        const ShopPeer::Sku& k = p.skus.first();
        if (k.stock != QLatin1String("in")) continue;
        stores.insert(p.merchantid);
        const QString itemid = QString::number(++m_nextItem);
        // The price noted is the SKU's own and not the one from unitOf, so a price already moved
        // by priceNow shows as changed at the first listing.
        lines.append({itemid, Json{{"itemid", toStd(itemid)}, {"merchantid", toStd(p.merchantid)}, {"locationid", "0"},
                                   {"productid", toStd(p.productid)}, {"skuid", toStd(k.skuid)}, {"qty", "1"},
                                   {"checked", true}, {"price_at", toStd(k.price)}}});
    }
}

SealedReply ShopCartPeer::report(const SealedCall& call) {
    namespace d = shop_cart_peer_detail;
    const Json& body = call.body.is_object() ? call.body : Json::object();
    if (d::text(body, "targetid").isEmpty() || d::text(body, "reason").isEmpty()) return d::failure("report.invalid");
    // The report is stored with its sender before the id is taken, so ids are the running count
    // and start at "1". Refused reports are not kept and use up no id.
    reports.append({call.session.sn, body});
    return SealedReply::success(Json{{"reportid", std::to_string(reports.size())}});
}

}  // namespace zk::peer
