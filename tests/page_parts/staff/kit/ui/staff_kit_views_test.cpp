/*
 * Drives the staff consoles' list, button bar, card and info rows as real widgets and reads back
 * their state, order and pixels. For the paged list, a fake source feeds numbered pages into a
 * paged state, which is bound to a view that turns each item into a row and shows the state of
 * loading in its foot. Loading runs in coroutines, so those tests spin the event loop until a
 * condition holds instead of checking at once. The row test skips the paging and hands widgets
 * straight to the view.
 */
#include "page_parts/staff/kit/ui/admin_card.h"
#include "page_parts/staff/kit/ui/admin_paged_list_view.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "themes/theme_color.h"
#include "themes/themes.h"

#include "support/test_util.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk {

namespace staff_kit_views_test_detail {

// Rows "r0" ... served 20 a page; the next page fails once when told.
struct Pages {
    int rows = 0;
    bool failOnce = false;
    QList<int> asked;
    // Pages count from 1. With 45 rows, page 3 runs from 40 to min(45, 60) and yields r40 to r44;
    // a page past the end yields an empty list. The number is noted before the failure is thrown,
    // so a failed request shows in asked too.
    QCoro::Task<std::optional<QList<QString>>> page(int n) {
        asked << n;
        if (failOnce) {
            // Cleared before the throw, so the retry of the same page succeeds.
            failOnce = false;
            throw LoadFailError(Result::fromErrorCode(QStringLiteral("system.busy"), QStringLiteral("busy")));
        }
        QList<QString> out;
        for (int i = (n - 1) * 20; i < std::min(rows, n * 20); ++i) out << QStringLiteral("r%1").arg(i);
        co_return out;
    }
};

struct ListFixture {
    explicit ListFixture(int rows) {
        pages.rows = rows;
        view = new AdminPagedListView({nullptr, QStringLiteral("none here"), std::nullopt});
        view->resize(360, 400);
        const auto key = [](const QString& s) { return s; };
        // The shared pointer made here ends with the constructor. The raw pointer kept in the
        // fixture is good only as long as the bound view holds on to the state.
        auto state = std::make_shared<AdminPagedState<QString>>([this](int n) { return pages.page(n); }, key);
        this->state = state.get();
        bindAdminPagedList<QString>(view, state, [](const QString& s) {
            auto* row = new QLabel(s);
            row->setObjectName(s);
            // At 60 px a row, a full page of 20 is 1200 px high in a view of 400, so the end is
            // out of sight until the list is scrolled.
            row->setFixedHeight(60);
            return row;
        }, key);
        view->show();
    }
    // The view goes first, while pages still exists, because the state's loader reaches pages
    // through this fixture.
    ~ListFixture() { delete view; }
    Pages pages;
    AdminPagedListView* view = nullptr;
    AdminPagedState<QString>* state = nullptr;
};

}  // namespace staff_kit_views_test_detail

namespace skv = staff_kit_views_test_detail;

TEST(AdminPagedListView, AnEmptyListShowsItsEmptyTextAndAsksNoMore) {
    skv::ListFixture f(0);
    ASSERT_TRUE(test::spinUntil([&] { return f.view->foot() == AdminPagedListView::Foot::empty; }));
    auto* empty = f.view->footWidget()->findChild<QWidget*>(QStringLiteral("admin_paged_empty"));
    ASSERT_TRUE(empty);
    QStringList texts;
    for (QLabel* l : empty->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("none here")));
    // Stands in for a scroll to the end; a list that has ended must not ask for page 2.
    f.view->checkNearEnd();
    EXPECT_EQ(f.pages.asked, QList<int>{1});
}

TEST(AdminPagedListView, ScrollingToTheEndPagesOnAndKeepsBuiltRows) {
    skv::ListFixture f(45);
    ASSERT_TRUE(test::spinUntil([&] { return f.view->rowCount() >= 20 && !f.state->loading(); }));
    QWidget* first = f.view->widget()->findChild<QWidget*>(QStringLiteral("r0"));
    ASSERT_TRUE(first);
    // Turn 0 waits for more than 20 rows and turn 1 for more than 40. The limit of 5 turns makes a
    // list that never ends fail the checks below instead of looping on.
    for (int i = 0; i < 5 && !f.state->ended(); ++i) {
        QScrollBar* bar = f.view->verticalScrollBar();
        // The scroll to the end asks for the next page: wait for its rows. The end moves
        // once the new rows are laid out, so the scroll follows it until they come.
        ASSERT_TRUE(test::spinUntil([&] {
            bar->setValue(bar->maximum());
            return f.state->ended() || f.view->rowCount() > 20 * (i + 1);
        }));
    }
    EXPECT_EQ(f.view->rowCount(), 45);
    EXPECT_EQ(f.pages.asked, (QList<int>{1, 2, 3}));
    // The same pointer as before paging, so adding pages did not rebuild the first row.
    EXPECT_EQ(f.view->widget()->findChild<QWidget*>(QStringLiteral("r0")), first);
    EXPECT_EQ(f.view->foot(), AdminPagedListView::Foot::end);
}

TEST(AdminPagedListView, AFailedPageKeepsTheRowsAndItsRetryAsksAgain) {
    skv::ListFixture f(30);
    ASSERT_TRUE(test::spinUntil([&] { return f.view->rowCount() == 20 && !f.state->loading(); }));
    f.pages.failOnce = true;
    // The list fetches as long as it is short: fail the next page once.
    auto more = f.state->next();
    ASSERT_TRUE(test::spinUntil([&] { return f.view->foot() == AdminPagedListView::Foot::failed; }));
    EXPECT_EQ(f.view->rowCount(), 20);
    auto* retry = f.view->footWidget()->findChild<QPushButton*>();
    ASSERT_TRUE(retry);
    retry->click();
    ASSERT_TRUE(test::spinUntil([&] { return f.view->rowCount() == 30; }));
    // The first page is skipped; what remains is the failed request for page 2 and its retry.
    EXPECT_EQ(f.pages.asked.mid(1), (QList<int>{2, 2}));
}

// Feeds a series of row lists to one view and checks order, position, widget identity and how many
// rows were measured. A row kept in place costs nothing: dropping c from six rows allows 0
// measurements, and putting a new g in front allows 1.
TEST(AdminPagedListView, RowsGivenAgainKeepTheirWidgetsAndOnlyRowsPutInPlaceAreMeasured) {
    AdminPagedListView view({nullptr, QStringLiteral("none here"), std::nullopt});
    view.resize(360, 400);
    view.show();
    auto* column = view.widget()->findChild<AppRowColumn*>();
    ASSERT_TRUE(column);
    // Waits for a real width first, so the counts below start from a column that is already laid
    // out.
    ASSERT_TRUE(test::spinUntil([&] { return column->width() > 0; }));
    // A QPointer turns null when its label is deleted. A name that comes back after its row was
    // dropped therefore gets a new label, and the checks can see which widgets are gone.
    QHash<QString, QPointer<QLabel>> made;
    const auto rowsOf = [&](const QString& names) {
        QList<QWidget*> out;
        for (const QString& name : names.split(QLatin1Char(' '))) {
            if (!made.value(name)) {
                auto* label = new QLabel(name);
                label->setObjectName(name);
                label->setFixedHeight(40);
                made.insert(name, label);
            }
            // A name given twice yields the same widget twice. The step that ends in a second g
            // covers this, and the view must show that row once.
            out << made.value(name);
        }
        return out;
    };
    struct Step {
        const char* given;
        const char* shown;
        // An upper bound for this step alone. Moving a behind d creates no widget but may measure
        // up to 2 rows.
        int measuredAtMost;
    };
    const std::vector<Step> steps = {
        {"a b c d", "a b c d", 4},
        {"a b c d e f", "a b c d e f", 2},
        {"a b d e f", "a b d e f", 0},
        {"g a b d e f", "g a b d e f", 1},
        {"g b d a e f", "g b d a e f", 2},
        {"g b d a e f g", "g b d a e f", 0},
        {"h", "h", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.given);
        // Taken before the new rows are made. Its pointers still follow the labels, so after
        // setRows they tell which of the earlier ones survived.
        const QHash<QString, QPointer<QLabel>> before = made;
        const qint64 measured = column->measures();
        view.setRows(rowsOf(QString::fromLatin1(step.given)));
        // Rows dropped with deleteLater go only when their deferred delete event is delivered, and
        // no event loop runs here to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList order;
        for (int i = 0; i < column->count(); ++i) {
            const QWidget* row = column->rowAt(i);
            order << row->objectName();
            // Rows are 40 px high and stacked without gaps, so the third sits at y 80; a gap left
            // by a removed row would show here.
            EXPECT_EQ(row->y(), 40 * i) << "row " << i;
            EXPECT_TRUE(row->isVisible()) << "row " << i;
        }
        EXPECT_EQ(order.join(QLatin1Char(' ')).toStdString(), step.shown);
        EXPECT_EQ(view.rowCount(), order.size());
        // The column's counter only adds up, so the step's own cost is the difference.
        EXPECT_LE(column->measures() - measured, step.measuredAtMost);
        // A row kept is the same widget; one no longer listed is gone.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(bool(it.value()), order.contains(it.key())) << it.key().toStdString();
    }
}

TEST(ApproveRejectBar, ButtonsFollowTheirActions) {
    struct Case {
        const char* name;
        bool approve;
        bool reject;
        QString rejectText;
        const char* rejectVariant;
        QString rejectShown;
    } cases[] = {
        {"both", true, true, QString(), "dangerOutlined", QStringLiteral("admin_reject")},
        {"no reject: no danger border", true, false, QString(), "outlined", QStringLiteral("admin_reject")},
        {"own texts", false, true, QStringLiteral("Hide"), "dangerOutlined", QStringLiteral("Hide")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList ran;
        ApproveRejectBarArgs args;
        // A callback left empty is how the bar is told that an action is missing, and its button
        // must then be disabled.
        if (c.approve) args.onApprove = [&ran] { ran << QStringLiteral("approve"); };
        if (c.reject) args.onReject = [&ran] { ran << QStringLiteral("reject"); };
        args.rejectText = c.rejectText;
        ApproveRejectBar bar(args);
        EXPECT_EQ(bar.approveButton()->isEnabled(), c.approve);
        EXPECT_EQ(bar.rejectButton()->isEnabled(), c.reject);
        EXPECT_EQ(bar.rejectButton()->property("variant").toString(), QString::fromLatin1(c.rejectVariant));
        EXPECT_EQ(bar.rejectButton()->text(), c.rejectShown);
        EXPECT_EQ(bar.approveButton()->text(), QStringLiteral("admin_approve"));
        // Reject is clicked first, so with both actions the record reads reject, approve. A click
        // on a disabled button adds nothing.
        bar.rejectButton()->click();
        bar.approveButton()->click();
        QStringList expected;
        if (c.reject) expected << QStringLiteral("reject");
        if (c.approve) expected << QStringLiteral("approve");
        EXPECT_EQ(ran, expected);
    }
}

TEST(AdminCard, ATapInsideTheCardRunsItsAction) {
    int taps = 0;
    AdminCard card(new QLabel(QStringLiteral("row")), [&taps] { ++taps; });
    card.resize(300, 100);
    card.show();
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(150, 50));
    // The outer inset (16 at the sides) is outside the card.
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(4, 50));
    EXPECT_EQ(taps, 1);
    // Without an action the card does not count as tappable.
    AdminCard still(new QLabel(QStringLiteral("row")));
    EXPECT_FALSE(still.tappable());
}

// The card drawn in pieces looks as the whole rounded path draws it, from its
// least size (its insets: the pieces' middle 2 px) up.
TEST(AdminCard, DrawsAsTheRoundedPathDrawsIt) {
    // Returns the largest difference in one colour channel over all pixels, so a single wrong
    // pixel is enough to show. Both images must have the same size.
    const auto maxDiff = [](const QImage& a, const QImage& b) {
        int worst = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            }
        return worst;
    };
    {
        // Even and odd sizes, from small to large; at 60x40 the box inside the insets is only
        // 28x28, with 12 px corners taking up most of each side.
        for (const QSize size : {QSize(300, 400), QSize(60, 40), QSize(61, 41), QSize(480, 137)}) {
            SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
            AdminCard card(nullptr);
            card.resize(size);
            // A minimum size could have overruled the resize, and then the two images would no
            // longer show the same box.
            ASSERT_EQ(card.size(), size);
            QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
            // Both images start from the same opaque colour, so the see-through shadow and the
            // smoothed edges blend against equal ground.
            drawn.fill(QColor(0xFF5A7D9A));
            // Leaves out the window background flag, as Qt would otherwise paint the widget's
            // background over this fill.
            card.render(&drawn, {}, {}, QWidget::DrawChildren);
            QImage expected(size, QImage::Format_ARGB32_Premultiplied);
            expected.fill(QColor(0xFF5A7D9A));
            {
                const ThemeColor& c = presentThemeColor();
                QPainter p(&expected);
                p.setRenderHint(QPainter::Antialiasing);
                // For 300x400 the box starts at (16, 10) and measures 268x388. The 2 px left below
                // it are the room the shadow needs when it is moved down by 2.
                const QRectF box = QRectF(0, 0, size.width(), size.height()).marginsRemoved(QMarginsF(16, 10, 16, 2));
                QColor shade = c.primary();
                shade.setAlpha(20);
                QPainterPath shadow;
                shadow.addRoundedRect(box.translated(0, 2), 12, 12);
                // The shadow is filled first, so the card covers it except where it sticks out.
                p.fillPath(shadow, shade);
                QPainterPath path;
                path.addRoundedRect(box, 12, 12);
                p.fillPath(path, c.isDark() ? QColor(0xFF2C2C2C) : QColor(Qt::white));
            }
            // Allows 2 of 255 levels for rounding in the blending and smoothing.
            EXPECT_LE(maxDiff(drawn, expected), 2);
        }
    }
}

TEST(SysRows, InfoRowAndTitleRowHoldWhatTheyAreGiven) {
    SysInfoRow row(QStringLiteral("Serial"), QStringLiteral("100045"), true);
    EXPECT_EQ(row.labelText()->text(), QStringLiteral("Serial"));
    EXPECT_EQ(row.valueText()->text(), QStringLiteral("100045"));
    // Checks the style hint, not a family name, since the installed fonts differ between machines.
    EXPECT_TRUE(row.valueText()->font().styleHint() == QFont::Monospace);
    std::unique_ptr<QWidget> alone(sysTitleRow(QStringLiteral("t-key"), QStringLiteral("Title")));
    EXPECT_EQ(alone->objectName(), QStringLiteral("t-key"));
    // Without badges the title is the row's only child; with two badges the count of labels below
    // is 3.
    EXPECT_EQ(alone->findChildren<QWidget*>().size(), 1);
    std::unique_ptr<QWidget> withBadges(
        sysTitleRow(QStringLiteral("t2"), QStringLiteral("Title"), {new QLabel(QStringLiteral("a")), new QLabel(QStringLiteral("b"))}));
    EXPECT_EQ(withBadges->findChildren<QLabel*>().size(), 3);
}

}  // namespace zk
