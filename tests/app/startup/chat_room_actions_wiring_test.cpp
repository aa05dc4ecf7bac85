// The chat room's message actions in the composed app against the test peer:
// the menu's recall of an own message shows the server's refusal text, or
// "recalling" until the server pushes the recall back, which stays; a
// message deleted on this device stays gone when the room opens again; an
// incoming picture opens in the image viewer from the peer's file area; and
// the engine's start swept the stale video copies of the app's own temporary
// directory.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "features/chat/room/chat_room_controller.h"
#include "features/chat/room/chat_rooms.h"
#include "features/chat/room/ui/chat_room_view.h"
#include "features/chat/room/ui/image_viewer.h"
#include "features/chat/room/ui/message_list_model.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "layout/ui/root_window.h"
#include "peer/file_peer.h"
#include "peer/im_friend.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/object_store.h"
#include "platform/files/app_temp_files.h"
#include "routing/app_pages.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "services/chat/im/im_media.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/im_store.h"
#include "app/startup/im_sign_in_fixture.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include "widgets/ui/row_list_view.h"
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace zk {
namespace {

class ChatRoomActionsWiringTest : public test::ImSignInTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        kex.setSessionSn(QStringLiteral("1001"));
        imFriend.setPace(0);
        imHttp.listFriendOf(&imFriend);
        ASSERT_TRUE(objects.listen(0));
    }
    MessageListModel* shownModel() {
        RowListView* list = shown<RowListView>(QStringLiteral("chat_messages"), 0);
        return list ? qobject_cast<MessageListModel*>(list->model()) : nullptr;
    }
    int rowOf(MessageListModel* model, const std::function<bool(const ChatMessage&)>& pred) {
        for (int i = 0; i < model->rowCount(); ++i)
            if (pred(model->at(i))) return i;
        return -1;
    }
    // A right click on the message's row opens the menu; a click on the entry runs it. The row is
    // looked up after the scroll, as a reply or a state change can move the rows meanwhile.
    bool chooseFromMenu(const QString& id, const QString& entry, const QString& shot = {}) {
        RowListView* list = shown<RowListView>(QStringLiteral("chat_messages"));
        if (!list) return false;
        auto* model = qobject_cast<MessageListModel*>(list->model());
        const auto row = [&] { return model ? rowOf(model, [&](const ChatMessage& m) { return m.id == id; }) : -1; };
        if (row() < 0) return false;
        list->scrollTo(model->index(row(), 0));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int at = row();
        if (at < 0) return false;
        const QPoint point = list->visualRect(model->index(at, 0)).center();
        if (list->indexAt(point).row() != at) return false;
        Q_EMIT list->customContextMenuRequested(point);
        QWidget* item = shown<QWidget>(entry);
        if (!item) return false;
        if (!shot.isEmpty()) window->grab().save(test::shotPath(shot));
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(10, item->height() / 2));
        return test::spinUntil([&] { return shown<QWidget>(QStringLiteral("chat_message_menu"), 0) == nullptr; });
    }
    QStringList toasts() {
        QStringList out;
        for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("snackbar_message"))) out << l->text();
        return out;
    }
    void openRoom(const QString& friendSn) {
        ASSERT_TRUE(openChatRoomIn(tryFind<ChatRoomOpener>(), ChatRoomArgs{1, friendSn, QStringLiteral("Friend")}));
        ASSERT_TRUE(test::spinUntil([&] { return find<ChatRooms>().openKey() == QStringLiteral("1:") + friendSn; }));
    }

    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImFriend imFriend{im};
    peer::ObjectStore objects;
    peer::FilePeer files{peer, objects};
};

QByteArray pngBytes() {
    // A lake under a sky: two bands, so the fitted picture reads as one.
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(QColor(0x87, 0xce, 0xeb));
    for (int y = 240; y < 400; ++y)
        for (int x = 0; x < 640; ++x) image.setPixelColor(x, y, QColor(0x1f, 0x6f, 0x9f));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

TEST_F(ChatRoomActionsWiringTest, RecallRefusalDeleteAndTheImageViewer) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ImService& service = find<ImService>();
    QList<ChatMessage> announced;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&service, &ImService::messageAnnounced, &frame,
                     [&](const QString&, const ChatMessage& m) { announced << m; });
    // A stale video copy in the app's directory, one of another program beside it.
    AppTempFiles& temp = find<AppTempFiles>();
    const QString stale = temp.ensureTempDir() + QStringLiteral("/imv_stale_%1.mp4").arg(QCoreApplication::applicationPid());
    const QString foreign = QFileInfo(temp.tempDirPath()).absolutePath() + QStringLiteral("/imv_other_program_%1.mp4").arg(QCoreApplication::applicationPid());
    for (const QString& path : {stale, foreign}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("v");
        f.close();
        const qint64 old = QDateTime::currentSecsSinceEpoch() - 7200;
        struct timespec times[2] = {{time_t(old), 0}, {time_t(old), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    find<Router>().replaceAll(routePath(RouteId::im));
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("1001")));
    ASSERT_TRUE(test::spinUntil([&] { return announced.size() == 1; }, 15000));
    EXPECT_TRUE(test::spinUntil([&] { return !QFileInfo::exists(stale); })) << "the engine's start sweeps";
    EXPECT_TRUE(QFileInfo::exists(foreign)) << "another program's entry stays";
    QFile::remove(foreign);
    const QString friendSn = imFriend.friendOf(QStringLiteral("1001"));
    ASSERT_NO_FATAL_FAILURE(openRoom(friendSn));
    MessageListModel* model = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        model = shownModel();
        return model && model->rowCount() >= 1;
    }, 15000));

    // Recall of an own text: the server refuses and its text shows.
    auto* input = shown<QLineEdit>(QStringLiteral("chat_input"));
    ASSERT_NE(input, nullptr);
    input->setText(QStringLiteral("take this back"));
    Q_EMIT input->textEdited(input->text());
    shown<QPushButton>(QStringLiteral("chat_send"))->click();
    int own = -1;
    ASSERT_TRUE(test::spinUntil([&] {
        own = rowOf(model, [](const ChatMessage& m) { return m.content == QLatin1String("take this back"); });
        return own >= 0;
    }));
    imHttp.recallRefusal = QStringLiteral("Too late to recall this message");
    ASSERT_TRUE(chooseFromMenu(model->at(own).id, QStringLiteral("chat_menu_recall"), QStringLiteral("11-chat-message-menu")));
    ASSERT_TRUE(test::spinUntil([&] { return toasts().contains(QStringLiteral("Too late to recall this message")); }))
        << toasts().join('|').toStdString();
    EXPECT_EQ(imHttp.callsOf(QStringLiteral("/im/msg/recall")), 1);
    own = rowOf(model, [](const ChatMessage& m) { return m.content == QLatin1String("take this back"); });
    ASSERT_GE(own, 0) << "the bubble stays";
    EXPECT_NE(model->at(own).state, MsgState::recalled);

    // Delete the friend's greeting on this device: gone, and gone on reopening.
    const QString greeting = announced[0].id;
    ASSERT_TRUE(chooseFromMenu(greeting, QStringLiteral("chat_menu_delete")));
    ASSERT_TRUE(test::spinUntil([&] { return rowOf(model, [&](const ChatMessage& m) { return m.id == greeting; }) < 0; }, 15000));
    const QString convKey = QStringLiteral("1:") + friendSn;
    ASSERT_TRUE(test::spinUntil([&] { return test::await(find<ImStore>().deletedIds(convKey)).contains(greeting); }))
        << "recorded as deleted on this device";
    find<Router>().replaceAll(routePath(RouteId::im));
    ASSERT_TRUE(test::spinUntil([&] { return find<ChatRooms>().openKey().isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(openRoom(friendSn));
    // The history reached its oldest end: the server's page, greeting and all, was merged.
    ASSERT_TRUE(test::spinUntil([&] {
        ChatRoomController* room = find<ChatRooms>().live();
        model = shownModel();
        return room && room->timeline().noMore().get() && model && model->rowCount() >= 1;
    }, 15000));
    EXPECT_LT(rowOf(model, [&](const ChatMessage& m) { return m.id == greeting; }), 0)
        << model->rowCount() << " rows; live " << (find<ChatRooms>().live() ? find<ChatRooms>().live()->timeline().messages().get().size() : -1);

    // An incoming picture, sealed in the peer's file area, opens in the viewer.
    MediaDraft draft;
    draft.kind = MsgKind::image;
    draft.name = QStringLiteral("lake.png");
    draft.mime = QStringLiteral("image/png");
    draft.bytes = pngBytes();
    const auto payload = test::await(find<ImMediaService>().upload(draft, friendSn, 1));
    ASSERT_TRUE(payload);
    const QString imageId = imFriend.writeKind(QStringLiteral("1001"), MsgKind::image, payload->content);
    ASSERT_FALSE(imageId.isEmpty());
    int imageRow = -1;
    ASSERT_TRUE(test::spinUntil([&] {
        imageRow = rowOf(model, [&](const ChatMessage& m) { return m.id == imageId; });
        return imageRow >= 0;
    }, 15000));
    RowListView* list = shown<RowListView>(QStringLiteral("chat_messages"));
    list->scrollTo(model->index(imageRow));
    auto* roomView = qobject_cast<ChatRoomView*>(list->parentWidget());
    for (QWidget* w = list; w && !roomView; w = w->parentWidget()) roomView = qobject_cast<ChatRoomView*>(w);
    ASSERT_NE(roomView, nullptr);
    roomView->tapAt(list->visualRect(model->index(imageRow)).center());
    auto* viewer = shown<ImageViewerView>(QStringLiteral("image_viewer"));
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return viewer->imageView()->isVisible(); }, 15000));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("image_viewer_save"))) << "a direct chat without burn-after-reading";
    EXPECT_TRUE(viewer->grab().save(test::shotPath(QStringLiteral("12-chat-image-viewer"))));
    QTest::mouseClick(shown<QWidget>(QStringLiteral("image_viewer_close")), Qt::LeftButton);
    EXPECT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("image_viewer"), 0) == nullptr; }));
}

// With the device keys served, texts are sealed, go out and are acknowledged.
class ChatRoomRecallWiringTest : public ChatRoomActionsWiringTest {
protected:
    void installPeer() override {
        ChatRoomActionsWiringTest::installPeer();
        keys.install(peer);
        keys.serveFriend(imFriend);
    }
    peer::ImKeysPeer keys;
};

TEST_F(ChatRoomRecallWiringTest, ARecallComesBackFromTheServerAndStaysOnReopening) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ImService& service = find<ImService>();
    int announced = 0;
    QObject frame;  // the lambda's locals die with this frame, so does the connection
    QObject::connect(&service, &ImService::messageAnnounced, &frame, [&](const QString&, const ChatMessage&) { ++announced; });
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    find<Router>().replaceAll(routePath(RouteId::im));
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("1001")));
    ASSERT_TRUE(test::spinUntil([&] { return announced >= 1; }, 15000));
    const QString friendSn = imFriend.friendOf(QStringLiteral("1001"));
    const QString convKey = QStringLiteral("1:") + friendSn;
    ASSERT_NO_FATAL_FAILURE(openRoom(friendSn));
    MessageListModel* model = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        model = shownModel();
        return model && model->rowCount() >= 1;
    }, 15000));
    const auto sent = [&](const QString& text) {
        auto* input = shown<QLineEdit>(QStringLiteral("chat_input"));
        input->setText(text);
        Q_EMIT input->textEdited(input->text());
        shown<QPushButton>(QStringLiteral("chat_send"))->click();
        QString id;
        EXPECT_TRUE(test::spinUntil([&] {
            const int row = rowOf(model, [&](const ChatMessage& m) { return m.content == text && !m.id.startsWith("local:"); });
            id = row >= 0 ? model->at(row).id : QString();
            return !id.isEmpty();
        }, 15000));
        return id;
    };
    const QString first = sent(QStringLiteral("take this back"));
    ASSERT_FALSE(first.isEmpty()) << "acknowledged";

    // The server takes the recall and pushes it back: the bubble turns recalled.
    ASSERT_TRUE(chooseFromMenu(first, QStringLiteral("chat_menu_recall")));
    ASSERT_TRUE(test::spinUntil([&] {
        const int row = rowOf(model, [&](const ChatMessage& m) { return m.id == first; });
        return row >= 0 && model->at(row).state == MsgState::recalled;
    }, 15000));
    ChatRoomController* room = find<ChatRooms>().live();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->timeline().recalling().get().isEmpty());

    // A recall the server has not pushed yet shows as recalling.
    const QString second = sent(QStringLiteral("and this"));
    ASSERT_FALSE(second.isEmpty());
    imHttp.holdRecalls = true;
    ASSERT_TRUE(chooseFromMenu(second, QStringLiteral("chat_menu_recall")));
    ASSERT_TRUE(test::spinUntil([&] { return room->timeline().recalling().get().contains(second); }));
    EXPECT_EQ(model->at(rowOf(model, [&](const ChatMessage& m) { return m.id == second; })).state, MsgState::normal);
    EXPECT_TRUE(window->grab().save(test::shotPath(QStringLiteral("14-chat-recalling"))));

    // What a restart reads, the store and the server's pages, holds the first one recalled.
    const auto storedState = [&](const QString& id) {
        for (const ChatMessage& m : test::await(find<ImStore>().allMessages(convKey)))
            if (m.id == id) return m.state;
        return 0;
    };
    EXPECT_EQ(storedState(first), MsgState::recalled);
    find<Router>().replaceAll(routePath(RouteId::im));
    ASSERT_TRUE(test::spinUntil([&] { return find<ChatRooms>().openKey().isEmpty(); }));
    // Without the stored copy, as on a device that missed the push, the server's page alone tells.
    test::await(find<ImStore>().removeMessage(convKey, first));
    ASSERT_NO_FATAL_FAILURE(openRoom(friendSn));
    ASSERT_TRUE(test::spinUntil([&] {
        model = shownModel();
        const int row = model ? rowOf(model, [&](const ChatMessage& m) { return m.id == first; }) : -1;
        return row >= 0 && model->at(row).state == MsgState::recalled;
    }, 15000)) << "the server's page says recalled";
}

}  // namespace
}  // namespace zk
