// The account switching page with many saved accounts: the first rows come
// with the page, the rest and then the add button join in the turns after it,
// in order, and a page drawn again while rows still join shows the new list
// only, each account once.
#include "features/account/switch/account_switch_controller.h"
#include "features/account/switch/ui/account_switch_view.h"

#include "core/keep_captures.h"
#include "layout/page_chrome.h"
#include "support/test_util.h"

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
    ASSERT_TRUE(test::spinUntil([&] { return addButton() != nullptr; }));
    QCoreApplication::sendPostedEvents();
    ASSERT_NO_FATAL_FAILURE(expectWholeListInOrder());
    EXPECT_TRUE(addButton()->isEnabled());
}

TEST_F(AccountSwitchViewTest, APageDrawnAgainWhileRowsJoinShowsEachAccountOnceAndTheNewState) {
    make(30);
    switching.reportStarted();
    controller->switchTo(saved[5]);  // busy: the page is drawn again before its first rows all joined
    ASSERT_TRUE(test::spinUntil([&] { return addButton() != nullptr; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
    ASSERT_NO_FATAL_FAILURE(expectWholeListInOrder());
    EXPECT_FALSE(addButton()->isEnabled());
    switching.reportResult(false);
    switching.reportFinished();
    ASSERT_TRUE(test::spinUntil([&] { return addButton() && addButton()->isEnabled(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
    expectWholeListInOrder();
}

TEST_F(AccountSwitchViewTest, AShortListComesWholeWithThePage) {
    make(3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);  // laid out, no turn taken
    expectWholeListInOrder();
}

}  // namespace zk::account_switch_view_test
