// Group messages in the composed app against the test server's group keys:
// the first send makes a key (device list by pages, copies for each member
// device) that the scripted friend's device opens; the friend's rotation and
// message under its own key open in the app; the app then sends under the
// friend's key without rotating; a member change makes the key stale and the
// next send rotates at the new epoch. The group room shows the friend's text,
// picture, voice note, location and card sent under its key, the user's answer
// and the friend's reply to it.
#include "app/startup/ui/app_composition.h"

#include "app/startup/app_extensions.h"
#include "app/startup/platform_service.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "features/chat/room/chat_room_controller.h"
#include "features/chat/room/chat_rooms.h"
#include "features/chat/room/ui/chat_room_view.h"
#include "features/chat/room/ui/media_bubbles.h"
#include "features/chat/room/ui/message_list_model.h"
#include "widgets/ui/row_list_view.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "routing/app_pages.h"
#include "services/chat/im/im_media.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "layout/ui/root_window.h"
#include "models/chat/im/local_ids.h"
#include "peer/im_friend.h"
#include "peer/im_group_key_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "services/files/storage_usage_service.h"
#include "services/chat/im/im_outbox.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/im_store.h"
#include "app/startup/im_sign_in_fixture.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include "widgets/ui/row_list_view.h"
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zk {
namespace {

class ImGroupKeysWiringTest : public test::ImSignInTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        groupKeys.install(peer);
        kex.setSessionSn(QStringLiteral("1001"));
        imFriend.setPace(0);
        imHttp.listFriendOf(&imFriend);
        imHttp.groupsOf(&im);
        keys.serveFriend(imFriend);
        peer.onSealed(QStringLiteral("/api/v1/file/list"), [](const Json&, const peer::PeerSession&) { return Json::array(); });
        QObject::connect(&im, &peer::ImPeer::chatRelayed, &im, [this](const peer::ImPeerFrame& f, const QString&, qint64) {
            if (f.eventType() == QLatin1String("group_chat") && f.sn == QLatin1String("1001") && !f.blobs.isEmpty())
                sent << f.blobs.first();
        });
    }
    // A text the app sends to the group through its outbox.
    SendOutcome sendToGroup(const QString& text) {
        auto* outbox = find<ImService>().findChild<ImOutbox*>();
        if (!outbox) return SendOutcome::failed;
        LocalIds ids(*find<TimeSource>().clock);
        ChatMessage local;
        local.id = ids.next();
        local.convkey = QStringLiteral("2:") + kGroup;
        local.fromsn = QString::fromLatin1(ChatMessage::kMe);
        local.content = text;
        local.pending = true;
        test::await(find<ImStore>().putMessage(local.convkey, local));
        return test::await(outbox->sendOrQueue(local.id, 2, kGroup, text));
    }
    bool stored(const QString& text) {
        for (const ChatMessage& m : test::await(find<ImStore>().allMessages(QStringLiteral("2:") + kGroup)))
            if (m.content == text && m.fromsn != QLatin1String(ChatMessage::kMe)) return true;
        return false;
    }

    static inline const QString kGroup = QStringLiteral("g77");
    QStringList members;
    QList<QByteArray> sent;  // group envelopes the app sent, in order
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
    peer::ImGroupKeyPeer groupKeys{keys, [this](const QString& id) { return id == kGroup ? members : QStringList(); }};
    peer::ImFriend imFriend{im};
};

TEST_F(ImGroupKeysWiringTest, GroupTextsTravelUnderKeysBothSidesMake) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ImService& service = find<ImService>();
    ASSERT_TRUE(test::spinUntil([] { return isRegistered<StorageService>(); }));
    test::await(find<AppExtensions>().storageCategories.find(QStringLiteral("chat"))->clear(false));
    int announced = 0;
    QObject frame;  // the lambda's locals die with this frame, so does the connection
    QObject::connect(&service, &ImService::messageAnnounced, &frame, [&] { ++announced; });
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("1001")));
    // The friend's sealed greeting opened: the device's keys are up.
    ASSERT_TRUE(test::spinUntil([&] { return announced >= 1; }, 30000));
    const QString friendSn = imFriend.friendOf(QStringLiteral("1001"));
    members = {QStringLiteral("1001"), friendSn};
    im.setGroup(kGroup, members);
    groupKeys.devicePageSize = 1;  // two member devices: two pages

    // No key yet: the app makes one, hands each member device its copy, and the friend opens the text.
    ASSERT_EQ(sendToGroup(QStringLiteral("lunch at one?")), SendOutcome::sent);
    ASSERT_TRUE(test::spinUntil([&] { return sent.size() == 1; }));
    const QString made = groupKeys.currentKeyId(kGroup);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(made).hasMatch()) << made.toStdString();
    EXPECT_EQ(peer::ImGroupKeyPeer::keyIdOf(sent[0]), made);
    EXPECT_EQ(groupKeys.openAsFriend(friendSn, kGroup, sent[0]), QStringLiteral("lunch at one?"));
    EXPECT_EQ(groupKeys.callsOf(QStringLiteral("/im/group/key/devices")).size(), 2);
    const QList<peer::ImGroupKeyPeer::Call> rotations = groupKeys.callsOf(QStringLiteral("/im/group/key/rotate"));
    ASSERT_EQ(rotations.size(), 1);
    EXPECT_EQ(rotations[0].blobs, 2);
    EXPECT_EQ(rotations[0].body.value("final", Json()), Json(true));
    EXPECT_FALSE(rotations[0].refused);

    // The friend rotates and writes under its new key: the app fetches its copy by id and opens it.
    const QString friendsKey = groupKeys.rotateAsFriend(friendSn, kGroup);
    ASSERT_FALSE(friendsKey.isEmpty());
    const QByteArray envelope = groupKeys.sealAsFriend(friendSn, kGroup, QStringLiteral("make it half past"));
    ASSERT_FALSE(envelope.isEmpty());
    ASSERT_FALSE(im.sendAs(friendSn, Json{{"type", "group_chat"}, {"group_id", toStd(kGroup)}, {"kind", 1}}, {envelope})
                     .isEmpty());
    ASSERT_TRUE(test::spinUntil([&] { return stored(QStringLiteral("make it half past")); }, 15000));
    bool askedById = false;
    for (const auto& c : groupKeys.callsOf(QStringLiteral("/im/group/key")))
        askedById = askedById || jsonText(c.body.value("keyid", Json())) == friendsKey;
    EXPECT_TRUE(askedById);

    // That live message named another key: the next send asks for the state and uses the friend's key.
    ASSERT_EQ(sendToGroup(QStringLiteral("fine")), SendOutcome::sent);
    ASSERT_TRUE(test::spinUntil([&] { return sent.size() == 2; }));
    EXPECT_EQ(peer::ImGroupKeyPeer::keyIdOf(sent[1]), friendsKey);
    EXPECT_EQ(groupKeys.openAsFriend(friendSn, kGroup, sent[1]), QStringLiteral("fine"));
    EXPECT_EQ(groupKeys.callsOf(QStringLiteral("/im/group/key/rotate")).size(), 1);

    // A member change: the server calls the key stale without a hold; the next send rotates at the new epoch.
    groupKeys.membersChanged(kGroup);
    int typed = 0;
    QObject typingFrame;  // as above, for typed
    QObject::connect(&service, &ImService::typing, &typingFrame, [&] { ++typed; });
    im.push(QStringLiteral("1001"), Json{{"type", "group_key_stale"}, {"params", {{"id", toStd(kGroup)}}}});
    imFriend.type(QStringLiteral("1001"));  // events are handled in order: this one marks the stale one done
    ASSERT_TRUE(test::spinUntil([&] { return typed == 1; }));
    ASSERT_EQ(sendToGroup(QStringLiteral("see you")), SendOutcome::sent);
    ASSERT_TRUE(test::spinUntil([&] { return sent.size() == 3; }));
    EXPECT_NE(peer::ImGroupKeyPeer::keyIdOf(sent[2]), friendsKey);
    const QList<peer::ImGroupKeyPeer::Call> again = groupKeys.callsOf(QStringLiteral("/im/group/key/rotate"));
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(again[1].body.value("epoch", Json()), Json(groupKeys.epochOf(kGroup)));
    EXPECT_EQ(groupKeys.currentKeyId(kGroup), peer::ImGroupKeyPeer::keyIdOf(sent[2]));
    EXPECT_EQ(groupKeys.openAsFriend(friendSn, kGroup, sent[2]), QStringLiteral("see you"));
}

class ImGroupRoomWiringTest : public ImGroupKeysWiringTest {
protected:
    void installPeer() override {
        ImGroupKeysWiringTest::installPeer();
        groupKeys.answerGroupTexts(im, imFriend);
        ASSERT_TRUE(store.listen(0));
    }
    static QByteArray picture() {
        QImage image(480, 320, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, 480, 320);
        g.setColorAt(0, QColor(255, 170, 60));
        g.setColorAt(1, QColor(60, 120, 220));
        p.fillRect(image.rect(), g);
        p.end();
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return out;
    }
    // The friend writes to the group under its current key.
    bool writeAsFriend(const QString& friendSn, int kind, const QString& content) {
        const QByteArray envelope = groupKeys.sealAsFriend(friendSn, kGroup, content);
        if (envelope.isEmpty()) return false;
        const Json chat{{"type", "group_chat"}, {"group_id", toStd(kGroup)}, {"kind", kind}};
        return !im.sendAs(friendSn, chat, {envelope}).isEmpty();
    }
    peer::ObjectStore store;
    peer::FilePeer files{peer, store};
};

TEST_F(ImGroupRoomWiringTest, TheGroupRoomShowsEveryKindTheFriendSentAndTheUsersAnswer) {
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
    ASSERT_TRUE(test::spinUntil([&] { return announced >= 1; }, 30000));
    const QString friendSn = imFriend.friendOf(QStringLiteral("1001"));
    members = {QStringLiteral("1001"), friendSn};
    im.setGroup(kGroup, members);
    // The room loads the member list; with it served, every text still settles.
    imHttp.setGroupMembers(kGroup, {Json{{"sn", "1001"}, {"name", "Me"}, {"role", 1}},
                                    Json{{"sn", toStd(friendSn)}, {"name", "Echo"}, {"nickname", "Echo in the club"}}});
    ASSERT_FALSE(groupKeys.rotateAsFriend(friendSn, kGroup).isEmpty());

    // The room is open while they arrive, so no banner covers it.
    ASSERT_TRUE(openChatRoomIn(tryFind<ChatRoomOpener>(), ChatRoomArgs{2, kGroup, QStringLiteral("Lunch club")}));
    ASSERT_TRUE(test::spinUntil([] { return find<ChatRooms>().openKey() == QStringLiteral("2:") + kGroup; }));

    // The friend's picture and voice note, sealed in the file area; every message under its group key.
    ImMediaService& media = find<ImMediaService>();
    MediaDraft photo;
    photo.kind = MsgKind::image;
    photo.name = QStringLiteral("terrace.jpg");
    photo.mime = QStringLiteral("image/jpeg");
    photo.bytes = picture();
    const auto photoPayload = test::await(media.upload(photo, kGroup, 2));
    ASSERT_TRUE(photoPayload);
    MediaDraft note;
    note.kind = MsgKind::voice;
    note.name = QStringLiteral("voice.m4a");
    note.mime = QStringLiteral("audio/mp4");
    note.bytes = QByteArray(4096, 'v');
    const auto notePayload = test::await(media.upload(note, kGroup, 2, {}, 9));
    ASSERT_TRUE(notePayload);
    ASSERT_TRUE(writeAsFriend(friendSn, MsgKind::text, QStringLiteral("Who is in for lunch on the terrace?")));
    ASSERT_TRUE(writeAsFriend(friendSn, MsgKind::image, photoPayload->content));
    ASSERT_TRUE(writeAsFriend(friendSn, MsgKind::voice, notePayload->content));
    ASSERT_TRUE(writeAsFriend(friendSn, MsgKind::location,
                              QStringLiteral("{\"lat\":3.1579,\"lng\":101.7116,\"acc\":20,\"addr\":\"Petronas Towers, Kuala Lumpur\",\"src\":\"osm\"}")));
    ASSERT_TRUE(writeAsFriend(friendSn, MsgKind::card, QStringLiteral("{\"sn\":\"1003\",\"name\":\"Mei Lin\"}")));
    ASSERT_TRUE(test::spinUntil([&] {
        int theirs = 0;
        for (const ChatMessage& m : test::await(find<ImStore>().allMessages(QStringLiteral("2:") + kGroup)))
            if (m.fromsn != QLatin1String(ChatMessage::kMe) && !m.content.isEmpty()) ++theirs;
        return theirs == 5;
    }, 15000));

    ChatRoomView* view = nullptr;
    MessageListModel* model = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        view = nullptr;
        for (ChatRoomView* v : window->findChildren<ChatRoomView*>())
            if (v->isVisible()) view = v;
        model = view ? qobject_cast<MessageListModel*>(view->list()->model()) : nullptr;
        return model && model->rowCount() >= 5;
    }, 15000));
    QList<int> kinds;
    QString imageId;
    for (int row = 0; row < model->rowCount(); ++row) {
        kinds << model->at(row).kind;
        if (model->at(row).kind == MsgKind::image) imageId = model->at(row).id;
    }
    for (int kind : {MsgKind::text, MsgKind::image, MsgKind::voice, MsgKind::location, MsgKind::card})
        EXPECT_TRUE(kinds.contains(kind)) << kind;
    ASSERT_NE(view->mediaBubbles(), nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return view->mediaBubbles()->image(imageId) != nullptr; }, 15000));

    // The room asked for the member list first.
    ASSERT_TRUE(test::spinUntil([&] { return imHttp.callsOf(QStringLiteral("/im/group/members")) >= 1; }, 15000));
    // The user's answer goes under the friend's key and shows sent.
    auto* input = shown<QLineEdit>(QStringLiteral("chat_input"));
    ASSERT_NE(input, nullptr);
    input->setText(QStringLiteral("Count me in"));
    Q_EMIT input->textEdited(input->text());
    shown<QPushButton>(QStringLiteral("chat_send"))->click();
    // The friend may answer before the bubble settles, so the answer is looked up, not taken as the last row.
    ASSERT_TRUE(test::spinUntil([&] {
        for (int row = 0; row < model->rowCount(); ++row) {
            const ChatMessage& m = model->at(row);
            if (m.content == QLatin1String("Count me in") && m.fromsn == QLatin1String(ChatMessage::kMe))
                return !m.pending && !m.failed;
        }
        return false;
    }, 15000));
    // The bubble settles once the frame is written; the server reads it after.
    ASSERT_TRUE(test::spinUntil([&] { return !sent.isEmpty(); }, 15000));
    EXPECT_EQ(groupKeys.openAsFriend(friendSn, kGroup, sent.last()), QStringLiteral("Count me in"));
    // The friend opens it and answers under the group's key.
    const QString answer = peer::ImFriend::answerTo(QStringLiteral("Count me in"));
    ASSERT_TRUE(test::spinUntil([&] {
        const ChatMessage& last = model->at(model->rowCount() - 1);
        return last.content == answer && last.fromsn == friendSn;
    }, 15000));
    view->list()->scrollToBottom();
    QCoreApplication::processEvents();
    window->grab().save(test::shotPath(QStringLiteral("10-chat-room-group")));
}

}  // namespace
}  // namespace zk
