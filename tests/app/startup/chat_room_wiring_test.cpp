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
#include "features/chat/room/chat_rooms.h"
#include "features/chat/room/chat_room_controller.h"
#include "features/chat/room/ui/chat_room_view.h"
#include "features/chat/room/ui/media_bubbles.h"
#include "features/chat/room/ui/message_list_model.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "layout/ui/root_window.h"
#include "peer/im_friend.h"
#include "peer/im_http_peer.h"
#include "peer/file_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/object_store.h"
#include "routing/app_pages.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "services/files/storage_usage_service.h"
#include "services/chat/im/im_media.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/im_store.h"
#include "app/startup/im_sign_in_fixture.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include "widgets/ui/row_list_view.h"
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

class ChatRoomWiringTest : public test::ImSignInTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        kex.setSessionSn(QStringLiteral("1001"));
        imFriend.setPace(0);
        imHttp.listFriendOf(&imFriend);
    }
    MessageListModel* shownModel() {
        RowListView* list = shown<RowListView>(QStringLiteral("chat_messages"), 0);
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
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&service, &ImService::messageAnnounced, &frame,
                     [&](const QString&, const ChatMessage& m) { announced << m; });
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    find<Router>().replaceAll(routePath(RouteId::im));
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("1001")));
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

// A draft left in the room reaches the store when the app leaves the
// foreground or quits, not a write-behind later that a quit would never see.
TEST_F(ChatRoomWiringTest, ARoomsDraftIsStoredAtOnceWhenTheAppPausesOrQuits) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ImService& service = find<ImService>();
    ASSERT_TRUE(test::spinUntil([] { return isRegistered<StorageService>(); }));
    QList<ChatMessage> announced;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&service, &ImService::messageAnnounced, &frame,
                     [&](const QString&, const ChatMessage& m) { announced << m; });
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    find<Router>().replaceAll(routePath(RouteId::im));
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("1001")));
    ASSERT_TRUE(test::spinUntil([&] { return announced.size() == 1; }, 15000));
    const QString friendSn = imFriend.friendOf(QStringLiteral("1001"));
    const QString convKey = QStringLiteral("1:") + friendSn;
    ASSERT_TRUE(openChatRoomIn(tryFind<ChatRoomOpener>(), ChatRoomArgs{1, friendSn, QStringLiteral("Friend")}));
    ASSERT_TRUE(test::spinUntil([&] { return find<ChatRooms>().openKey() == convKey; }));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QLineEdit>(QStringLiteral("chat_input")) != nullptr; }));
    ASSERT_TRUE(test::spinUntil([&] { return service.conversationOf(convKey).has_value(); }, 15000));

    const auto storedDraft = [&] {
        ImStoreDeps deps;
        deps.database = [] { return &StorageService::db(); };
        deps.signedInSn = [] { return QStringLiteral("1001"); };
        ImStore rows(deps);  // the rows, not the engine store's memory
        for (const Conversation& c : test::await(rows.loadConvs()))
            if (c.key() == convKey) return c.draft;
        return QStringLiteral("<none>");
    };
    const auto heldDraft = [&] {
        for (const Conversation& c : test::await(find<ImStore>().loadConvs()))
            if (c.key() == convKey) return c.draft;
        return QStringLiteral("<none>");
    };
    const struct {
        AppLifecycle::State state;
        const char* draft;
    } cases[] = {{AppLifecycle::State::paused, "half a thought"}, {AppLifecycle::State::detached, "the rest of it"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draft);
        auto* input = shown<QLineEdit>(QStringLiteral("chat_input"));
        ASSERT_NE(input, nullptr);
        input->setText(QString::fromLatin1(c.draft));
        Q_EMIT input->textEdited(input->text());
        // No turn of the event loop in between: the write-behind's timer cannot
        // run, yet the store holds the draft, handed to its writer...
        find<AppLifecycle>().stateChange(c.state);
        EXPECT_EQ(heldDraft(), QString::fromLatin1(c.draft));
        // ...which commits it on its own thread.
        EXPECT_TRUE(test::spinUntil([&] { return storedDraft() == QString::fromLatin1(c.draft); }));
        find<AppLifecycle>().stateChange(AppLifecycle::State::resumed);
    }
}

// Media in the room: the scripted friend's picture, voice note, location and
// card show as media bubbles with translated texts; a picture the user sends
// is sealed and uploaded over the peer's file area before it goes.
class ChatRoomMediaWiringTest : public ChatRoomWiringTest {
protected:
    void installPeer() override {
        ChatRoomWiringTest::installPeer();
        keys.install(peer);  // the key look-ups answer, so no failure toast covers the picture
        ASSERT_TRUE(store.listen(0));
    }
    static QByteArray picture(int w, int h, QColor from, QColor to) {
        QImage image(w, h, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, w, h);
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.fillRect(image.rect(), g);
        p.end();
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return out;
    }
    peer::ImKeysPeer keys;
    peer::ObjectStore store;
    peer::FilePeer files{peer, store};
};

TEST_F(ChatRoomMediaWiringTest, TheFriendsMediaShowAsBubblesAndAPictureGoesUpSealed) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ImService& service = find<ImService>();
    QList<ChatMessage> announced;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&service, &ImService::messageAnnounced, &frame,
                     [&](const QString&, const ChatMessage& m) { announced << m; });
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    find<Router>().replaceAll(routePath(RouteId::im));
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("1001")));
    ASSERT_TRUE(test::spinUntil([&] { return announced.size() == 1; }, 15000));
    const QString friendSn = imFriend.friendOf(QStringLiteral("1001"));

    // The friend's picture and voice note are stored sealed in the file area.
    ImMediaService& media = find<ImMediaService>();
    MediaDraft photo;
    photo.kind = MsgKind::image;
    photo.name = QStringLiteral("harbour.jpg");
    photo.mime = QStringLiteral("image/jpeg");
    photo.bytes = picture(480, 320, QColor(255, 170, 60), QColor(60, 120, 220));
    const auto photoPayload = test::await(media.upload(photo, friendSn, 1));
    ASSERT_TRUE(photoPayload);
    MediaDraft note;
    note.kind = MsgKind::voice;
    note.name = QStringLiteral("voice.m4a");
    note.mime = QStringLiteral("audio/mp4");
    note.bytes = QByteArray(4096, 'v');
    const auto notePayload = test::await(media.upload(note, friendSn, 1, {}, 7));
    ASSERT_TRUE(notePayload);
    imFriend.writeKind(QStringLiteral("1001"), MsgKind::image, photoPayload->content);
    imFriend.writeKind(QStringLiteral("1001"), MsgKind::voice, notePayload->content);
    imFriend.writeKind(QStringLiteral("1001"), MsgKind::location,
                       QStringLiteral("{\"lat\":3.1579,\"lng\":101.7116,\"acc\":20,\"addr\":\"Petronas Towers, Kuala Lumpur\",\"src\":\"osm\"}"));
    imFriend.writeKind(QStringLiteral("1001"), MsgKind::card, QStringLiteral("{\"sn\":\"1003\",\"name\":\"Mei Lin\"}"));
    ASSERT_TRUE(test::spinUntil([&] { return announced.size() == 5; }, 15000));

    ASSERT_TRUE(openChatRoomIn(tryFind<ChatRoomOpener>(), ChatRoomArgs{1, friendSn, QStringLiteral("Echo")}));
    MessageListModel* model = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        model = shownModel();
        return model && model->rowCount() >= 5;
    }, 15000));
    QList<int> kinds;
    for (int row = 0; row < model->rowCount(); ++row) kinds << model->at(row).kind;
    EXPECT_TRUE(kinds.contains(MsgKind::image) && kinds.contains(MsgKind::voice) &&
                kinds.contains(MsgKind::location) && kinds.contains(MsgKind::card));
    ChatRoomView* view = nullptr;
    for (ChatRoomView* v : window->findChildren<ChatRoomView*>())
        if (v->isVisible()) view = v;
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->mediaBubbles(), nullptr);
    const int imageRow = [&] {
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->at(row).kind == MsgKind::image) return row;
        return -1;
    }();
    ASSERT_TRUE(test::spinUntil([&] { return view->mediaBubbles()->image(model->at(imageRow).id) != nullptr; }, 15000));

    // A picture the user sends is uploaded sealed, then waits for the keys to go.
    MediaDraft mine;
    mine.kind = MsgKind::image;
    mine.name = QStringLiteral("reply.jpg");
    mine.mime = QStringLiteral("image/jpeg");
    mine.bytes = picture(320, 320, QColor(90, 200, 140), QColor(30, 60, 90));
    const int filesBefore = int(files.files().size());
    test::await(view->controller().mediaSend().sendMedia(mine));
    const ChatMessage sent = model->at(model->rowCount() - 1);
    EXPECT_EQ(sent.kind, MsgKind::image);
    EXPECT_FALSE(sent.content.isEmpty());
    EXPECT_EQ(int(files.files().size()), filesBefore + 1);
    ASSERT_TRUE(test::spinUntil([&] { return view->mediaBubbles()->image(sent.id) != nullptr; }, 15000));
    view->list()->scrollToBottom();
    QCoreApplication::processEvents();
    window->grab().save(test::shotPath(QStringLiteral("11-chat-room-media")));
}

}  // namespace
}  // namespace zk
