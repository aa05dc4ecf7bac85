// Sending to the scripted friend's device in the composed app:
// - forwarding: the friend's sealed picture shows in the room; its menu's
//   forward opens the picker sheet, and the friend's row sends the picture
//   again, uploaded under a new content key and sealed for the friend's
//   device, whose key opens both the message and the file;
// - a picture sent from the room: the friend's device opens the message and
//   the file, and the bubble turns delivered, then read, by its receipts;
// - a contact card picked on the attach menu's card sheet reaches the friend.
#include "app/startup/ui/app_composition.h"

#include "app/startup/app_extensions.h"
#include "app/startup/platform_service.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "features/chat/room/chat_room_controller.h"
#include "features/chat/room/chat_rooms.h"
#include "features/chat/room/ui/chat_room_view.h"
#include "features/chat/room/ui/message_list_model.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "layout/ui/root_window.h"
#include "peer/file_peer.h"
#include "peer/im_friend.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/object_store.h"
#include "routing/app_pages.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "services/files/storage_usage_service.h"
#include "services/chat/im/im_media.h"
#include "services/chat/im/im_service.h"
#include "app/startup/im_friend_inbox.h"
#include "app/startup/im_sign_in_fixture.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QBuffer>
#include <QImage>
#include "widgets/ui/row_list_view.h"
#include <QListView>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

class ChatRoomForwardWiringTest : public test::ImSignInTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        kex.setSessionSn(QStringLiteral("1001"));
        imFriend.setPace(0);
        imHttp.listFriendOf(&imFriend);
        keys.serveFriend(imFriend);
        ASSERT_TRUE(store.listen(0));
        peer.onSealed(QStringLiteral("/api/v1/file/list"), [](const Json&, const peer::PeerSession&) { return Json::array(); });
    }
    template <typename W>
    W* shown(const QString& name) const {
        for (W* w : window->findChildren<W*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    static QByteArray picture() {
        QImage image(360, 240, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, 360, 240);
        g.setColorAt(0, QColor(250, 190, 80));
        g.setColorAt(1, QColor(40, 110, 200));
        p.fillRect(image.rect(), g);
        p.end();
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return out;
    }
    // The friend's copy of what the account sent it last, opened with its device key.
    std::optional<Json> lastFromAccount(int kind) {
        return test::lastSentToFriend(imFriend, keys, QStringLiteral("1001"), kind);
    }

    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
    peer::ObjectStore store;
    peer::FilePeer files{peer, store};
    peer::ImFriend imFriend{im};
};

TEST_F(ChatRoomForwardWiringTest, AForwardedPictureGoesUpUnderANewKeyAndTheFriendOpensIt) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ImService& service = find<ImService>();
    ASSERT_TRUE(test::spinUntil([] { return isRegistered<StorageService>(); }));
    test::await(find<AppExtensions>().storageCategories.find(QStringLiteral("chat"))->clear(false));
    int announced = 0;
    QObject frame;  // the lambda's locals die with this frame, so does the connection
    QObject::connect(&service, &ImService::messageAnnounced, &frame, [&] { ++announced; });
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    find<Router>().replaceAll(routePath(RouteId::im));
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("1001")));
    ASSERT_TRUE(test::spinUntil([&] { return announced == 1; }, 30000));
    const QString friendSn = imFriend.friendOf(QStringLiteral("1001"));

    // The friend's picture, sealed in the file area, its message sealed for the account's device.
    MediaDraft photo;
    photo.kind = MsgKind::image;
    photo.name = QStringLiteral("harbour.jpg");
    photo.mime = QStringLiteral("image/jpeg");
    photo.bytes = picture();
    const auto payload = test::await(find<ImMediaService>().upload(photo, friendSn, 1));
    ASSERT_TRUE(payload);
    const Json original = *parseJson(payload->content.toUtf8());
    imFriend.writeKind(QStringLiteral("1001"), MsgKind::image, payload->content);
    ASSERT_TRUE(test::spinUntil([&] { return announced == 2; }, 15000));

    ASSERT_TRUE(openChatRoomIn(tryFind<ChatRoomOpener>(), ChatRoomArgs{1, friendSn, QStringLiteral("Echo")}));
    ChatRoomView* view = nullptr;
    MessageListModel* model = nullptr;
    int imageRow = -1;
    ASSERT_TRUE(test::spinUntil([&] {
        view = nullptr;
        for (ChatRoomView* v : window->findChildren<ChatRoomView*>())
            if (v->isVisible()) view = v;
        model = view ? qobject_cast<MessageListModel*>(view->list()->model()) : nullptr;
        for (int row = 0; model && row < model->rowCount(); ++row)
            if (model->at(row).kind == MsgKind::image && !model->at(row).content.isEmpty()) imageRow = row;
        return imageRow >= 0;
    }, 15000));
    const ChatMessage image = model->at(imageRow);
    ASSERT_TRUE(view->controller().menuOf(image).contains(MessageAction::forward));

    // Forward: the picker lists the friend's conversation; its row sends the picture there.
    view->controller().forwardMessage(image);
    QWidget* row = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (row = shown<QWidget>(QStringLiteral("forward_to_1_") + friendSn)) != nullptr; }));
    QCoreApplication::processEvents();
    window->grab().save(test::shotPath(QStringLiteral("13-forward-picker")));
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    std::optional<Json> sent;
    ASSERT_TRUE(test::spinUntil([&] { return (sent = lastFromAccount(MsgKind::image)).has_value(); }, 15000));

    // A new file under a new key; the friend's device opens the message, its key the file.
    const QString fileKey = jsonText(sent->value("filekey", Json()));
    const QByteArray key = QByteArray::fromBase64(jsonText(sent->value("key", Json())).toLatin1());
    EXPECT_NE(fileKey, jsonText(original.value("filekey", Json())));
    EXPECT_NE(jsonText(sent->value("key", Json())), jsonText(original.value("key", Json())));
    ASSERT_EQ(key.size(), 32);
    const std::optional<QByteArray> sealed = store.object(fileKey);
    ASSERT_TRUE(sealed);
    EXPECT_NE(*sealed, photo.bytes);
    EXPECT_EQ(peer::ImKeysPeer::openBlob(key, *sealed), photo.bytes);
}

class ChatRoomSendWiringTest : public ChatRoomForwardWiringTest {
protected:
    void installPeer() override {
        ChatRoomForwardWiringTest::installPeer();
        imHttp.putFriend(QStringLiteral("1001"), Json{{"sn", "1003"}, {"name", "Mei Lin"}, {"state", 1}, {"peerstate", 1}});
    }
    // The visible room once its list holds the friend's greeting.
    ChatRoomView* openRoom(const QString& friendSn) {
        if (!openChatRoomIn(tryFind<ChatRoomOpener>(), ChatRoomArgs{1, friendSn, QStringLiteral("Echo")})) return nullptr;
        ChatRoomView* view = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            view = nullptr;
            for (ChatRoomView* v : window->findChildren<ChatRoomView*>())
                if (v->isVisible()) view = v;
            auto* model = view ? qobject_cast<MessageListModel*>(view->list()->model()) : nullptr;
            return model && model->rowCount() >= 1;
        }, 15000));
        return view;
    }
};

TEST_F(ChatRoomSendWiringTest, APictureFromTheRoomOpensOnTheFriendsDeviceAndTurnsDeliveredThenRead) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ImService& service = find<ImService>();
    ASSERT_TRUE(test::spinUntil([] { return isRegistered<StorageService>(); }));
    test::await(find<AppExtensions>().storageCategories.find(QStringLiteral("chat"))->clear(false));
    int announced = 0;
    QObject frame;  // the lambda's locals die with this frame, so does the connection
    QObject::connect(&service, &ImService::messageAnnounced, &frame, [&] { ++announced; });
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    find<Router>().replaceAll(routePath(RouteId::im));
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(test::spinUntil([&] { return announced == 1; }, 30000));
    const QString friendSn = imFriend.friendOf(QStringLiteral("1001"));
    ChatRoomView* view = openRoom(friendSn);
    ASSERT_NE(view, nullptr);
    auto* model = qobject_cast<MessageListModel*>(view->list()->model());

    MediaDraft photo;
    photo.kind = MsgKind::image;
    photo.name = QStringLiteral("quay.jpg");
    photo.mime = QStringLiteral("image/jpeg");
    photo.bytes = picture();
    test::await(view->controller().mediaSend().sendMedia(photo));
    std::optional<Json> sent;
    ASSERT_TRUE(test::spinUntil([&] { return (sent = lastFromAccount(MsgKind::image)).has_value(); }, 15000));
    const QByteArray key = QByteArray::fromBase64(jsonText(sent->value("key", Json())).toLatin1());
    ASSERT_EQ(key.size(), 32);
    const std::optional<QByteArray> sealed = store.object(jsonText(sent->value("filekey", Json())));
    ASSERT_TRUE(sealed);
    EXPECT_EQ(peer::ImKeysPeer::openBlob(key, *sealed), photo.bytes);

    // The friend's receipts: the bubble is delivered, then read, and no longer pending.
    const auto ownImage = [&]() -> std::optional<ChatMessage> {
        for (int row = model->rowCount() - 1; row >= 0; --row)
            if (model->at(row).kind == MsgKind::image && view->controller().isOwn(model->at(row))) return model->at(row);
        return std::nullopt;
    };
    ASSERT_TRUE(test::spinUntil([&] {
        const std::optional<ChatMessage> m = ownImage();
        return m && m->deliveredToPeer && m->readByPeer;
    }, 15000));
    EXPECT_FALSE(ownImage()->pending);
    EXPECT_FALSE(ownImage()->failed);
    EXPECT_FALSE(ownImage()->id.startsWith(QStringLiteral("local:")));
}

TEST_F(ChatRoomSendWiringTest, ACardPickedOnTheCardSheetReachesTheFriend) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ImService& service = find<ImService>();
    int announced = 0;
    QObject frame;  // the lambda's locals die with this frame, so does the connection
    QObject::connect(&service, &ImService::messageAnnounced, &frame, [&] { ++announced; });
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    find<Router>().replaceAll(routePath(RouteId::im));
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(test::spinUntil([&] { return announced == 1; }, 30000));
    const QString friendSn = imFriend.friendOf(QStringLiteral("1001"));
    ASSERT_TRUE(test::spinUntil([&] { return service.friendBySN(QStringLiteral("1003")).has_value(); }, 15000));
    ChatRoomView* view = openRoom(friendSn);
    ASSERT_NE(view, nullptr);

    // The sheet lists the other friend, never the peer of the chat.
    view->controller().composer().pickCard();
    QWidget* row = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (row = shown<QWidget>(QStringLiteral("chat_card_1003"))) != nullptr; }));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("chat_card_") + friendSn), nullptr);
    QCoreApplication::processEvents();
    window->grab().save(test::shotPath(QStringLiteral("14-card-picker")));
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    std::optional<Json> card;
    ASSERT_TRUE(test::spinUntil([&] { return (card = lastFromAccount(MsgKind::card)).has_value(); }, 15000));
    EXPECT_EQ(jsonText(*card), QStringLiteral("{\"sn\":\"1003\",\"name\":\"Mei Lin\"}"));

    // The card's bubble opens the friend's page.
    auto* model = qobject_cast<MessageListModel*>(view->list()->model());
    std::optional<ChatMessage> bubble;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->at(row).kind == MsgKind::card) bubble = model->at(row);
    ASSERT_TRUE(bubble);
    view->controller().openCard(*bubble);
    ASSERT_TRUE(test::spinUntil([] { return find<Router>().currentLocation().startsWith(routePath(RouteId::imFriend)); }));
}

}  // namespace
}  // namespace zk
