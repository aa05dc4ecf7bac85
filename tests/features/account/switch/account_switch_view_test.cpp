// The account switching page with many saved accounts: the rows that fill the
// page's height come with it, the rest and then the add button join in the
// turns after it, in order, and a page drawn again while rows still join shows
// the new list only, each account once.
#include "features/account/switch/account_switch_controller.h"
#include "features/account/switch/ui/account_switch_view.h"

#include "core/keep_captures.h"
#include "layout/page_chrome.h"
#include "support/test_util.h"
#include "widgets/ui/app_row_column.h"

#include <QApplication>
#include <QFutureInterface>
#include <QPushButton>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk::account_switch_view_test {

class AccountSwitchViewTest : public ::testing::Test {
protected:
    void make(int n) {
        for (int i = 0; i < n; ++i)
            saved << AccountBrief{QString::number(2001 + i), QStringLiteral("Account %1").arg(i), qint64(1000 - i), i == 0};
        AccountSwitchDeps d;
        d.accounts = [this] { return saved; };
        d.switchTo = keepCaptures([this](QString) -> QCoro::Task<bool> {
            const bool opened = co_await switching.future();
            co_return opened;
        });
        d.failToast = [](QString) {};
        d.chrome = &chrome;
        controller = std::make_unique<AccountSwitchController>(std::move(d));
        controller->onInit();
        view = std::make_unique<AccountSwitchView>(*controller, nullptr);
        view->resize(800, 600);
        view->show();
    }
    int rowsNamed(const QString& sn) const { return int(view->findChildren<QWidget*>(QStringLiteral("account_row_") + sn).size()); }
    QPushButton* addButton() const { return view->findChild<QPushButton*>(QStringLiteral("account_add")); }
    int topOf(const QWidget* w) const { return w->mapTo(view.get(), QPoint(0, 0)).y(); }
    // The button has joined below the last row and the column is laid out with it:
    // on a busy machine the layout comes some turns after the button.
    bool buttonLaidOut() const {
        const auto* last = view->findChild<QWidget*>(QStringLiteral("account_row_") + saved.last().sn);
        return addButton() && last && topOf(addButton()) > topOf(last);
    }
    // Every account's row once, top to bottom in the list's order, the add button below the last.
    void expectWholeListInOrder() {
        int above = -1;
        for (const AccountBrief& a : saved) {
            ASSERT_EQ(rowsNamed(a.sn), 1) << a.sn.toStdString();
            const int top = topOf(view->findChild<QWidget*>(QStringLiteral("account_row_") + a.sn));
            EXPECT_GT(top, above) << a.sn.toStdString();
            above = top;
        }
        ASSERT_EQ(view->findChildren<QPushButton*>(QStringLiteral("account_add")).size(), 1);
        EXPECT_GT(topOf(addButton()), above);
    }

    QList<AccountBrief> saved;
    QFutureInterface<bool> switching;
    ShellChrome chrome;
    std::unique_ptr<AccountSwitchController> controller;
    std::unique_ptr<AccountSwitchView> view;
};

TEST_F(AccountSwitchViewTest, ALongListShowsItsFirstRowsWithThePageAndTheRestThenTheButtonJoinInOrder) {
    make(30);
    EXPECT_EQ(rowsNamed(QStringLiteral("2001")), 1);  // the first screenful at once
    EXPECT_EQ(rowsNamed(QStringLiteral("2030")), 0);
    EXPECT_FALSE(addButton());  // it follows the last row
    ASSERT_TRUE(test::spinUntil([&] { return buttonLaidOut(); }));
    QCoreApplication::sendPostedEvents();
    ASSERT_NO_FATAL_FAILURE(expectWholeListInOrder());
    EXPECT_TRUE(addButton()->isEnabled());
}

TEST_F(AccountSwitchViewTest, APageDrawnAgainWhileRowsJoinShowsEachAccountOnceAndTheNewState) {
    make(30);
    switching.reportStarted();
    controller->switchTo(saved[5]);  // busy: the page is drawn again before its first rows all joined
    ASSERT_TRUE(test::spinUntil([&] { return buttonLaidOut(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
    ASSERT_NO_FATAL_FAILURE(expectWholeListInOrder());
    EXPECT_FALSE(addButton()->isEnabled());
    switching.reportResult(false);
    switching.reportFinished();
    ASSERT_TRUE(test::spinUntil([&] { return buttonLaidOut() && addButton()->isEnabled(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
    expectWholeListInOrder();
}

TEST_F(AccountSwitchViewTest, ThePageDrawnAgainInATallerWindowComesWithMoreOfItsRows) {
    make(40);
    ASSERT_TRUE(test::spinUntil([&] { return addButton() != nullptr; }));
    QList<int> atOnce;
    for (const int tall : {600, 1500}) {
        SCOPED_TRACE(tall);
        view->resize(800, tall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        switching.reportStarted();
        controller->switchTo(saved[5]);  // busy: drawn again
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old rows gone
        const auto* rows = view->findChild<AppRowColumn*>(QStringLiteral("account_rows"));
        ASSERT_TRUE(rows);
        atOnce << rows->count();
        EXPECT_LT(rows->count(), saved.size()) << "the rest over later turns";
        switching.reportResult(false);
        switching.reportFinished();
        switching = QFutureInterface<bool>();
        // Every row joined, and laid out above the button.
        ASSERT_TRUE(test::spinUntil([&] { return buttonLaidOut() && addButton()->isEnabled(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        expectWholeListInOrder();
    }
    // 600 points take some 6 rows with their gaps, 1500 more than twice that.
    ASSERT_EQ(atOnce.size(), 2);
    EXPECT_GE(atOnce[0], 5);
    EXPECT_GE(atOnce[1], atOnce[0] * 2) << atOnce[0] << " then " << atOnce[1];
}

TEST_F(AccountSwitchViewTest, AShortListComesWholeWithThePage) {
    make(3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);  // laid out, no turn taken
    expectWholeListInOrder();
}

}  // namespace zk::account_switch_view_test
