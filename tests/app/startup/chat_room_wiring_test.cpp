// The chat room in the composed app against the test peer: the opener other
// areas call (the notifier's banner, the support page, the chat bubble) shows
// "/im/chat" with the scripted friend's greeting; a pushed "im" payload opens
// the same page; the room's key keeps the notifier quiet; a typed text shows
// pending while no end-to-end keys exist (nothing unsealed leaves); the room's
// draft step joins the life cycle's flush.
#include "app/startup/ui/app_composition.h"

#include "app/startup/app_extensions.h"
#include "app/startup/platform_service.h"
#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "features/chat_room/chat_rooms.h"
#include "features/chat_room/ui/message_list_model.h"
#include "features/screen_unlock/unlock_controller.h"
#include "layout/ui/root_window.h"
#include "peer/im_friend.h"
#include "peer/im_http_peer.h"
#include "peer/im_peer.h"
#include "routing/app_pages.h"
#include "services/app_lock/app_lock_service.h"
#include "services/auth/auth_service.h"
#include "services/files/storage_usage_service.h"
#include "services/im/im_service.h"
#include "services/im/im_store.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

class ChatRoomWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        kex.setSessionSn(QStringLiteral("1001"));
        imFriend.setPace(0);
        imHttp.listFriendOf(&imFriend);
    }
    void passTheLockSetUp() {
        window->show();
        ASSERT_TRUE(test::spinUntil([] { return tryFind<UnlockController>() != nullptr; }, 15000));
        for (OverlayEntry* e : find<OverlayHost>().entries())
            if (e->content() && e->content()->inherits("zk::UnlockView")) e->finish(false);
        ASSERT_TRUE(test::spinUntil([] { return !tryFind<UnlockController>(); }));
        test::await(find<AppLockService>().setPin(QStringLiteral("2580"), UnlockType::password));
    }
    void signIn() {
        AuthService& auth = find<AuthService>();
        const KexOutcome kexed = test::await(auth.keyExchange());
        ASSERT_EQ(kexed.result, KeyExchangeResult::success);
        test::await(auth.login(Json{{"token", toStd(auth.token())}, {"sn", "1001"}}));
    }
    MessageListModel* shownModel() {
        QListView* list = shown<QListView>(QStringLiteral("chat_messages"), 0);
        return list ? qobject_cast<MessageListModel*>(list->model()) : nullptr;
    }

    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImFriend imFriend{im};
};

TEST_F(ChatRoomWiringTest, TheOpenerShowsTheRoomWithTheGreetingAndATextWaitsPending) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ImService& service = find<ImService>();
    ASSERT_TRUE(test::spinUntil([] { return isRegistered<StorageService>(); }));
    test::await(find<AppExtensions>().storageCategories.find(QStringLiteral("chat"))->clear(false));
    QList<ChatMessage> announced;
    QObject::connect(&service, &ImService::messageAnnounced, &service,
                     [&](const QString&, const ChatMessage& m) { announced << m; });
    passTheLockSetUp();
    find<Router>().replaceAll(routePath(RouteId::im));
    signIn();
    ASSERT_TRUE(test::spinUntil([&] { return announced.size() == 1; }, 15000));
    const QString friendSn = imFriend.friendOf(QStringLiteral("1001"));
    const QString convKey = QStringLiteral("1:") + friendSn;

    // The opener is the chat room's now: no "chat_unavailable".
    ChatRoomOpener* opener = tryFind<ChatRoomOpener>();
    ASSERT_NE(opener, nullptr);
    ASSERT_TRUE(openChatRoomIn(opener, ChatRoomArgs{1, friendSn, QStringLiteral("Friend")}));
    ASSERT_TRUE(test::spinUntil([&] { return find<Router>().currentLocation().startsWith(routePath(RouteId::imChat)); }));
    MessageListModel* model = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        model = shownModel();
        return model && model->rowCount() >= 1;
    }, 15000));
    EXPECT_EQ(model->at(model->rowCount() - 1).id, announced[0].id);
    ChatRooms& rooms = find<ChatRooms>();
    EXPECT_EQ(rooms.openKey(), convKey);

    // A typed text: a pending bubble, kept in the store; without keys nothing leaves.
    const int chatsBefore = im.framesReceived(QStringLiteral("1001"), QStringLiteral("chat"));
    auto* input = shown<QLineEdit>(QStringLiteral("chat_input"));
    ASSERT_NE(input, nullptr);
    input->setText(QStringLiteral("see you at noon"));
    Q_EMIT input->textEdited(input->text());
    shown<QPushButton>(QStringLiteral("chat_send"))->click();
    ASSERT_TRUE(test::spinUntil([&] {
        const ChatMessage& last = model->at(model->rowCount() - 1);
        return last.content == QLatin1String("see you at noon") && last.pending;
    }));
    bool stored = false;
    ASSERT_TRUE(test::spinUntil([&] {
        for (const ChatMessage& m : test::await(find<ImStore>().allMessages(convKey)))
            stored = stored || (m.content == QLatin1String("see you at noon") && m.pending);
        return stored;
    }));
    EXPECT_EQ(im.framesReceived(QStringLiteral("1001"), QStringLiteral("chat")), chatsBefore);
    EXPECT_EQ(imHttp.callsOf(QStringLiteral("/im/send")), 0);

    // Leaving the foreground runs the open friend page's save, then the room's draft step.
    ASSERT_EQ(find<AppLifecycle>().hooks().flushSteps.size(), 2);

    // A pushed "im" payload opens the same page with its map.
    find<Router>().replaceAll(routePath(RouteId::im));
    ASSERT_TRUE(test::spinUntil([&] { return rooms.openKey().isEmpty(); }));
    find<Router>().open(routePath(RouteId::imChat), Json{{"convtype", 1}, {"id", toStd(friendSn)}});
    ASSERT_TRUE(test::spinUntil([&] { return rooms.openKey() == convKey; }));
}

}  // namespace
}  // namespace zk
