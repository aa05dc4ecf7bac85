// Group messages in the composed app against the test server's group keys:
// the first send makes a key (device list by pages, copies for each member
// device) that the scripted friend's device opens; the friend's rotation and
// message under its own key open in the app; the app then sends under the
// friend's key without rotating; a member change makes the key stale and the
// next send rotates at the new epoch.
#include "app/startup/ui/app_composition.h"

#include "app/startup/app_extensions.h"
#include "app/startup/platform_service.h"
#include "core/registry.h"
#include "features/screen_unlock/unlock_controller.h"
#include "layout/ui/root_window.h"
#include "models/im/local_ids.h"
#include "peer/im_friend.h"
#include "peer/im_group_key_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "services/app_lock/app_lock_service.h"
#include "services/auth/auth_service.h"
#include "services/files/storage_usage_service.h"
#include "services/im/im_outbox.h"
#include "services/im/im_service.h"
#include "services/im/im_store.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zk {
namespace {

class ImGroupKeysWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        groupKeys.install(peer);
        kex.setSessionSn(QStringLiteral("1001"));
        imFriend.setPace(0);
        imHttp.listFriendOf(&imFriend);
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
    QObject::connect(&service, &ImService::messageAnnounced, &service, [&] { ++announced; });
    passTheLockSetUp();
    signIn(QStringLiteral("1001"));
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
    QObject::connect(&service, &ImService::typing, &service, [&] { ++typed; });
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

}  // namespace
}  // namespace zk
