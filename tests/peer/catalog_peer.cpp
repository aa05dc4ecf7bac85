/*
 * Plays the shop's product catalogue from memory: stores search its entries, copy them into drafts
 * of their own, and submit live products to it. install() registers the paths, and answer()
 * applies the common refusals before handing the body to one handler. seed() builds the entries on
 * first need, with m_at mapping an id to its index in m_entries. Submissions are kept apart in
 * m_submissions, so find() does not return them. Drafts are written straight into
 * ShopMerchantPeer's lists, and products are read back from there.
 */
#include "peer/catalog_peer.h"

#include "peer/data_peer.h"
#include "peer/shop_cart_peer.h"
#include "peer/shop_media_peer.h"
#include "peer/shop_merchant_peer.h"
#include "peer/shop_peer.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace zk::peer {

namespace catalog_peer_detail {

// Missing keys, nulls and a map that is no object all give "". A value that is not a string is
// dumped, so an id sent as 5001 or as "5001" reads the same.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// Takes 15 and "15" alike. A fraction, a boolean, null or text that is no number gives 0, so
// callers treat 0 as "not given".
qint64 number(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end()) return 0;
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_string()) return toQString(it->get<std::string>()).toLongLong();
    return 0;
}

SealedReply failure(const QString& key, const QString& message = {}) {
    return SealedReply::failure(ResponseCode::customError, key, message.isEmpty() ? key : message);
}

// Puts the arguments under value.args, where submit() names the field at fault, such as
// "title.en".
SealedReply failureWith(const QString& key, const QString& message, Json args) {
    SealedReply r = failure(key, message);
    r.map["value"] = Json{{"args", std::move(args)}};
    return r;
}

QString langOf(const SealedCall& call) {
    const QString lang = QString::fromUtf8(call.request.header("lang")).section(QLatin1Char('_'), 0, 0).toLower();
    return lang == QLatin1String("zh") || lang == QLatin1String("ms") ? lang : QStringLiteral("en");
}

// The text of a language, else the first the labels have.
QString pick(const Json& labels, const QString& lang) {
    // The bytes of toLatin1() live until the call returns, so the pointer must not be kept beyond
    // this line.
    const QString own = text(labels, lang.toLatin1().constData());
    if (!own.isEmpty()) return own;
    // With "en" wanted, an entry written in Chinese alone gives its Chinese text rather than an
    // empty title.
    for (const char* l : {"zh", "en", "ms"})
        if (const QString t = text(labels, l); !t.isEmpty()) return t;
    return {};
}

// Every text of labels, or of blocks, holding word (any case).
bool holds(const Json& value, const QString& word) {
    // Every string contains the empty one, so without this line an empty word would match all
    // texts.
    if (word.isEmpty()) return false;
    if (value.is_string()) return toQString(value.get<std::string>()).contains(word, Qt::CaseInsensitive);
    // Looks at values at any depth but not at the keys of an object; numbers and nulls never
    // match.
    if (value.is_object() || value.is_array())
        for (const Json& v : value)
            if (holds(v, word)) return true;
    return false;
}

// "<lang>" of the first language whose text holds word; "" when none.
QString langHolding(const Json& labels, const QString& word) {
    for (const char* l : {"zh", "en", "ms"})
        if (text(labels, l).contains(word, Qt::CaseInsensitive)) return QString::fromLatin1(l);
    return {};
}

// seed() reads zh as UTF-8 and the other texts as Latin-1, so en, ms and subEn have to stay plain
// ASCII or their letters come out garbled.
struct Base {
    const char* zh;
    const char* en;
    const char* ms;
    const char* subEn;
    int price;             // minor units
    const char* category;  // the market's leaf it belongs to
    bool food;             // sold with a sweetness choice
};

// Twenty standard goods, each made in three sizes.
const Base kBases[] = {
    {"乌龙茶", "Oolong Tea", "Teh Oolong", "Loose leaves from the hills", 1890, "112", true},
    {"茉莉绿茶", "Jasmine Green Tea", "Teh Hijau Melur", "Scented by hand", 1250, "112", true},
    {"白咖啡", "White Coffee", "Kopi Putih", "Roasted in margarine", 1600, "111", true},
    {"椰浆饭酱", "Nasi Lemak Sambal", "Sambal Nasi Lemak", "Medium heat", 890, "121", true},
    {"咖椰酱", "Kaya Spread", "Seri Kaya", "Pandan and coconut", 750, "411", true},
    {"榴莲冰淇淋", "Durian Ice Cream", "Aiskrim Durian", "Musang King", 1500, "421", true},
    {"陶瓷茶具", "Ceramic Tea Set", "Set Teh Seramik", "Four cups and a pot", 8900, "311", false},
    {"竹制砧板", "Bamboo Cutting Board", "Papan Pemotong Buluh", "Oiled, 40 cm", 3200, "311", false},
    {"纯棉T恤", "Cotton T-Shirt", "Baju-T Kapas", "Heavy jersey", 3900, "321", false},
    {"帆布袋", "Canvas Tote Bag", "Beg Tote Kanvas", "Holds 10 kg", 2500, "321", false},
    {"手工肥皂", "Handmade Soap", "Sabun Buatan Tangan", "Goat milk", 1200, "321", false},
    {"蜂蜜", "Wild Honey", "Madu Liar", "From Sabah", 4500, "122", true},
    {"咖喱粉", "Curry Powder", "Serbuk Kari", "For fish curry", 650, "122", true},
    {"无线耳机", "Wireless Earbuds", "Fon Telinga Tanpa Wayar", "12 hours of play", 12900, "221", false},
    {"手机壳", "Phone Case", "Sarung Telefon", "Shock proof", 1900, "212", false},
    {"瑜伽垫", "Yoga Mat", "Tikar Yoga", "6 mm thick", 5900, "321", false},
    {"保温杯", "Vacuum Flask", "Kelalang Vakum", "Keeps hot for 12 hours", 6900, "311", false},
    {"绿豆糕", "Mung Bean Cake", "Kuih Kacang Hijau", "Less sweet", 1100, "121", true},
    {"香兰蛋糕", "Pandan Chiffon Cake", "Kek Pandan", "Baked daily", 2800, "421", true},
    {"防晒霜", "Sunscreen SPF 50", "Pelindung Matahari SPF 50", "Water resistant", 3500, "321", false},
};

// Rows are indexed by an entry's size and also by the variant of a three-variant entry, columns by
// language in the order zh, en, ms.
const char* const kSizes[][3] = {{"小", "Small", "Kecil"}, {"中", "Medium", "Sederhana"}, {"大", "Large", "Besar"}};

Json labels3(const QString& zh, const QString& en, const QString& ms) {
    return Json{{"zh", toStd(zh)}, {"en", toStd(en)}, {"ms", toStd(ms)}};
}

Json media(const QString& key) {
    return Json{{"k", toStd(key)}, {"t", 1}, {"th", ""}, {"w", 800}, {"h", 800}};
}


// The indices of one page: with total 45, offset 40 and limit 20 it gives 40 to 44. An offset at
// or past the total gives an empty page, a negative one starts at 0.
QList<qsizetype> pageRange(qsizetype total, qsizetype offset, qsizetype limit) {
    QList<qsizetype> out;
    for (qsizetype i = std::max<qsizetype>(offset, 0); i < total && out.size() < limit; ++i) out << i;
    return out;
}

// Reads the cursor that search() and mine() hand out: "c20" means start at index 20. An empty
// cursor, or one without the "c", starts from the beginning.
qsizetype offsetOf(const QString& after) {
    return after.startsWith(QLatin1Char('c')) ? after.mid(1).toLongLong() : 0;
}

}  // namespace catalog_peer_detail

// The peers are kept as plain pointers and used in later calls, so they have to outlive this
// object.
CatalogPeer::CatalogPeer(ShopPeer* market, ShopMerchantPeer* merchant, ShopMediaPeer* media, ShopCartPeer* cart)
    : m_market(market), m_merchant(merchant), m_media(media), m_cart(cart) {}

// Builds sixty entries, 5001 to 5060, whose variety follows from the counter i alone. Tests can
// therefore rely on which entry lacks a price, a picture or a language; changing a modulus moves
// those cases to other ids.
void CatalogPeer::seed() {
    namespace d = catalog_peer_detail;
    // Makes repeated calls cheap and keeps later changes, such as a raised ver or uses, from being
    // overwritten.
    if (!m_entries.isEmpty()) return;
    QStringList leaves;
    if (m_market) {
        // A leaf is a category that no other names as its parent. All parents are collected first,
        // because a child may come after its parent in the list.
        QSet<QString> parents;
        for (const ShopPeer::Category& c : m_market->categories()) parents.insert(c.parent);
        for (const ShopPeer::Category& c : m_market->categories())
            if (!parents.contains(c.id)) leaves << c.id;
    }
    // Keeps the list from being empty, which would make the modulo by leaves.size() below a
    // division by zero.
    if (leaves.isEmpty()) leaves << QStringLiteral("0");
    const Json sizeName = d::labels3(QStringLiteral("规格"), QStringLiteral("Size"), QStringLiteral("Saiz"));
    for (int i = 1; i <= 60; ++i) {
        // i - 1 splits into a base and a size: 21 gives base 0 and size 1, the medium oolong tea,
        // and 60 gives base 19 and size 2.
        const d::Base& b = d::kBases[(i - 1) % 20];
        const int size = (i - 1) / 20;
        Entry e;
        e.catalogid = QString::number(5000 + i);
        // Runs 2, 3, 1 for the first three entries and repeats, so a client that assumes version 1
        // is refused by use() for most of them.
        e.ver = 1 + i % 3;
        e.tier = i % 3 == 0 ? 1 : 2;
        e.form = 1 + i % 6;
        // Uses the category planned for the goods if the market has it as a leaf; otherwise the
        // entries are spread over the leaves that exist.
        e.category = leaves.contains(QString::fromLatin1(b.category)) ? QString::fromLatin1(b.category)
                                                                      : leaves.at(i % leaves.size());
        e.uses = i * 3;
        const QString zh = QString::fromUtf8(b.zh) + QString::fromUtf8(d::kSizes[size][0]);
        const QString en = QString::fromLatin1(b.en) + QLatin1Char(' ') + QString::fromLatin1(d::kSizes[size][1]);
        const QString ms = QString::fromLatin1(b.ms) + QLatin1Char(' ') + QString::fromLatin1(d::kSizes[size][2]);
        // Some entries were written in one language only: they are offered a translation.
        QStringList langs{QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("ms")};
        // 5007, 5017 and so on to 5057 keep Chinese alone, 5008 to 5058 English alone.
        // putTranslations() supplies the languages left out here.
        if (i % 10 == 7) langs = {QStringLiteral("zh")};
        if (i % 10 == 8) langs = {QStringLiteral("en")};
        const Json all = d::labels3(zh, en, ms);
        const Json subAll =
            d::labels3(QString::fromLatin1(b.subEn), QString::fromLatin1(b.subEn), QString::fromLatin1(b.subEn));
        // Languages left out get no key at all in title, subtitle and desc, and that absence is
        // what pick() and putTranslations() go by.
        for (const QString& l : std::as_const(langs)) {
            e.title[toStd(l)] = all[toStd(l)];
            e.subtitle[toStd(l)] = subAll[toStd(l)];
            // The position of a block matters: submit() and putTranslations() address it by index,
            // as in "desc.en.1".
            Json blocks = Json::array();
            blocks.push_back(Json{{"t", "h"}, {"text", all[toStd(l)]}});
            blocks.push_back(Json{{"t", "p"},
                                  {"text", toStd(QString::fromLatin1(b.subEn) + QStringLiteral(". ") +
                                                 QStringLiteral("Packed and checked before it leaves."))}});
            // The picture comes last, at index 2, so the heading and the paragraph have the same
            // indices in every entry.
            if (i % 6 == 1)
                blocks.push_back(Json{{"t", "img"},
                                      {"k", toStd(QStringLiteral("cat/%1/d1.png").arg(e.catalogid))},
                                      {"w", 800},
                                      {"h", 600}});
            e.desc[toStd(l)] = std::move(blocks);
        }
        // Larger sizes cost a multiple of the base price: 1890 for the small oolong tea, 3780 for
        // the medium and 5670 for the large.
        const int price = b.price * (size + 1);
        // Every seventh entry, 5007 first, has no reference price; a draft made of it without a
        // price of its own starts at "0".
        e.refPrice = i % 7 == 0 ? QString() : QString::number(price);
        // 5010, 5021, 5032, 5043 and 5054 have no pictures, so that their cover is null.
        if (i % 11 != 10) {
            e.pictures << QStringLiteral("cat/%1/cover.png").arg(e.catalogid)
                       << QStringLiteral("cat/%1/1.png").arg(e.catalogid)
                       << QStringLiteral("cat/%1/2.png").arg(e.catalogid);
        }
        // Entry 5021 has 21 variants, every fourth entry three, the others a single one. No other
        // entry has 21, so entryWithSkus(21) finds exactly that one.
        const int skuCount = i == 21 ? 21 : i % 4 == 0 ? 3 : 1;
        Json values = Json::array();
        for (int k = 0; k < skuCount; ++k) {
            Sku s;
            // The number is padded to nine digits: variant 1 of entry 4 gives 401 and the barcode
            // "9556000000401". A hundred numbers per entry keep the variants of neighbours apart.
            s.barcode = QStringLiteral("9556%1").arg(i * 100 + k, 9, 10, QLatin1Char('0'));
            if (skuCount > 1) {
                // Single goods keep an empty specKey and label. makeDraft() uses this key to find
                // the price wanted for a variant.
                s.specKey = QStringLiteral("1:%1").arg(k + 1);
                // kSizes has three rows, so the entry with 21 variants must take numbered labels;
                // indexing by k would run past the table.
                s.label = skuCount == 21 ? QStringLiteral("No. %1").arg(k + 1) : QString::fromLatin1(d::kSizes[k][1]);
                // Each variant costs 100 minor units more than the one before: 890, 990 and 1090
                // for entry 5004. Without a reference price the variants have none either.
                s.refPrice = e.refPrice.isEmpty() ? QString() : QString::number(price + k * 100);
                values.push_back(Json{{"name", skuCount == 21 ? d::labels3(s.label, s.label, s.label)
                                                              : d::labels3(QString::fromUtf8(d::kSizes[k][0]), s.label,
                                                                           QString::fromLatin1(d::kSizes[k][2]))}});
            } else {
                s.refPrice = e.refPrice;
            }
            e.skus << s;
        }
        // A code with letters and a hyphen, which the pattern in submit() also accepts.
        if (i == 5) e.skus[0].barcode = QStringLiteral("ABC-123");
        if (skuCount > 1) e.specs.push_back(Json{{"name", sizeName}, {"values", values}});
        if (b.food && i % 2 == 0)
            e.optgroups.push_back(Json{
                {"key", "sweet"},
                {"name", d::labels3(QStringLiteral("甜度"), QStringLiteral("Sweetness"), QStringLiteral("Kemanisan"))},
                {"pick", 1},
                {"options", Json::array({Json{{"name", d::labels3(QStringLiteral("少糖"), QStringLiteral("Less"),
                                                                  QStringLiteral("Kurang"))}},
                                         Json{{"name", d::labels3(QStringLiteral("正常"), QStringLiteral("Normal"),
                                                                  QStringLiteral("Biasa"))}}})}});
        e.attrs.push_back(
            Json{{"key", "origin"}, {"label", "Origin"}, {"value", i % 2 ? "Malaysia" : "Singapore"}, {"unit", ""}});
        // The value is text, "100", "200" or "300" by size, with its unit kept apart.
        e.attrs.push_back(Json{
            {"key", "weight"}, {"label", "Net weight"}, {"value", std::to_string(100 * (size + 1))}, {"unit", "g"}});
        // Every third entry has an attribute without a label whose value is a list, so readers of
        // attr_view cannot count on plain text.
        if (i % 3 == 1)
            e.attrs.push_back(
                Json{{"key", "cert"}, {"label", ""}, {"value", Json::array({"Halal", "ISO 22000"})}, {"unit", ""}});
        // The size before the append is the index the entry is about to get, and its id must be
        // read before the move empties it. Swapping these two lines breaks both.
        m_at.insert(e.catalogid, m_entries.size());
        m_entries << std::move(e);
    }
}

// Gives null for an unknown id. An entry that is no longer listed is still found, so callers that
// offer it to a store check listed themselves. The pointer leads into m_entries and holds as long
// as that list does not grow.
CatalogPeer::Entry* CatalogPeer::entry(const QString& catalogid) {
    seed();
    const auto it = m_at.constFind(catalogid);
    return it == m_at.constEnd() ? nullptr : &m_entries[*it];
}

// The first entry with exactly n variants: 5001 for 1, 5004 for 3, 5021 for 21, null for other
// counts.
const CatalogPeer::Entry* CatalogPeer::entryWithSkus(int n) const {
    // Entries are built on first need, even by a const look-up, so const is cast away here and in
    // find(). That requires an object which was not itself declared const.
    const_cast<CatalogPeer*>(this)->seed();
    for (const Entry& e : m_entries)
        if (e.skus.size() == n) return &e;
    return nullptr;
}

// After this, use() answers "shop.catalog_changed" to a client that still holds the former
// version. An unknown id is ignored.
void CatalogPeer::bumpVer(const QString& catalogid) {
    if (Entry* e = entry(catalogid)) ++e->ver;
}

// Walks from category up through its parents until it meets root, so a search in a parent category
// also finds what lies in its leaves. An empty root takes everything; without a market just the
// category itself matches.
bool CatalogPeer::under(const QString& category, const QString& root) const {
    if (root.isEmpty()) return true;
    if (!m_market) return category == root;
    QString at = category;
    // Eight steps at most, so that categories naming each other as parent cannot loop for ever.
    for (int guard = 0; guard < 8 && !at.isEmpty(); ++guard) {
        if (at == root) return true;
        // Stays empty for a top or unknown category, which ends the walk.
        QString parent;
        for (const ShopPeer::Category& c : m_market->categories())
            if (c.id == at) parent = c.parent;
        at = parent;
    }
    return false;
}

Json CatalogPeer::itemOf(const Entry& e, const QString& merchantid) const {
    namespace d = catalog_peer_detail;
    QStringList codes;
    for (const Sku& s : e.skus) codes << s.barcode;
    Json barcodes = Json::array();
    for (const QString& c : std::as_const(codes)) barcodes.push_back(toStd(c));
    // The row shared by search and detail. Title and subtitle are one text each, English if there
    // is one. used_by_me is the id of the store's latest draft of this entry, "" when it has none;
    // value() looks it up without adding an empty row to the map.
    Json item{{"catalogid", toStd(e.catalogid)},
              {"ver", e.ver},
              {"title", toStd(d::pick(e.title, QStringLiteral("en")))},
              {"subtitle", toStd(d::pick(e.subtitle, QStringLiteral("en")))},
              {"cover", e.pictures.isEmpty() ? Json() : d::media(e.pictures.first())},
              {"category", toStd(e.category)},
              {"category_path", Json::array({toStd(e.category)})},
              {"ref_price", toStd(e.refPrice)},
              {"skus_n", e.skus.size()},
              {"tier", e.tier},
              {"uses", e.uses},
              {"used_by_me", toStd(used.value(merchantid).value(e.catalogid))},
              {"form", e.form},
              {"unit", "piece"},
              {"has_options", !e.optgroups.empty()},
              {"barcodes", barcodes}};
    return item;
}

Json CatalogPeer::detailOf(const Entry& e, const QString& merchantid) const {
    namespace d = catalog_peer_detail;
    // Starts from the search row, so list and detail cannot disagree; doc then adds the texts in
    // every language the entry has.
    Json out = itemOf(e, merchantid);
    Json mediaList = Json::array();
    for (const QString& k : e.pictures) mediaList.push_back(d::media(k));
    out["doc"] = Json{{"title", e.title}, {"subtitle", e.subtitle},   {"media", mediaList},
                      {"specs", e.specs}, {"optgroups", e.optgroups}, {"desc", e.desc}};
    out["attr_view"] = e.attrs;
    Json skus = Json::array();
    for (const Sku& s : e.skus)
        skus.push_back(
            Json{{"spec_key", toStd(s.specKey)}, {"label", toStd(s.label)}, {"ref_price", toStd(s.refPrice)}});
    out["skus_view"] = std::move(skus);
    return out;
}

Json CatalogPeer::mineOf(const Submission& s) const {
    // Starts from the row saved when the product was submitted, so later edits of the product do
    // not show until it is submitted again. The fields set below override those of the same name.
    Json out = s.item;
    out["catalogid"] = toStd(s.catalogid);
    out["state"] = s.state;
    out["reason"] = s.state == 3 ? "policy" : "";
    out["reason_text"] = toStd(s.reasonText);
    out["reject_text"] = toStd(s.rejectText);
    out["reject_code"] = s.rejectText.isEmpty() ? 0 : 2;
    out["src_productid"] = toStd(s.srcProductid);
    out["version"] = std::to_string(s.version);
    // The same two states that withdraw() accepts; change both together, or the client offers a
    // button that gets refused.
    out["can_withdraw"] = s.state == 2 || s.state == 4;
    // Needs the source product, since a submission is built from a product's record.
    out["can_resubmit"] = (s.state == 3 || s.state == 5) && !s.srcProductid.isEmpty();
    return out;
}

// An entry has to pass every filter given, and an empty filter lets all through. The pointers lead
// into m_entries and are meant for use within the call.
QList<const CatalogPeer::Entry*> CatalogPeer::find(const Json& body) const {
    namespace d = catalog_peer_detail;
    const_cast<CatalogPeer*>(this)->seed();
    const QString keyword = d::text(body, "keyword").trimmed();
    const QString category = d::text(body, "category");
    const QString barcode = d::text(body, "barcode");
    const QString form = d::text(body, "form");
    const QString tier = d::text(body, "tier");
    QList<const Entry*> out;
    for (const Entry& e : m_entries) {
        if (!e.listed) continue;
        // Searches all languages, so a Chinese keyword finds an entry whose row shows the English
        // title.
        if (!keyword.isEmpty() && !d::holds(e.title, keyword) && !d::holds(e.subtitle, keyword)) continue;
        if (!under(e.category, category)) continue;
        if (!barcode.isEmpty() &&
            std::none_of(e.skus.begin(), e.skus.end(), [&](const Sku& s) { return s.barcode == barcode; }))
            continue;
        // Compared as text, so a form sent as 2 or as "2" works the same.
        if (!form.isEmpty() && QString::number(e.form) != form) continue;
        if (!tier.isEmpty() && QString::number(e.tier) != tier) continue;
        out << &e;
    }
    // A scripted order applies when the filter names exactly that category, not a parent of it.
    if (const auto order = categoryOrder.constFind(category); !category.isEmpty() && order != categoryOrder.constEnd()) {
        std::stable_sort(out.begin(), out.end(), [&order](const Entry* a, const Entry* b) {
            // Ids missing from the order all rank as its size, behind the named ones. With two ids
            // named, these rank 0 and 1 and the rest 2, and the stable sort leaves the rest in
            // catalogue order.
            const qsizetype ia = order->indexOf(a->catalogid), ib = order->indexOf(b->catalogid);
            return (ia < 0 ? order->size() : ia) < (ib < 0 ? order->size() : ib);
        });
    }
    return out;
}

SealedReply CatalogPeer::search(const Json& body) {
    namespace d = catalog_peer_detail;
    searchBodies << body;
    const QList<const Entry*> found = find(body);
    // A missing limit reads as 0 and becomes 1; 500 becomes 100.
    const qsizetype limit = std::clamp<qint64>(d::number(body, "limit"), 1, 100);
    const qsizetype offset = d::offsetOf(d::text(body, "after"));
    const QString merchantid = d::text(body, "merchantid");
    Json items = Json::array();
    const QList<qsizetype> range = d::pageRange(found.size(), offset, limit);
    for (qsizetype i : range) items.push_back(itemOf(*found.at(i), merchantid));
    const qsizetype end = offset + qsizetype(range.size());
    // With overlapFirstPage the second page repeats the first page's last entry, as a list that moved under
    // the cursor would.
    const qsizetype back = overlapFirstPage && offset == 0 && end > 1 ? 1 : 0;
    // With 60 found and a limit of 20, the first page points to "c20", or to "c19" when
    // overlapping. The end > 1 test above matters: a one-entry page would otherwise point back to
    // "c0" and the client would never get past it. The last page has an empty next.
    const QString next = end < found.size() ? QStringLiteral("c%1").arg(end - back) : QString();
    return SealedReply::success(Json{{"items", std::move(items)}, {"next", toStd(next)}});
}

SealedReply CatalogPeer::get(const Json& body) {
    namespace d = catalog_peer_detail;
    const Entry* e = entry(d::text(body, "catalogid"));
    // An entry taken off the list answers like an unknown one, so the client needs to handle a
    // single case.
    if (!e || !e->listed)
        return d::failure(QStringLiteral("shop.catalog_not_found"), QStringLiteral("This product left the catalogue"));
    return SealedReply::success(detailOf(*e, d::text(body, "merchantid")));
}

// Turns an entry into an unpublished product of the store and answers the new product's id. wanted
// is the item from the request, with its price, its prices per variant and its sections. The
// caller has already checked the entry's listing and version.
QString CatalogPeer::makeDraft(const QString& merchantid, const Entry& e, const Json& wanted) {
    namespace d = catalog_peer_detail;
    const QString productid = QString::number(m_nextProduct++);
    const QString price = d::text(wanted, "price");
    QHash<QString, QString> skuPrices;
    for (const Json& s : wanted.value("skus", Json::array()))
        skuPrices.insert(d::text(s, "spec_key"), d::text(s, "price"));
    Json values = Json::array(), skus = Json::array();
    const QString dimid = QString::number(m_nextId++);
    for (const Sku& s : e.skus) {
        const QString valid = QString::number(m_nextId++);
        Json spec = Json::object();
        // A single variant keeps an empty spec, and the product then gets no specs at all. With
        // several, each value's valid is what the variant's spec points to under dimid, and
        // preview() follows that link back to the name.
        if (e.skus.size() > 1) {
            values.push_back(
                Json{{"valid", toStd(valid)},
                     {"name", Json{{"zh", toStd(s.label)}, {"en", toStd(s.label)}, {"ms", toStd(s.label)}}},
                     {"opt", 0},
                     {"image", nullptr},
                     {"state", 1}});
            spec[toStd(dimid)] = toStd(valid);
        }
        // The variant's own price comes first, then the common one. For 5004 with price "1000" and
        // "1:2" at "1200", the variants cost 1000, 1200 and 1000. If the result is empty the
        // reference price is taken, then "0"; a variant listed with an empty price thus skips the
        // common one.
        QString own = skuPrices.value(s.specKey, price);
        if (own.isEmpty()) own = s.refPrice.isEmpty() ? QStringLiteral("0") : s.refPrice;
        skus.push_back(Json{{"skuid", std::to_string(m_nextId++)},
                            {"spec", spec},
                            {"price", toStd(own)},
                            {"points", nullptr},
                            {"list_price", nullptr},
                            {"barcode", toStd(s.barcode)},
                            {"code", ""},
                            {"image", nullptr},
                            {"weight_g", 0},
                            {"attrs", Json::object()},
                            {"deliveries", 1},
                            {"state", 1}});
    }
    Json mediaList = Json::array();
    for (const QString& k : e.pictures) mediaList.push_back(catalog_peer_detail::media(k));
    // The product carries all three languages, with "" where the entry has no text, unlike the
    // entry, which leaves the key out.
    Json title = Json{{"zh", ""}, {"en", ""}, {"ms", ""}}, subtitle = title;
    for (const char* l : {"zh", "en", "ms"}) {
        title[l] = toStd(d::text(e.title, l));
        subtitle[l] = toStd(d::text(e.subtitle, l));
    }
    // Looked up for its currency alone; an unknown store falls back to MYR.
    const ShopPeer::Store* store = nullptr;
    if (m_market)
        for (const ShopPeer::Store& s : m_market->stores())
            if (s.merchantid == merchantid) store = &s;
    // State 0 and no live_rev make liveRevOf() answer 0, so the draft cannot be submitted. Its
    // origin keeps decorate() from offering that even after it goes live.
    Json record{
        {"merchantid", toStd(merchantid)},
        {"productid", toStd(productid)},
        {"version", "1"},
        {"category", toStd(e.category)},
        {"kind", 1},
        {"form", e.form},
        {"sections", wanted.value("sections", Json::array())},
        {"locs", Json::array({"1"})},
        {"title", title},
        {"subtitle", subtitle},
        {"media", mediaList},
        {"desc", e.desc},
        {"specs", e.skus.size() > 1
                      ? Json::array({Json{
                            {"dimid", toStd(dimid)}, {"name", e.specs[0]["name"]}, {"attr", ""}, {"values", values}}})
                      : Json::array()},
        {"skus", skus},
        {"currency", store ? toStd(store->currency) : "MYR"},
        {"state", 0},
        {"audit", 0},
        {"ban", 0},
        {"hold", 0},
        {"hold_locs", Json::array()},
        {"rev", 1},
        {"origin", Json{{"kind", "catalog"}, {"id", toStd(e.catalogid)}}}};
    // Called before the size is read, so that items the merchant peer adds on its first use are
    // counted in the index below.
    m_merchant->seedOnce();
    // The index is the size before the append, so these two lines must keep their order. The key
    // is "merchantid:productid".
    m_merchant->m_at.insert(merchantid + QLatin1Char(':') + productid, m_merchant->m_items.size());
    m_merchant->m_items.append(ShopMerchantPeer::Item{merchantid, productid, std::move(record)});
    return productid;
}

// Makes a draft from each item and answers one result per item in the same order, so one bad item
// does not stop the rest. Refusals of the whole call happen before the first draft is made.
SealedReply CatalogPeer::use(const Json& body) {
    namespace d = catalog_peer_detail;
    const Json items = body.value("items", Json::array());
    // Noted before any refusal, so tests also see the calls that were turned down; items that are
    // no array count as 0.
    useChunks << int(items.is_array() ? items.size() : 0);
    // This call is already counted, so failUseCall 2 fails the second call and lets the third
    // through. The default of 0 or below fails none.
    if (failUseCall > 0 && useChunks.size() == failUseCall)
        return d::failure(QStringLiteral("shop.busy"), QStringLiteral("Too busy, try again"));
    if (!items.is_array() || items.size() > 20) return d::failure(QStringLiteral("shop.bad_request"));
    // Copies always start as drafts; a request to publish at once is refused.
    if (body.value("publish", false) != false) return d::failure(QStringLiteral("shop.bad_request"));
    const QString merchantid = d::text(body, "merchantid");
    Json out = Json::array();
    for (const Json& it : items) {
        const QString catalogid = d::text(it, "catalogid");
        Entry* e = entry(catalogid);
        // Starts out as a failed result, with state 0 and productid "0"; the success branch alone
        // changes these two.
        Json r{{"catalogid", toStd(catalogid)},
               {"productid", "0"},
               {"key", ""},
               {"state", 0},
               {"violations", Json::array()}};
        if (!e || !e->listed) {
            r["key"] = "shop.catalog_not_found";
        } else if (d::number(it, "ver") != e->ver) {
            // The store saw another version of the entry. An item without ver reads as 0 and ends
            // here too, as seeded versions start at 1.
            r["key"] = "shop.catalog_changed";
        } else if (violating.contains(catalogid)) {
            // The key stays empty in this case, so a client has to look at state or violations,
            // not just at key.
            r["violations"] =
                Json::array({Json{{"path", "title"}, {"key", "shop.v_title_bad"}, {"args", Json::object()}},
                             Json{{"path", "price"}, {"key", "shop.v_price_low"}, {"args", Json::object()}}});
        } else {
            const QString productid = makeDraft(merchantid, *e, it);
            // Using an entry again makes another draft, and this map remembers the latest. The
            // same id twice in one request gives two drafts.
            used[merchantid][catalogid] = productid;
            ++e->uses;
            r["productid"] = toStd(productid);
            r["state"] = 1;
        }
        out.push_back(std::move(r));
    }
    return SealedReply::success(Json{{"items", std::move(out)}});
}

// Answers null, not an error, when there is no merchant peer or no such product; callers test
// is_object().
Json CatalogPeer::productRecord(const QString& merchantid, const QString& productid) {
    const std::optional<Json> record = m_merchant ? m_merchant->record(merchantid, productid) : std::nullopt;
    return record ? *record : Json();
}

// The revision buyers see, 0 when the product is not live. A ban beats everything, and a stored
// live_rev beats the derived one. Otherwise state 1 with audit 0 counts as live at its rev: rev 4
// gives 4, and a missing rev gives 1.
qint64 CatalogPeer::liveRevOf(const Json& record) const {
    namespace d = catalog_peer_detail;
    if (!record.is_object() || d::number(record, "ban") != 0) return 0;
    if (record.contains("live_rev")) return d::number(record, "live_rev");
    return d::number(record, "state") == 1 && d::number(record, "audit") == 0
               ? std::max<qint64>(d::number(record, "rev"), 1)
               : 0;
}

// The catalogue id this product was submitted under, "" when there is none. State 5 is what
// withdraw() sets, so a withdrawn product reads as not submitted.
QString CatalogPeer::submittedOf(const QString& merchantid, const QString& productid) const {
    for (const Submission& s : m_submissions)
        if (s.merchantid == merchantid && s.srcProductid == productid && s.state != 5) return s.catalogid;
    return QString();
}

// Adds the catalogue's fields to a product the merchant peer is about to answer; install() hooks
// it in as decorateGet.
void CatalogPeer::decorate(Json& product) const {
    namespace d = catalog_peer_detail;
    const qint64 live = liveRevOf(product);
    product["live_rev"] = live;
    product["submitted"] = toStd(submittedOf(d::text(product, "merchantid"), d::text(product, "productid")));
    // A product copied from the catalogue cannot go back to it.
    const bool copied = d::text(product.value("origin", Json::object()), "kind") == QLatin1String("catalog");
    product["can_submit"] = live > 0 && !copied;
}

// Shows what submit() would send: texts, pictures with signed addresses, and variants with
// readable names. The live_rev in the answer is the number submit() expects back as rev.
SealedReply CatalogPeer::preview(const Json& body) {
    namespace d = catalog_peer_detail;
    const QString merchantid = d::text(body, "merchantid");
    const QString productid = d::text(body, "productid");
    Json record = productRecord(merchantid, productid);
    if (!record.is_object()) return d::failure(QStringLiteral("shop.bad_product"), QStringLiteral("No such product"));
    Json skus = Json::array();
    for (const Json& s : record.value("skus", Json::array())) {
        QStringList names;
        const Json spec = s.value("spec", Json::object());
        // A variant's spec maps dimid to valid. With {"7": "12"} the value "12" of dimension "7"
        // is looked up and its name taken; several names are joined, as in "Red / Large".
        for (const Json& dim : record.value("specs", Json::array()))
            for (const Json& v : dim.value("values", Json::array()))
                if (spec.is_object() &&
                    d::text(spec, d::text(dim, "dimid").toLatin1().constData()) == d::text(v, "valid"))
                    names << d::pick(v.value("name", Json::object()), QStringLiteral("en"));
        skus.push_back(Json{{"skuid", s.value("skuid", Json(""))},
                            {"spec", toStd(names.join(QStringLiteral(" / ")))},
                            {"barcode", s.value("barcode", Json(""))}});
    }
    Json mediaList = Json::array();
    const Json desc = record.value("desc", Json::object());
    // Walks the blocks of every language, so a picture used in two languages is listed twice.
    // Blocks without "k", such as headings, add nothing.
    for (const Json& blocks : desc.is_object() ? desc : Json::object())
        for (const Json& b : blocks.is_array() ? blocks : Json::array())
            if (const QString k = d::text(b, "k"); !k.isEmpty() && m_media) {
                m_media->ensure(k);
                // The expiry is counted in milliseconds, 600 seconds giving 600000; the LL factor
                // keeps the product from overflowing an int.
                mediaList.push_back(Json{
                    {"key", toStd(k)},
                    {"url", toStd(m_media->store().presign("GET", k, m_media->expiresSec))},
                    {"exp_ms", std::to_string(QDateTime::currentMSecsSinceEpoch() + m_media->expiresSec * 1000LL)}});
            }
    const qint64 live = liveRevOf(record);
    // has_draft means there are edits newer than the live revision: live 3 and rev 5 give true. A
    // product that is not live gives false whatever its rev.
    return SealedReply::success(Json{{"live_rev", live},
                                     {"title", record.value("title", Json::object())},
                                     {"subtitle", record.value("subtitle", Json::object())},
                                     {"blocks", desc.is_object() ? desc : Json::object()},
                                     {"media", std::move(mediaList)},
                                     {"skus", std::move(skus)},
                                     {"has_draft", d::number(record, "rev") > live && live > 0}});
}

// Offers a live product to the catalogue, as a new submission or as a new version of an earlier
// one. The checks run in a fixed order and nothing is stored before the last has passed, so a
// refused call can be sent again with the fault removed.
SealedReply CatalogPeer::submit(const Json& body) {
    namespace d = catalog_peer_detail;
    submitBodies << body;
    const QString merchantid = d::text(body, "merchantid");
    const QString productid = d::text(body, "productid");
    if (body.value("ack_platform", false) != true)
        return d::failure(QStringLiteral("shop.catalog_ack_required"),
                          QStringLiteral("Accept the platform's terms first"));
    Json record = productRecord(merchantid, productid);
    const qint64 live = liveRevOf(record);
    if (!record.is_object() || live < 1)
        return d::failure(QStringLiteral("shop.bad_product"), QStringLiteral("This product cannot be submitted"));
    // The exchange stands first so that the scripted conflict is used up by this call even if rev
    // is wrong as well. Behind the || it would be skipped and hit a later call.
    if (std::exchange(conflictOnce, false) || d::number(body, "rev") != live)
        return d::failure(QStringLiteral("shop.conflict"), QStringLiteral("The product changed meanwhile"));
    // Empty or "0" asks for a new submission; any other id must be one this store already holds.
    const QString catalogid = d::text(body, "catalogid");
    Submission* held = nullptr;
    if (!catalogid.isEmpty() && catalogid != QLatin1String("0")) {
        for (Submission& s : m_submissions)
            if (s.merchantid == merchantid && s.catalogid == catalogid) held = &s;
        if (!held) return d::failure(QStringLiteral("shop.catalog_not_found"));
        // The version has to be the one last handed out, so two people working on the same
        // submission cannot overwrite each other.
        if (d::text(body, "version") != QString::number(held->version))
            return d::failure(QStringLiteral("shop.conflict"), QStringLiteral("The submission changed meanwhile"));
    }
    // Texts in the request replace the product's own for this submission; the product's record
    // itself is not changed.
    const Json title = body.value("title", Json()).is_object() ? body["title"] : record.value("title", Json::object());
    const Json subtitle =
        body.value("subtitle", Json()).is_object() ? body["subtitle"] : record.value("subtitle", Json::object());
    const Json desc = body.value("desc", Json()).is_object() ? body["desc"] : record.value("desc", Json::object());
    const QString blocked = QStringLiteral("The text holds a word that is not allowed: ") + blockedWord;
    if (const QString l = d::langHolding(title, blockedWord); !l.isEmpty())
        return d::failureWith(QStringLiteral("shop.text_blocked"), blocked,
                              Json{{"field", toStd(QStringLiteral("title.") + l)}});
    if (const QString l = d::langHolding(subtitle, blockedWord); !l.isEmpty())
        return d::failureWith(QStringLiteral("shop.text_blocked"), blocked,
                              Json{{"field", toStd(QStringLiteral("subtitle.") + l)}});
    // The field names the language and the block's index, so "desc.en.1" is the second English
    // block.
    for (const auto& [lang, blocks] : desc.items())
        for (size_t i = 0; blocks.is_array() && i < blocks.size(); ++i)
            if (d::holds(blocks[i].value("text", Json("")), blockedWord))
                return d::failureWith(QStringLiteral("shop.text_blocked"), blocked,
                                      Json{{"field", "desc." + lang + "." + std::to_string(i)}});
    // The store's name is looked for in the title alone; a subtitle or description may hold it.
    if (m_market)
        for (const ShopPeer::Store& s : m_market->stores())
            if (s.merchantid == merchantid)
                if (const QString l = d::langHolding(title, s.name); !l.isEmpty())
                    return d::failureWith(QStringLiteral("shop.catalog_store_name"),
                                          QStringLiteral("Leave the store's name out of the title"),
                                          Json{{"field", toStd(QStringLiteral("title.") + l)}});
    // Comes after the text checks, so a call refused for its wording leaves the flag set for the
    // next one.
    if (std::exchange(badMediaOnce, false))
        return d::failure(QStringLiteral("shop.bad_media"), QStringLiteral("A picture cannot be used"));
    // Anchored, so the whole code has to match: "ABC-123" passes, while "12 34", an empty code or
    // one of 33 characters does not. Static, so the pattern is built once.
    static const QRegularExpression code(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Za-z-]{1,32}")));
    const Json codes = body.value("barcodes", Json::object());
    if (codes.is_object())
        for (const auto& [skuid, c] : codes.items())
            if (!c.is_string() || !code.match(toQString(c.get<std::string>())).hasMatch())
                return d::failureWith(QStringLiteral("shop.bad_barcode"), QStringLiteral("Not a barcode"),
                                      Json{{"field", "barcodes." + skuid}});
    // A copy of what the lists show, taken now and kept with the submission. The price is that of
    // the first variant, and a product without pictures has a null cover.
    Json item{{"title", toStd(d::pick(title, QStringLiteral("en")))},
              {"subtitle", toStd(d::pick(subtitle, QStringLiteral("en")))},
              {"cover", record.value("media", Json::array()).empty() ? Json() : record["media"][0]},
              {"category", record.value("category", Json(""))},
              {"ref_price",
               record.value("skus", Json::array()).empty() ? Json("") : record["skus"][0].value("price", Json(""))},
              {"skus_n", record.value("skus", Json::array()).size()},
              {"tier", 2},
              {"ver", 1}};
    // Has to be read before the state is set to 4 just below, or it would always be false. It is
    // true when an entry in state 3 is sent in again.
    const bool review = held && held->state == 3;
    if (held) {
        held->state = 4;
        ++held->version;
        // The texts belonged to the former version; left in place, rejectText would still give the
        // new one a reject_code.
        held->reasonText.clear();
        held->rejectText.clear();
        held->item = item;
        held->srcProductid = productid;
    } else {
        Submission s;
        s.merchantid = merchantid;
        s.catalogid = QString::number(m_nextCatalog++);
        s.srcProductid = productid;
        s.state = 4;
        s.item = item;
        // Placed first, so mine() shows the newest submission at the top.
        m_submissions.prepend(s);
        // Points at the element in the list, because s is a copy that ends with this block while
        // held is read after it.
        held = &m_submissions.first();
    }
    return SealedReply::success(
        Json{{"catalogid", toStd(held->catalogid)}, {"version", std::to_string(held->version)}, {"review", review}});
}

// Gives a store a ready-made set of submissions, once. They are built on its live products, as
// real submissions are, so a store with two of them gets just the first two seeds.
void CatalogPeer::seedSubmissions(const QString& merchantid) {
    seed();
    // Without a merchant peer it returns before marking the store as seeded.
    if (m_seededStores.contains(merchantid) || !m_merchant) return;
    m_seededStores.insert(merchantid);
    // Fills the merchant peer's items first; the loop below reads them directly.
    m_merchant->seedOnce();
    QStringList published;
    for (const ShopMerchantPeer::Item& i : std::as_const(m_merchant->m_items))
        if (i.merchantid == merchantid && liveRevOf(i.record) > 0) published << i.productid;
    struct Seed {
        qint64 state;
        qint64 tier;
        const char* reason;
        const char* reject;
    };
    // Covers states 2 to 5. The last one also has a reject text, which mineOf() turns into
    // reject_code 2.
    const Seed seeds[] = {{2, 2, "", ""},
                          {2, 1, "", ""},
                          {3, 2, "Taken off the catalogue: the pictures show another brand", ""},
                          {4, 2, "Waiting for a reviewer", ""},
                          {5, 2, "", ""},
                          {3, 2, "Duplicate of an entry", "The barcode belongs to another maker"}};
    int n = 0;
    for (const Seed& s : seeds) {
        if (n >= published.size()) break;
        const QString productid = published.at(n++);
        const Json record = productRecord(merchantid, productid);
        Submission sub;
        sub.merchantid = merchantid;
        sub.catalogid = QString::number(m_nextCatalog++);
        sub.srcProductid = productid;
        sub.state = s.state;
        sub.reasonText = QString::fromLatin1(s.reason);
        sub.rejectText = QString::fromLatin1(s.reject);
        // Withdrawing or resubmitting one of these has to send version "3"; the first change makes
        // it 4.
        sub.version = 3;
        sub.item = Json{
            {"title", toStd(catalog_peer_detail::pick(record.value("title", Json::object()), QStringLiteral("en")))},
            {"cover", record.value("media", Json::array()).empty() ? Json() : record["media"][0]},
            {"tier", s.tier},
            {"ver", 3}};
        m_submissions.append(sub);
    }
}

SealedReply CatalogPeer::mine(const Json& body) {
    namespace d = catalog_peer_detail;
    const QString merchantid = d::text(body, "merchantid");
    // Runs before the pointers below are taken, since it may append to m_submissions and so move
    // its elements.
    seedSubmissions(merchantid);
    QList<const Submission*> own;
    for (const Submission& s : m_submissions)
        if (s.merchantid == merchantid) own << &s;
    const qsizetype limit = std::clamp<qint64>(d::number(body, "limit"), 1, 100);
    // The same cursor as in search(), counted over this store's submissions alone.
    const qsizetype offset = d::offsetOf(d::text(body, "after"));
    Json items = Json::array();
    const QList<qsizetype> range = d::pageRange(own.size(), offset, limit);
    for (qsizetype i : range) items.push_back(mineOf(*own.at(i)));
    const qsizetype end = offset + qsizetype(range.size());
    return SealedReply::success(
        Json{{"items", std::move(items)}, {"next", end < own.size() ? toStd(QStringLiteral("c%1").arg(end)) : ""}});
}

// Takes back a submission in state 2 or 4. It is not removed but set to state 5, so it stays in
// the store's list and can be submitted again from its product.
SealedReply CatalogPeer::withdraw(const Json& body) {
    namespace d = catalog_peer_detail;
    const QString merchantid = d::text(body, "merchantid");
    const QString catalogid = d::text(body, "catalogid");
    for (Submission& s : m_submissions) {
        if (s.merchantid != merchantid || s.catalogid != catalogid) continue;
        // Checked before the state, so a client with an old version hears "shop.conflict" even if
        // the submission is already withdrawn.
        if (d::text(body, "version") != QString::number(s.version))
            return d::failure(QStringLiteral("shop.conflict"), QStringLiteral("The submission changed meanwhile"));
        if (s.state != 2 && s.state != 4)
            return d::failure(QStringLiteral("shop.catalog_state"), QStringLiteral("Nothing to withdraw"));
        s.state = 5;
        // Answered to the client, which needs the new number for its next change.
        ++s.version;
        s.reasonText.clear();
        s.rejectText.clear();
        return SealedReply::success(Json{{"version", std::to_string(s.version)}});
    }
    return d::failure(QStringLiteral("shop.catalog_not_found"));
}

SealedReply CatalogPeer::report(const SealedCall& call) {
    namespace d = catalog_peer_detail;
    const Json& body = call.body.is_object() ? call.body : Json::object();
    // "/report" is one path for all kinds of targets. Those that are not catalogue entries go on
    // to the cart peer with the whole call, as it needs more than the body.
    if (d::number(body, "targettype") != kReportTarget)
        return m_cart ? m_cart->report(call) : d::failure(QStringLiteral("report.invalid"));
    const Entry* e = entry(d::text(body, "targetid"));
    // A missing reason reads as 0 and is refused. Listing is not checked, so an entry that has
    // left the catalogue can still be reported.
    if (!e || d::number(body, "reason") < 1)
        return d::failure(QStringLiteral("report.invalid"), QStringLiteral("Choose what is wrong"));
    reports << body;
    // The count after the append serves as id, so the first report is "1".
    return SealedReply::success(Json{{"reportid", std::to_string(reports.size())}});
}

// Hands the data peer a made-up translation for every language an entry lacks. 5007, written in
// Chinese, gets texts marked "[en] " and "[ms] "; entries with all three languages get none.
void CatalogPeer::putTranslations(DataPeer& data) const {
    namespace d = catalog_peer_detail;
    const_cast<CatalogPeer*>(this)->seed();
    for (const Entry& e : m_entries) {
        const QString source = d::text(e.title, "zh").isEmpty() ? QStringLiteral("en") : QStringLiteral("zh");
        for (const char* l : {"zh", "en", "ms"}) {
            if (!d::text(e.title, l).isEmpty()) continue;
            const QString mark = QStringLiteral("[%1] ").arg(QString::fromLatin1(l));
            Json texts{{"title", toStd(mark + d::text(e.title, source.toLatin1().constData()))},
                       {"subtitle", toStd(mark + d::text(e.subtitle, source.toLatin1().constData()))}};
            const Json blocks = e.desc.value(toStd(source), Json::array());
            // Pictures are left out but still counted, so the indices stay those of the entry.
            // 5007 gives desc.zh.0 and desc.zh.1, and its picture at index 2 is skipped. The key
            // names the source language; the target goes to putTexts() separately.
            for (size_t i = 0; i < blocks.size(); ++i)
                if (blocks[i].value("t", "") != "img")
                    texts[toStd(QStringLiteral("desc.%1.%2").arg(source).arg(i))] =
                        toStd(mark + d::text(blocks[i], "text"));
            data.putTexts(kReportTarget, e.catalogid, QString::fromLatin1(l), std::move(texts));
        }
    }
}

// The single entry point for all paths of install(). Refusals go from general to particular:
// feature off, guest, unknown store, missing permission; then the path picks the handler.
SealedReply CatalogPeer::answer(const QString& path, const SealedCall& call) {
    namespace d = catalog_peer_detail;
    // Counted before any refusal, so tests see rejected posts as well.
    m_posts[path] += 1;
    seed();
    if (m_market && m_market->featureOff) return d::failure(QStringLiteral("feature.off"));
    if (call.session.guest()) return d::failure(QStringLiteral("shop.login_required"));
    // Taken out before the store checks, because a report comes from any signed-in user and need
    // not name a store.
    if (path == QLatin1String("/report")) return report(call);
    const Json body = call.body.is_object() ? call.body : Json::object();
    const QString merchantid = d::text(body, "merchantid");
    // Without a market no store is known, and every catalogue path ends in "shop.not_found".
    const bool known = m_market && std::any_of(m_market->stores().begin(), m_market->stores().end(),
                                               [&](const ShopPeer::Store& s) { return s.merchantid == merchantid; });
    if (!known) return d::failure(QStringLiteral("shop.not_found"));
    if (m_merchant && !m_merchant->allows(merchantid, call.session.sn, QStringLiteral("product")))
        return d::failure(QStringLiteral("shop.no_permission"));
    if (path == QLatin1String("/shop/catalog/search")) return search(body);
    if (path == QLatin1String("/shop/catalog/get")) return get(body);
    if (path == QLatin1String("/shop/catalog/use")) return use(body);
    if (path == QLatin1String("/shop/catalog/submit_preview")) return preview(body);
    if (path == QLatin1String("/shop/catalog/submit")) return submit(body);
    if (path == QLatin1String("/shop/catalog/mine")) return mine(body);
    // What is left is "/shop/catalog/withdraw". A path added to install() needs its own line
    // above, or its body would be treated as a withdrawal.
    return withdraw(body);
}

// Registers the paths and hooks into the merchant and media peers. The handlers keep this pointer,
// so the object has to live as long as those peers can call it.
void CatalogPeer::install(TestPeer& api) {
    for (const char* path :
         {"/shop/catalog/search", "/shop/catalog/get", "/shop/catalog/use", "/shop/catalog/submit_preview",
          "/shop/catalog/submit", "/shop/catalog/mine", "/shop/catalog/withdraw", "/report"}) {
        // Copied into the handler by value, since p ends with each turn of the loop.
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p, [this, p](const SealedCall& call) { return answer(p, call); });
    }
    if (m_merchant) m_merchant->decorateGet = [this](Json& product) { decorate(product); };
    if (m_media)
        m_media->catalogKeys = [this](const QString& merchantid, const QString& catalogid, const QString& sn) {
            return signable(merchantid, catalogid, sn);
        };
}

// The media keys sn may have signed addresses for under this catalogue id; an empty set means
// none. The media peer asks through catalogKeys, outside answer(), so entries are seeded and the
// caller is checked here again.
QSet<QString> CatalogPeer::signable(const QString& merchantid, const QString& catalogid, const QString& sn) {
    namespace d = catalog_peer_detail;
    seed();
    QSet<QString> out;
    // The same callers as the catalogue's reads: the store's own people.
    const bool known = m_market && std::any_of(m_market->stores().begin(), m_market->stores().end(),
                                               [&](const ShopPeer::Store& s) { return s.merchantid == merchantid; });
    if (sn.isEmpty() || !known || (m_merchant && !m_merchant->allows(merchantid, sn, QStringLiteral("product"))))
        return out;
    // A listed entry's pictures, and what the store itself submitted under that id.
    if (const Entry* e = entry(catalogid); e && e->listed) {
        for (const QString& k : e->pictures) out.insert(k);
        // Adds the pictures inside the description blocks, which e->pictures does not list.
        shopMediaKeysIn(e->desc, out);
    }
    // Both ids must match, so a store gets the pictures of its own submission and not those of
    // another store's.
    for (const Submission& s : std::as_const(m_submissions))
        if (s.catalogid == catalogid && s.merchantid == merchantid) shopMediaKeysIn(s.item, out);
    return out;
}

}  // namespace zk::peer
