// The combo editor: quantities and bounds its sheets take, a SKU of another
// product added through the store's list and the pickers, groups with their
// items removed, and the combo as it travels with the product.
#include "features/shop/editing/ui/shop_edit_sec_combo_view.h"

#include "models/shop/common/shop_product_edit.h"
#include "support/test_util.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_edit_sec_combo_test_detail {

// Exercises the combo editor at three levels: the accept functions that turn sheet text into Json
// or refuse it, ShopComboModel with scripted ports, and ShopComboEditor with real widgets. The
// product under edit is product "1"; product "3" supplies the SKUs to add. Adding an item asks for
// the product list, then a product, then reads that product and asks for one of its SKUs, and the
// fixture records each question so that tests can check what was offered. The results land in the
// combo groups of the product itself.
ShopProductBrief brief(const char* id, qint64 state) {
    ShopProductBrief b;
    b.productid = QString::fromLatin1(id);
    b.title = QStringLiteral("P") + b.productid;
    b.state = state;
    b.priceMin = b.priceMax = QStringLiteral("990");
    b.currency = QStringLiteral("USD");
    return b;
}

// The spec ties the SKU to one value of dimension "40", the dimension the fixture gives the other
// product; the value's name becomes the SKU's label in the picker.
ShopSku sku(const char* id, qint64 state, const char* value) {
    ShopSku s;
    s.skuid = QString::fromLatin1(id);
    s.state = state;
    s.price = QStringLiteral("1250");
    s.spec = {{QStringLiteral("40"), QString::fromLatin1(value)}};
    return s;
}

// Holds both products and the scripted answers. Its data is laid out so that every filter has
// something to reject: the list holds the edited product itself and one off sale, and the SKUs
// include one unsaved and one switched off.
struct ComboFixture {
    ComboFixture() : product(QStringLiteral("7"), {}, {}), other(QStringLiteral("7"), {}, {}) {
        product.productid = QStringLiteral("1");
        other.productid = QStringLiteral("3");
        other.title = ShopLabels({{QStringLiteral("en"), QStringLiteral("Tea")}});
        ShopSpecDim size;
        size.dimid = QStringLiteral("40");
        for (const char* v : {"41", "42"}) {
            ShopSpecValue value;
            value.valid = QString::fromLatin1(v);
            value.name = ShopLabels({{QStringLiteral("en"), v == QLatin1String("41") ? QStringLiteral("S") : QStringLiteral("M")}});
            size.values << value;
        }
        other.specs = {size};
        // Only "9" and "10" are usable: "0" is the id of a SKU not yet saved, and "8" has state 2.
        other.skus = {sku("0", 1, "41"), sku("8", 2, "41"), sku("9", 1, "41"), sku("10", 1, "42")};
        page.items = {brief("1", 1), brief("2", 0), brief("3", 1)};
    }
    ShopComboModel& model() {
        ShopComboPorts ports;
        ports.list = [this](QString) -> QCoro::Task<ShopProductPage> {
            // Thrown inside a coroutine, so the error reaches the model when it awaits the list,
            // not when it makes the call.
            if (listFails) throw std::runtime_error("down");
            co_return ShopProductPage(page);
        };
        ports.get = [this](QString, QString id) -> QCoro::Task<ShopProductEdit> {
            gotId = id;
            co_return ShopProductEdit(other);
        };
        ports.pick = [this](QString prefix, AppSelectOptions<QString> options, QString,
                            std::optional<QString>) -> QCoro::Task<std::optional<QString>> {
            QStringList ids;
            for (const auto& o : options) ids << o.value + "=" + o.label;
            // Each question is stored as one string, the prefix followed by id=label pairs, so a
            // single comparison checks which options were offered, their order and their labels.
            offered << prefix + ids.join(',');
            // Answers are used up in order; when none is left, the picker counts as dismissed.
            co_return picks.isEmpty() ? std::nullopt : std::optional<QString>(picks.takeFirst());
        };
        ports.groupSheet = [this](Json) -> QCoro::Task<std::optional<Json>> { co_return std::exchange(sheet, std::nullopt); };
        // Both sheets take their answer from the same member, so a test sets it just before the
        // one sheet it expects to open.
        ports.itemSheet = ports.groupSheet;
        m = std::make_unique<ShopComboModel>(product, QStringLiteral("en"), QStringLiteral("USD"), [this] { ++changes; }, ports);
        return *m;
    }
    ShopProductEdit product, other;
    ShopProductPage page;
    bool listFails = false;
    QString gotId;
    QStringList picks, offered;
    std::optional<Json> sheet;
    std::unique_ptr<ShopComboModel> m;
    int changes = 0;
};

}  // namespace shop_edit_sec_combo_test_detail

using namespace shop_edit_sec_combo_test_detail;

// 0.0004 is refused because it is less than a thousandth, and zero is refused as well. "2.50" is
// stored as "2.5", and an empty extra price as "0". An extra price of 1.25 in USD is stored as the
// text "125", in cents.
TEST(ShopEditSecComboTest, ItemSheetTakesQuantitiesOfThousandthsAndAnAmount) {
    // The quantity rule itself is tabled with the editor's rules; here the sheet keeps it.
    EXPECT_EQ(shopComboItemAccept(QStringLiteral("0.0004"), QString(), QStringLiteral("USD"), false, false), std::nullopt);
    EXPECT_EQ(shopComboItemAccept(QStringLiteral("0"), QString(), QStringLiteral("USD"), false, false), std::nullopt);
    const std::optional<Json> item = shopComboItemAccept(QStringLiteral("2.50"), QString(), QStringLiteral("USD"), true, false);
    ASSERT_TRUE(item);
    EXPECT_EQ(*item, (Json{{"qty", "2.5"}, {"add_price", "0"}, {"with_opts", true}, {"dflt", false}}));
    EXPECT_EQ(shopComboItemAccept(QStringLiteral("1"), QStringLiteral("1.5.0"), QStringLiteral("USD"), false, false),
              std::nullopt);
    EXPECT_EQ((*shopComboItemAccept(QStringLiteral("1"), QStringLiteral("1.25"), QStringLiteral("USD"), false, true))["add_price"],
              "125");
}

// The maximum must be at least 1 and no less than the minimum, so 2-1 and 0-0 fail while 0-3
// passes. The name must not be blank and may have at most 32 characters: the 33-digit name is
// refused, the 32-digit one accepted.
TEST(ShopEditSecComboTest, GroupSheetTakesSaneBoundsAndKeepsOtherLanguages) {
    struct Case { const char* name; const char* min; const char* max; bool ok; };
    const Case cases[] = {{"Drinks", "2", "1", false}, {"Drinks", "0", "0", false}, {"Drinks", "x", "1", false},
                          {"Drinks", "0", "3", true},  {"  ", "1", "1", false},
                          {"123456789012345678901234567890123", "1", "1", false},
                          {"12345678901234567890123456789012", "1", "1", true}};
    for (const Case& c : cases)
        EXPECT_EQ(shopComboGroupAccept(nullptr, QStringLiteral("en"), QString::fromLatin1(c.name),
                                       QString::fromLatin1(c.min), QString::fromLatin1(c.max), false)
                      .has_value(),
                  c.ok)
            << c.name << " " << c.min << "-" << c.max;
    // Renaming in English replaces only that entry. The Chinese name stays, and the missing Malay
    // one is filled in as empty text.
    const Json group{{"name", Json{{"zh", "饮料"}, {"en", "Drinks"}}}, {"min_n", 1}, {"max_n", 1}};
    const Json renamed = *shopComboGroupAccept(group, QStringLiteral("en"), QStringLiteral("Sides"), "1", "2", true);
    EXPECT_EQ(renamed["name"], (Json{{"zh", "饮料"}, {"en", "Sides"}, {"ms", ""}}));
    EXPECT_EQ(renamed["repeat"], true);
}

TEST(ShopEditSecComboTest, AddingAnItemOffersOtherProductsOnSaleThenTheirUsableSkus) {
    ComboFixture fx;
    ShopComboModel& m = fx.model();
    fx.sheet = Json{{"name", Json{{"en", "Drinks"}}}, {"min_n", 1}, {"max_n", 1}, {"repeat", false}};
    await(m.editGroupTask(-1));
    ASSERT_EQ(m.groups().size(), 1u);
    // The sheet's answer carried no id; the model gives the first group "1".
    EXPECT_EQ(m.groups()[0]["cgid"], "1");

    // The first answer picks the product, the second the SKU.
    fx.picks = {QStringLiteral("3"), QStringLiteral("10")};
    await(m.addItemTask(0));
    ASSERT_EQ(fx.offered.size(), 2);
    EXPECT_EQ(fx.offered[0], QStringLiteral("shop_combo_prod_3=P3"));  // neither itself nor one off sale
    EXPECT_EQ(fx.offered[1], QStringLiteral("shop_combo_sku_9=S,10=M"));  // saved and on only
    EXPECT_EQ(fx.gotId, QStringLiteral("3"));
    const Json& items = m.groups()[0]["items"];
    ASSERT_EQ(items.size(), 1u);
    // A new item starts with quantity 1, no extra price and both flags off. Its label joins the
    // product's title with the name of the SKU's value.
    EXPECT_EQ(items[0], (Json{{"skuid", "10"}, {"qty", "1"}, {"add_price", "0"}, {"with_opts", false},
                              {"dflt", false}, {"_label", "Tea · M"}}));
    EXPECT_EQ(shopComboItemTitle(items[0]), QStringLiteral("Tea · M"));

    // The same SKU again is an item of its own.
    fx.picks = {QStringLiteral("3"), QStringLiteral("10")};
    await(m.addItemTask(0));
    EXPECT_EQ(m.groups()[0]["items"].size(), 2u) << fx.offered.join(";").toStdString() << " " << m.groups().dump();
    // One notice for the group and one for each of the two items.
    EXPECT_EQ(fx.changes, 3);
}

TEST(ShopEditSecComboTest, NothingUsableOrAFailedReadAddsNothing) {
    ComboFixture fx;
    // The items hold a string where a list belongs. A Json string is never empty(), so the check
    // further down passes only if the model has replaced it.
    fx.product.combo = Json{{"groups", Json::array({Json{{"cgid", "5"}, {"items", "junk"}}})}};
    ShopComboModel& m = fx.model();
    // One unsaved and one switched-off SKU leave nothing to choose from after the product is
    // picked.
    fx.other.skus = {sku("0", 1, "41"), sku("8", 2, "42")};
    fx.picks = {QStringLiteral("3")};
    await(m.addItemTask(0));
    EXPECT_EQ(fx.offered.size(), 1);  // no SKU question
    EXPECT_TRUE(m.groups()[0]["items"].empty());

    fx.listFails = true;
    fx.offered.clear();
    // The failed list must end the task quietly: no picker opens and no exception reaches the
    // test.
    await(m.addItemTask(0));
    EXPECT_TRUE(fx.offered.isEmpty());
    // Neither attempt may report a change, as nothing was added.
    EXPECT_EQ(fx.changes, 0);
}

TEST(ShopEditSecComboTest, CombosTravelWithoutClientLabelsAndShowBySkuId) {
    ShopProductEdit product(QStringLiteral("7"), {}, {});
    product.combo = Json{{"groups", Json::array({Json{{"cgid", "1"}, {"name", Json{{"en", "Mains"}}}, {"min_n", 1},
                                                      {"max_n", 2}, {"repeat", true},
                                                      {"items", Json::array({Json{{"skuid", "9"}, {"qty", "2.5"},
                                                                                  {"add_price", "150"}, {"dflt", true},
                                                                                  {"_label", "Tea · S"}}})}},
                                                Json{{"cgid", "2"}, {"items", Json::array()}}})}};
    ShopLocalNumbers numbers;
    // The "_label" is lost on the way through the save form, so the editor has only the SKU id to
    // show as title.
    ShopProductEdit back = ShopProductEdit::fromJson(product.toWrite(QStringLiteral("draft")), numbers);
    ShopComboPorts ports;
    ShopComboEditor editor(back, QStringLiteral("en"), QStringLiteral("USD"), [] {}, ports);
    // The name holds the group's index and then the item's index, not their ids.
    QWidget* item = editor.findChild<QWidget*>(QStringLiteral("shop_combo_item_0_0"));
    ASSERT_NE(item, nullptr);
    QStringList texts;
    for (QLabel* l : item->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("SKU #9"))) << texts.join('|').toStdString();
    // Built from the stored quantity "2.5", the extra price 150 shown as USD 1.50, and the default
    // flag.
    EXPECT_TRUE(texts.contains(QStringLiteral("×2.5 · +USD 1.50 · shopp_og_default"))) << texts.join('|').toStdString();
    EXPECT_NE(editor.findChild<QWidget*>(QStringLiteral("shop_combo_group_1")), nullptr);

    // Deleting a group takes its items with it.
    editor.findChild<QToolButton*>(QStringLiteral("shop_combo_group_del_0"))->click();
    // The second group moves up to index 0, but it has no items, so this name must be gone.
    EXPECT_EQ(editor.findChild<QWidget*>(QStringLiteral("shop_combo_item_0_0")), nullptr);
    // The editor works directly on the product it was given, so the deletion shows there without a
    // save step.
    ASSERT_EQ(back.combo->at("groups").size(), 1u);
    EXPECT_EQ(back.combo->at("groups")[0]["cgid"], "2");
}

}  // namespace zk::test
