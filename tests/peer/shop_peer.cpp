/*
 * Serves a whole shop from memory for the tests. The constructor fills categories, stores and
 * products from a fixed random seed, and sealed calls are then answered from those lists.
 * install() hooks the paths in kPaths to answer(), which routes by path, narrows the request first
 * to a store and then to a product, and sets the hold time on the way out. Searches filter the
 * lists, turn the hits into cards and cut one page. Prices and changed stock are asked of member
 * peers at answer time, with the seeded values as the fallback. Cards carry picture addresses once
 * install() has run.
 */
#include "peer/shop_peer.h"

#include "peer/shop_browse_peer.h"

#include <QtMath>

#include <algorithm>
#include <random>

namespace zk::peer {

namespace shop_peer_detail {

// install() registers each of these under "/api/v1". A path added here also needs its own branch
// in answer(); without one it falls through to the last return and is treated as a product quote.
const QStringList kPaths = {
    QStringLiteral("/shop/cards"),           QStringLiteral("/shop/store/menu"),
    QStringLiteral("/shop/browse/meta"),     QStringLiteral("/shop/store/info"),
    QStringLiteral("/shop/search/stores"),   QStringLiteral("/shop/search/products"),
    QStringLiteral("/shop/product/quote"),   QStringLiteral("/shop/product/detail"),
    QStringLiteral("/shop/store/products"),  QStringLiteral("/shop/category/tree"),
    QStringLiteral("/shop/category/template"),
};

// Reads a field leniently: a missing key, a null or a body that is no object all give an empty
// string. Other values that are not strings are dumped, so 1001 and "1001" both read as 1001 and
// callers may send ids either way.
QString text(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || body[key].is_null()) return {};
    const Json& v = body[key];
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
}

// Takes an integer or a string of digits, so 20 and "20" both give 20. Null, "", 2.5 and words do
// not parse and give the fallback, which means a caller cannot tell a bad value from a missing
// one.
qint64 number(const Json& body, const char* key, qint64 fallback = 0) {
    if (!body.is_object() || !body.contains(key)) return fallback;
    const Json& v = body[key];
    if (v.is_number_integer()) return v.get<qint64>();
    bool ok = false;
    const qint64 n = text(body, key).toLongLong(&ok);
    return ok ? n : fallback;
}

// Only a JSON true counts. The number 1 and the string "true" read as false, unlike the lenient
// readers above.
bool flagOf(const Json& body, const char* key) {
    return body.is_object() && body.contains(key) && body[key].is_boolean() && body[key].get<bool>();
}

// "en_US" -> "en"; the shop's texts exist in "zh", "en" and "ms".
QString langOf(const SealedCall& call) {
    // Cuts at the first underscore and then lowers the case, so "ZH_cn" gives "zh". A missing
    // header or a tag without an underscore, such as "zh-Hans", matches neither language below and
    // is served English.
    const QString lang = QString::fromUtf8(call.request.header("lang")).section(QLatin1Char('_'), 0, 0).toLower();
    return lang == QLatin1String("zh") || lang == QLatin1String("ms") ? lang : QStringLiteral("en");
}

// The cursor is the offset of the next item ("o40"); "" for the first page.
qsizetype offsetOf(const QString& after) { return after.startsWith(QLatin1Char('o')) ? after.mid(1).toLongLong() : 0; }

// Great-circle distance by the haversine formula on a sphere of 6371 km, with the arguments in
// degrees. From 3.130, 101.671 to 3.131, 101.686 it gives about 1.67 km.
double metresBetween(double lat1, double lon1, double lat2, double lon2) {
    const double r = 6371000.0, p1 = qDegreesToRadians(lat1), p2 = qDegreesToRadians(lat2);
    const double dp = p2 - p1, dl = qDegreesToRadians(lon2 - lon1);
    const double a = std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    return 2 * r * std::asin(std::sqrt(a));
}

// One page of items from offset, with the cursor of the next.
Json pageOf(const QList<Json>& all, qsizetype offset, qsizetype limit) {
    // With 37 items, offset 0 and limit 20 the page holds items 0 to 19 and next is "o20"; from
    // offset 20 it holds the last 17 and next is empty, which ends the listing. An offset past the
    // end gives an empty page and no cursor.
    Json items = Json::array();
    // A limit of 0 or less is raised to 1. Otherwise the page would be empty and its cursor would
    // point at the same offset, so a caller following the cursors would never finish.
    const qsizetype end = std::min(all.size(), offset + std::max<qsizetype>(1, limit));
    for (qsizetype i = std::max<qsizetype>(0, offset); i < end; ++i) items.push_back(all[i]);
    return Json{{"items", std::move(items)}, {"next", end < all.size() ? "o" + std::to_string(end) : std::string()}};
}

// One row of the seed's word table. seed() joins the name with an adjective to make the title, and
// spreads the base price by a random percentage after converting it to the store's currency.
struct Noun {
    ShopPeer::Labels name;
    qint64 base;  // a typical price in whole units of MYR
};

}  // namespace shop_peer_detail

// English is the fallback for every code other than "zh" and "ms", so a caller may pass an unknown
// language without checking it.
QString ShopPeer::Labels::in(const QString& lang) const {
    if (lang == QLatin1String("zh")) return zh;
    if (lang == QLatin1String("ms")) return ms;
    return en;
}

// The hooks set here hold this object's address, so a copied or moved peer would still ask the
// first one. Keep it in one place for as long as its members can be called.
ShopPeer::ShopPeer() {
    seed();
    refunds.seedStores();
    // Lets the merchant peer ask the manage peer about staff rights, so both follow one set of
    // staff records. The four arguments are passed on in the order may() takes them.
    merchant.rights = [this](const QString& merchantid, const QString& sn, const QString& code,
                             const QString& locationid) {
        // An empty locationid names no place to check, so the question goes to maySomewhere()
        // instead of may().
        if (locationid.isEmpty()) return manage.maySomewhere(merchantid, sn, code);
        return manage.may(merchantid, sn, code, locationid);
    };
    media.storeStaff = [this](const QString& merchantid, const QString& sn) { return manage.worksFor(merchantid, sn); };
}

// Builds in the order the data depends on: categories, then the word tables, then stores, then
// products, which read all three. Each category id in a store's list must also have a row in the
// noun table, or the product loop would take a remainder by zero.
void ShopPeer::seed() {
    using shop_peer_detail::Noun;
    // The order of these calls is the order of siblings in the answered tree. The parent argument
    // alone sets the nesting; that ids begin with their parent's id is only a habit of the data.
    auto cat = [this](const char* id, const char* parent, Labels name, int status = 0, int minAge = 0, const char* tpl = "") {
        m_categories.append(Category{QString::fromLatin1(id), QString::fromLatin1(parent), std::move(name), status, minAge,
                                     QString::fromLatin1(tpl)});
    };
    auto L = [](const char* zh, const char* en, const char* ms) {
        return Labels{QString::fromUtf8(zh), QString::fromUtf8(en), QString::fromUtf8(ms)};
    };
    cat("1", "", L("食品饮料", "Food & Drinks", "Makanan & Minuman"));
    cat("11", "1", L("咖啡与茶", "Coffee & Tea", "Kopi & Teh"));
    // The last argument picks a branch in templateOf(), so the word must match there exactly.
    // Categories without it answer no built-in template.
    cat("111", "11", L("咖啡豆", "Coffee beans", "Biji kopi"), 0, 0, "coffee");
    cat("112", "11", L("茶叶", "Tea leaves", "Daun teh"));
    cat("12", "1", L("零食", "Snacks", "Snek"));
    cat("121", "12", L("饼干", "Biscuits", "Biskut"));
    cat("122", "12", L("果干", "Dried fruit", "Buah kering"));
    // The age limit is not inherited from the parent, which is why the wine category below repeats
    // the 18. A new child here needs its own value.
    cat("13", "1", L("酒类", "Wine & Spirits", "Wain & Arak"), 0, 18);
    cat("131", "13", L("葡萄酒", "Wine", "Wain"), 0, 18);
    cat("2", "", L("电子产品", "Electronics", "Elektronik"));
    cat("21", "2", L("手机配件", "Phone accessories", "Aksesori telefon"));
    cat("211", "21", L("充电器", "Chargers", "Pengecas"), 0, 0, "charger");
    cat("212", "21", L("手机壳", "Cases", "Sarung telefon"));
    cat("22", "2", L("音频", "Audio", "Audio"));
    cat("221", "22", L("耳机", "Earphones", "Fon telinga"));
    cat("3", "", L("家居生活", "Home & Living", "Rumah & Gaya Hidup"));
    cat("31", "3", L("厨房", "Kitchen", "Dapur"));
    cat("311", "31", L("炊具", "Cookware", "Peralatan memasak"));
    cat("32", "3", L("手工艺品", "Crafts", "Kraf"));
    cat("321", "32", L("蜡染", "Batik", "Batik"), 0, 0, "batik");
    // Status 1 is sent as it stands and treeOf() leaves nothing out for it. The child below keeps
    // status 0, so a reader of the tree meets an ordinary category under a retired one.
    cat("33", "3", L("旧分类", "Retired", "Lama"), 1);
    cat("331", "33", L("旧货", "Old stock", "Stok lama"));
    cat("4", "", L("烘焙", "Bakery", "Bakeri"));
    cat("41", "4", L("面包", "Bread", "Roti"));
    cat("411", "41", L("吐司", "Loaves", "Roti buku"));
    cat("42", "4", L("蛋糕", "Cakes", "Kek"));
    cat("421", "42", L("整个蛋糕", "Whole cakes", "Kek penuh"));

    // Keyed by category id, with a row for each category that a store below lists. The number of
    // nouns in a row decides how soon titles and base prices in that category repeat.
    const QHash<QString, QList<Noun>> nouns = {
        {QStringLiteral("111"), {{L("阿拉比卡咖啡豆", "Arabica beans", "Biji Arabika"), 38}, {L("白咖啡", "White coffee", "Kopi putih"), 22}, {L("利比里卡咖啡", "Liberica roast", "Kopi Liberika"), 45}}},
        {QStringLiteral("112"), {{L("乌龙茶", "Oolong tea", "Teh oolong"), 30}, {L("金宝山茶", "Cameron tea", "Teh Cameron"), 18}}},
        {QStringLiteral("121"), {{L("椰子饼干", "Coconut biscuits", "Biskut kelapa"), 9}, {L("花生饼", "Peanut cookies", "Biskut kacang"), 12}}},
        {QStringLiteral("122"), {{L("椰枣", "Medjool dates", "Kurma Medjool"), 35}, {L("芒果干", "Dried mango", "Mangga kering"), 15}}},
        {QStringLiteral("131"), {{L("红葡萄酒", "Red wine", "Wain merah"), 90}}},
        {QStringLiteral("211"), {{L("快速充电器", "Fast charger", "Pengecas pantas"), 59}, {L("移动电源", "Power bank", "Bank kuasa"), 89}}},
        {QStringLiteral("212"), {{L("透明手机壳", "Clear case", "Sarung jernih"), 25}, {L("皮革手机壳", "Leather case", "Sarung kulit"), 69}}},
        {QStringLiteral("221"), {{L("无线耳机", "Wireless earbuds", "Fon telinga tanpa wayar"), 199}, {L("有线耳机", "Wired earphones", "Fon telinga berwayar"), 39}}},
        {QStringLiteral("311"), {{L("铸铁锅", "Cast iron pan", "Kuali besi"), 120}, {L("砂锅", "Clay pot", "Periuk tanah"), 65}}},
        {QStringLiteral("321"), {{L("蜡染围巾", "Batik scarf", "Selendang batik"), 80}, {L("蜡染布", "Batik sarong", "Kain batik"), 150}}},
        {QStringLiteral("411"), {{L("班兰吐司", "Pandan loaf", "Roti pandan"), 8}, {L("酸种面包", "Sourdough", "Roti masam"), 16}}},
        {QStringLiteral("421"), {{L("千层蛋糕", "Kek lapis", "Kek lapis"), 60}, {L("榴莲蛋糕", "Durian cake", "Kek durian"), 85}}},
    };
    // The product loop takes the remainder by this list's size, so entries may be added freely,
    // but doing so changes the titles of the seeded products.
    const QList<Labels> adjectives = {
        L("精选", "Select", "Pilihan"), L("经典", "Classic", "Klasik"),   L("有机", "Organic", "Organik"),
        L("迷你", "Mini", "Mini"),     L("家庭装", "Family", "Keluarga"), L("手工", "Handmade", "Buatan tangan"),
        L("特级", "Premium", "Premium"), L("每日", "Daily", "Harian"),    L("限量", "Limited", "Terhad"),
    };
    // The same hours for all seven days, with start and end in minutes after midnight: 480 to 1320
    // is 08:00 to 22:00. An end above 1440 runs into the next day. These hours are only sent
    // along; whether a store counts as open comes from its own open field.
    auto hours = [](qint64 s, qint64 e, const char* tz, qint64 restUntilMs = 0) {
        Json week = Json::array();
        for (int d = 1; d <= 7; ++d) week.push_back(Json{{"d", d}, {"s", s}, {"e", e}});
        return Json{{"week", week}, {"exc", Json::array()}, {"rest_until_ms", restUntilMs}, {"tz", tz}, {"version", "1"}};
    };
    auto store = [this](Store s) { m_stores.append(std::move(s)); };
    const QString one = QStringLiteral("1");
    store({"1001", one, "Kopi Kampung", "Bangsar", "MY", "Kuala Lumpur", "Asia/Kuala_Lumpur", "3.130", "101.671", "MYR", "open", 1,
           hours(480, 1320, "Asia/Kuala_Lumpur"), {"111", "112", "121"}});
    // A second place of business, for the store page's location picker.
    m_branches[QStringLiteral("1001")] = {Json{{"locationid", "2"}, {"name", "Mid Valley"}, {"kind", 2}, {"lat", "3.118"},
                                               {"lon", "101.677"}, {"address", "Lingkaran Syed Putra"},
                                               {"region1", "Kuala Lumpur"}, {"phone", "322821234"}, {"phone_cc", "60"},
                                               {"tz", "Asia/Kuala_Lumpur"}, {"hours", hours(600, 1320, "Asia/Kuala_Lumpur")},
                                               {"open", Json{{"state", "open"}, {"next_ms", 0}}}}};
    // Open through the night: 18:00 to 06:00 the next day.
    store({"1002", one, "Mamak 24 Jam", "Brickfields", "MY", "Kuala Lumpur", "Asia/Kuala_Lumpur", "3.131", "101.686", "MYR", "open", 1,
           hours(1080, 1800, "Asia/Kuala_Lumpur"), {"121", "122", "112"}});
    // Resting: its owner closed it for a break.
    store({"1003", one, "Bukit Bintang Gadgets", "Bukit Bintang", "MY", "Kuala Lumpur", "Asia/Kuala_Lumpur", "3.147", "101.711", "MYR",
           "rest", 1, hours(600, 1320, "Asia/Kuala_Lumpur", 1893456000000), {"211", "212", "221"}});
    // Paused by its owner: listed, but nothing can be bought.
    store({"1004", one, "Petaling Street Crafts", "Petaling Street", "MY", "Kuala Lumpur", "Asia/Kuala_Lumpur", "3.143", "101.697",
           "MYR", "closed", 2, hours(600, 1140, "Asia/Kuala_Lumpur"), {"321", "311"}});
    // Sits in Malaysia but prices in KWD, so a currency cannot be worked out from the country, and
    // amounts have three decimals. It is also the one seeded store selling from category 131,
    // which carries an age limit.
    store({"1005", one, "Kuwait Dates & Co", "Ampang", "MY", "Kuala Lumpur", "Asia/Kuala_Lumpur", "3.160", "101.750", "KWD", "open", 1,
           hours(540, 1260, "Asia/Kuala_Lumpur"), {"122", "131"}});
    // Currency, country and time zone all differ from the Malaysian stores, which gives the
    // country filter of both searches something to separate.
    store({"1006", one, "Marina Bay Electronics", "Marina Bay", "SG", "Singapore", "Asia/Singapore", "1.283", "103.860", "SGD", "open",
           1, hours(600, 1320, "Asia/Singapore"), {"211", "212", "221"}});
    store({"1007", one, "Tiong Bahru Bakery", "Tiong Bahru", "SG", "Singapore", "Asia/Singapore", "1.285", "103.832", "SGD", "open", 1,
           hours(420, 1140, "Asia/Singapore"), {"411", "421", "112"}});
    // A Japanese shop in Singapore that keeps Tokyo time and prices in yen.
    store({"1008", one, "Tokyo Select", "Orchard", "SG", "Singapore", "Asia/Tokyo", "1.304", "103.832", "JPY", "open", 1,
           hours(660, 1260, "Asia/Tokyo"), {"111", "311", "221"}});

    // A fixed seed gives the same shop on each run, and the standard fixes this engine's output on
    // all platforms. The draws form one sequence, so adding, removing or moving a single roll
    // changes the products generated after it, along with any test that expects their values.
    std::mt19937 rng(20261228);
    // Gives 0 to n - 1, and n must be above zero. A plain remainder is used because the standard's
    // distributions may give different numbers from one library to another, which would undo the
    // fixed seed.
    auto roll = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Minor units per whole MYR unit of a currency.
    auto minorOf = [](const QString& currency, qint64 myr) -> qint64 {
        // A base of 38 ringgit becomes 1140 cents, or 11.40 SGD. Each factor already includes the
        // currency's decimals, so the result is a whole number of minor units and needs no further
        // scaling.
        if (currency == QLatin1String("SGD")) return myr * 30;       // 0.30 SGD a ringgit, in cents
        if (currency == QLatin1String("JPY")) return myr * 32;       // yen have no minor unit
        // A base of 35 ringgit becomes 2275 fils, which is 2.275 KWD.
        if (currency == QLatin1String("KWD")) return myr * 65;       // fils, three decimals
        if (currency == QLatin1String("PTS")) return myr * 10;       // points are whole
        // Any currency not named above is treated as having two decimals at the ringgit's value,
        // so a store with a new currency needs a line of its own here.
        return myr * 100;
    };
    // One name for each possible SKU. The SKU count below is at most three, so raising it means
    // adding names here, or the index runs past the end.
    const QStringList specNames = {QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")};
    for (const Store& s : m_stores) {
        // 37 is more than the default page sizes of 20 and 30, so even one store's full list needs
        // a second page and exercises the cursor.
        for (int n = 0; n < 37; ++n) {
            Product p;
            p.merchantid = s.merchantid;
            // Store 1001 gets 1001001 to 1001037. The factor of 1000 keeps the ids of different
            // stores apart as long as a store has fewer than 1000 products.
            p.productid = QString::number(s.merchantid.toLongLong() * 1000 + n + 1);
            p.category = s.categories[n % s.categories.size()];
            // The table is const, so the lookup gives a temporary list; binding it to this
            // reference keeps it alive for the loop body, and the noun taken from it stays valid
            // too.
            const QList<Noun>& choices = nouns[p.category];
            // Categories take turns product by product, and the noun moves on one step after each
            // full round. With the three categories of store 1001, product 0 is the first noun of
            // 111, product 3 the second, and product 4 the second noun of 112.
            const Noun& noun = choices[(n / s.categories.size()) % choices.size()];
            const Labels& adj = adjectives[(n + roll(3)) % adjectives.size()];
            // Chinese joins the words without a space, English puts the adjective first and Malay
            // puts it last, as in "Biji Arabika Pilihan".
            p.title = Labels{adj.zh + noun.name.zh, adj.en + QLatin1Char(' ') + noun.name.en, noun.name.ms + QLatin1Char(' ') + adj.ms};
            // Every fifth product of the coffee shop is bought with points.
            p.currency = s.merchantid == QLatin1String("1001") && n % 5 == 4 ? QStringLiteral("PTS") : s.currency;
            // Spreads the base over 80 to 139 percent. Multiplying before dividing keeps the
            // integer result exact to the unit: 3800 sen gives 3040 to 5282, and 180 points give
            // 144 to 250.
            const qint64 price = minorOf(p.currency, noun.base) * (80 + roll(60)) / 100;
            const int skuCount = 1 + roll(3);
            Json values = Json::array();
            qint64 maxPrice = 0;
            for (int k = 0; k < skuCount; ++k) {
                Sku sku;
                // One digit is added to the product id, so product 1001001 has SKUs 10010011 to
                // 10010013 at most. This stays unambiguous only while a product has fewer than ten
                // SKUs.
                sku.skuid = p.productid + QString::number(k + 1);
                sku.spec = QString::number(k + 1);
                // Each further size costs half the base price more: 3040, then 4560, then 6080.
                // The first SKU is therefore the cheapest, which p.price relies on below.
                sku.price = QString::number(price + price * k / 2);
                maxPrice = std::max(maxPrice, sku.price.toLongLong());
                // Of ten outcomes, 0 to 6 are in stock, 7 and 8 are low and 9 is out.
                const int r = roll(10);
                sku.stock = r < 7 ? QStringLiteral("in") : r < 9 ? QStringLiteral("low") : QStringLiteral("out");
                // Only a low SKU draws this extra number, 1 to 4. The count of draws thus depends
                // on the outcome above, so moving those thresholds also shifts everything
                // generated later.
                sku.left = sku.stock == QLatin1String("low") ? QString::number(1 + roll(4)) : QString();
                // The value id equals the SKU's spec, which is how a SKU is matched to its size
                // name.
                values.push_back(Json{{"valid", toStd(sku.spec)}, {"name", toStd(specNames[k])}});
                p.skus.append(sku);
            }
            // A product has a single dimension with id "1". plainDetailOf() writes the same "1" as
            // the key of each SKU's spec, so the two must change together.
            p.specs = Json::array({Json{{"dimid", "1"}, {"name", "Size"}, {"values", values}}});
            p.price = p.skus.first().price;
            p.maxPrice = QString::number(maxPrice);
            // About one product in four has a list price, a quarter above its dearest SKU: 6080
            // gives 7600. Taking the highest price as the base keeps it from falling below any
            // seeded SKU price.
            if (roll(4) == 0) p.listPrice = QString::number(maxPrice * 5 / 4);
            const bool anyIn = std::any_of(p.skus.begin(), p.skus.end(), [](const Sku& k) { return k.stock != QLatin1String("out"); });
            const bool anyLow = std::any_of(p.skus.begin(), p.skus.end(), [](const Sku& k) { return k.stock == QLatin1String("low"); });
            // The product is out only when all its SKUs are. One low SKU makes it low even beside
            // a well stocked one, while an "in" and an "out" together still count as "in".
            p.stock = !anyIn ? QStringLiteral("out") : anyLow ? QStringLiteral("low") : QStringLiteral("in");
            // One in five is set to zero so that some cards show no sales figure. The rest range
            // up to 19999, on both sides of the point where productCard() stops giving exact
            // numbers.
            p.sales = roll(5) == 0 ? 0 : roll(20000);
            p.attrs = Json::array({Json{{"key", "origin"}, {"label", "Origin"}, {"value", toStd(s.region)}}});
            const QString base = QStringLiteral("shop/p/") + p.merchantid + QLatin1Char('/') + p.productid + QLatin1Char('/');
            // One cover plus one picture per SKU, so two SKUs give 0.jpg, 1.jpg and 2.jpg. The
            // list is never empty, and productCard() and install() take its first entry without
            // checking.
            for (int k = 0; k < 1 + skuCount; ++k) p.pictureKeys << base + QString::number(k) + QStringLiteral(".jpg");
            // The size before the append is the position the product is about to get, so this must
            // come first; it also reads p before the move empties it. Positions are stored rather
            // than pointers because the list's storage moves as it grows.
            m_productAt.insert(p.merchantid + QLatin1Char(':') + p.productid, m_products.size());
            m_products.append(std::move(p));
        }
    }
}

// Finds a product through the position index without asking whether it is gone or whether its
// store still exists, so callers check gone() and store() themselves. The pointer is into
// m_products and must not be kept across changes to that list.
const ShopPeer::Product* ShopPeer::product(const QString& merchantid, const QString& productid) const {
    const auto it = m_productAt.constFind(merchantid + QLatin1Char(':') + productid);
    return it == m_productAt.constEnd() ? nullptr : &m_products[*it];
}

// Null for an unknown or removed store. The pointer is into m_stores, so removing a store can
// leave it dangling; use it within one answer and look it up again in the next.
const ShopPeer::Store* ShopPeer::store(const QString& merchantid) const {
    for (const Store& s : m_stores)
        if (s.merchantid == merchantid) return &s;
    return nullptr;
}

// Takes away the store alone and leaves its products in m_products, so their indexed positions
// stay right. The card and detail builders therefore accept a missing store. False means there was
// no such store.
bool ShopPeer::removeStore(const QString& merchantid) {
    return m_stores.removeIf([&](const Store& s) { return s.merchantid == merchantid; }) > 0;
}

// The state is stored unchecked. Both searches leave out state 3, and state 2 turns the sale mark
// on cards to "off". A product detail counts as available only at state 1.
bool ShopPeer::setStoreState(const QString& merchantid, qint64 state) {
    for (Store& s : m_stores) {
        if (s.merchantid != merchantid) continue;
        s.state = state;
        return true;
    }
    return false;
}

// Replaces the title in all three languages at once. Titles are read afresh for each answer, so
// the next search already matches the new words and no longer the old ones.
bool ShopPeer::setProductTitle(const QString& merchantid, const QString& productid, const Labels& title) {
    const auto it = m_productAt.constFind(merchantid + QLatin1Char(':') + productid);
    if (it == m_productAt.constEnd()) return false;
    m_products[*it].title = title;
    return true;
}

// An unknown category and a category without a template both give an empty string.
QString ShopPeer::templateIdOf(const QString& category) const {
    for (const Category& c : m_categories)
        if (c.id == category) return c.templateId;
    return {};
}

// Climbs from the category through its parents until it meets root: 111, then 11, then 1, so 111
// is under 1. An empty root means no filter and accepts everything. An unknown category has no
// parent to go on with and gives false. The parents must not form a circle, or the climb would not
// end.
bool ShopPeer::underCategory(const QString& category, const QString& root) const {
    if (root.isEmpty()) return true;
    QString at = category;
    while (!at.isEmpty()) {
        if (at == root) return true;
        QString parent;
        for (const Category& c : m_categories)
            if (c.id == at) parent = c.parent;
        at = parent;
    }
    return false;
}

// Lowest and highest unit price over the SKUs that the price peer gives a number for; the others
// are left out. If only one of three SKUs is priced, at 4000, both ends are 4000. The seeded span
// is used only when not a single SKU is priced.
std::pair<QString, QString> ShopPeer::priceSpan(const Product& p, const QString& locationid, const QString& sn) const {
    std::optional<qint64> lo, hi;
    for (const Sku& k : p.skus) {
        bool ok = false;
        const qint64 unit = prices.unitPrice(p.merchantid, p.productid, k.skuid, locationid, sn).toLongLong(&ok);
        if (!ok) continue;
        lo = lo ? std::min(*lo, unit) : unit;
        hi = hi ? std::max(*hi, unit) : unit;
    }
    if (!lo) return {p.price, p.maxPrice};
    return {QString::number(*lo), QString::number(*hi)};
}

// Builds the short form used by lists and searches. It works without a store too: the location
// falls back to "1", the name to empty and the sale to "on".
Json ShopPeer::productCard(const Product& p, const QString& lang, const QString& sn) const {
    const Store* s = store(p.merchantid);
    // The empty location asks for prices without naming a place, since a card stands for the
    // product and not for one branch. The sn is passed on so that a price may depend on the buyer.
    const auto [from, to] = priceSpan(p, QString(), sn);
    Json price{{"from", toStd(from)}, {"currency", toStd(p.currency)}, {"unit", "piece"}};
    // A product with a single price has no "to", so a reader can tell a price from a range by the
    // key alone.
    if (to != from) price["to"] = toStd(to);
    if (!p.listPrice.isEmpty()) price["list"] = toStd(p.listPrice);
    Json card{{"merchantid", toStd(p.merchantid)},
              {"productid", toStd(p.productid)},
              {"locationid", s ? toStd(s->locationid) : std::string("1")},
              {"title", toStd(p.title.in(lang))},
              {"spec_n", p.skus.size()},
              {"cover", publicMedia(p.pictureKeys.first())},
              {"price", price},
              {"sale", s && s->state == 2 ? "off" : "on"},
              {"store", Json{{"name", s ? toStd(s->name) : std::string()}}}};
    if (p.stock == QLatin1String("low")) card["low"] = "few";
    // Sales of 9999 are given exactly and 10000 or more as "10000+". With none the key is left out
    // rather than sent as zero.
    if (p.sales > 0) card["sales"] = p.sales >= 10000 ? std::string("10000+") : std::to_string(p.sales);
    // Mode 1 names the SKU, which is possible only when there is exactly one and the quotes peer
    // has no picks for the product. In any other case mode 2 goes out without a skuid, as there is
    // still something to choose.
    card["buy"] = p.skus.size() == 1 && !quotes.hasPicks(p.merchantid, p.productid) ? Json{{"mode", 1}, {"skuid", toStd(p.skus.first().skuid)}} : Json{{"mode", 2}};
    return card;
}

// The address is added only for keys that install() has put in m_publicUrls, which are covers and
// logos. Any other key, or a call before install(), gives the bare key.
Json ShopPeer::publicMedia(const QString& key) const {
    Json m{{"k", toStd(key)}, {"t", 1}};
    const QString url = m_publicUrls.value(key);
    if (!url.isEmpty()) m["url"] = toStd(url);
    return m;
}

// Walks the full product list on each call, so products that have since gone are not counted. The
// open state is the stored one and is not worked out from the hours.
Json ShopPeer::storeCard(const Store& s) const {
    qsizetype count = 0;
    for (const Product& p : m_products)
        if (p.merchantid == s.merchantid && !gone(p)) ++count;
    Json categories = Json::array();
    for (const QString& c : s.categories) categories.push_back(toStd(c));
    return Json{{"merchantid", toStd(s.merchantid)},
                {"locationid", toStd(s.locationid)},
                {"name", toStd(s.name)},
                {"loc_name", toStd(s.locName)},
                {"logo_media", publicMedia(QStringLiteral("shop/s/") + s.merchantid + QStringLiteral("/logo.png"))},
                {"categories", categories},
                {"region", toStd(s.region)},
                {"open", Json{{"state", toStd(s.open)}, {"next_ms", 0}}},
                {"state", s.state},
                {"products_n", std::to_string(count)}};
}

// Lets the quotes peer extend the detail last, when the fields it may build on are already in
// place.
Json ShopPeer::detailOf(const Product& p, const QString& lang, const QString& locationid, const QString& sn) const {
    Json detail = plainDetailOf(p, lang, locationid, sn);
    quotes.extend(p.merchantid, p.productid, detail);
    return detail;
}

// Builds the full product page from three sources: seeded data, the price peer for the given
// location and buyer, and the stock peer's hints. Stock is settled SKU by SKU first, because the
// product's own stock, reason and availability follow from it.
Json ShopPeer::plainDetailOf(const Product& p, const QString& lang, const QString& locationid, const QString& sn) const {
    const Store* s = store(p.merchantid);
    Json media = Json::array();
    // The cover comes with its public address; the gallery's private pictures as bare keys the buyer's app signs.
    for (qsizetype k = 0; k < p.pictureKeys.size(); ++k)
        media.push_back(k == 0 ? publicMedia(p.pictureKeys[k]) : Json{{"k", toStd(p.pictureKeys[k])}, {"t", 1}});
    Json skus = Json::array();
    bool anyInStock = false, hinted = false;
    for (const Sku& k : p.skus) {
        Json stock{{"in_stock", k.stock != QLatin1String("out")}};
        if (!k.left.isEmpty()) stock["left"] = toStd(k.left);
        // A SKU whose stock the stock calls changed shows what its pools give.
        if (std::optional<Json> hint = this->stock.hintOf(p.merchantid, k.skuid)) {
            // The hint replaces the whole object, so a seeded "left" count cannot survive beside
            // newer stock figures.
            stock = *hint;
            hinted = true;
        }
        // One SKU in stock is enough for the product. A hint that does not say either way counts
        // as in stock.
        anyInStock = anyInStock || stock.value("in_stock", true);
        // An empty answer means the price peer has no price for this SKU here, and the seeded one
        // is shown instead.
        const QString unit = prices.unitPrice(p.merchantid, p.productid, k.skuid, locationid, sn);
        skus.push_back(Json{{"skuid", toStd(k.skuid)}, {"spec", Json{{"1", toStd(k.spec)}}},
                            {"price", Json{{"unit_price", toStd(unit.isEmpty() ? k.price : unit)}}},
                            {"currency", toStd(p.currency)}, {"stock", stock}});
    }
    // The seed's product state holds until the stock calls change one of its SKUs.
    if (!hinted) anyInStock = p.stock != QLatin1String("out");
    // Uses the same location and buyer as the SKU prices above, so that the range and the single
    // prices come from the same question.
    const std::pair<QString, QString> span = priceSpan(p, locationid, sn);
    // Being available takes both stock and a store in state 1, though a missing store does not
    // block it. A stocked product of a store in state 2 is thus unavailable with the sale state
    // "off_window", while its reason stays empty because that field speaks of stock only.
    return Json{{"deliveries", 3},
                {"locationid", s ? toStd(s->locationid) : std::string()},
                {"sale", Json{{"state", s && s->state == 2 ? "off_window" : ""}, {"next_ms", 0}}},
                {"vis_public", true},
                {"store", Json{{"name", s ? toStd(s->name) : std::string()}, {"state", s ? s->state : 1},
                               {"logo_media", publicMedia(QStringLiteral("shop/s/") + p.merchantid + QStringLiteral("/logo.png"))},
                               {"open", Json{{"state", s ? toStd(s->open) : std::string()}, {"next_ms", 0}}}}},
                {"locations", Json::array({Json{{"locationid", s ? toStd(s->locationid) : std::string()},
                                                {"name", s ? toStd(s->locName) : std::string()}}})},
                {"text_lang", toStd(lang)},
                {"stock", Json{{"in_stock", anyInStock}}},
                {"merchantid", toStd(p.merchantid)},
                {"productid", toStd(p.productid)},
                {"title", toStd(p.title.in(lang))},
                {"price_range", Json{{"min", toStd(span.first)}, {"max", toStd(span.second)}, {"currency", toStd(p.currency)}}},
                {"unit", "piece"},
                {"reason", anyInStock ? "" : "sold_out"},
                {"available", anyInStock && (!s || s->state == 1)},
                {"media", media},
                {"desc", Json::array({Json{{"t", "p"}, {"text", toStd(p.title.in(lang))}}})},
                {"specs", p.specs},
                {"skus", skus},
                {"attrs", p.attrs},
                {"qty", Json{{"scale", 0}, {"min", "1"}, {"max", "0"}, {"step", "1"}}}};
}

Json ShopPeer::treeOf(const QString& lang) const {
    // A std::function, captured by reference, because the lambda has to call itself for each
    // child. It starts from the empty parent, so a category whose parent id is not in the list is
    // never reached and does not appear.
    std::function<Json(const QString&)> childrenOf = [&](const QString& parent) {
        Json out = Json::array();
        for (const Category& c : m_categories) {
            if (c.parent != parent) continue;
            out.push_back(Json{{"id", toStd(c.id)},
                               {"name", toStd(c.name.in(lang))},
                               {"image", toStd(QStringLiteral("/cat/") + c.id + QStringLiteral(".png"))},
                               {"min_age", c.minAge},
                               {"has_template", !c.templateId.isEmpty()},
                               {"meta", Json{{"view_mode", c.parent.isEmpty() ? 2 : 1}}},
                               {"status", c.status},
                               {"children", childrenOf(c.id)}});
        }
        return out;
    };
    // This version must come from the same treeVersion() that answer() compares with, or callers
    // holding the current tree would be sent it again.
    return Json{{"lang", toStd(lang)}, {"version", toStd(treeVersion())}, {"image_base", "https://img.zemko.test/shop/"},
                {"tree", childrenOf(QString())}};
}

// A template kept by the staff under this id wins over the built-in ones, which are found through
// the category's template name. The built-in labels are in English whatever the caller's language.
Json ShopPeer::templateOf(const QString& id) const {
    if (const auto staff = adminTemplates.constFind(id); staff != adminTemplates.constEnd()) {
        // The staff keep three languages; the editor is answered one text.
        auto flat = [](Json& item) {
            // A label that is already plain text, or missing, is left as it is.
            if (!item.contains("label") || !item["label"].is_object()) return;
            std::string text;
            // Takes the first text that is not empty, in the order en, zh, ms: an empty English
            // label beside a Chinese one gives the Chinese. With none of the three the label
            // becomes empty.
            for (const char* lang : {"en", "zh", "ms"})
                if (text.empty() && item["label"].contains(lang) && item["label"][lang].is_string()) text = item["label"][lang];
            item["label"] = text;
        };
        // Works on a copy, since flattening the labels in place would lose the staff's other
        // languages.
        Json t = *staff;
        t["dictitem"] = toStd(id);
        for (Json& f : t["fields"]) {
            flat(f);
            if (f.contains("options") && f["options"].is_array())
                for (Json& o : f["options"]) flat(o);
        }
        return t;
    }
    QString tpl;
    for (const Category& c : m_categories)
        if (c.id == id) tpl = c.templateId;
    // The option whose id equals inactive gets state 0 and the rest 1. Ids start at 1, so the
    // default of 0 switches none off; the coffee origins pass 3, which makes Colombia the inactive
    // one.
    auto options = [](std::initializer_list<std::pair<int, const char*>> list, int inactive = 0) {
        Json out = Json::array();
        for (const auto& [n, label] : list) out.push_back(Json{{"id", n}, {"state", n == inactive ? 0 : 1}, {"label", label}});
        return out;
    };
    Json fields = Json::array();
    Json rules = Json::array();
    if (tpl == QLatin1String("coffee")) {
        fields.push_back(Json{{"key", "origin"}, {"type", "single"}, {"label", "Origin"}, {"filterable", true},
                              {"options", options({{1, "Malaysia"}, {2, "Ethiopia"}, {3, "Colombia"}}, 3)}});
        fields.push_back(Json{{"key", "roast"}, {"type", "single"}, {"label", "Roast"}, {"filterable", true}, {"required", true},
                              {"options", options({{1, "Light"}, {2, "Medium"}, {3, "Dark"}})}});
        fields.push_back(Json{{"key", "organic"}, {"type", "bool"}, {"label", "Organic"}, {"filterable", true}});
        fields.push_back(Json{{"key", "weight"}, {"type", "number"}, {"label", "Weight"}, {"unit", "g"}, {"max", 5000}});
        fields.push_back(Json{{"key", "notes"}, {"type", "multi"}, {"label", "Tasting notes"},
                              {"options", options({{1, "Chocolate"}, {2, "Fruity"}, {3, "Nutty"}})}});
        fields.push_back(Json{{"key", "bag_photo"}, {"type", "image"}, {"label", "Bag photo"}, {"max", 3}});
        // The one built-in template with a rule: when organic is true, the certificate hint
        // applies. Its key must match the field "organic" above.
        rules.push_back(Json{{"if", Json{{"organic", true}}}, {"then", Json{{"hint", "certificate"}}}});
    } else if (tpl == QLatin1String("charger")) {
        fields.push_back(Json{{"key", "watts"}, {"type", "number"}, {"label", "Power"}, {"unit", "W"}, {"required", true}});
        fields.push_back(Json{{"key", "ports"}, {"type", "multi"}, {"label", "Ports"}, {"filterable", true},
                              {"options", options({{1, "USB-C"}, {2, "USB-A"}, {3, "Lightning"}})}});
        fields.push_back(Json{{"key", "fast"}, {"type", "bool"}, {"label", "Fast charging"}, {"filterable", true}});
    } else if (tpl == QLatin1String("batik")) {
        fields.push_back(Json{{"key", "technique"}, {"type", "single"}, {"label", "Technique"}, {"filterable", true},
                              {"options", options({{1, "Hand-drawn"}, {2, "Stamped"}})}});
        fields.push_back(Json{{"key", "fabric"}, {"type", "single"}, {"label", "Fabric"}, {"options", options({{1, "Cotton"}, {2, "Silk"}})}});
    } else {
        // Becomes a JSON null, not an empty template. answer() sends it as a success, so callers
        // must expect null data for a category without a template.
        return nullptr;
    }
    return Json{{"templateid", toStd(tpl)}, {"dictitem", toStd(id)}, {"version", 1}, {"fields", fields}, {"rules", rules}};
}

// Answers one entry per reference, in the order asked, so the caller can match them by position.
// The size of each call is recorded before anything is looked up.
SealedReply ShopPeer::cards(const Json& body, const QString& lang, const QString& sn) {
    const Json items = body.is_object() && body.contains("items") && body["items"].is_array() ? body["items"] : Json::array();
    cardCallSizes.append(static_cast<int>(items.size()));
    Json out = Json::array();
    for (const Json& ref : items) {
        // A negative limit means no limit, while 0 answers an empty list. Breaking off here gives
        // a test a reply shorter than its request.
        if (cardsAnswerAtMost >= 0 && out.size() >= static_cast<size_t>(cardsAnswerAtMost)) break;
        const QString merchantid = shop_peer_detail::text(ref, "merchantid");
        // Stays an empty object when the store or product is unknown or gone. Leaving the entry
        // out would shift the ones after it.
        Json item = Json::object();
        // Kind 2 is a store. Any other kind, or none, is looked up as a product.
        if (shop_peer_detail::number(ref, "kind") == 2) {
            if (const Store* s = store(merchantid)) item["card"] = storeCard(*s);
        } else if (const Product* p = product(merchantid, shop_peer_detail::text(ref, "productid")); p && !gone(*p)) {
            item["card"] = productCard(*p, lang, sn);
        }
        out.push_back(item);
    }
    return SealedReply::success(Json{{"items", out}});
}

// Applies the cheap filters first, then sorts, then builds cards and cuts the page. An empty
// filter field lets everything through.
SealedReply ShopPeer::searchProducts(const Json& body, const QString& lang, const QString& sn) const {
    using namespace shop_peer_detail;
    const QString q = text(body, "q").trimmed();
    const QString country = text(body, "country"), category = text(body, "category"), merchantid = text(body, "merchantid");
    const QString priceMin = text(body, "price_min"), priceMax = text(body, "price_max"), sort = text(body, "sort");
    // Holds pointers into m_products to avoid copying products while sorting. This method does not
    // change that list, so they stay valid to its end.
    QList<const Product*> hits;
    for (const Product& p : m_products) {
        const Store* s = store(p.merchantid);
        // Also drops products whose store has been removed, which still sit in m_products.
        if (gone(p) || !s || s->state == 3 || (!country.isEmpty() && s->country != country)) continue;
        if (!merchantid.isEmpty() && p.merchantid != merchantid) continue;
        if (!underCategory(p.category, category)) continue;
        if (!ShopBrowsePeer::matches(templateIdOf(p.category), p.productid, body.value("attrs", Json()))) continue;
        // Matches the words in any of the three languages, whatever language the caller reads, so
        // an English reader can find a product by its Malay name.
        if (!q.isEmpty() && !p.title.zh.contains(q, Qt::CaseInsensitive) && !p.title.en.contains(q, Qt::CaseInsensitive) &&
            !p.title.ms.contains(q, Qt::CaseInsensitive))
            continue;
        // Both bounds are inclusive whole minor units and are compared with the first SKU's seeded
        // price: a minimum of 3040 keeps a product at 3040.
        if (!priceMin.isEmpty() && p.price.toLongLong() < priceMin.toLongLong()) continue;
        if (!priceMax.isEmpty() && p.price.toLongLong() > priceMax.toLongLong()) continue;
        hits.append(&p);
    }
    // Prices are strings, so they are compared as numbers; as text, "900" would sort after "1000".
    auto byPrice = [](const Product* a, const Product* b) { return a->price.toLongLong() < b->price.toLongLong(); };
    // Stable sorts keep equal items in seed order, which keeps pages consistent between calls. An
    // unknown sort word leaves the hits in seed order.
    if (sort == QLatin1String("price_asc")) std::stable_sort(hits.begin(), hits.end(), byPrice);
    // Swapping the arguments turns the order round while ties stay in seed order; reversing the
    // ascending list would turn the ties round as well.
    if (sort == QLatin1String("price_desc"))
        std::stable_sort(hits.begin(), hits.end(), [&](const Product* a, const Product* b) { return byPrice(b, a); });
    if (sort == QLatin1String("sales"))
        std::stable_sort(hits.begin(), hits.end(), [](const Product* a, const Product* b) { return a->sales > b->sales; });
    QList<Json> all;
    for (const Product* p : hits) all.append(productCard(*p, lang, sn));
    return SealedReply::success(pageOf(all, offsetOf(text(body, "after")), number(body, "limit", 20)));
}

// Keeps each card together with its distance so that the list can be sorted before the distances
// are dropped. Without a position each distance is 0, and sorting by distance then changes
// nothing.
SealedReply ShopPeer::searchStores(const Json& body) const {
    using namespace shop_peer_detail;
    const QString q = text(body, "q").trimmed(), country = text(body, "country"), category = text(body, "category");
    const qint64 distanceKm = number(body, "distance_km");
    const Json near = body.is_object() && body.contains("near") && body["near"].is_object() ? body["near"] : Json();
    QList<std::pair<double, Json>> hits;
    for (const Store& s : m_stores) {
        if (s.state == 3) continue;  // banned
        if (!country.isEmpty() && s.country != country) continue;
        if (!q.isEmpty() && !s.name.contains(q, Qt::CaseInsensitive)) continue;
        if (flagOf(body, "open_now") && s.open != QLatin1String("open")) continue;
        // One fitting category is enough. A store selling coffee beans (111) is found under 11 and
        // under 1.
        if (!category.isEmpty() &&
            std::none_of(s.categories.begin(), s.categories.end(), [&](const QString& c) { return underCategory(c, category); }))
            continue;
        Json card = storeCard(s);
        double metres = 0;
        if (near.is_object()) {
            metres = metresBetween(text(near, "lat").toDouble(), text(near, "lon").toDouble(), s.lat.toDouble(), s.lon.toDouble());
            // A distance of 0 or none means no limit. The limit applies only when a position was
            // sent, since there is nothing to measure from otherwise.
            if (distanceKm > 0 && metres > distanceKm * 1000.0) continue;
            card["distance"] = Json{{"m", qRound64(metres)}, {"approx", false}};
        }
        hits.append(std::make_pair(metres, std::move(card)));
    }
    if (text(body, "sort") == QLatin1String("distance"))
        std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Json> all;
    for (auto& hit : hits) all.append(std::move(hit.second));
    Json page = pageOf(all, offsetOf(text(body, "after")), number(body, "limit", 20));
    // With no distance asked it names "5", the same radius that the browse meta answer gives.
    page["radius_km"] = distanceKm > 0 ? std::to_string(distanceKm) : std::string("5");
    return SealedReply::success(page);
}

// The section is compared exactly, with no climb through parents, because the menu uses the
// store's own category ids as section ids. Unlike the wider search, the words are matched only in
// the caller's language.
SealedReply ShopPeer::storeProducts(const Json& body, const QString& lang, const QString& sn) const {
    using namespace shop_peer_detail;
    const QString merchantid = text(body, "merchantid"), section = text(body, "section"), q = text(body, "q").trimmed();
    QList<Json> all;
    for (const Product& p : m_products) {
        if (gone(p) || p.merchantid != merchantid || (!section.isEmpty() && p.category != section)) continue;
        if (!q.isEmpty() && !p.title.in(lang).contains(q, Qt::CaseInsensitive)) continue;
        all.append(productCard(p, lang, sn));
    }
    return SealedReply::success(pageOf(all, offsetOf(text(body, "after")), number(body, "limit", 30)));
}

// The order of the branches matters. Paths that need no store come first, then the lookup of the
// store and the paths that need one, then the same for the product. A new path belongs after the
// lookups it depends on and before those it does not need.
SealedReply ShopPeer::answer(const QString& path, const SealedCall& call) {
    using namespace shop_peer_detail;
    // Counted before anything can refuse the call, so calls that fail or meet a switched-off
    // feature are in the count too.
    m_posts[path] += 1;
    // Wrapped in a lambda so that all the early returns pass through the hold time set at the end.
    SealedReply reply = [&]() -> SealedReply {
        if (featureOff) return SealedReply::failure(ResponseCode::customError, QStringLiteral("feature.off"), QStringLiteral("off"));
        const Json& body = call.body;
        const QString lang = langOf(call);
        const QString sn = call.session.sn;
        if (path == QLatin1String("/shop/cards")) return cards(body, lang, sn);
        // The search peer is handed the search as a function, so the body it passes in is the one
        // searched.
        if (path == QLatin1String("/shop/search/products"))
            return search.answer(body, [&](const Json& b) { return searchProducts(b, lang, sn); });
        if (path == QLatin1String("/shop/search/stores"))
            return search.answer(body, [&](const Json& b) { return searchStores(b); });
        if (path == QLatin1String("/shop/store/products")) return storeProducts(body, lang, sn);
        if (path == QLatin1String("/shop/browse/meta")) {
            // Only "SG" gets SGD; any other country, or none, gets MYR.
            const bool sg = text(body, "country") == QLatin1String("SG");
            return SealedReply::success(Json{{"currency", sg ? "SGD" : "MYR"},
                                             {"radius_km", "5"},
                                             {"adult", false},
                                             {"sorts", Json::array({"default", "distance", "price_asc", "price_desc", "sales"})}});
        }
        if (path == QLatin1String("/shop/category/tree")) {
            // A caller that already has the current version gets a short answer instead of the
            // whole tree.
            if (text(body, "version") == treeVersion()) return SealedReply::success(Json{{"same", true}});
            return SealedReply::success(treeOf(lang));
        }
        if (path == QLatin1String("/shop/category/template")) return SealedReply::success(templateOf(text(body, "dictitem")));
        // From here on an unknown store ends the call with "shop.not_found", so the branches below
        // may use s without checking it.
        const Store* s = store(text(body, "merchantid"));
        if (!s) return SealedReply::failure(ResponseCode::customError, QStringLiteral("shop.not_found"), QStringLiteral("no store"));
        // Whether the caller keeps this store (kind 2) or product (kind 1) among their favourites.
        const auto kept = [&](int kind, const QString& productid) {
            // The product id is ignored for kind 2, which is why the store info can pass an empty
            // one.
            const QList<ShopMergePeer::Fav> held = merges.favs.value(call.session.sn);
            return std::any_of(held.begin(), held.end(), [&](const ShopMergePeer::Fav& f) {
                return f.kind == kind && f.merchantid == s->merchantid && (kind == 2 || f.productid == productid);
            });
        };
        if (path == QLatin1String("/shop/store/menu")) {
            // Sections follow the order of the store's category list and take their names from the
            // category table; an id missing from that table gives no section.
            Json sections = Json::array();
            for (const QString& c : s->categories)
                for (const Category& cat : m_categories)
                    if (cat.id == c) sections.push_back(Json{{"sectionid", toStd(c)}, {"name", toStd(cat.name.in(lang))}});
            return SealedReply::success(Json{{"sections", sections}, {"other", false}, {"can_search", true}, {"view_mode", 2}});
        }
        if (path == QLatin1String("/shop/store/info")) {
            // Starts from the store card, so a field added there shows up here as well.
            Json info = storeCard(*s);
            info["country"] = toStd(s->country);
            info["tz"] = toStd(s->tz);
            info["lat"] = toStd(s->lat);
            info["lon"] = toStd(s->lon);
            info["currency"] = toStd(s->currency);
            info["hours"] = s->hours;
            // Its own place first, then its branches, each with its hours and open state.
            Json locations = Json::array({Json{{"locationid", toStd(s->locationid)},
                                               {"name", toStd(s->locName)},
                                               {"kind", 1},
                                               {"country", toStd(s->country)},
                                               {"region1", toStd(s->region)},
                                               {"lat", toStd(s->lat)},
                                               {"lon", toStd(s->lon)},
                                               {"tz", toStd(s->tz)},
                                               {"hours", s->hours},
                                               {"open", Json{{"state", toStd(s->open)}, {"next_ms", 0}}}}});
            for (const Json& b : m_branches.value(s->merchantid)) locations.push_back(b);
            info["locations"] = locations;
            info["followed"] = kept(2, {});
            info["followers"] = toStd(QString::number(favs.followers(s->merchantid)));
            return SealedReply::success(info);
        }
        // The paths left all concern one product of this store. An unknown one and one that is
        // gone get the same answer.
        const Product* p = product(s->merchantid, text(body, "productid"));
        if (!p || gone(*p))
            return SealedReply::failure(ResponseCode::customError, QStringLiteral("shop.not_found"), QStringLiteral("no product"));
        if (path == QLatin1String("/shop/product/detail")) {
            Json detail = detailOf(*p, lang, text(body, "locationid"), sn);
            detail["faved"] = kept(1, p->productid);
            return SealedReply::success(detail);
        }
        return quotes.quote(call);  // "/shop/product/quote"
    }();
    // Applies to failures as well, and replaces any hold that a helper peer put on its own reply.
    reply.holdMs = latencyMs;
    return reply;
}

// Registers the member peers and then this peer's own paths. The order is part of the behaviour
// where a later peer takes over or wraps what an earlier one registered, so a new peer has to be
// placed with that in mind.
void ShopPeer::install(TestPeer& api) {
    merges.install(api);
    media.install(api);
    // Covers and logos are public downloads the cards carry (drawn on their first download).
    for (const Product& p : m_products) m_publicUrls.insert(p.pictureKeys.first(), media.coverUrl(p.pictureKeys.first()));
    for (const Store& s : m_stores) {
        // This key is built the same way in storeCard() and plainDetailOf(). A difference in any
        // of the three would leave the logo without its address.
        const QString logo = QStringLiteral("shop/s/") + s.merchantid + QStringLiteral("/logo.png");
        m_publicUrls.insert(logo, media.coverUrl(logo));
    }
    merchant.install(api);
    productEdit.install(api);
    // The stores as their managers run them; the open check offers the clone area's industry templates.
    manage.industries = [this] { return clones.industryBriefs(); };
    manage.install(api);
    storeCaps.install(api);
    libraries.install(api);
    batches.install(api);
    stock.install(api);
    favs.install(api);
    chats.install(api);
    cart.install(api);
    checkout.install(api);
    orders.install(api);
    pay.install(api);
    morders.install(api);
    refunds.install(api);
    disputes.install(api);
    prices.install(api);
    storePay.install(api);
    promos.install(api);
    // After the stock peer: the resource groups are this peer's.
    resources.install(api);
    ships.install(api);
    catalog.install(api);  // after the cart: it takes "/report" and hands it other targets
    funds.install(api);
    // The path is captured by value because the loop variable is gone by the time a call arrives.
    // The short form without "/api/v1" is what answer() compares and what the post counts are kept
    // under. The handlers hold this object's address, so it must outlive the calls.
    for (const QString& path : shop_peer_detail::kPaths)
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) { return answer(path, call); });
    picks.install(api);
    // Last: it wraps the store, store list and console reads installed above.
    clones.install(api);
    notices.install(api);
}

}  // namespace zk::peer
