// The reset editor's schedule edits and its minute field: a new period empties
// the days, days are kept sorted, the days-missing error sits at the days field
// alone, the wheel starts at the folded minute, and picking the same time again
// reports nothing.
#include "services/shop/stock/ui/shop_stock_reset_editor.h"

#include "core/translator.h"
#include "widgets/ui/app_select_field.h"
#include "support/test_util.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace zk {
namespace shop_stock_reset_editor_test {

// A picker that answers at once. The coroutine keeps its own copy of the parameter, so later
// changes to the caller's variable do not reach it.
QCoro::Task<std::optional<int>> picked(std::optional<int> m) { co_return m; }

TEST(ShopStockResetEditorTest, PeriodAndDaysEdits) {
    ShopStockReset week;
    week.per = QStringLiteral("week");
    week.days = {1, 3};
    // withPer returns a new value, so week keeps its days and can be used again below.
    const ShopStockReset month = ShopStockResetEditor::withPer(week, QStringLiteral("month"));
    EXPECT_EQ(month.per, QStringLiteral("month"));
    EXPECT_TRUE(month.days.isEmpty());
    EXPECT_EQ(ShopStockResetEditor::withDays(month, {31, 1, 15}).days, (QList<qint64>{1, 15, 31}));
    // The wording does not matter to daysMissing. It needs some error, a period that takes days
    // and an empty list of them, and the daily period never lacks any.
    const std::optional<QString> error = QStringLiteral("any");
    EXPECT_TRUE(ShopStockResetEditor::daysMissing(month, error));
    EXPECT_FALSE(ShopStockResetEditor::daysMissing(month, std::nullopt));
    EXPECT_FALSE(ShopStockResetEditor::daysMissing(ShopStockResetEditor::withPer(week, QStringLiteral("day")), error));
}

TEST(ShopStockResetEditorTest, TheDaysMissingErrorShowsAtTheDaysFieldOnly) {
    ShopStockResetEditorArgs a;
    a.reset.per = QStringLiteral("month");
    a.error = QStringLiteral("Something else");
    a.keyPrefix = QStringLiteral("t_");
    ShopStockResetEditor editor(a);
    EXPECT_EQ(editor.findChild<QLabel*>(QStringLiteral("t_err")), nullptr);
    auto* days = editor.findChild<AppSelectField<qint64>*>(QStringLiteral("t_days"));
    ASSERT_NE(days, nullptr);
    // The days field shows the text for missing days and not the one passed in, which appears
    // nowhere while no day is chosen.
    EXPECT_EQ(days->args().errorText, zk::tr(QStringLiteral("shopstk_err_reset_days")));
    // With a day chosen, the same error can no longer be about the days, so it moves to the
    // general line in its own words.
    a.reset.days = {2};
    ShopStockResetEditor withDays(a);
    auto* line = withDays.findChild<QLabel*>(QStringLiteral("t_err"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("Something else"));
}

TEST(ShopStockResetEditorTest, TheMinuteFolds) {
    // The result lies within 0 to 1439: 1500 - 1440 is 60 and -30 + 1440 is 1410. A plain % would
    // leave -30 negative, and -1440 must give 0 and not a full day.
    for (const auto& [in, out] : QList<QPair<qint64, int>>{{1500, 60}, {-30, 1410}, {0, 0}, {1439, 1439}, {-1440, 0}})
        EXPECT_EQ(shopFoldMinute(in), out) << in;
}

TEST(ShopStockResetEditorTest, PickingTheSameTimeAgainReportsNothing) {
    QList<int> reported;
    std::optional<int> answer = 240;
    ShopMinuteFieldArgs a;
    a.minute = 240;
    a.keyPrefix = QStringLiteral("m_");
    a.onChanged = [&](int m) { reported << m; };
    // The picker ignores the minute and the text it is given and returns whatever answer holds at
    // the time of the call.
    a.pick = [&](qint64, QString) { return picked(answer); };
    QWidget* field = shopMinuteField(a);
    auto* select = dynamic_cast<AppSelectField<qint64>*>(field);
    ASSERT_NE(select, nullptr);
    auto pick = select->args().pickOne;
    // The test plays the select field's part: a picked value goes to onChanged and an empty one
    // goes nowhere. Whichever step drops the unchanged 240, it must not reach reported.
    const std::optional<qint64> same = test::await(pick(field));
    if (same) select->args().onChanged(*same);
    answer = 300;
    const std::optional<qint64> other = test::await(pick(field));
    if (other) select->args().onChanged(*other);
    // An empty answer stands for a dismissed picker and has to come back empty, so 300 remains the
    // single report.
    answer.reset();
    EXPECT_FALSE(test::await(pick(field)));
    EXPECT_EQ(reported, QList<int>{300});
    // The field was made without a parent, so the test has to delete it.
    delete field;
}

}  // namespace shop_stock_reset_editor_test
}  // namespace zk
