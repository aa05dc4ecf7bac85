// The store list and the console as the composed app builds them, against the
// test peer's store module: the owner goes from "My stores" to the demo
// store's console, pages the operation log and comes back to a store read
// again, where it left the console's scroll; a pause over another manager's change shows the server's store with
// its warning; each staff standing sees its own rows; an invited account
// accepts once however often it taps and then runs only what its role allows.
#include "core/translator.h"
#include "features/shop/manage/shop_manage_controller.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_record_row.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_manage_wiring_test {

// Signs in as the owner, a staff member or an invited account, opens the store's console and
// compares its rows, buttons and messages with the requests the peer counted. The tests compose
// the app with `sessionSn`, and a derived fixture changes who that is by overriding installPeer.
// Waits for an answer run up to 30 seconds, while lookups with a timeout of 0 read only what shows
// at that moment, so they come after a wait or inside a polling loop.
const QString kStore = QStringLiteral("1001");

class ShopManageWiringTest : public test::ComposedAppTest {
protected:
    // Reads `sessionSn` at the time of the call. A derived fixture therefore assigns it and seeds
    // the peer first, and calls this last.
    void installPeer() override { kex.setSessionSn(sessionSn); }

    // Waits until the widget is enabled, because a disabled one takes no mouse press. The press
    // lands near the left edge at half height, whatever the row's size.
    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 30000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, w->height() / 2));
    }
    // The console's rows in order, once its rows card shows.
    QStringList rows() {
        QStringList keys;
        QWidget* card = shown<QWidget>(QStringLiteral("shop_manage_rows"), 30000);
        if (!card) return keys;
        // The class is matched by its meta-object name, namespace included. Renaming it would
        // still compile and would simply leave this list empty.
        for (QWidget* w : card->findChildren<QWidget*>())
            if (w->inherits("zk::AppActionRow")) keys << w->objectName();
        return keys;
    }
    // Asks in a fixed order, so the result compares the same way however the buttons are laid out.
    // It doesn't wait: the console must already be showing.
    QStringList buttons() {
        QStringList out;
        for (const char* key : {"shop_manage_toggle", "shop_manage_transfer", "shop_manage_close", "shop_manage_leave"})
            if (shown<QPushButton>(QString::fromLatin1(key), 0)) out << QString::fromLatin1(key);
        return out;
    }
    // Takes in each message label under the window, visible or not, so look for one text in the
    // result instead of comparing the whole list.
    QStringList toasts() {
        QStringList out;
        for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("snackbar_message"))) out << l->text();
        return out;
    }
    // The 99 in the prefix tells log rows from the page's other widgets, such as shop_oplog_more.
    // The count is 0 while the list isn't shown, which lets callers poll it.
    int logRows() {
        int n = 0;
        if (QWidget* list = shown<QWidget>(QStringLiteral("shop_oplog_list"), 0))
            for (QWidget* w : list->findChildren<QWidget*>())
                if (w->objectName().startsWith(QLatin1String("shop_oplog_99"))) ++n;
        return n;
    }
    // Goes in through the store list as a user would. The route's name alone doesn't prove that
    // the store has been read, so the rows card is waited for as well.
    void openConsole() {
        ASSERT_TRUE(openRoute(RouteId::shopMine));
        tap(QStringLiteral("shop_mine_store_") + kStore);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::shopManage); }, 30000));
        ASSERT_NE(shown<QWidget>(QStringLiteral("shop_manage_rows"), 30000), nullptr);
    }
    // Writes a picture only when ZK_TEST_SHOTS is set; a usual run touches no files here.
    void shot(const QString& name) {
        if (!qEnvironmentVariableIsEmpty("ZK_TEST_SHOTS")) window->grab().save(test::shotPath(name));
    }

    // Initialised from the base fixture's `shop`, which is built before this member. The owner is
    // the default; derived fixtures overwrite it.
    QString sessionSn = shop.merchant.ownerSn;
};

TEST_F(ShopManageWiringTest, TheOwnerPagesTheLogAndComesBackToAStoreReadAgain) {
    composeSignedInWithRoles(sessionSn, {});
    if (HasFatalFailure()) return;
    window->resize(420, 900);
    openConsole();
    if (HasFatalFailure()) return;
    const QStringList shownRows = rows();
    // Checked one by one so that a failure names the missing row; the order is tested below only
    // where it matters.
    for (const char* key : {"shop_manage_profile", "shop_manage_locations", "shop_manage_hours", "shop_manage_products",
                            "shop_manage_sections", "shop_manage_stock", "shop_manage_orders", "shop_manage_promo",
                            "shop_manage_staff", "shop_manage_oplog"})
        EXPECT_TRUE(shownRows.contains(QString::fromLatin1(key))) << key;
    EXPECT_LT(shownRows.indexOf("shop_manage_products"), shownRows.indexOf("shop_manage_sections"));
    EXPECT_LT(shownRows.indexOf("shop_manage_sections"), shownRows.indexOf("shop_manage_stock"));
    EXPECT_EQ(shownRows.last(), QStringLiteral("shop_manage_oplog"));
    shot(QStringLiteral("walk_console_owner"));
    // Opening the console costs exactly one read, and the count after the log closes is measured
    // against it.
    const int reads = shop.manage.posts(QStringLiteral("/shop/manage/get"));
    EXPECT_EQ(reads, 1);

    tap(QStringLiteral("shop_manage_oplog"));
    if (HasFatalFailure()) return;
    // The first page has 50 rows. The next one is added below it instead of replacing it, which is
    // why the later wait is for 100.
    ASSERT_TRUE(test::spinUntil([&] { return logRows() == 50; }, 30000)) << logRows();
    tap(QStringLiteral("shop_oplog_more"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return logRows() == 100; }, 30000)) << logRows();
    const std::optional<Json> second = shop.manage.lastBody(QStringLiteral("/shop/oplog/list"));
    ASSERT_TRUE(second);
    // The page after is asked for by the id of the last row shown: index 49 is the fiftieth entry
    // of the peer's log.
    EXPECT_EQ(second->value("before", ""), shop.manage.oplog.value(kStore).at(49).logid.toStdString());
    shot(QStringLiteral("walk_oplog"));

    // Whatever the page answered, the console reads the store again once it is closed.
    ASSERT_TRUE(rootNavigator()->pop());
    // Exactly one read more, so 2 in all: a second reload on the way back would overshoot and let
    // the wait run out.
    ASSERT_TRUE(test::spinUntil([&] { return shop.manage.posts(QStringLiteral("/shop/manage/get")) == reads + 1; }, 30000));
}

// Back from a page it opened, the console reads the store again and draws
// itself anew: it stays where the owner had scrolled to.
TEST_F(ShopManageWiringTest, BackFromAPageItOpenedTheConsoleKeepsItsScrollPlace) {
    composeSignedInWithRoles(sessionSn, {});
    if (HasFatalFailure()) return;
    // Lower than the 900 of the other tests, so that the console overflows and has something to
    // scroll.
    window->resize(420, 560);
    openConsole();
    if (HasFatalFailure()) return;
    QScrollArea* body = shown<QScrollArea>(QStringLiteral("shop_manage_body"));
    ASSERT_NE(body, nullptr);
    // The range grows as the layout settles. Without this wait the maximum could still be 0, and a
    // kept place of 0 would prove nothing.
    ASSERT_TRUE(test::spinUntil([&] { return body->verticalScrollBar()->maximum() > 200; })) << "a console taller than the window";
    body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
    const int place = body->verticalScrollBar()->value();
    const int reads = shop.manage.posts(QStringLiteral("/shop/manage/get"));
    tap(QStringLiteral("shop_manage_oplog"));  // the last row, in view down there
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return logRows() == 50; }, 30000)) << logRows();
    ASSERT_TRUE(rootNavigator()->pop());
    // The peer counting the request isn't enough, since the answer still has to be taken in; the
    // controller's loading flag covers that part.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* console = tryFind<ShopManageController>();
        return shop.manage.posts(QStringLiteral("/shop/manage/get")) == reads + 1 && console && !console->state().get().loading;
    }, 30000));
    // Looked up again, because drawing the console anew may have replaced the scroll area and left
    // the old pointer dangling.
    body = shown<QScrollArea>(QStringLiteral("shop_manage_body"));
    ASSERT_NE(body, nullptr);
    // Polled, as the place can only be restored once the new content is tall enough to scroll that
    // far.
    EXPECT_TRUE(test::spinUntil([&] { return body->verticalScrollBar()->value() == place; }))
        << body->verticalScrollBar()->value() << " of " << body->verticalScrollBar()->maximum() << ", was " << place;
    shot(QStringLiteral("walk_console_back_in_place"));
}

TEST_F(ShopManageWiringTest, APauseOverAnotherManagersChangeShowsTheServersStore) {
    composeSignedInWithRoles(sessionSn, {});
    if (HasFatalFailure()) return;
    openConsole();
    if (HasFatalFailure()) return;
    // Changes the store behind the console's back. The console still shows it open and holds the
    // older version, so the next tap sends a pause that is out of date.
    ASSERT_TRUE(shop.manage.anotherManagerSavesStore(kStore, [](peer::ShopManagePeer::Store& s) { s.state = 2; }));
    tap(QStringLiteral("shop_manage_toggle"));
    if (HasFatalFailure()) return;
    const QString resume = zk::tr(QStringLiteral("shopm_resume"));
    // The toggle's label follows the store's state. It turns to "resume" only when the console
    // shows the paused store, though its own pause was refused.
    ASSERT_TRUE(test::spinUntil([&] {
        QPushButton* b = shown<QPushButton>(QStringLiteral("shop_manage_toggle"), 0);
        return b && b->text() == resume;
    }, 30000));
    // One request only: the refused pause isn't sent again by itself.
    EXPECT_EQ(shop.manage.posts(QStringLiteral("/shop/manage/state")), 1);
    EXPECT_EQ(shop.manage.store(kStore)->state, 2) << "the stale pause changed nothing";
    EXPECT_TRUE(toasts().contains(zk::tr(QStringLiteral("shopm_conflict_reloaded")))) << toasts().join(" | ").toStdString();
    // Resuming now sends the version the console read again.
    tap(QStringLiteral("shop_manage_toggle"));
    if (HasFatalFailure()) return;
    // State 2 back to 1 shows that the second tap was accepted.
    ASSERT_TRUE(test::spinUntil([&] { return shop.manage.store(kStore)->state == 1; }, 30000));
}

// One staff member's standing and the exact rows it should see, in order. `name` also becomes part
// of the test's name and of the screenshot's, so it keeps to letters, digits and underscores.
struct Standing {
    const char* name;
    QStringList perms;
    QString locationid;
    QStringList rows;
};
// gtest prints a parameter it cannot name as its bytes, padding and all.
void PrintTo(const Standing& c, std::ostream* os) { *os << c.name; }

// The role has to exist before the member, because addStaff takes the id that addRole returns.
// Both are in the peer before the app is composed, so the first read already sees them.
class ShopManageStandingTest : public ShopManageWiringTest, public ::testing::WithParamInterface<Standing> {
protected:
    void installPeer() override {
        sessionSn = QStringLiteral("61000888");
        const Standing& s = GetParam();
        const QString role = shop.manage.addRole(kStore, QStringLiteral("Test role"), s.perms);
        shop.manage.addStaff(kStore, sessionSn, QStringLiteral("Staff member"), s.locationid, {role});
        ShopManageWiringTest::installPeer();
    }
};

TEST_P(ShopManageStandingTest, SeesItsOwnRowsAndLeave) {
    composeSignedInWithRoles(sessionSn, {});
    if (HasFatalFailure()) return;
    window->resize(420, 900);
    openConsole();
    if (HasFatalFailure()) return;
    // Compared as a whole list: a row too many fails just as a missing one does.
    EXPECT_EQ(rows(), GetParam().rows);
    // Leaving is all that staff are offered; the toggle, transfer and close buttons must not show.
    EXPECT_EQ(buttons(), QStringList{QStringLiteral("shop_manage_leave")});
    shot(QStringLiteral("walk_console_") + QString::fromLatin1(GetParam().name));
}

// A location of "0" stands for the whole store, and "2" for one location. So "staff" held
// store-wide also brings the operation log, while "settings" at location 2 brings that member's
// own locations and the resources, but not the store's profile.
INSTANTIATE_TEST_SUITE_P(
    Standings, ShopManageStandingTest,
    ::testing::Values(Standing{"stock_at_one_location", {"stock"}, "2", {"shop_manage_stock"}},
                      // Bookable resources are run by holders of "staff" or "settings" too.
                      Standing{"staff_store_wide", {"staff"}, "0",
                               {"shop_manage_resources", "shop_manage_staff", "shop_manage_oplog"}},
                      Standing{"settings_at_one_location", {"settings"}, "2",
                               {"shop_manage_my_locations", "shop_manage_resources"}}),
    [](const ::testing::TestParamInfo<Standing>& info) { return std::string(info.param.name); });

// The account is only invited and not yet staff, so the store list has an invitation for it to
// accept.
class ShopManageInviteTest : public ShopManageWiringTest {
protected:
    void installPeer() override {
        sessionSn = QStringLiteral("61000999");
        shop.manage.inviteToDemo(sessionSn, QStringLiteral("New cashier"));
        ShopManageWiringTest::installPeer();
    }
};

TEST_F(ShopManageInviteTest, ASecondTapOnAcceptSendsNothingAndTheConsoleShowsTheRoleOnly) {
    composeSignedInWithRoles(sessionSn, {});
    if (HasFatalFailure()) return;
    window->resize(420, 900);
    ASSERT_TRUE(openRoute(RouteId::shopMine));
    QPushButton* accept = enabled<QPushButton>(QStringLiteral("shop_mine_invite_accept_") + kStore, 30000);
    ASSERT_NE(accept, nullptr);
    shot(QStringLiteral("walk_mine_invited"));
    // Clicked directly instead of through tap, whose wait could let the answer arrive before the
    // second click.
    QTest::mouseClick(accept, Qt::LeftButton);
    // The same button again while the answer is out: disabled, and a click sends nothing.
    if (QPushButton* again = shown<QPushButton>(QStringLiteral("shop_mine_invite_accept_") + kStore, 0))
        QTest::mouseClick(again, Qt::LeftButton);
    // The store's own row appearing means the acceptance was answered, so the count that follows
    // is final for both clicks.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_mine_store_") + kStore, 30000), nullptr);
    EXPECT_EQ(shop.manage.posts(QStringLiteral("/shop/staff/accept")), 1);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_mine_invite_") + kStore, 0), nullptr);
    tap(QStringLiteral("shop_mine_store_") + kStore);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::shopManage); }, 30000));
    const QStringList shownRows = rows();
    EXPECT_TRUE(shownRows.contains(QStringLiteral("shop_manage_orders"))) << shownRows.join(",").toStdString();
    // Rows that the owner has and this role doesn't bring. Each is checked alone, so that a
    // failure names it.
    for (const char* owner : {"shop_manage_profile", "shop_manage_staff", "shop_manage_promo", "shop_manage_stock"})
        EXPECT_FALSE(shownRows.contains(QString::fromLatin1(owner))) << owner;
    EXPECT_EQ(buttons(), QStringList{QStringLiteral("shop_manage_leave")});
    shot(QStringLiteral("walk_console_cashier"));
}

}  // namespace zk::shop_manage_wiring_test

namespace zk::shop_manage_wiring_test {

// The transfer's recipient keeps what was typed: "1001,2" is no account (never
// 10012), shows the field's error and sends nothing; a real number is sent as typed.
TEST_F(ShopManageWiringTest, ATransferRecipientIsSentAsTypedOrNotAtAll) {
    composeSignedInWithRoles(sessionSn, {});
    if (HasFatalFailure()) return;
    window->resize(420, 900);
    openConsole();
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_manage_transfer"));
    if (HasFatalFailure()) return;
    auto* input = shown<QLineEdit>(QStringLiteral("shop_transfer_sn"), 30000);
    ASSERT_NE(input, nullptr);
    // Climbs from the input to the nearest ancestor that contains an error label. A label that
    // exists but is hidden counts as no error, and so does finding none.
    const auto error = [&] {
        for (QWidget* w = input; w; w = w->parentWidget())
            if (auto* l = w->findChild<QLabel*>(QStringLiteral("app_text_field_error"))) return l->isVisible() ? l->text() : QString();
        return QString();
    };
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("1001,2"));
    // The comma stays in the field. Were it filtered out, the text would become 10012, which is
    // another account's number.
    EXPECT_EQ(input->text(), QStringLiteral("1001,2"));
    EXPECT_EQ(error(), zk::tr(QStringLiteral("shopm_err_sn")));
    tap(QStringLiteral("shop_transfer_start"));
    if (HasFatalFailure()) return;
    // That nothing is sent can't be waited for, so a few rounds of events give a wrongly queued
    // request its chance to go out before the count is taken.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(shop.manage.posts(QStringLiteral("/shop/transfer/start")), 0);
    EXPECT_EQ(error(), zk::tr(QStringLiteral("shopm_err_sn")));

    // With everything selected, the first key replaces the old text, and the error has to clear as
    // the new number is typed.
    input->selectAll();
    QTest::keyClicks(input, QStringLiteral("10012"));
    EXPECT_EQ(error(), QString());
    tap(QStringLiteral("shop_transfer_start"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return shop.manage.posts(QStringLiteral("/shop/transfer/start")) >= 1; }, 30000));
    const std::optional<Json> body = shop.manage.lastBody(QStringLiteral("/shop/transfer/start"));
    ASSERT_TRUE(body);
    // Compared as text: the number travels as a string, just as it was typed.
    EXPECT_EQ(body->value("to_sn", ""), "10012");
}

}  // namespace zk::shop_manage_wiring_test
