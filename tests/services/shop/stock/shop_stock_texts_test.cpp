// Who may do stock work where, how locations read, and the stock texts and
// calendar steps, each as a table of cases over pack-like texts.
#include "services/shop/cart/shop_pick_text.h"
#include "services/shop/stock/shop_stock_scope.h"
#include "services/shop/stock/shop_stock_texts.h"

#include "core/registry.h"
#include "core/translator.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_stock_texts_test_detail {

// Templates as a language pack holds them, "@name" filled; unknown keys stand for themselves.
class PackTexts : public Translator {
public:
    // Registers itself for as long as it lives, so a test that needs these texts keeps one as a
    // local. The destructor clears the binding, or the next test would reach a destroyed object.
    PackTexts() { Registry::instance().bind<Translator>(this); }
    ~PackTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    // Fills a template in one pass from left to right. A name without a parameter stays as
    // written, so a forgotten one shows up in the result as "@n".
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        static const QMap<QString, QString> pack = {
            {"shopstk_sku_new", "New @mode pool @n"},
            {"shopstk_sku_pool_pick", "Pool @name ×@f"},
            {"shopstk_sku_pool", "Pool @name: @n"},
            {"shopstk_sku_dedicated", "Own stock @n"},
            {"shopstk_sku_multi", "@n pools"},
            {"shopstk_sku_overrides", "@n overrides"},
            {"shopstk_sku_none", "No stock"},
            {"shopstk_mode_0", "not counted"},
            {"shopstk_mode_1", "plain"},
            {"shopstk_mode_3", "time slot"},
            {"shopstk_actor", "@name (@sn)"},
            {"shopstk_actor_sn", "#@sn"},
            {"shopstk_hint_left", "@n left"},
            {"shopstk_hint_until", "Sold out until @t"},
            {"shopstk_hint_presale", "Ships in @n days"},
        };
        // Takes the longest run of letters and underscores, so "@name" is not read as "@n"
        // followed by "ame".
        static const QRegularExpression token("@([A-Za-z_]+)");
        // A key the pack lacks becomes the text itself, which is why some tests expect raw keys.
        QString text = pack.value(key, key);
        QString out;
        qsizetype from = 0;
        for (auto it = token.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            // Copies the text between two tokens, then the value. Values are not searched again,
            // so an "@" inside a pool's name does no harm.
            out += text.mid(from, m.capturedStart() - from);
            out += params.value(m.captured(1), m.captured(0));
            from = m.capturedEnd();
        }
        // The rest after the last token, or the whole text when it has none.
        return out + text.mid(from);
    }
};

// Staff with rights for the whole store in perms and for single locations in byLocation. The owner
// case in the scope test uses rel 1 instead of 2 and needs no rights listed.
ShopMy staff(QList<std::pair<QString, QStringList>> byLocation, QStringList perms = {}) {
    ShopMy my;
    my.rel = 2;
    my.perms = std::move(perms);
    my.permsByLocation = std::move(byLocation);
    return my;
}

ShopSku skuWith(std::optional<ShopSkuStock> stock) {
    ShopSku sku;
    sku.stock = std::move(stock);
    return sku;
}

ShopSkuStockItem item(const QString& stockid, const QString& name, qint64 mode, const QString& qty) {
    ShopSkuStockItem it;
    it.stockid = stockid;
    it.name = name;
    it.mode = mode;
    it.qty = qty;
    return it;
}

// A SKU as saved, with no pending change, so its text must come from op and items.
ShopSkuStock bound(const QString& op, QList<ShopSkuStockItem> items, qint64 overrides = 0) {
    ShopSkuStock s;
    s.op = op;
    s.items = std::move(items);
    s.overrides = overrides;
    return s;
}

// Only a pending change and no binding, as for a SKU that has not had stock before.
ShopSkuStock pendingNew(int mode, const QString& qty) {
    ShopSkuStockEdit e;
    e.op = "new";
    e.fresh.mode = mode;
    e.fresh.qty = qty;
    ShopSkuStock s;
    s.pending = e;
    return s;
}

// Keeps a binding to another pool, "Old" with 5, beneath the pending change. A text that showed
// the binding first would be caught by that.
ShopSkuStock pendingPool(const QString& stockid, const QString& name, const QString& factor) {
    ShopSkuStockEdit e;
    e.op = "pool";
    e.stockid = stockid;
    e.name = name;
    e.factor = factor;
    ShopSkuStock s = bound("pool", {item("1", "Old", 1, "5")});
    s.pending = e;
    return s;
}

}  // namespace shop_stock_texts_test_detail

namespace texts_detail = shop_stock_texts_test_detail;

// An empty id means all locations and "0" the store itself. first() may answer with all, while
// first(false) must name one, so store-wide staff get "" and "0". Ids sort as text, which puts
// "10" before "9". When two permissions are asked, a location with either of them counts.
TEST(ShopStockScopeTest, ScopesByPermissionAndTheirDefaultLocation) {
    const struct {
        const char* what;
        ShopMy my;
        QStringList perms;
        bool any;
        const char* first;
        const char* firstNoAll;
        QStringList allowed;
        QStringList refused;
    } cases[] = {
        {"store-wide stock", texts_detail::staff({}, {"stock"}), {"stock"}, true, "", "0", {"", "0", "42"}, {}},
        {"the owner", [] { ShopMy m; m.rel = 1; return m; }(), {"stock"}, true, "", "0", {"5"}, {}},
        {"stock at 9 and 10 in text order", texts_detail::staff({{"9", {"stock"}}, {"10", {"stock"}}}), {"stock"},
         true, "10", "10", {"9", "10"}, {"11", ""}},
        {"product at 5 and stock at 7, both asked",
         texts_detail::staff({{"5", {"product"}}, {"7", {"stock"}}}), {"stock", "product"}, true, "5", "5",
         {"5", "7"}, {"8"}},
        {"product at 5 and stock at 7, stock asked", texts_detail::staff({{"5", {"product"}}, {"7", {"stock"}}}),
         {"stock"}, true, "7", "7", {"7"}, {"5"}},
        {"no stock anywhere", texts_detail::staff({{"5", {"order"}}}), {"stock"}, false, "0", "0", {}, {"5", "0"}},
    };
    for (const auto& c : cases) {
        const ShopStockScope scope = ShopStockScope::of(c.my, c.perms);
        EXPECT_EQ(scope.any(), c.any) << c.what;
        EXPECT_EQ(scope.first(), c.first) << c.what;
        EXPECT_EQ(scope.first(false), c.firstNoAll) << c.what;
        for (const QString& id : c.allowed) EXPECT_TRUE(scope.allows(id)) << c.what << " " << id.toStdString();
        for (const QString& id : c.refused) EXPECT_FALSE(scope.allows(id)) << c.what << " " << id.toStdString();
        // shopStockVisible takes no permission list, so it can be compared only where the case
        // asks for stock alone.
        if (c.perms == QStringList{"stock"}) EXPECT_EQ(shopStockVisible(c.my), c.any) << c.what;
    }
    EXPECT_FALSE(ShopStockScope{}.allows("5")) << "a scope without locations allows none";
}

// No PackTexts lives here, so the ids "" and "0" come back as raw keys. A location without any
// name and an id that is not in the list both read as "#" and the id.
TEST(ShopStockScopeTest, LocationNamesByLanguageWithTheirFallbacks) {
    ShopLocation onlyMalay;
    onlyMalay.locationid = "3";
    onlyMalay.name = ShopLabels(QMap<QString, QString>{{"ms", "Kedai"}});
    ShopLocation unnamed;
    unnamed.locationid = "4";
    ShopLocation both;
    both.locationid = "5";
    both.name = ShopLabels(QMap<QString, QString>{{"zh", "店"}, {"en", "Shop"}});
    // The cases for 5 show the fallback: "Shop" when the store's or the app's language is English,
    // and the Chinese name when both are Malay, which this location lacks. Location 3 has a single
    // name, so that one stands for every language.
    const QList<ShopLocation> locs = {onlyMalay, unnamed, both};
    const struct {
        const char* id;
        QList<ShopLocation> locations;
        const char* storeLang;
        const char* appLang;
        const char* want;
    } cases[] = {
        {"", locs, "zh", "en", "shopstk_loc_all"},
        {"0", locs, "zh", "en", "shopstk_loc_merchant"},
        {"42", {}, "zh", "en", "#42"},
        {"4", locs, "zh", "en", "#4"},
        {"3", locs, "ms", "en", "Kedai"},
        {"3", locs, "zh", "en", "Kedai"},
        {"5", locs, "ms", "en", "Shop"},
        {"5", locs, "ms", "ms", "店"},
        {"5", locs, "en", "ms", "Shop"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shopLocationName(c.id, c.locations, c.storeLang, c.appLang), c.want)
            << c.id << " store " << c.storeLang << " app " << c.appLang;
}

// A pending change hides the binding, and a default one reads as none. Quantities differ on
// purpose between the two: a pending 10.500 is shown as 10.5, a saved 12.500 as it is stored.
// Modes 0 and 3 have no quantity to show, so a new pool's text must end without a blank.
TEST(ShopStockTextsTest, SkuStockTextsByPendingChangeThenBinding) {
    const texts_detail::PackTexts texts;
    using texts_detail::bound;
    using texts_detail::item;
    const struct {
        const char* what;
        std::optional<ShopSkuStock> stock;
        const char* want;
    } cases[] = {
        {"no stock record", std::nullopt, "No stock"},
        {"op none", bound("none", {item("1", "A", 1, "5")}), "No stock"},
        {"a binding op without items", bound("pool", {}), "No stock"},
        {"a new plain pool", texts_detail::pendingNew(1, "10.500"), "New plain pool 10.5"},
        {"a new slot pool has no n and no trailing blank", texts_detail::pendingNew(3, "10"), "New time slot pool"},
        {"a new uncounted pool", texts_detail::pendingNew(0, "4"), "New not counted pool"},
        {"a picked pool", texts_detail::pendingPool("8", "Beans", "2.50"), "Pool Beans ×2.5"},
        {"a picked pool without a name", texts_detail::pendingPool("8", "", "1"), "Pool #8 ×1"},
        {"a pending none", [] { ShopSkuStock s = bound("pool", {item("1", "A", 1, "5")}); s.pending = ShopSkuStockEdit{}; return s; }(), "No stock"},
        {"dedicated plain", bound("dedicated", {item("1", "", 1, "12.500")}), "Own stock 12.500"},
        {"dedicated slot pool shows its mode", bound("dedicated", {item("1", "", 3, "0")}), "time slot"},
        {"a shared pool", bound("pool", {item("2", "Beans", 2, "7")}), "Pool Beans: 7"},
        {"a shared pool without a name", bound("pool", {item("2", "", 1, "7")}), "Pool #2: 7"},
        {"multi with overrides",
         bound("multi", {item("1", "", 1, "1"), item("2", "", 1, "1"), item("3", "", 1, "1")}, 2),
         "3 pools · 2 overrides"},
    };
    for (const auto& c : cases) EXPECT_EQ(shopSkuStockText(texts_detail::skuWith(c.stock)), c.want) << c.what;
}

// The quantity, reason and sold-out keys are missing from the pack on purpose, so the raw key
// shows which text was picked.
TEST(ShopStockTextsTest, ModeQuantityReasonActorAndHintTexts) {
    const texts_detail::PackTexts texts;
    ShopStockItem pool;
    pool.qty = "12.500";
    EXPECT_EQ(shopStockQtyText(pool), "12.500") << "counted quantities as stored";
    pool.mode = 0;
    EXPECT_EQ(shopStockQtyText(pool), "shopstk_qty_none");
    pool.mode = 3;
    EXPECT_EQ(shopStockQtyText(pool), "shopstk_qty_slot");
    // A mode is put into the key unchecked, unlike a reason, which falls back to 0 below.
    EXPECT_EQ(shopStockModeText(9), "shopstk_mode_9");

    // 1 and 6 are the ends of the known range; 0, 7 and -1 all lead to the text for 0.
    const struct {
        qint64 reason;
        const char* want;
    } reasons[] = {{0, "shopstk_reason_0"}, {7, "shopstk_reason_0"}, {-1, "shopstk_reason_0"}, {1, "shopstk_reason_1"},
                   {6, "shopstk_reason_6"}};
    for (const auto& r : reasons) EXPECT_EQ(shopStockReasonText(r.reason), r.want) << r.reason;

    EXPECT_EQ(shopStockActorText("", ""), "");
    EXPECT_EQ(shopStockActorText("Ana", ""), "Ana");
    EXPECT_EQ(shopStockActorText("Ana", "1001"), "Ana (1001)");
    EXPECT_EQ(shopStockActorText("", "1001"), "#1001");

    // Wraps the hint in an optional, as the function takes one, since a product may come without a
    // hint.
    const auto hint = [](bool inStock, QString left, qint64 presale, qint64 until) {
        return std::optional<ShopStockHint>(ShopStockHint{inStock, std::move(left), presale, false, until});
    };
    EXPECT_EQ(shopStockHintText(std::nullopt), "");
    EXPECT_EQ(shopStockHintText(hint(false, "3", 0, 0)), "shopstk_hint_sold_out") << "sold out wins over left";
    // Only the beginning is compared, because the rest is a formatted time.
    EXPECT_TRUE(shopStockHintText(hint(false, "", 0, 1'700'000'000'000)).startsWith("Sold out until "));
    // What is left goes before the presale days, which appear only when no number is given.
    EXPECT_EQ(shopStockHintText(hint(true, "3", 2, 0)), "3 left");
    EXPECT_EQ(shopStockHintText(hint(true, "", 2, 0)), "Ships in 2 days");
    EXPECT_EQ(shopStockHintText(hint(true, "", 0, 0)), "");
}

// The scale is held between 0 and 3, so -1 gives whole units and 7 gives thousandths.
TEST(ShopStockTextsTest, QuantityUnitsByScale) {
    const struct {
        int scale;
        const char* want;
    } cases[] = {{-1, "1"}, {0, "1"}, {1, "0.1"}, {2, "0.01"}, {3, "0.001"}, {7, "0.001"}};
    for (const auto& c : cases) EXPECT_EQ(ShopQtyUnit::of(c.scale), c.want) << c.scale;
}

// Both helpers drop the seconds: 23:50:31 plus 20 minutes is 00:10:00. Days are counted on the
// calendar, so 10:00 stays 10:00 across the changes of 29 March and 25 October 2026.
TEST(ShopStockTextsTest, CalendarStepsKeepTheWallClock) {
    const QTimeZone berlin("Europe/Berlin");
    // The zone comes from the system's time zone data. Without it every date below would be
    // invalid, so the test stops here.
    ASSERT_TRUE(berlin.isValid());
    const auto at = [&berlin](int y, int mo, int d, int h, int mi, int s = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), berlin);
    };
    const struct {
        const char* what;
        QDateTime got;
        QDateTime want;
    } cases[] = {
        {"23:50 plus 20 minutes", shopAddMinutes(at(2026, 1, 9, 23, 50, 31), 20), at(2026, 1, 10, 0, 10)},
        {"minutes back over midnight", shopAddMinutes(at(2026, 1, 10, 0, 10), -20), at(2026, 1, 9, 23, 50)},
        {"a day and a half", shopAddMinutes(at(2026, 1, 9, 12, 0), 36 * 60), at(2026, 1, 11, 0, 0)},
        {"31 January plus 1 day", shopAddDays(at(2026, 1, 31, 9, 30, 15), 1), at(2026, 2, 1, 9, 30)},
        {"into spring-forward", shopAddDays(at(2026, 3, 28, 10, 0), 1), at(2026, 3, 29, 10, 0)},
        {"over fall-back", shopAddDays(at(2026, 10, 24, 10, 0), 2), at(2026, 10, 26, 10, 0)},
        {"a week back", shopAddDays(at(2026, 3, 30, 8, 0), -7), at(2026, 3, 23, 8, 0)},
    };
    // Comparing two QDateTime values compares moments, which may be equal in different zones, so
    // the wall time and the zone are checked on their own.
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.want) << c.what;
        EXPECT_EQ(c.got.time(), c.want.time()) << c.what;
        EXPECT_EQ(c.got.timeZone(), berlin) << c.what;
    }
    // The day over the change is 23 hours long, which a 24-hour step would miss.
    EXPECT_EQ(at(2026, 3, 28, 10, 0).secsTo(shopAddDays(at(2026, 3, 28, 10, 0), 1)), 23 * 3600);
}

}  // namespace zk::test
