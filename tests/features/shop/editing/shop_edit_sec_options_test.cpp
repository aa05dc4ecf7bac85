// The option-group section: what it offers and lists, the SKU choice of an
// attached group and the sheet's answer, and the library round trip.
#include "features/shop/editing/ui/shop_edit_sec_options_view.h"

#include "models/shop/common/shop_product_edit.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_sheet.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_edit_sec_options_test_detail {

// State 1 is a group on offer, and the tests pass 2 for an inactive one. The name is built from
// the id, so group("2", 2) reads "G2".
ShopOptGroup group(const char* id, qint64 state = 1) {
    ShopOptGroup g;
    g.ogid = QString::fromLatin1(id);
    g.state = state;
    g.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("G") + g.ogid}});
    return g;
}

// A SKU with one value in dimension 40, the dimension the fixture gives its product.
ShopSku savedSku(const char* id, const char* value) {
    ShopSku s;
    s.skuid = QString::fromLatin1(id);
    s.spec = {{QStringLiteral("40"), QString::fromLatin1(value)}};
    return s;
}

// A product with one dimension of three values and a SKU for each, beside a library of three
// groups with the second inactive. The SKU with id "0" stands for one not saved yet, which the SKU
// sheet must leave out.
struct OptionsFixture {
    OptionsFixture() : product(QStringLiteral("7"), {}, {}) {
        lib = QList<ShopOptGroup>{group("1"), group("2", 2), group("3")};
        ShopSpecDim size;
        size.dimid = QStringLiteral("40");
        for (const char* v : {"41", "42", "43"}) {
            ShopSpecValue value;
            value.valid = QString::fromLatin1(v);
            value.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("V") + value.valid}});
            size.values << value;
        }
        product.specs = {size};
        product.skus = {savedSku("9", "41"), savedSku("0", "42"), savedSku("11", "43")};
    }
    // Builds a new model on each call and replaces the one before, so a reference from an earlier
    // call is no longer valid. The ports replace the dialogs and record what they were given.
    ShopOptionsModel& model() {
        ShopOptionsPorts ports;
        // Notes every value on offer and chooses the last one. With nothing on offer it answers
        // like a dismissed pick.
        ports.pick = [this](QString, AppSelectOptions<QString> options, QString) -> QCoro::Task<std::optional<QString>> {
            for (const auto& o : options) offered << o.value;
            co_return options.empty() ? std::nullopt : std::optional<QString>(options.back().value);
        };
        ports.skusSheet = [this](QStringList selected) -> QCoro::Task<std::optional<QStringList>> {
            shownSelection = selected;
            // Each prepared answer is used once; the next opening finds nullopt and counts as
            // dismissed.
            co_return std::exchange(answer, std::nullopt);
        };
        ports.library = [this]() -> QCoro::Task<> {
            ++libraryOpened;
            co_return;
        };
        ports.reload = [this] { ++reloads; };
        // The written return type makes the lambda give out lib itself and not a copy, so a test
        // can change or reset lib after the model is built and the model sees it.
        m = std::make_unique<ShopOptionsModel>(product, [this]() -> const std::optional<QList<ShopOptGroup>>& { return lib; },
                                               QStringLiteral("en"), QStringLiteral("zh"), [this] { ++changes; }, ports);
        return *m;
    }
    ShopProductEdit product;
    std::optional<QList<ShopOptGroup>> lib;
    QStringList offered, shownSelection;
    std::optional<QStringList> answer;
    std::unique_ptr<ShopOptionsModel> m;
    int changes = 0, reloads = 0, libraryOpened = 0;
};

}  // namespace shop_edit_sec_options_test_detail

using namespace shop_edit_sec_options_test_detail;

TEST(ShopEditSecOptionsTest, OffersActiveUnattachedGroupsAndListsAttachedOnesByName) {
    OptionsFixture fx;
    // Group 2 is inactive and 77 is not in the library at all. An empty skus list means the group
    // applies to all SKUs, while a filled one is summed up as a count.
    fx.product.optgroups = {Json{{"ogid", "2"}, {"skus", Json::array()}}, Json{{"ogid", "77"}, {"skus", Json::array({"9"})}}};
    ShopOptionsModel& m = fx.model();
    const QList<ShopOgRow> rows = m.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, QStringLiteral("G2"));  // inactive, still shown once attached
    EXPECT_EQ(rows[0].subtitle, QStringLiteral("shopp_og_skus_all"));
    // Without a library entry there is no name to show, so the id stands in.
    EXPECT_EQ(rows[1].name, QStringLiteral("#77"));
    EXPECT_EQ(rows[1].subtitle, QStringLiteral("shopp_og_skus_n"));

    await(m.addTask());
    // Group 2 is missing for being both attached and inactive. The pick port takes the last offer,
    // so group 3 is the one added.
    EXPECT_EQ(fx.offered, (QStringList{"1", "3"}));
    // A newly attached group starts with an empty list, that is, for all SKUs.
    EXPECT_EQ(fx.product.optgroups.last(), (Json{{"ogid", "3"}, {"skus", Json::array()}}));
    EXPECT_EQ(fx.changes, 1);
}

TEST(ShopEditSecOptionsTest, AddRowFollowsTheLimitAndWhatIsLeftToOffer) {
    OptionsFixture fx;
    // Ids 100 to 119 fill the limit of 20 without using up any library group, so removing one
    // entry is enough to allow adding again.
    for (int i = 0; i < 20; ++i) fx.product.optgroups << Json{{"ogid", toStd(QString::number(100 + i))}};
    ShopOptionsModel& m = fx.model();
    EXPECT_FALSE(m.canAdd());
    m.remove(0);
    EXPECT_TRUE(m.canAdd());
    // There is room in the product now, but the one group in the library is inactive, so nothing
    // is left to offer.
    fx.lib = QList<ShopOptGroup>{group("2", 2)};
    EXPECT_FALSE(m.canAdd());
    // An unset library differs from an empty one: it counts as missing, and adding is off as well.
    fx.lib.reset();
    EXPECT_TRUE(m.libraryMissing());
    EXPECT_FALSE(m.canAdd());
}

TEST(ShopEditSecOptionsTest, SkuChoiceOnlyWithDimensionsAndStoresTheAnswer) {
    OptionsFixture fx;
    // The stored skus value is text where a list belongs. It must be read as no selection, and
    // then replaced by a proper list once the sheet answers.
    fx.product.optgroups = {Json{{"ogid", "1"}, {"skus", "bad"}}};
    ShopOptionsModel& m = fx.model();
    fx.answer = QStringList{"11", "9"};
    await(m.chooseSkusTask(0));
    EXPECT_TRUE(fx.shownSelection.isEmpty());
    // The model stores the answer in the order given, 11 before 9; putting it in product order is
    // the work of shopOgSkusAnswer.
    EXPECT_EQ(fx.product.optgroups[0]["skus"], Json::array({"11", "9"}));

    // A dismissed sheet changes nothing; without dimensions nothing opens.
    await(m.chooseSkusTask(0));
    // The second opening is shown what the first one stored, and its missing answer leaves the
    // change count at 1.
    EXPECT_EQ(fx.shownSelection, (QStringList{"11", "9"}));
    EXPECT_EQ(fx.changes, 1);
    fx.product.specs.clear();
    // Emptied so that a sheet opened by mistake would show up: the stored selection 11, 9 would be
    // recorded again.
    fx.shownSelection.clear();
    await(m.chooseSkusTask(0));
    EXPECT_TRUE(fx.shownSelection.isEmpty());
    EXPECT_TRUE(m.rows()[0].subtitle.isEmpty());
}

TEST(ShopEditSecOptionsTest, SheetListsSavedSkusAndAnswersInProductOrder) {
    OptionsFixture fx;
    // 404 is not a SKU of the product and "0" is an unsaved one, so both drop out. The remaining
    // 11, 9 come back in product order.
    EXPECT_EQ(shopOgSkusAnswer(fx.product, {"11", "9", "404", "0"}), (QStringList{"9", "11"}));
    EXPECT_TRUE(shopOgSkusAnswer(fx.product, {}).isEmpty());

    std::unique_ptr<AppFormSheet> sheet(shopOgSkusSheet(fx.product, {"11", "404"}, QStringLiteral("en")));
    auto* nine = sheet->findChild<QCheckBox*>(QStringLiteral("shop_og_sku_9"));
    auto* eleven = sheet->findChild<QCheckBox*>(QStringLiteral("shop_og_sku_11"));
    ASSERT_TRUE(nine && eleven);
    EXPECT_EQ(sheet->findChild<QCheckBox*>(QStringLiteral("shop_og_sku_0")), nullptr);
    // A SKU is labelled by the names of its values: SKU 9 has value 41, named "V41".
    EXPECT_EQ(nine->text(), QStringLiteral("V41"));
    EXPECT_FALSE(nine->isChecked());
    EXPECT_TRUE(eleven->isChecked());

    // A product without SKUs lists none.
    ShopProductEdit bare(QStringLiteral("7"), {}, {});
    EXPECT_TRUE(shopOgSkusListed(bare).isEmpty());
}

TEST(ShopEditSecOptionsTest, LibraryPageReloadsTheLibraryWhenItCloses) {
    OptionsFixture fx;
    ShopOptionsModel& m = fx.model();
    // The library port finishes at once here, as if its page had been opened and closed, and the
    // reload must follow.
    await(m.libraryTask());
    EXPECT_EQ(fx.libraryOpened, 1);
    EXPECT_EQ(fx.reloads, 1);
}

}  // namespace zk::test
