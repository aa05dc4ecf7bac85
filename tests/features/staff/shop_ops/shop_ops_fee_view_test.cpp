// The fee rules page over a list longer than its screens: the cards come as
// the list scrolls to them, and a card built late opens its own rule (its
// edit, its approval link, its history), the page drawn again keeping every
// card it had.
#include "features/staff/shop_ops/ui/shop_ops_fee_view.h"

#include "features/staff/shop_ops/shop_ops_fee_controller.h"
#include "support/test_util.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_row_column.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {

namespace shop_ops_fee_view_test_detail {

constexpr qint64 kNow = 1767200000000LL;
constexpr qint64 kDay = 86400000LL;
constexpr int kRules = 40;

// Two versions a rule (the older one made by an approval); rule 5000 starts last, so it comes first.
QList<AdminShopFeeRule> rules() {
    QList<AdminShopFeeRule> out;
    for (int r = 0; r < kRules; ++r)
        for (int v = 1; v <= 2; ++v)
            out << *AdminShopFeeRule::maybe(Json{{"ruleid", std::to_string(5000 + r)},
                                                 {"instid", v == 1 ? std::to_string(9000 + r) : ""},
                                                 {"ver", v},
                                                 {"rate_bps", 100 + r},
                                                 {"store_kind", 1},
                                                 {"effective_from_ms", kNow - (3 - v) * 30 * kDay - r * 60000LL},
                                                 {"min_fee", {{"MYR", "50"}}},
                                                 {"max_fee", Json::object()}});
    return out;
}

struct Fixture {
    QList<Json> launched;
    QStringList opened;
    std::unique_ptr<ShopOpsFeeController> c;
    std::unique_ptr<ShopOpsFeeView> view;

    Fixture() {
        ShopOpsFeeDeps d;
        d.rules = []() -> QCoro::Task<QList<AdminShopFeeRule>> { co_return rules(); };
        d.canStart = [](QString) -> QCoro::Task<std::optional<bool>> { co_return true; };
        d.launch = [this](QWidget*, QString, Json data) -> QCoro::Task<std::optional<ShopOpsStartResult>> {
            launched << data;
            co_return std::nullopt;
        };
        d.nowMs = [] { return kNow; };
        d.openInstance = [this](QString instid) { opened << instid; };
        c = std::make_unique<ShopOpsFeeController>(std::move(d));
        view = std::make_unique<ShopOpsFeeView>(*c, ShopOpsFeeCategoryName{});
        view->resize(420, 800);
        view->show();
        c->start();
    }
    QWidget* card(int rule) const { return view->findChild<QWidget*>(QStringLiteral("shopops_fr_group_%1").arg(rule)); }
    AppRowColumn* cards() const { return view->findChild<AppRowColumn*>(QStringLiteral("shopops_fr_cards")); }
    QScrollBar* bar() const {
        return view->findChild<QScrollArea*>(QStringLiteral("shopops_fr_list"))->verticalScrollBar();
    }
};

}  // namespace shop_ops_fee_view_test_detail

TEST(ShopOpsFeeView, CardsComeAsTheListScrollsAndALateCardOpensItsOwnRule) {
    namespace d = shop_ops_fee_view_test_detail;
    d::Fixture f;
    ASSERT_TRUE(test::spinUntil([&] { return f.card(5000) && f.cards()->height() > 800 && f.c->newOffered(); }));
    const int last = 5000 + d::kRules - 1;
    ASSERT_EQ(f.card(last), nullptr) << "a card far below the screen is not built at first";
    EXPECT_LT(f.cards()->count(), d::kRules);

    // Scrolled to the end a screen at a time: every card comes, in the rules' order.
    ASSERT_TRUE(test::spinUntil([&] {
        f.bar()->setValue(f.bar()->value() + 800);
        return f.card(last) != nullptr;
    }));
    ASSERT_EQ(f.cards()->count(), d::kRules);
    for (int i = 0; i < d::kRules; ++i)
        ASSERT_EQ(f.cards()->rowAt(i)->objectName(), QStringLiteral("shopops_fr_group_%1").arg(5000 + i)) << "card " << i;

    // The last card's edit sends its own rule's prefill.
    f.bar()->setValue(f.bar()->maximum());
    auto* edit = f.view->findChild<QPushButton*>(QStringLiteral("shopops_fr_edit_%1").arg(last));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return edit->isVisible() && edit->isEnabled(); }));
    edit->click();
    ASSERT_TRUE(test::spinUntil([&] { return !f.launched.isEmpty() && !f.c->launching(); }));
    EXPECT_EQ(f.launched.first().value("ruleid", Json()).dump(), std::to_string(last));
    EXPECT_EQ(f.launched.first().value("rate_bps", Json()).dump(), std::to_string(100 + last - 5000));

    // Its history opens its own older version, with that version's approval link; every card stays built.
    auto* hist = f.view->findChild<AppActionRow*>(QStringLiteral("shopops_fr_hist_%1").arg(last));
    ASSERT_NE(hist, nullptr);
    QTest::keyClick(hist, Qt::Key_Space);
    ASSERT_TRUE(test::spinUntil([&] { return f.view->findChild<QObject*>(QStringLiteral("shopops_fr_state_%1_1").arg(last)); }));
    EXPECT_EQ(f.cards()->count(), d::kRules);
    EXPECT_EQ(f.view->findChild<QObject*>(QStringLiteral("shopops_fr_state_%1_1").arg(last - 1)), nullptr);
    auto* link = f.view->findChild<AppActionRow*>(QStringLiteral("shopops_fr_inst_%1_1").arg(last));
    ASSERT_NE(link, nullptr);
    QTest::keyClick(link, Qt::Key_Space);
    EXPECT_EQ(f.opened, QStringList{QString::number(9000 + last - 5000)});
}

}  // namespace zk
