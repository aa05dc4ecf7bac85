// The funds page over more statements than its screens: the statement cards
// (below the asset blocks) come over later turns, in the statements' order, and
// the page drawn again down the list has every card it had at once, in place.
// A card that fails to build is reported and the rest still come.
#include "core/uncaught_error.h"
#include "features/shop/fund/shop_mfund_controller.h"
#include "features/shop/fund/ui/shop_mfund_view.h"

#include "services/shop/fund/ui/shop_fund_settle_card.h"
#include "support/log_capture.h"
#include "support/test_util.h"
#include "widgets/ui/app_row_column.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk::shop_mfund_view_test {

constexpr int kLines = 40;

ShopFundStatements statements() {
    Json items = Json::array();
    for (int i = 0; i < kLines; ++i)
        items.push_back(Json{{"period", "D2024-03-" + std::to_string(10 + i % 20)}, {"asset", "MYR"}, {"method", 1 + i % 3},
                             {"orders", 1 + i % 4}, {"paid", std::to_string(1500 + i)}, {"fee", std::to_string(30 + i % 7)}});
    return ShopFundStatements::fromJson(Json{{"items", items}, {"has_more", false}, {"truncated", false}});
}

ShopFundSummary summary() {
    Json escrow = Json::array();
    for (const char* asset : {"MYR", "PTS"})
        escrow.push_back(Json{{"asset", asset}, {"pending", "139931"}, {"reserve", "20149"}, {"settled_total", "2887559"}});
    return ShopFundSummary::fromJson(Json{{"escrow", escrow}, {"today", "2024-03-29"}, {"tz", "Asia/Kuala_Lumpur"}});
}

struct Page {
    ShopFundSummary held = summary();
    ShopFundStatements lines = statements();
    std::unique_ptr<ShopMFundController> c;
    std::unique_ptr<ShopMFundView> view;

    bool failOnce = false;  // the next card's pay icon throws

    Page() {
        ShopMFundDeps d;
        d.summary = [this](QString) -> QCoro::Task<ShopFundSummary> { co_return held; };
        d.statements = [this](QString, QString, bool, QString) -> QCoro::Task<ShopFundStatements> { co_return lines; };
        d.exports = [](QString) -> QCoro::Task<QList<ShopFundExport>> { co_return QList<ShopFundExport>{}; };
        c = std::make_unique<ShopMFundController>(std::move(d), QStringLiteral("1001"), true);
        c->start();
        ShopMFundViewParts parts;
        parts.amount = &shopFundAmountWidget;
        parts.payIcon = [this](qint64, const QString&, QWidget* parent) -> QWidget* {
            if (std::exchange(failOnce, false)) throw std::runtime_error("icon not drawn");
            return new QWidget(parent);
        };
        view = std::make_unique<ShopMFundView>(*c, std::move(parts));
        view->resize(480, 900);
        view->show();
    }
    int built() const { return view->statementCardsBuilt(); }
    AppRowColumn* cards() const { return view->findChild<AppRowColumn*>(QStringLiteral("shopm_fund_stmt_cards")); }
    QScrollBar* bar() const { return view->findChild<QScrollArea*>(QStringLiteral("shopm_fund_body"))->verticalScrollBar(); }
};

TEST(ShopMFundView, StatementCardsComeOverLaterTurnsInOrderAndARedrawDownThePageKeepsThemInPlace) {
    Page p;
    ASSERT_EQ(p.c->state().get().statements.size(), kLines);
    EXPECT_EQ(p.built(), 0) << "the cards lie below the first screen: none with the page's first frame";
    ASSERT_TRUE(test::spinUntil([&] { return p.built() >= ShopMFundView::kStmtBatch; }));

    // Every card wanted: none in the call, all over the turns after.
    const int before = p.built();
    p.view->growStatements(kLines);
    EXPECT_EQ(p.built(), before);
    for (int turn = 0; turn < 1000 && p.built() < kLines; ++turn) QCoreApplication::sendPostedEvents();
    ASSERT_EQ(p.built(), kLines);
    ASSERT_EQ(p.cards()->count(), kLines);
    for (int i = 0; i < kLines; ++i)
        ASSERT_EQ(p.cards()->rowAt(i)->objectName(), QStringLiteral("shopm_fund_stmt_%1").arg(i)) << "card " << i;

    // Down the list, drawn again: all 40 at once and the same place.
    ASSERT_TRUE(test::spinUntil([&] { return p.bar()->maximum() > 0; }));
    p.bar()->setValue(p.bar()->maximum());
    const int at = p.bar()->value();
    ASSERT_GT(at, 0);
    p.view->redraw();
    EXPECT_EQ(p.built(), kLines);
    EXPECT_TRUE(test::spinUntil([&] { return p.bar()->value() == at; })) << p.bar()->value() << " of " << at;
    // It stays there: a later layout does not move it.
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(p.bar()->value(), at);
}

// The loop's turns until pred holds; an error escaping a turn is reported and
// the loop goes on, as the app's event guard does.
bool spinGuarded(const std::function<bool()>& pred) {
    for (;;) {
        try {
            return test::spinUntil(pred);
        } catch (...) {
            UncaughtError::report(std::current_exception(), QStringLiteral("event"));
        }
    }
}

TEST(ShopMFundView, ACardThatFailsToBuildIsReportedAndTheNextGrowthBuildsTheRest) {
    test::LogCapture log;
    Page p;
    ASSERT_TRUE(test::spinUntil([&] { return p.built() >= ShopMFundView::kStmtBatch; }));
    const int before = p.built();
    p.failOnce = true;
    p.view->growStatements(kLines);
    ASSERT_TRUE(spinGuarded([&] { return !log.containing(QStringLiteral("icon not drawn")).isEmpty(); }));
    EXPECT_EQ(p.built(), before) << "no card past the one that failed";

    // Scrolled near the end again: the page asks for more, and gets them all.
    p.view->growStatements(kLines);
    ASSERT_TRUE(spinGuarded([&] { return p.built() == kLines; })) << p.built();
    ASSERT_EQ(p.cards()->count(), kLines);
    for (int i = 0; i < kLines; ++i)
        ASSERT_EQ(p.cards()->rowAt(i)->objectName(), QStringLiteral("shopm_fund_stmt_%1").arg(i)) << "card " << i;
}

}  // namespace zk::shop_mfund_view_test
