/*
 * Holds the rules by which a buyer's filter is edited, compared, hashed, counted and turned into
 * query values. Edits return changed copies, so a page can keep an earlier filter and compare it
 * with the new one. Equality and hashing share one notion of sameness, in which an attribute with
 * no chosen options does not exist, and the two have to change together. Other functions narrow a
 * filter to what a sheet offers, normalise typed prices and search texts, and build category
 * entries from a tree.
 */
#include "services/shop/browse/shop_browse_filter.h"

#include "core/text/shop_money.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace zk {

namespace shop_browse_filter_detail {

// So {"size": [], "color": [3]} equals {"color": [3]}. The ids compare in order: [1, 2] and [2, 1]
// are different choices.
bool sameAttrs(const QMap<QString, QList<qint64>>& a, const QMap<QString, QList<qint64>>& b) {
    auto ia = a.cbegin();
    auto ib = b.cbegin();
    // Both maps are sorted by key: walk them together, skipping empty lists.
    while (true) {
        while (ia != a.cend() && ia.value().isEmpty()) ++ia;
        while (ib != b.cend() && ib.value().isEmpty()) ++ib;
        // Empty lists are already skipped on both sides, so if one map ends here while the other
        // does not, the other holds a real choice and they differ.
        if (ia == a.cend() || ib == b.cend()) return ia == a.cend() && ib == b.cend();
        if (ia.key() != ib.key() || ia.value() != ib.value()) return false;
        ++ia;
        ++ib;
    }
}

// Copies the node with its whole subtree by recursion. The tree is passed down unchanged because
// it, not the node, resolves the image URL.
ShopBrowseEntry entryOf(const ShopCategoryTree& tree, const ShopCategoryNode& node) {
    ShopBrowseEntry e;
    e.id = node.id;
    e.name = node.name;
    e.image = tree.imageUrl(node);
    e.hasTemplate = node.hasTemplate;
    e.children.reserve(node.children.size());
    for (const ShopCategoryNode& child : node.children) e.children.append(entryOf(tree, child));
    return e;
}

}  // namespace shop_browse_filter_detail

const QStringList& shopDeliveryKinds() {
    static const QStringList kinds{QStringLiteral("express"), QStringLiteral("city"),   QStringLiteral("pickup"),
                                   QStringLiteral("dinein"),  QStringLiteral("verify"), QStringLiteral("auto"),
                                   QStringLiteral("onsite")};
    return kinds;
}

// The values are distinct powers of two so that deliveryMask() can combine them; a new kind needs
// an unused power.
qint64 shopDeliveryBit(const QString& kind) {
    static const QHash<QString, qint64> bits{{QStringLiteral("express"), 1}, {QStringLiteral("city"), 2},
                                             {QStringLiteral("pickup"), 4},  {QStringLiteral("dinein"), 8},
                                             {QStringLiteral("verify"), 16}, {QStringLiteral("onsite"), 32}};
    return bits.value(kind, 0);
}

// Walks the display list rather than the argument, so [4, 1] gives "express", "pickup", and
// repeated bits do not repeat a kind.
QStringList shopFilterDeliveries(const QList<qint64>& bits) {
    QStringList out;
    for (const QString& kind : shopDeliveryKinds()) {
        const qint64 bit = shopDeliveryBit(kind);
        // The zero test keeps kinds without a bit out even when the offered list contains 0.
        if (bit != 0 && bits.contains(bit)) out.append(kind);
    }
    return out;
}

const QStringList& shopKnownSorts() {
    static const QStringList sorts{QStringLiteral("default"), QStringLiteral("distance"),  QStringLiteral("rating"),
                                   QStringLiteral("sales"),   QStringLiteral("price_asc"), QStringLiteral("price_desc")};
    return sorts;
}

// Replaces any earlier list for the key instead of adding to it.
ShopBrowseFilter ShopBrowseFilter::withAttr(const QString& key, const QList<qint64>& ids) const {
    ShopBrowseFilter f = *this;
    f.attrs.insert(key, ids);
    return f;
}

ShopBrowseFilter ShopBrowseFilter::withCategory(const QString& id) const {
    ShopBrowseFilter f = *this;
    f.category = id;
    return f;
}

// Sets both ends at once, so an end left empty clears that bound. The texts are kept as given;
// shopPriceMinor() is what checks and converts such texts.
ShopBrowseFilter ShopBrowseFilter::withPrices(const QString& low, const QString& high) const {
    ShopBrowseFilter f = *this;
    f.priceLow = low;
    f.priceHigh = high;
    return f;
}

ShopBrowseFilter ShopBrowseFilter::withDistance(qint64 km) const {
    ShopBrowseFilter f = *this;
    f.distance = km;
    return f;
}

ShopBrowseFilter ShopBrowseFilter::withOpenNow(bool on) const {
    ShopBrowseFilter f = *this;
    f.openNow = on;
    return f;
}

ShopBrowseFilter ShopBrowseFilter::withDelivery(const QStringList& kinds) const {
    ShopBrowseFilter f = *this;
    f.delivery = kinds;
    return f;
}

ShopBrowseFilter ShopBrowseFilter::withSort(const QString& key) const {
    ShopBrowseFilter f = *this;
    f.sort = key;
    return f;
}

ShopBrowseFilter ShopBrowseFilter::withWholesale(bool on) const {
    ShopBrowseFilter f = *this;
    f.wholesale = on;
    return f;
}

ShopBrowseFilter ShopBrowseFilter::withoutAttrs() const {
    ShopBrowseFilter f = *this;
    f.attrs.clear();
    return f;
}

// Counts facets, not values: a category, a low price alone and two delivery kinds make 3.
// Attribute keys whose lists are all empty add nothing.
int ShopBrowseFilter::count() const {
    const bool anyAttr = std::any_of(attrs.cbegin(), attrs.cend(), [](const QList<qint64>& ids) { return !ids.isEmpty(); });
    return int(!category.isEmpty()) + int(anyAttr) + int(!priceLow.isEmpty() || !priceHigh.isEmpty()) +
           int(distance > 0) + int(openNow) + int(!delivery.isEmpty()) + int(sort != QLatin1String("default")) +
           int(wholesale);
}

// "express" with "pickup" gives 1 | 4 = 5. A kind without a bit adds nothing, so the mask can be 0
// although the list is not empty.
qint64 ShopBrowseFilter::deliveryMask() const {
    qint64 mask = 0;
    for (const QString& kind : delivery) mask |= shopDeliveryBit(kind);
    return mask;
}

QMap<QString, QStringList> ShopBrowseFilter::attrTexts() const {
    QMap<QString, QStringList> out;
    for (auto it = attrs.cbegin(); it != attrs.cend(); ++it) {
        if (it.value().isEmpty()) continue;
        QStringList ids;
        ids.reserve(it.value().size());
        for (qint64 id : it.value()) ids.append(QString::number(id));
        out.insert(it.key(), ids);
    }
    return out;
}

// Every field takes part; a new one belongs here and in qHash(), or filters that differ in it
// would pass as equal.
bool ShopBrowseFilter::operator==(const ShopBrowseFilter& o) const {
    return category == o.category && priceLow == o.priceLow && priceHigh == o.priceHigh && distance == o.distance &&
           openNow == o.openNow && sort == o.sort && wholesale == o.wholesale && delivery == o.delivery &&
           shop_browse_filter_detail::sameAttrs(attrs, o.attrs);
}

// Equal filters must give equal hashes, or lookups in a QHash or QSet would miss them. Order
// inside delivery and id lists affects the hash, just as it affects equality.
size_t qHash(const ShopBrowseFilter& f, size_t seed) {
    QtPrivate::QHashCombine combine;
    size_t h = seed;
    h = combine(h, f.category);
    h = combine(h, f.priceLow);
    h = combine(h, f.priceHigh);
    h = combine(h, f.distance);
    h = combine(h, f.openNow);
    h = combine(h, f.sort);
    h = combine(h, f.wholesale);
    h = combine(h, qHashRange(f.delivery.cbegin(), f.delivery.cend()));
    // QMap keeps its keys sorted, so equal filters walk them alike.
    for (auto it = f.attrs.cbegin(); it != f.attrs.cend(); ++it) {
        // Matches the skipping in sameAttrs(); hashing the bare key would separate filters that
        // compare equal.
        if (it.value().isEmpty()) continue;
        h = combine(h, it.key());
        h = combine(h, qHashRange(it.value().cbegin(), it.value().cend()));
    }
    return h;
}

// Keeps the order in which the spec lists its sorts, dropping unknown keys.
QStringList shopFilterSorts(const ShopFilterSpec& spec) {
    QStringList out;
    for (const QString& key : spec.sorts) {
        if (!shopKnownSorts().contains(key)) continue;
        if (key == QLatin1String("distance") && !spec.hasNear) continue;
        out.append(key);
    }
    return out;
}

// Changes only what is shown: with 1, 3 and 5 listed, a filter at 10 shows 0 while its own
// distance stays 10.
qint64 shopFilterDistanceShown(const ShopBrowseFilter& filter, const ShopFilterSpec& spec) {
    return spec.distances.contains(filter.distance) ? filter.distance : 0;
}

// A filter sorted by "distance" shows "default" once the spec has no position, because
// shopFilterSorts() drops that key.
QString shopFilterSortShown(const ShopBrowseFilter& filter, const ShopFilterSpec& spec) {
    return shopFilterSorts(spec).contains(filter.sort) ? filter.sort : QStringLiteral("default");
}

// Works on text throughout, so no floating-point rounding can shift a price. With two decimals,
// "0.05" becomes "0" + "05" = "005", then "5"; "12." is accepted and gives "1200"; ".5" has no
// leading digit and gives "".
QString shopPriceMinor(const QString& typed, const QString& currency) {
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("(\\d{1,15})(?:\\.(\\d*))?")));
    const QRegularExpressionMatch m = plain.match(typed.trimmed());
    if (!m.hasMatch()) return {};
    const int scale = ShopMoney::scale(currency);
    const QString decimals = m.captured(2);
    // Counts typed digits, not their value, so "1.500" is refused at two decimals. It also keeps
    // the padding length below from going negative.
    if (decimals.size() > scale) return {};
    QString minor = m.captured(1) + decimals + QString(scale - decimals.size(), QLatin1Char('0'));
    while (minor.size() > 1 && minor.startsWith(QLatin1Char('0'))) minor.remove(0, 1);
    return minor;
}

QString shopSearchNorm(const QString& text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // Trimming comes first so that no blank is left at either end: "  Iced \t Tea " becomes "iced
    // tea".
    return text.trimmed().replace(space, QStringLiteral(" ")).toLower();
}

QList<ShopBrowseEntry> ShopBrowseEntry::fromTree(const ShopCategoryTree& tree) {
    QList<ShopBrowseEntry> out;
    out.reserve(tree.tree.size());
    for (const ShopCategoryNode& node : tree.tree) out.append(shop_browse_filter_detail::entryOf(tree, node));
    return out;
}

std::optional<ShopBrowseEntry> shopLeafOf(const ShopBrowseSelection& s) {
    if (s.level3) return s.level3;
    // A level 2 with children is no leaf, and the search stops there instead of falling back to
    // level 1.
    if (s.level2) return s.level2->children.isEmpty() ? s.level2 : std::nullopt;
    if (s.level1.children.isEmpty()) return s.level1;
    return std::nullopt;
}

}  // namespace zk
