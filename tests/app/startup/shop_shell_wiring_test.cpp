// The shop shell "/shop/home" as the composed app builds it, against the test
// peer: a guest's tap on an account's tab opens the login that comes back to
// that tab; a sign-out drops the messages page; a store chat whose removal
// the server refuses comes back; the demo store's contact opens its chat and
// answers a text sealed for its device with one sealed for the buyer's.
#include "core/registry.h"
#include "core/router/router.h"
#include "features/chat/room/ui/message_list_model.h"
#include "features/shop/shell/ui/shop_msg_tab_view.h"
#include "features/shop/shell/ui/shop_shell_view.h"
#include "layout/ui/appbar_widget.h"
#include "layout/ui/root_window.h"
#include "models/shop/common/shop_notice.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/account/auth/auth_service.h"
#include "peer/im_keys_peer.h"
#include "peer/shop_chat_peer.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/row_list_view.h"
#include "widgets/ui/tap_target.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::shop_shell_wiring_test {

// Drives the composed app's shop shell through named widgets and checks the result on two sides:
// what the window and router show, and what the test peer has counted or stored. The fixture first
// prepares the peer's session, keys and chat answers, then a test composes the app as a guest or
// as kSn, opens a route and acts on it. Replies, page changes and deletions arrive through the
// event loop, so nearly every step is followed by a spinning wait before the next one relies on
// it.
constexpr const char* kSn = "1001";

class ShopShellWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        // The same number the signed-in tests pass to composeSignedIn, so the peer's session and
        // the app's account agree.
        kex.setSessionSn(QString::fromLatin1(kSn));
        keys.install(peer);
        keys.serveAccount(QString::fromLatin1(peer::ShopChatPeer::kContactSn));
        // Runs later, when the chat peer answers a text, and reaches keys through the captured
        // fixture pointer, so it may be called only while the fixture lives.
        shop.chats.seal = [this](const QString& contact, const QString& buyer, const QString& text) {
            return keys.sealAsPlayed(contact, buyer, text);
        };
        shop.chats.answerIn(defaultIm);
        // The notice digest of the messages tab, in case the shop's notices do not serve it.
        if (!peer.sealedHandlerOf(QStringLiteral("/api/v1/shop/notice/digest")))
            peer.onSealedCall(QStringLiteral("/api/v1/shop/notice/digest"),
                              [](const peer::SealedCall&) { return peer::SealedReply::success(Json{{"cats", Json::array()}}); });
    }

    // The named widget may be the button itself or a holder with the button inside; false means
    // neither was found and nothing was clicked.
    bool tapTab(int i) {
        QWidget* item = shown<QWidget>(QStringLiteral("shop_tab_") + QString::number(i));
        auto* button = qobject_cast<QAbstractButton*>(item);
        if (!button) button = item ? item->findChild<QAbstractButton*>() : nullptr;
        if (!button) return false;
        button->click();
        return true;
    }
    // An empty string stands for a router without a top entry, so the waits below can poll this
    // during a route change.
    QString topLocation() {
        Router& router = find<Router>();
        return router.top() ? router.top()->location : QString();
    }
    // Looks once without waiting and gives null while no list is up or its model is of another
    // type; callers poll it and take the model anew each time.
    MessageListModel* shownMessages() {
        RowListView* list = shown<RowListView>(QStringLiteral("chat_messages"), 0);
        return list ? qobject_cast<MessageListModel*>(list->model()) : nullptr;
    }

    peer::ImKeysPeer keys;
};

TEST_F(ShopShellWiringTest, AGuestsTapOpensTheLoginThatComesBackToTheTab) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    // Also ends the test for a fatal failure recorded before the statement above, which that macro
    // does not look at.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(openRoute(RouteId::shopHome, {{QStringLiteral("tab"), QStringLiteral("msg")}}));
    ShopShellView* shell = shown<ShopShellView>(QStringLiteral("shop_shell"), 10000);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->tab(), 0) << "a guest asking for the messages tab gets home";
    ASSERT_TRUE(tapTab(1));
    // Waits for the path only and leaves the query to the exact comparison below, so a wrong
    // return address fails with both texts printed instead of as a timeout.
    ASSERT_TRUE(test::spinUntil([&] { return topLocation().startsWith(QStringLiteral("/guide/login")); }, 10000))
        << topLocation().toStdString();
    // The return address is percent-encoded so that its own "?" and "=" stay inside the value of
    // "then": %2Fshop%2Fhome%3Ftab%3Dmsg reads /shop/home?tab=msg.
    EXPECT_EQ(topLocation(), QStringLiteral("/guide/login?then=%2Fshop%2Fhome%3Ftab%3Dmsg"));

    // The guest shell shows the shell embedded, on its home tab, never signed in.
    ASSERT_TRUE(openRoute(RouteId::guest));
    QWidget* embedded = shown<QWidget>(QStringLiteral("guest_shop_home"), 10000);
    auto* guestShell = qobject_cast<ShopShellView*>(embedded);
    ASSERT_NE(guestShell, nullptr);
    EXPECT_EQ(guestShell->tab(), 0);
    ASSERT_NE(guestShell->page(0), nullptr);
    // The messages page does not exist for a guest, not even hidden; only the home page is built.
    EXPECT_EQ(guestShell->page(1), nullptr);
    shown<QWidget>(QStringLiteral("shop_home_categories"), 10000);  // loaded, for the picture
    window->grab().save(test::shotPath(QStringLiteral("shop_shell_app_guest")));
    // Called on the embedded shell itself, because a lookup by tab name could find the tabs of
    // another shell.
    guestShell->onTab(3);
    ASSERT_TRUE(test::spinUntil([&] { return topLocation() == QStringLiteral("/guide/login?then=%2Fshop%2Fhome%3Ftab%3Dme"); },
                                10000))
        << topLocation().toStdString();
    // Going to the login must not build the account's page on the way.
    EXPECT_FALSE(guestShell->built(3));
}

TEST_F(ShopShellWiringTest, ARefusedRemovalComesBackAndASignOutDropsTheTab) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kSn)));
    ASSERT_FALSE(HasFatalFailure());
    const QString store = shop.stores()[0].merchantid;
    const QString other = shop.stores()[1].merchantid;
    shop.chats.touch(QString::fromLatin1(kSn), other);
    // The order of the two touches counts: store comes last, and the check after the refused
    // removal expects it first of the two chats.
    shop.chats.touch(QString::fromLatin1(kSn), store);
    shop.chats.refuseRemoves = 1;
    ASSERT_TRUE(openRoute(RouteId::shopHome, {{QStringLiteral("tab"), QStringLiteral("msg")}}));
    // Held weakly because the sign-out at the end deletes the page, and the test has to notice
    // that without touching freed memory.
    QPointer<ShopMsgTabView> tab = shown<ShopMsgTabView>(QStringLiteral("shop_msg_tab"), 10000);
    ASSERT_TRUE(tab);
    const QString rowName = QStringLiteral("shop_msg_chat_row_") + store;
    AppSwipeDelete* row = shown<AppSwipeDelete>(rowName, 10000);
    ASSERT_NE(row, nullptr);
    window->grab().save(test::shotPath(QStringLiteral("shop_shell_app_msg")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_msg_chat_name_") + store), nullptr);
    ASSERT_NE(row->action(), nullptr);
    row->action()->click();
    // The request has to be seen first: the list holds the same two chats before the removal, so
    // the next wait would otherwise pass before anything had happened.
    ASSERT_TRUE(test::spinUntil([&] { return shop.chats.removes == 1; }, 10000));
    ASSERT_TRUE(test::spinUntil([&] {
        return tab && tab->state().chats().size() == 2 && tab->state().chats().first().merchantid == store;
    }, 10000)) << "the refused removal is back at its place";
    EXPECT_NE(shown<AppSwipeDelete>(rowName, 10000), nullptr);
    EXPECT_EQ(shop.chats.chatsOf(QString::fromLatin1(kSn)).size(), 2);

    // Signing out drops the messages page.
    test::await(find<AuthService>().logout(std::nullopt));
    EXPECT_TRUE(test::spinUntil([&] {
        // Objects given to deleteLater() go when their DeferredDelete event is delivered, which
        // processing events outside a running loop may leave undone, so each round sends those
        // events itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return tab.isNull();
    }, 10000));
}

TEST_F(ShopShellWiringTest, ANoticeCategoryOpensItsListWhoseBackClosesOnlyTheList) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kSn)));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(openRoute(RouteId::shopHome, {{QStringLiteral("tab"), QStringLiteral("msg")}}));
    auto* row = shown<TapTarget>(QStringLiteral("shop_msg_") + shopMsgCatName(ShopMsgCat::promo), 10000);
    ASSERT_NE(row, nullptr);
    row->tap();
    QPointer<QWidget> list = shown<QWidget>(QStringLiteral("shop_ntc_view"), 10000);
    ASSERT_TRUE(list);
    // Searched under the list, so that the back button pressed is the list's and not one of the
    // shell below.
    auto* bar = list->findChild<AppbarWidget*>();
    ASSERT_TRUE(bar && bar->backButton());
    bar->backButton()->click();
    ASSERT_TRUE(test::spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closed means either deleted or just hidden; the null test comes first because the
        // pointer clears itself on deletion.
        return list.isNull() || !list->isVisible();
    }, 10000)) << "the list closes";
    EXPECT_TRUE(topLocation().startsWith(QStringLiteral("/shop/home"))) << topLocation().toStdString();
    EXPECT_NE(shown<ShopMsgTabView>(QStringLiteral("shop_msg_tab"), 10000), nullptr) << "the shell stays";
}

TEST_F(ShopShellWiringTest, TheStoresContactOpensItsChatAndAnswersSealed) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kSn)));
    ASSERT_FALSE(HasFatalFailure());
    const QString store = shop.stores()[0].merchantid;
    ASSERT_TRUE(openRoute(RouteId::shopStore, {{QStringLiteral("merchantid"), store}}));
    AppTabStrip* tabs = shown<AppTabStrip>(QStringLiteral("shop_store_tabs"), 15000);
    ASSERT_TRUE(tabs && tabs->tab(0));
    tabs->tab(0)->click();  // the header with the contact button is the intro tab's
    QAbstractButton* contact = enabled<QAbstractButton>(QStringLiteral("shop_store_contact"), 15000);
    ASSERT_NE(contact, nullptr);
    contact->click();
    ASSERT_TRUE(test::spinUntil([&] { return shop.chats.contactsAsked == 1; }, 10000));
    ASSERT_TRUE(test::spinUntil([&] { return currentRouteName().startsWith(QStringLiteral("/im/chat")); }, 15000))
        << currentRouteName().toStdString();
    // The peer now holds one chat for the buyer, so the contact button led to a chat with this
    // store and not merely to some chat page.
    ASSERT_EQ(shop.chats.chatsOf(QString::fromLatin1(kSn)).size(), 1);
    EXPECT_EQ(shop.chats.chatsOf(QString::fromLatin1(kSn)).first().merchantid, store);

    // A text to the store leaves sealed (the contact lists a device) and its answer opens.
    const QString contactSn = QString::fromLatin1(peer::ShopChatPeer::kContactSn);
    // The answer is sealed for the buyer's device, so the buyer must have one listed at the peer
    // before the text goes out.
    ASSERT_TRUE(test::spinUntil([&] { return !keys.devices(QString::fromLatin1(kSn)).isEmpty(); }, 15000));
    auto* input = shown<QLineEdit>(QStringLiteral("chat_input"), 15000);
    ASSERT_NE(input, nullptr);
    input->setText(QStringLiteral("Is the kopi still on?"));
    // QLineEdit::setText() emits textChanged but not textEdited, so the signal of typed input is
    // sent by hand.
    Q_EMIT input->textEdited(input->text());
    shown<QPushButton>(QStringLiteral("chat_send"))->click();
    MessageListModel* model = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        model = shownMessages();
        // Content and sender must both match, so a text of the buyer's cannot pass for the answer.
        // A null model ends the loop at once and the wait goes on.
        for (int row = 0; model && row < model->rowCount(); ++row)
            if (model->at(row).content == peer::ShopChatPeer::answerText() && model->at(row).fromsn == contactSn) return true;
        return false;
    }, 30000));
    bool sentDone = false;
    // The model is not null here, since the wait above succeeds only with one in hand. The buyer's
    // own text must still be listed and no longer pending.
    for (int row = 0; row < model->rowCount(); ++row)
        sentDone = sentDone || (model->at(row).content == QLatin1String("Is the kopi still on?") && !model->at(row).pending);
    EXPECT_TRUE(sentDone);
}

}  // namespace zk::shop_shell_wiring_test
