// Trust in device keys in the composed app against the test peer:
// - the scripted friend's device key changes: its chat room and its row in
//   the chat list warn until the user has looked at the safety code on the
//   friend's page, which the notice opens;
// - a text from another, unsigned device of the own account is marked
//   unverified, and the IM settings page counts that device and leads to
//   pairing.
#include "app/startup/ui/app_composition.h"

#include "app/startup/app_extensions.h"
#include "app/startup/im_sign_in_fixture.h"
#include "app/startup/platform_service.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "features/chat/list/chat_list_controller.h"
#include "features/chat/room/chat_rooms.h"
#include "features/chat/settings/im_settings_controller.h"
#include "peer/im_friend.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "peer/im_privacy_peer.h"
#include "routing/app_pages.h"
#include "services/files/storage_usage_service.h"
#include "services/chat/im/im_open.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/im_store.h"
#include "services/wallet/state/wallet_address_marks.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

class ImKeyTrustWiringTest : public test::ImSignInTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        privacy.install(peer);
        kex.setSessionSn(QStringLiteral("1001"));
        imFriend.setPace(0);
        imHttp.listFriendOf(&imFriend);
        keys.serveFriend(imFriend);
    }
    // Signed in on "/im" with the friend's greeting opened; answers the friend's sn.
    QString signedInWithGreeting() {
        window = test::await(composeApp({}));
        if (!window) return {};
        ImService& service = find<ImService>();
        if (!test::spinUntil([] { return isRegistered<StorageService>(); })) return {};
        test::await(find<AppExtensions>().storageCategories.find(QStringLiteral("chat"))->clear(false));
        auto announced = std::make_shared<int>(0);
        QObject::connect(&service, &ImService::messageAnnounced, &service, [announced] { ++*announced; });
        passTheLockSetUp();
        if (HasFatalFailure()) return {};
        find<Router>().replaceAll(routePath(RouteId::im));
        signIn(QStringLiteral("1001"));
        if (HasFatalFailure()) return {};
        if (!test::spinUntil([&] { return *announced >= 1; }, 30000)) return {};
        return imFriend.friendOf(QStringLiteral("1001"));
    }
    ImOpen& opener() { return *find<ImService>().findChild<ImOpen*>(); }
    bool rowMarked(const QString& convKey) {
        ChatListController* list = tryFind<ChatListController>();
        if (!list) return false;
        const int row = list->listModel().rowOf(convKey);
        return row >= 0 && list->listModel().at(row).keyChanged;
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, w->height() / 2)); }

    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
    peer::ImPrivacyPeer privacy;
    peer::ImFriend imFriend{im};
};

TEST_F(ImKeyTrustWiringTest, AChangedFriendKeyWarnsInTheRoomAndTheRowUntilTheSafetyCodeIsSeen) {
    const QString friendSn = signedInWithGreeting();
    ASSERT_FALSE(friendSn.isEmpty());
    const QString convKey = QStringLiteral("1:") + friendSn;
    ImStore& store = find<ImStore>();
    // The first key list seen is trusted: pinned, no warning.
    ASSERT_TRUE(test::spinUntil([&] { return !test::await(store.pinnedFingerprint(friendSn)).isEmpty(); }, 15000));
    const QString firstPin = test::await(store.pinnedFingerprint(friendSn));
    EXPECT_TRUE(opener().keyChangedPeers().get().isEmpty());
    ASSERT_TRUE(test::spinUntil([&] { return tryFind<ChatListController>() && tryFind<ChatListController>()->listModel().rowOf(convKey) >= 0; }, 15000));
    EXPECT_FALSE(rowMarked(convKey));

    // The friend's device key changes on the server: the row, then the room, warn.
    ASSERT_EQ(keys.changeFriendDevice(QStringLiteral("1001"), &im), friendSn);
    ASSERT_TRUE(test::spinUntil([&] { return rowMarked(convKey); }, 15000));
    ASSERT_TRUE(openChatRoomIn(tryFind<ChatRoomOpener>(), ChatRoomArgs{1, friendSn, QStringLiteral("Echo")}));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("chat_key_changed_notice"), 15000));
    // Not accepted until looked at.
    EXPECT_EQ(test::await(store.pinnedFingerprint(friendSn)), firstPin);
    for (QWidget* toast : window->findChildren<QWidget*>(QStringLiteral("snackbar_frame"))) toast->hide();
    QCoreApplication::processEvents();
    window->grab().save(test::shotPath(QStringLiteral("26-chat-key-changed")));

    // The notice's button opens the friend's page on the safety code, shown
    // and in view without another tap; showing it clears the notice.
    auto* check = enabled<QPushButton>(QStringLiteral("chat_key_changed_ok"));
    ASSERT_TRUE(check);
    check->click();
    Router& router = find<Router>();
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation().startsWith(routePath(RouteId::imFriend)); }))
        << router.currentLocation().toStdString();
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("friend_safety_code"), 15000));
    ASSERT_TRUE(test::spinUntil([&] {
        QWidget* row = shown<QWidget>(QStringLiteral("friend_safety_code"), 0);
        return row && !row->visibleRegion().isEmpty();
    })) << "the code is scrolled into view";
    // Drawn as the wallet's marked text in its safety form, so its marks are the ones compared.
    auto* code = qobject_cast<WalletAddressText*>(shown<QWidget>(QStringLiteral("friend_safety_code")));
    ASSERT_TRUE(code);
    EXPECT_FALSE(code->value().isEmpty());
    EXPECT_EQ(code->marks(), walletSafetyCodeMarks(code->value()));
    EXPECT_FALSE(code->marks().isEmpty());
    ASSERT_TRUE(test::spinUntil([&] { return opener().keyChangedPeers().get().isEmpty(); }));
    ASSERT_TRUE(test::spinUntil([&] { return test::await(store.pinnedFingerprint(friendSn)) != firstPin; }));
    router.back();
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation().startsWith(routePath(RouteId::imChat)); }));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("chat_key_changed_notice"), 0));
    EXPECT_FALSE(rowMarked(convKey));
}

TEST_F(ImKeyTrustWiringTest, AnUnsignedDeviceOfTheOwnAccountIsMarkedAndCountedInTheSettings) {
    const QString friendSn = signedInWithGreeting();
    ASSERT_FALSE(friendSn.isEmpty());
    const QString me = QStringLiteral("1001");
    // This installation made the account's identity and signed itself.
    ASSERT_TRUE(test::spinUntil([&] {
        const auto own = keys.devices(me);
        return own.size() == 1 && keys.isVerified(me, own[0].id);
    }, 15000));

    // Another installation of the account, never paired, writes to the friend.
    const peer::ImKeysPeer::Device laptop = keys.addHeldDevice(me);
    QMap<QString, QString> recipients;
    for (const QString& sn : {me, friendSn})
        for (const peer::ImKeysPeer::Device& d : keys.listedDevices(sn)) recipients.insert(sn + u':' + d.id, d.pub);
    const QByteArray sealed = keys.sealFromHeld(laptop.id, QStringLiteral("sent from my laptop"), recipients);
    ASSERT_FALSE(sealed.isEmpty());
    ASSERT_FALSE(im.sendAs(me, Json{{"type", "chat"}, {"to", toStd(friendSn)}, {"kind", 1}, {"cid", "laptop-1"}}, {sealed}).isEmpty());
    const QString convKey = QStringLiteral("1:") + friendSn;
    std::optional<ChatMessage> got;
    ASSERT_TRUE(test::spinUntil([&] {
        for (const ChatMessage& m : test::await(find<ImStore>().allMessages(convKey)))
            if (m.content == QLatin1String("sent from my laptop")) got = m;
        return got.has_value();
    }, 15000));
    EXPECT_EQ(got->fromsn, me);
    EXPECT_TRUE(got->fromUnverified);

    // The settings page counts it and leads to pairing.
    Router& router = find<Router>();
    router.open(routePath(RouteId::imSettings));
    ASSERT_TRUE(test::spinUntil([] { return tryFind<ImSettingsController>() != nullptr; }));
    ImSettingsController& page = find<ImSettingsController>();
    ASSERT_TRUE(test::spinUntil([&] { return page.unverifiedCount().get() == 1; }, 15000));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("im_settings_unverified")));
    for (QWidget* toast : window->findChildren<QWidget*>(QStringLiteral("snackbar_frame"))) toast->hide();
    QCoreApplication::processEvents();
    window->grab().save(test::shotPath(QStringLiteral("27-im-settings-unverified")));
    auto* pair = enabled<QPushButton>(QStringLiteral("im_settings_unverified_pair"));
    ASSERT_TRUE(pair);
    pair->click();
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == routePath(RouteId::imDevicePair); }))
        << router.currentLocation().toStdString();
}

}  // namespace
}  // namespace zk
