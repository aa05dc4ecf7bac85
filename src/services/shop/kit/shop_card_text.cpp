/*
 * Turns product and store records into the strings and badges the cards draw, and opens the page
 * behind a card. The builders fill plain structs and leave out any part whose data is empty, so
 * the joined lines never show a stray separator. Distances and sale states have functions of their
 * own, which the product builder uses; the store builder shares the distance one.
 */
#include "services/shop/kit/shop_card_text.h"

#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/shop/common/shop_category.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "widgets/entity_badge.h"

#include <QMap>
#include <QVariantMap>

namespace zk {

namespace shop_card_text_detail {

const QString kDot = QStringLiteral(" · ");

// Halves away from zero for non-negative values.
qint64 roundedDiv(qint64 value, qint64 by) {
    return (value + by / 2) / by;
}

// Both an empty id and "0" stand for no location.
bool hasLocation(const QString& id) {
    return !id.isEmpty() && id != QLatin1String("0");
}

}  // namespace shop_card_text_detail

// Whole meters below 1000, one decimal of a kilometer below 10000, whole kilometers from there on:
// 999 gives "999 m", 1250 gives "1.3 km" and 10500 gives "11 km".
QString shopDistanceText(const ShopDistance& distance) {
    namespace d = shop_card_text_detail;
    // A negative distance shows as 0 m.
    const qint64 m = std::max<qint64>(0, distance.m);
    QString text;
    if (m < 1000) {
        text = QString::number(m) + QStringLiteral(" m");
    } else if (m >= 10000) {
        text = QString::number(d::roundedDiv(m, 1000)) + QStringLiteral(" km");
    } else {
        // Counting in tenths keeps this in integers: 1250 m becomes (1250 + 50) / 100 = 13, shown
        // as 13 / 10 = 1 and 13 % 10 = 3.
        const qint64 tenths = d::roundedDiv(m, 100);
        text = QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10) + QStringLiteral(" km");
    }
    if (distance.approx) return tr(QStringLiteral("shop_dist_approx"), {{QStringLiteral("d"), text}});
    return text;
}

// Gives no badge for a state it does not know, which includes a product on normal sale. nextMs
// matters only for the two states that name a time.
std::optional<ShopCardBadge> shopSaleBadge(const QString& sale, qint64 nextMs) {
    const QString key = QStringLiteral("shop_card_sale");
    if (sale == QLatin1String("soldout")) return ShopCardBadge{key, tr(QStringLiteral("shop_sale_soldout")), BadgeTone::neutral};
    if (sale == QLatin1String("unavailable")) {
        return ShopCardBadge{key, tr(QStringLiteral("shop_sale_unavailable")), BadgeTone::neutral};
    }
    if (sale == QLatin1String("paused")) return ShopCardBadge{key, tr(QStringLiteral("shop_sale_paused")), BadgeTone::neutral};
    const bool notYet = sale == QLatin1String("not_yet");
    if (!notYet && sale != QLatin1String("off_window")) return std::nullopt;
    // Only these read the clock and the time zone: a list measures every card's badges.
    const QMap<QString, QString> at{{QStringLiteral("t"), localShortTimeText(nextMs)}};
    if (notYet) return ShopCardBadge{key, tr(QStringLiteral("shop_sale_not_yet"), at), BadgeTone::warn};
    return ShopCardBadge{key, tr(QStringLiteral("shop_sale_off_window"), at), BadgeTone::warn};
}

// Badges are appended in display order: official, sale state, low stock. The counts come as text
// and are put into the translations as they are.
ShopProductCardText shopProductCardText(const ShopProductItem& item) {
    namespace d = shop_card_text_detail;
    ShopProductCardText t;
    t.title = item.title;
    if (item.official) t.badges.append({QStringLiteral("shop_card_official"), tr(QStringLiteral("shopm_official")), BadgeTone::primary});
    if (auto sale = shopSaleBadge(item.sale, item.nextMs)) t.badges.append(*sale);
    if (!item.low.isEmpty()) {
        t.badges.append({QStringLiteral("shop_card_low"), tr(QStringLiteral("shop_low_stock"), {{QStringLiteral("n"), item.low}}),
                         BadgeTone::warn});
    }
    QStringList meta;
    if (!item.sales.isEmpty()) meta.append(tr(QStringLiteral("shop_card_sold"), {{QStringLiteral("n"), item.sales}}));
    if (item.store && !item.store->name.isEmpty()) meta.append(item.store->name);
    if (item.distance) meta.append(shopDistanceText(*item.distance));
    t.meta = meta.join(d::kDot);
    // The second line is the first one with the number of specs in front, when there is one; with
    // neither, it stays empty.
    QStringList second;
    if (item.specN > 0) second.append(trCount(QStringLiteral("shop_spec_n"), item.specN));
    if (!t.meta.isEmpty()) second.append(t.meta);
    t.textMeta = second.join(d::kDot);
    return t;
}

// The tree may be null, for instance when no categories are at hand; the category line is then
// empty and the rest of the card is unaffected.
ShopStoreCardText shopStoreCardText(const ShopStoreItem& item, const ShopCategoryTree* tree) {
    namespace d = shop_card_text_detail;
    ShopStoreCardText t;
    t.name = item.name;
    if (item.official) {
        t.badges.append({QStringLiteral("shop_store_card_official"), tr(QStringLiteral("shopm_official")), BadgeTone::primary});
    }
    // The badge appears only if the record's JSON can be read as one; its text and tone come from
    // there.
    if (auto badge = EntityBadge::fromJson(item.entityBadge)) {
        t.badges.append({QStringLiteral("shop_store_card_entity"), badge->text(), entityBadgeLook(*badge).tone});
    }
    if (item.restricted) {
        t.badges.append({QStringLiteral("shop_store_card_members"), tr(QStringLiteral("shop_members_only")), BadgeTone::neutral});
    }
    const bool paused = item.state == 2;
    if (paused) t.badges.append({QStringLiteral("shop_store_card_paused"), tr(QStringLiteral("shop_store_paused")), BadgeTone::neutral});
    if (tree) {
        QStringList names;
        for (const QString& id : item.categories) {
            const ShopCategoryNode* node = tree->find(id);
            // Ids the tree does not know, or whose node has no name, are passed over.
            if (!node || node->name.isEmpty()) continue;
            names.append(node->name);
            // The limit counts names found, not ids read: with five ids of which the first two are
            // unknown, the last three still show.
            if (names.size() == 3) break;
        }
        t.categories = names.join(d::kDot);
    }
    QStringList place;
    if (!item.locName.isEmpty()) place.append(item.locName);
    if (!item.region.isEmpty()) place.append(item.region);
    t.place = place.join(d::kDot);
    QStringList status;
    // A paused store has its badge instead of opening hours, but its product count still shows
    // below.
    if (!paused) {
        const QString& s = item.open.state;
        // Stays empty for an unknown state, which then drops the time as well.
        QString open;
        if (s == QLatin1String("open")) open = tr(QStringLiteral("shopm_open_open"));
        else if (s == QLatin1String("rest")) open = tr(QStringLiteral("shopm_open_rest"));
        else if (s == QLatin1String("closed")) open = tr(QStringLiteral("shopm_open_closed"));
        // Without a next change the state word stands alone. Otherwise the time reads as "until"
        // for an open store and "from" for one that is resting or closed.
        if (!open.isEmpty() && item.open.nextMs > 0) {
            const QMap<QString, QString> at{{QStringLiteral("t"), localShortTimeText(item.open.nextMs)}};
            open += d::kDot + (s == QLatin1String("open") ? tr(QStringLiteral("shopm_open_until"), at)
                                                          : tr(QStringLiteral("shopm_open_from"), at));
        }
        if (!open.isEmpty()) status.append(open);
    }
    // The count is text, so zero is recognized by its spelling.
    if (!item.productsN.isEmpty() && item.productsN != QLatin1String("0")) {
        status.append(trCountOf(QStringLiteral("shop_products_n"), {{QStringLiteral("n"), item.productsN}}));
    }
    t.status = status.join(d::kDot);
    if (item.distance) t.distance = shopDistanceText(*item.distance);
    return t;
}

// The location is added only when there is one, so the route never receives an empty or "0" id.
void shopOpenProduct(const ShopProductItem& item) {
    RouteQuery query{{QStringLiteral("merchantid"), item.merchantid}, {QStringLiteral("productid"), item.productid}};
    if (shop_card_text_detail::hasLocation(item.locationid)) query.append({QStringLiteral("locationid"), item.locationid});
    openRoute(RouteId::shopProduct, query);
}

// Unlike the product page, this route gets its ids in a QVariantMap wrapped in std::any, with an
// empty query; the receiver must unpack that exact type.
void shopOpenStore(const ShopStoreItem& item) {
    QVariantMap args{{QStringLiteral("merchantid"), item.merchantid}};
    if (shop_card_text_detail::hasLocation(item.locationid)) args.insert(QStringLiteral("locationid"), item.locationid);
    openRoute(RouteId::shopStore, {}, std::any(args));
}

}  // namespace zk
