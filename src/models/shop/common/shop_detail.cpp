/*
 * Turns server replies into the product structures used by the shop pages, and grows a paged
 * product list in memory. The fromJson functions read key by key and put defaults in place of some
 * absent values, so the pages need not look at raw replies for them. The paging half keeps an
 * index of the product ids beside the rows: prepareForMore makes it ahead of time, and extend uses
 * it to drop repeated rows and then hands it on to the merged page. The index holds the address
 * and length of the row list, so it has to be made or updated after any step that can move the
 * rows.
 */
#include "models/shop/common/shop_detail.h"

#include "models/shop/common/shop_read.h"

#include <QSet>

#include <algorithm>

namespace zk {

namespace rd = shop_read;

namespace shop_detail_detail {

// A list whose elements each become a map (a non-map element an empty one).
QList<Json> maps(const Json& value) {
    return rd::listOf<Json>(value, [](const Json& item) { return item.is_object() ? item : Json::object(); });
}

// Statuses other than 1 and 2 become 0. The test runs on the 64-bit value, before the cast, so a
// huge number cannot wrap round to 1 or 2.
int catStatusOf(const Json& value) {
    const qint64 s = rd::integer(value);
    return s == 1 || s == 2 ? static_cast<int>(s) : 0;
}

// A holder whose image has no "k" text adds nothing, so option values and SKUs without a picture
// leave no blank entry in the gallery.
void addImageOf(QList<ShopMedia>& out, const Json& holder) {
    const Json& image = rd::map(rd::at(holder, "image"));
    if (!rd::str(rd::at(image, "k")).isEmpty()) out.append(ShopMedia::fromJson(image));
}

}  // namespace shop_detail_detail

ShopDetailLoc ShopDetailLoc::fromJson(const Json& value) {
    ShopDetailLoc l;
    l.locationid = rd::str(rd::at(value, "locationid"));
    l.name = rd::str(rd::at(value, "name"));
    l.distance = ShopDistance::fromJson(rd::at(value, "distance"));
    l.available = rd::flagOr(value, "available", true);
    return l;
}

ShopDetailStore ShopDetailStore::fromJson(const Json& value) {
    ShopDetailStore s;
    s.name = rd::str(rd::at(value, "name"));
    s.isStaff = rd::flag(rd::at(value, "is_staff"));
    s.entityBadge = rd::at(value, "entity_badge");
    s.official = rd::flag(rd::at(value, "official"));
    s.state = rd::intOr(value, "state", 1);
    s.logoMedia = ShopMedia::maybe(rd::at(value, "logo_media"));
    s.open = ShopOpenState::fromJson(rd::at(value, "open"));
    return s;
}

ShopProductDetail ShopProductDetail::fromJson(const Json& value) {
    using namespace shop_detail_detail;
    ShopProductDetail d;
    const Json& combo = rd::at(value, "combo");
    // Left unset unless the reply carries a map, so a reader can tell a plain product from a combo
    // with an empty map.
    if (combo.is_object()) d.combo = combo;
    d.inputs = maps(rd::at(value, "inputs"));
    d.deliveries = rd::integer(rd::at(value, "deliveries"));
    d.catStatus = catStatusOf(rd::at(value, "cat_status"));
    d.locationid = rd::str(rd::at(value, "locationid"));
    if (d.locationid == QLatin1String("0")) d.locationid.clear();
    const Json& sale = rd::map(rd::at(value, "sale"));
    d.saleState = rd::str(rd::at(sale, "state"));
    d.saleNextMs = rd::integer(rd::at(sale, "next_ms"));
    d.visPublic = rd::flag(rd::at(value, "vis_public"));
    const Json& store = rd::at(value, "store");
    if (store.is_object()) d.store = ShopDetailStore::fromJson(store);
    // Elements that are not maps are skipped here, while maps() keeps an empty map in their place
    // and so preserves the list's positions.
    for (const Json& loc : rd::list(rd::at(value, "locations")))
        if (loc.is_object()) d.locations.append(ShopDetailLoc::fromJson(loc));
    d.faved = rd::flag(rd::at(value, "faved"));
    d.wholesale = rd::flag(rd::at(value, "wholesale"));
    d.textLang = rd::str(rd::at(value, "text_lang"));
    d.stock = ShopStockHint::maybe(rd::at(value, "stock"));
    d.merchantid = rd::str(rd::at(value, "merchantid"));
    d.productid = rd::str(rd::at(value, "productid"));
    d.title = rd::str(rd::at(value, "title"));
    d.subtitle = rd::str(rd::at(value, "subtitle"));
    const Json& range = rd::map(rd::at(value, "price_range"));
    d.priceMin = rd::str(rd::at(range, "min"));
    d.priceMax = rd::str(rd::at(range, "max"));
    d.currency = rd::str(rd::at(range, "currency"));
    d.unit = rd::str(rd::at(value, "unit"));
    // An absent or empty unit falls back to the same value as the member's initialiser, because
    // the assignment above has already overwritten that one.
    if (d.unit.isEmpty()) d.unit = QStringLiteral("piece");
    d.unitName = rd::str(rd::at(value, "unit_name"));
    d.reason = rd::str(rd::at(value, "reason"));
    d.rev = rd::integer(rd::at(value, "rev"));
    d.official = rd::flag(rd::at(value, "official"));
    d.available = rd::flagOr(value, "available", true);
    d.preview = rd::flag(rd::at(value, "preview"));
    d.memberHint = rd::flag(rd::at(value, "member_hint"));
    d.media = rd::listOf<ShopMedia>(rd::at(value, "media"), &ShopMedia::fromJson);
    d.desc = rd::listOf<ShopDescBlock>(rd::at(value, "desc"), &ShopDescBlock::fromJson);
    d.specs = maps(rd::at(value, "specs"));
    d.skus = maps(rd::at(value, "skus"));
    d.attrs = maps(rd::at(value, "attrs"));
    d.pay = maps(rd::at(value, "pay"));
    d.optgroups = maps(rd::at(value, "optgroups"));
    d.qty = ShopQtyRule::fromJson(rd::at(value, "qty"));
    d.aftersale = rd::map(rd::at(value, "aftersale"));
    return d;
}

std::optional<ShopStockHint> ShopProductDetail::skuStock(const Json& sku) { return ShopStockHint::maybe(rd::at(sku, "stock")); }

// Pictures are joined in a fixed order and repeats are not removed: one used both in the media and
// by a SKU appears twice.
QList<ShopMedia> ShopProductDetail::allMedia() const {
    QList<ShopMedia> out = media;
    for (const ShopDescBlock& block : desc)
        if (block.media) out.append(*block.media);
    for (const Json& spec : specs)
        for (const Json& v : rd::list(rd::at(spec, "values"))) shop_detail_detail::addImageOf(out, v);
    for (const Json& sku : skus) shop_detail_detail::addImageOf(out, sku);
    return out;
}

// Works on a copy, so the caller's product keeps its own flag.
ShopProductDetail ShopProductDetail::withFaved(bool on) const {
    ShopProductDetail d = *this;
    d.faved = on;
    return d;
}

ShopProductBrief ShopProductBrief::fromJson(const Json& value) {
    ShopProductBrief b;
    b.stock = ShopProductStock::maybe(rd::at(value, "stock"));
    b.version = rd::str(rd::at(value, "version"));
    b.productid = rd::str(rd::at(value, "productid"));
    b.title = rd::str(rd::at(value, "title"));
    b.priceMin = rd::str(rd::at(value, "price_min"));
    b.priceMax = rd::str(rd::at(value, "price_max"));
    b.currency = rd::str(rd::at(value, "currency"));
    b.kind = rd::intOr(value, "kind", 1);
    b.state = rd::integer(rd::at(value, "state"));
    b.audit = rd::integer(rd::at(value, "audit"));
    b.ban = rd::integer(rd::at(value, "ban"));
    b.hold = rd::integer(rd::at(value, "hold"));
    b.thumb = ShopMedia::maybe(rd::at(value, "thumb"));
    b.holdLocs = rd::strList(rd::at(value, "hold_locs"));
    b.official = rd::flag(rd::at(value, "official"));
    return b;
}

ShopProductPage ShopProductPage::fromJson(const Json& value) {
    ShopProductPage p;
    p.items = rd::listOf<ShopProductBrief>(rd::at(value, "items"), &ShopProductBrief::fromJson);
    p.next = rd::str(rd::at(value, "next"));
    p.imageBase = rd::str(rd::at(value, "image_base"));
    const Json& counts = rd::map(rd::at(value, "counts"));
    // The states are listed here rather than taken from the reply, so counts has the same six
    // entries in the same order whatever keys the server sent.
    for (const char* state : {"on", "off", "review", "draft", "banned", "hold"})
        p.counts.append({QString::fromLatin1(state), rd::integer(rd::at(counts, state))});
    const Json& quota = rd::map(rd::at(value, "quota"));
    p.quotaProducts = rd::integer(rd::at(quota, "products"));
    p.quotaUsed = rd::integer(rd::at(quota, "used"));
    return p;
}

// A state that is not listed gives 0, the same as a listed state with no products.
qint64 ShopProductPage::count(const QString& state) const {
    for (const auto& [s, n] : counts)
        if (s == state) return n;
    return 0;
}

// The copy starts without an id index, so extend reads all the listed rows to make one. Calling
// extend directly on a page avoids that pass when its index still fits.
ShopProductPage ShopProductPage::append(const ShopProductPage& next) const {
    ShopProductPage out = *this;
    out.extend(next);
    return out;
}

// Collects the ids of rows and notes the list's address and length, by which extend later
// recognises it. room is the number of ids to make space for, which may exceed the rows present.
std::unique_ptr<ShopProductPage::IdIndex> ShopProductPage::indexOf(const QList<ShopProductBrief>& rows, qsizetype room) {
    auto index = std::make_unique<IdIndex>();
    index->ids.reserve(room);
    for (const ShopProductBrief& b : rows) index->ids.insert(b.productid);
    index->data = rows.constData();
    index->size = rows.size();
    return index;
}

void ShopProductPage::prepareForMore() {
    // An empty cursor means that no further page follows, so neither the room nor the index would
    // be used.
    if (next.isEmpty()) return;
    const qsizetype n = items.size();
    // Half as many again, but at least 50 more: 200 rows give room for 300, and 40 rows give room
    // for 90.
    const qsizetype room = n + std::max<qsizetype>(n / 2, 50);
    // A list shared with another copy would be duplicated at the first append even with enough
    // capacity, so reserve is called for that case too and the copying happens now.
    if (items.capacity() < room || !items.isDetached()) items.reserve(room);
    // Must come after reserve, which can move the rows: an index made before it would hold the old
    // address and be thrown away by extend.
    m_ids.index = indexOf(items, room);
}

// Takes the rows out, appends the new ones, lets the next page overwrite the rest of this object,
// then puts the rows back. Cursor, counts, quota and image base therefore come from the next page.
void ShopProductPage::extend(const ShopProductPage& next) {
    // Moving keeps the row storage and its address, so an index made for items still matches rows.
    // A plain copy would share the storage and force a full duplication at the first append.
    QList<ShopProductBrief> rows = std::move(items);
    // The index made for these rows by the last page, or a new one.
    std::unique_ptr<IdIndex> index = std::move(m_ids.index);
    // A different address or length means items was replaced or changed since the index was made.
    // The ids could then be wrong, so they are collected again.
    if (!index || index->data != rows.constData() || index->size != rows.size())
        index = indexOf(rows, rows.size() + next.items.size());
    // No reserve to the exact size: that moves every listed row on each page,
    // where appending grows the list by half its size when it is full.
    for (const ShopProductBrief& b : next.items) {
        // New ids enter the index as the loop runs, so a product repeated within the next page is
        // dropped as well. The row listed first wins, and its older values stay.
        if (index->ids.contains(b.productid)) continue;
        index->ids.insert(b.productid);
        rows.append(b);
    }
    *this = next;
    // The assignment above put the next page's own rows in items and left m_ids empty, so the
    // merged rows and the index can go back only after it.
    items = std::move(rows);
    // Appending may have moved the rows and changed their number, so both marks are renewed.
    // Otherwise the next call would reject the index and read every row again.
    index->data = items.constData();
    index->size = items.size();
    m_ids.index = std::move(index);
}

}  // namespace zk
