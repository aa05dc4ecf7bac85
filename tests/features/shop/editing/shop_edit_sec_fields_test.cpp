// What each section writes travels with the product and reads back the same,
// and the attribute group's rules: values under "attrs" and "c", custom
// fields that apply, their options, store sections by id.
#include "features/shop/editing/shop_edit_sec_fields.h"

#include "features/shop/editing/shop_edit_sec_combo.h"
#include "features/shop/editing/shop_edit_sec_codes.h"
#include "features/shop/editing/shop_edit_sec_desc.h"
#include "features/shop/editing/shop_edit_sec_sale.h"
#include "models/shop/common/shop_product_edit.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_edit_sec_fields_test_detail {

// Checks the section helpers directly on ShopProductEdit values, without widgets or a controller.
// reread() plays the part of a save followed by a load: it writes the product as a draft and
// parses the result, so what a helper wrote must survive the save form. Further tests fix the
// rules for clearing attributes, matching custom fields, and naming sections and categories. The
// last one drives ShopDescModel, whose page for editing a language is a coroutine with a scripted
// answer.
ShopProductEdit reread(const ShopProductEdit& p) {
    ShopLocalNumbers numbers;
    return ShopProductEdit::fromJson(p.toWrite(QStringLiteral("draft")), numbers);
}

}  // namespace shop_edit_sec_fields_test_detail

using namespace shop_edit_sec_fields_test_detail;

TEST(ShopEditSecFieldsTest, EverySectionsEditReadsBackAfterTheSaveForm) {
    // Each case pairs an edit with the way a section reads it. The same reader runs on the edited
    // product and on the reread one, so both must give the same wanted value.
    struct Case {
        const char* section;
        std::function<void(ShopProductEdit&)> edit;
        std::function<Json(ShopProductEdit&)> shown;
        Json want;
    };
    const std::vector<Case> cases = {
        {"attribute", [](ShopProductEdit& p) { shopEditSetAttr(p, "colour", false, Json::array({3, 5})); },
         [](ShopProductEdit& p) { return shopEditAttrValue(p, "colour", false); }, Json::array({3, 5})},
        {"custom field", [](ShopProductEdit& p) { shopEditSetAttr(p, "12", true, "cotton"); },
         [](ShopProductEdit& p) { return shopEditAttrValue(p, "12", true); }, "cotton"},
        {"sections", [](ShopProductEdit& p) { p.sections << "4"; },
         [](ShopProductEdit& p) { return Json(toStd(p.sections.join(','))); }, "4"},
        {"locations", [](ShopProductEdit& p) { p.locs = {"0", "11"}; },
         [](ShopProductEdit& p) { return Json(toStd(p.locs.join(','))); }, "0,11"},
        {"windows", [](ShopProductEdit& p) { shopSaleSetDay(p, 3, {{540, 600}}); },
         [](ShopProductEdit& p) { return Json(shopSaleDay(p.sale, 3).value(0).toJson()); }, Json{{"s", 540}, {"e", 600}}},
        {"first order", [](ShopProductEdit& p) { p.sale["first"] = "platform"; },
         [](ShopProductEdit& p) { return Json(toStd(shopSaleText(p.sale, "first"))); }, "platform"},
        {"codes", [](ShopProductEdit& p) { shopSaleCodes(p).push_back(Json{{"codeid", "0"}, {"code", "ABCD"}}); },
         [](ShopProductEdit& p) { return shopSaleCodes(p)[0]["code"]; }, "ABCD"},
        {"combo", [](ShopProductEdit& p) { shopComboGroups(p).push_back(Json{{"cgid", "1"}, {"min_n", 0}, {"max_n", 2}}); },
         [](ShopProductEdit& p) { return shopComboGroups(p)[0]["max_n"]; }, 2},
        {"inputs", [](ShopProductEdit& p) { p.inputs << Json{{"inid", "1"}, {"type", "date"}}; },
         [](ShopProductEdit& p) { return p.inputs.value(0)["type"]; }, "date"},
        {"option groups", [](ShopProductEdit& p) { p.optgroups << Json{{"ogid", "5"}, {"skus", Json::array({"9"})}}; },
         [](ShopProductEdit& p) { return p.optgroups.value(0)["skus"]; }, Json::array({"9"})},
    };
    for (const Case& c : cases) {
        // A fresh product for each case keeps one section's data from hiding a loss in another.
        ShopProductEdit p(QStringLiteral("7"), {}, {});
        c.edit(p);
        // Separates the two kinds of failure: this check fails if the edit itself is wrong, the
        // one after rereading if the save form drops or alters the value.
        EXPECT_EQ(c.shown(p), c.want) << c.section;
        ShopProductEdit back = reread(p);
        EXPECT_EQ(c.shown(back), c.want) << c.section << " after the save form";
    }
}

TEST(ShopEditSecFieldsTest, ClearingRemovesTheKeyAndKeepsTheCustomMap) {
    ShopProductEdit p(QStringLiteral("7"), {}, {});
    shopEditSetAttr(p, "size", false, "L");
    shopEditSetAttr(p, "12", true, "x");
    // A null value means clearing: the key goes, rather than staying with a null in it.
    shopEditSetAttr(p, "size", false, nullptr);
    shopEditSetAttr(p, "12", true, nullptr);
    EXPECT_FALSE(p.attrs.contains("size"));
    // The map for custom fields stays as an empty object. Had it been removed, the lookup would
    // give null, which does not equal an empty object.
    EXPECT_EQ(p.attrs["c"], Json::object());
    EXPECT_TRUE(shopEditAttrValue(p, "12", true).is_null());
}

TEST(ShopEditSecFieldsTest, CustomFieldsApplyByAllSectionOrCategoryAsText) {
    ShopProductEdit p(QStringLiteral("7"), {}, {});
    p.sections = {QStringLiteral("4")};
    p.category = QStringLiteral("30");
    auto field = [](const char* id, Json apply, qint64 state = 1) {
        ShopCField f;
        f.cfid = QString::fromLatin1(id);
        f.apply = std::move(apply);
        f.state = state;
        return f;
    };
    // Field "2" names section 4 as a number while the product holds "4" as text, so ids must be
    // compared as text. Field "4" is for a section the product is not in, and field "5" applies to
    // all but has state 2, so both drop out.
    const QList<ShopCField> lib = {field("1", Json{{"all", true}}), field("2", Json{{"sections", Json::array({4})}}),
                                   field("3", Json{{"categories", Json::array({"30"})}}),
                                   field("4", Json{{"sections", Json::array({5})}}), field("5", Json{{"all", true}}, 2)};
    QStringList ids;
    for (const ShopCField& f : shopEditCfApplicable(p, lib)) ids << f.cfid;
    EXPECT_EQ(ids, (QStringList{"1", "2", "3"}));

    struct Case { Json option; qint64 id; qint64 state; };
    // The id may come as text or as a number. Text that is no number gives 0, and a missing state
    // counts as 1.
    const Case cases[] = {{Json{{"id", "7"}}, 7, 1}, {Json{{"id", "x"}, {"state", 2}}, 0, 2}, {Json{{"id", 9}}, 9, 1}};
    for (const Case& c : cases) {
        const ShopOption o = shopCfOption(c.option, "en", "zh");
        EXPECT_EQ(o.id, c.id) << c.option.dump();
        EXPECT_EQ(o.state, c.state) << c.option.dump();
    }
}

TEST(ShopEditSecFieldsTest, SectionsShowByIdWhenTheStoreHasNoneAndOfferTheRest) {
    ShopProductEdit p(QStringLiteral("7"), {}, {});
    // The store knows "4" but not "99", so the second row falls back to the id and shows "#99"
    // instead of vanishing.
    p.sections = {QStringLiteral("4"), QStringLiteral("99")};
    ShopSection four, five;
    four.sectionid = QStringLiteral("4");
    four.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("Drinks")}});
    five.sectionid = QStringLiteral("5");
    five.state = 0;
    // Named only in Chinese: asked for English, the offer falls back to the second language given.
    five.name = ShopLabels({{QStringLiteral("zh"), QStringLiteral("小吃")}});
    const auto rows = shopEditSectionRows(p, {four, five}, "en", "zh");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, QStringLiteral("Drinks"));
    EXPECT_EQ(rows[1].name, QStringLiteral("#99"));
    const auto offered = shopEditSectionsOffered(p, {four, five}, "en", "zh");
    // Section "4" is already on the product, so only "5" is left to offer, even with state 0.
    ASSERT_EQ(offered.size(), 1u);  // whatever its state
    EXPECT_EQ(offered[0].label, QStringLiteral("小吃"));
}

TEST(ShopEditSecFieldsTest, ACategoryIsNamedFromTheStoresTreeWhileTheDictionaryIsNotHeld) {
    // No dictionary service in this test: the dictionary gives nothing.
    ShopCategoryTree tree;
    tree.version = QStringLiteral("1");
    ShopCategoryNode coffee;
    coffee.id = QStringLiteral("111");
    coffee.name = QStringLiteral("Coffee");
    tree.tree << coffee;
    const QSet<QString> open{QStringLiteral("111")};
    // The id is both in the open set and in the tree, so the option can take its label from the
    // tree.
    const auto named = shopEditCategoryOptions(QStringLiteral("111"), open, &tree);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].value, QStringLiteral("111"));
    EXPECT_EQ(named[0].label, QStringLiteral("Coffee"));
    EXPECT_TRUE(shopEditCategoryOptions(QStringLiteral("999"), open, &tree).empty()) << "unknown everywhere";
    // No category chosen gives an empty list rather than an option without a name.
    EXPECT_TRUE(shopEditCategoryOptions(QString(), open, &tree).empty());
}

}  // namespace zk::test

namespace zk::test {

TEST(ShopEditSecDescTest, RowsComeInTheStoresLanguageFirstAndOnlyItTakesTheHandle) {
    // The store's language moves to the front and the others keep their order: "zh" gives zh, en,
    // ms.
    EXPECT_EQ(shopDescLangs(QStringLiteral("en")), (QStringList{"en", "zh", "ms"}));
    EXPECT_EQ(shopDescLangs(QStringLiteral("zh")), (QStringList{"zh", "en", "ms"}));

    ShopProductEdit p(QStringLiteral("7"), {}, {});
    // Only Chinese has blocks at the start, so finishing the English page has to add a language to
    // the list.
    p.desc = {ShopDescLang{QStringLiteral("zh"), {ShopDescBlock{QStringLiteral("p"), QStringLiteral("旧"), std::nullopt}}}};
    QList<std::pair<QString, bool>> opened;
    std::optional<QList<ShopDescBlock>> answer;
    int changes = 0;
    ShopDescModel m(p, QStringLiteral("en"),
                    [&](QString lang, QList<ShopDescBlock>, bool main) -> QCoro::Task<std::optional<QList<ShopDescBlock>>> {
                        // Records the language and whether it is the store's main one, which only
                        // "en" should be here.
                        opened.append({lang, main});
                        co_return std::exchange(answer, std::nullopt);
                    },
                    [&] { ++changes; });
    answer = QList<ShopDescBlock>{ShopDescBlock{QStringLiteral("p"), QStringLiteral("Fresh"), std::nullopt}};
    await(m.editTask(QStringLiteral("en")));
    // The first answer has been used up, so this page returns nothing and the old Chinese text
    // must stay, with no change reported.
    await(m.editTask(QStringLiteral("zh")));  // left without finishing
    EXPECT_EQ(opened, (QList<std::pair<QString, bool>>{{"en", true}, {"zh", false}}));
    EXPECT_EQ(shopDescBlocks(p, "en").value(0).text, QStringLiteral("Fresh"));
    EXPECT_EQ(shopDescBlocks(p, "zh").value(0).text, QStringLiteral("旧"));
    EXPECT_EQ(changes, 1);
    // An emptied language leaves the list, so only languages with blocks are sent.
    answer = QList<ShopDescBlock>{};
    await(m.editTask(QStringLiteral("zh")));
    ASSERT_EQ(p.desc.size(), 1);
    EXPECT_EQ(p.desc[0].lang, QStringLiteral("en"));
}

}  // namespace zk::test
