// The judgement sheet on a window's overlay: while its judgement is in flight
// neither its close button, a back request nor the barrier closes it, and the
// answer then closes it; before that, its close button does.
#include "features/staff/shop_dispute_admin/ui/shop_dispute_judge_sheet.h"

#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "repositories/staff/shop_ops/admin_shop_dispute_api.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_dispute_judge_sheet_test {

// Opens the judgement sheet in a shown window, over a controller whose api answers by itself: a
// write raises judged, waits at the gate and then succeeds. open() starts the sheet as a detached
// coroutine that stores the sheet's result in answer and sets closed last, so once closed is seen
// answer may be read. The tests find widgets by object name, choose result and liable party
// through the controller, and click or type as an operator would.
class ShopDisputeJudgeSheetTest : public ::testing::Test {
protected:
    // A widget counts as visible only when its window is shown, and the amount test waits for a
    // visible field.
    void SetUp() override {
        window.resize(420, 820);
        window.show();
    }

    ShopDisputeJudgeController* controller() {
        auto api = std::make_shared<AdminShopDisputeApi>(
            [](QString, Json, bool) -> QCoro::Task<Result> { co_return Result(); },
            keepCaptures([this](QString, Json) -> QCoro::Task<WriteOutcome<Json>> {
                ++judged;
                // judged is raised before this wait, so a test can see that the judgement is under
                // way while its answer is held back.
                co_await gate.pass();
                co_return WriteOutcome<Json>::done(Json{{"review_inst", "0"}});
            }));
        ShopDispute dispute;
        dispute.disputeid = QStringLiteral("9001");
        dispute.merchantid = QStringLiteral("3001");
        dispute.kind = 2;
        return new ShopDisputeJudgeController(std::move(api), std::move(dispute));
    }

    void open(ShopDisputeJudgeController* c) {
        closed = false;
        // The lambda captures nothing and takes self and c as parameters: a coroutine copies its
        // parameters into its frame, whereas captures would be lost with run when open() returns.
        auto run = [](ShopDisputeJudgeSheetTest* self, ShopDisputeJudgeController* c) -> QCoro::Task<> {
            self->answer = co_await openShopDisputeJudgeSheet(c, &self->host);
            self->closed = true;
        };
        runDetached(run(this, c), QStringLiteral("judge sheet"));
    }

    // Null as long as the sheet has not been built, which is why the tests spin on it.
    QAbstractButton* button(const char* name) const {
        return window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    }

    // host is given the window, so the window is declared first and outlives it.
    QWidget window;
    OverlayHost host{&window};
    test::ReplyGate gate;
    int judged = 0;
    bool closed = false;
    bool answer = false;
};

TEST_F(ShopDisputeJudgeSheetTest, AJudgementInFlightKeepsTheSheetUntilItsAnswer) {
    ShopDisputeJudgeController* c = controller();
    open(c);
    ASSERT_TRUE(test::spinUntil([&] { return button("admin_shopd_judge_ok") != nullptr; }));
    // One of the two results kind 2 offers; with a liable party the entries pass the check and the
    // click gets as far as the api.
    c->setResult(QStringLiteral("paid"));
    c->setLiable(QStringLiteral("store"));
    // Held before the click, or the answer could come at once and the sheet be gone before it is
    // looked at.
    gate.held = true;
    button("admin_shopd_judge_ok")->click();
    ASSERT_TRUE(test::spinUntil([&] { return c->busy(); }));
    EXPECT_EQ(judged, 1);

    QAbstractButton* close = button("app_form_sheet_close");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->isEnabled());
    OverlayEntry* entry = host.top();
    ASSERT_NE(entry, nullptr);
    QTest::keyClick(entry, Qt::Key_Escape);
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(4, 4));  // the barrier above the sheet
    // A close could need queued events to take effect, so a few rounds are run before the sheet is
    // found still open.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(closed);
    // The same entry as before: neither closed nor covered by another.
    EXPECT_EQ(host.top(), entry);

    gate.release();
    ASSERT_TRUE(test::spinUntil([&] { return closed; }));
    EXPECT_TRUE(answer);
}

TEST_F(ShopDisputeJudgeSheetTest, BeforeAJudgementItsCloseButtonClosesItWithNothing) {
    open(controller());
    QAbstractButton* close = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (close = button("app_form_sheet_close")) != nullptr; }));
    EXPECT_TRUE(close->isEnabled());
    close->click();
    ASSERT_TRUE(test::spinUntil([&] { return closed; }));
    EXPECT_FALSE(answer);
    EXPECT_EQ(judged, 0);
}

// A partial refund's amount stays as typed: the judgement refuses "1,5" or "-5" with its error and
// nothing is judged, never 15 or 5.
TEST_F(ShopDisputeJudgeSheetTest, ATypedAmountStaysAsTypedAndIsRefused) {
    ShopDisputeJudgeController* c = controller();
    open(c);
    ASSERT_TRUE(test::spinUntil([&] { return button("admin_shopd_judge_ok") != nullptr; }));
    c->setResult(QStringLiteral("partial"));
    c->setLiable(QStringLiteral("store"));
    for (const char* typed : {"1,5", "-5", "5x"}) {
        AppTextField* field = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            field = window.findChild<AppTextField*>(QStringLiteral("admin_shopd_judge_amount"));
            return field && field->lineEdit() && field->isVisible();
        }));
        // keyClicks() adds to what is there, so the text of the round before has to go first.
        field->controller().setText(QString());
        // Typed key by key, because setting a line edit's text from code passes its validator by
        // and would not show characters being dropped.
        QTest::keyClicks(field->lineEdit(), QString::fromLatin1(typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(typed));
        EXPECT_EQ(c->entries().amount, QString::fromLatin1(typed));
        button("admin_shopd_judge_ok")->click();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(c->shownError(), QStringLiteral("admin_shopd_err_amount")) << typed;
    }
    EXPECT_EQ(judged, 0);
    // Closed before the test ends, so the detached coroutine finishes while the fixture it writes
    // to still exists.
    button("app_form_sheet_close")->click();
    ASSERT_TRUE(test::spinUntil([&] { return closed; }));
}

}  // namespace zk::shop_dispute_judge_sheet_test
