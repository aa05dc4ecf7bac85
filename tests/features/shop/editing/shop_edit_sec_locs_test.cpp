// The sale locations section: "all" and its way back, a last choice that
// stays, unknown ids kept until "all" is used, and a failed load's retry.
#include "features/shop/editing/ui/shop_edit_sec_locs_view.h"

#include "models/shop/common/shop_product_edit.h"
#include "support/test_util.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_edit_sec_locs_test_detail {

// The Chinese name is read as UTF-8 and the id and English name as Latin-1, so the last two must
// stay within Latin-1. An empty English name makes the label fall back to Chinese.
ShopLocation location(const char* id, const char* zh, const char* en) {
    ShopLocation l;
    l.locationid = QString::fromLatin1(id);
    l.name = ShopLabels({{QStringLiteral("zh"), QString::fromUtf8(zh)}, {QStringLiteral("en"), QString::fromLatin1(en)}});
    return l;
}

// Holds the product, the locations a load returns and the counters. The callbacks given to the
// model capture this fixture, so it must outlive the model; the tests declare it first for that
// reason.
struct LocsFixture {
    LocsFixture() : product(QStringLiteral("7"), {}, {}) {}
    std::unique_ptr<ShopLocsModel> model() {
        return std::make_unique<ShopLocsModel>(
            product,
            [this]() -> QCoro::Task<QList<ShopLocation>> {
                ++loads;
                // Thrown inside a coroutine, so the error reaches whoever awaits the load, not the
                // code that starts it. The load has already been counted by then.
                if (fail) throw std::runtime_error("down");
                co_return QList<ShopLocation>(locations);
            },
            QStringLiteral("en"), QStringLiteral("zh"), [this] { ++changes; });
    }
    ShopProductEdit product;
    QList<ShopLocation> locations{location("11", "总店", "Main"), location("12", "分店", "")};
    bool fail = false;
    int loads = 0, changes = 0;
};

// Writes a row as id, "+" when ticked, "=" and label, so one list comparison checks order, ticks
// and names together: "11+=Main" is a ticked location 11.
QStringList ids(const QList<ShopLocsRow>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.id + (r.ticked ? "+" : "") + "=" + r.label;
    return out;
}

}  // namespace shop_edit_sec_locs_test_detail

using namespace shop_edit_sec_locs_test_detail;

TEST(ShopEditSecLocsTest, AllOffListsOnlineAndLocationsInTheAppsLanguage) {
    LocsFixture fx;
    auto m = fx.model();
    // An empty locs list means the product is sold everywhere, and no single rows are listed then.
    EXPECT_TRUE(m->rows().isEmpty());  // "all" on
    await(m->loadTask());
    m->setAll(false);
    // Turning "all" off ticks everything that can be chosen: "0" for online first, then the loaded
    // ids in their order.
    EXPECT_EQ(fx.product.locs, (QStringList{"0", "11", "12"}));
    EXPECT_EQ(ids(m->rows()), (QStringList{"0+=shopp_locs_online", "11+=Main", "12+=分店"}));
    m->setAll(true);
    EXPECT_TRUE(fx.product.locs.isEmpty());
    // The two setAll calls count as changes; loading the locations does not.
    EXPECT_EQ(fx.changes, 2);

    // A store without locations, or before they arrived: online alone.
    LocsFixture bare;
    auto none = bare.model();
    // loadTask() has not run, so there are no ids to add and "0" alone keeps the list from being
    // empty, which would mean "all" again.
    none->setAll(false);
    EXPECT_EQ(bare.product.locs, (QStringList{"0"}));
    EXPECT_EQ(ids(none->rows()), (QStringList{"0+=shopp_locs_online"}));
}

TEST(ShopEditSecLocsTest, LastChoiceStaysAndUnknownIdsStayUntilAllIsUsed) {
    LocsFixture fx;
    // "99" is not among the loaded locations: it gets no row but stays in the product.
    fx.product.locs = {QStringLiteral("99"), QStringLiteral("11")};
    auto m = fx.model();
    await(m->loadTask());
    EXPECT_EQ(ids(m->rows()), (QStringList{"0=shopp_locs_online", "11+=Main", "12=分店"}));
    m->toggle(QStringLiteral("11"), false);
    // Unticking 11 is allowed because the unknown 99 still counts as a remaining choice.
    EXPECT_EQ(fx.product.locs, (QStringList{"99"}));
    m->toggle(QStringLiteral("12"), true);
    // An id without a row can still be removed. The list goes from 99, 12 to 12, so the next call
    // would empty it and is refused without counting as a change.
    m->toggle(QStringLiteral("99"), false);
    m->toggle(QStringLiteral("12"), false);
    EXPECT_EQ(fx.product.locs, (QStringList{"12"}));  // unticking the last one does nothing
    EXPECT_EQ(fx.changes, 3);
    m->setAll(true);
    m->setAll(false);
    // The way back from "all" ticks online and every loaded location; it does not return to the
    // single 12 chosen before.
    EXPECT_EQ(fx.product.locs, (QStringList{"0", "11", "12"}));
}

TEST(ShopEditSecLocsTest, FailedLoadShowsOnlyTheRetryAndKeepsTheList) {
    LocsFixture fx;
    fx.product.locs = {QStringLiteral("11")};
    // Set before the editor is built, because the editor starts the first load by itself.
    fx.fail = true;
    ShopLocsEditor editor(fx.product,
                          [&fx]() -> QCoro::Task<QList<ShopLocation>> {
                              ++fx.loads;
                              if (fx.fail) throw std::runtime_error("down");
                              co_return QList<ShopLocation>(fx.locations);
                          },
                          QStringLiteral("en"), QStringLiteral("zh"), [] {});
    ASSERT_TRUE(spinUntil([&] { return editor.findChild<QWidget*>(QStringLiteral("shop_edit_locs_retry")) != nullptr; }));
    EXPECT_EQ(editor.findChild<QCheckBox*>(QStringLiteral("shop_edit_loc_0")), nullptr);
    // A failed load must not touch the stored choice, or saving afterwards would change where the
    // product is sold.
    EXPECT_EQ(fx.product.locs, (QStringList{"11"}));

    fx.fail = false;
    // Loads again through the editor's own model, so the widgets have to follow: the retry state
    // gives way to the rows.
    await(editor.model().loadTask());
    // One load started by the editor itself and one by the call above.
    EXPECT_EQ(fx.loads, 2);
    auto* main = editor.findChild<QCheckBox*>(QStringLiteral("shop_edit_loc_11"));
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isChecked());
    EXPECT_EQ(main->text(), QStringLiteral("Main"));
}

}  // namespace zk::test
