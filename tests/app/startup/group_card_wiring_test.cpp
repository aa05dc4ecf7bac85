// A group's card sent from its QR page in the composed app: the page's send
// entry closes the QR page, the shared picker lists the chats, and the
// scripted friend receives a card (kind 7) sealed for its device that names
// the group with the token of the QR code; once outside the group, the user
// joins back by that card. Resetting the code closes the QR page as well.
// The QR card also offers its save and send entries and the group's id to
// copy: the card sent as a picture reaches the friend sealed.
#include "app/startup/ui/app_composition.h"

#include "app/startup/im_friend_inbox.h"
#include "app/startup/im_sign_in_fixture.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "features/chat/groups/group_controller.h"
#include "models/chat/im/group_code.h"
#include "peer/im_friend.h"
#include "peer/im_group_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "routing/app_pages.h"
#include "services/chat/im/group_join.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/ui/copyable_id.h"
#include "support/test_util.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::group_card_wiring_test {

// Drives the composed app as user 1001 through a group's QR page and reads the results back from
// the scripted peers. installPeer fills the peers and keeps the new group's id in team, which the
// routes and checks use afterwards. A test composes the window, signs in, waits for the socket and
// the friend's chat, and reaches the QR page through the group page. Whatever finishes in a later
// event loop turn is awaited with shown or spinUntil before the next step relies on it.
class GroupCardWiringTest : public test::ImSignInTest {
protected:
    // User 1001 goes in through the member list while 1002 is the account the group is created
    // for, which is why 1002 can do the kicking in the first test.
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        groups.install(peer);
        kex.setSessionSn(QStringLiteral("1001"));
        imFriend.setPace(0);
        imHttp.listFriendOf(&imFriend);
        keys.serveFriend(imFriend);
        groups.setName(QStringLiteral("1002"), QStringLiteral("Pia"));
        team = groups.addGroup(QStringLiteral("Weekend hikers"), QStringLiteral("1002"), {QStringLiteral("1001")});
        // The second test uploads a picture, so the store behind files has to be listening before
        // the app runs.
        ASSERT_TRUE(store.listen(0));
    }

    // Signed in with the friend's chat listed, the group's QR page open.
    void openQrPage() {
        // An ASSERT that fails in here returns from this helper but not from the test, so the
        // caller wraps the call in ASSERT_NO_FATAL_FAILURE to stop too.
        window = test::await(composeApp({}));
        ASSERT_NE(window, nullptr);
        ASSERT_NO_FATAL_FAILURE(unlockAndSignIn(QStringLiteral("1001")));
        ImService& service = find<ImService>();
        ASSERT_TRUE(test::spinUntil([&] { return service.socket().isOnline(); }, 15000));
        const QString friendSn = imFriend.friendOf(QStringLiteral("1001"));
        // The picker's row is later looked up as forward_to_1_ plus this number, so the friend's
        // conversation (convtype 1) has to be listed before the QR page is opened.
        ASSERT_TRUE(test::spinUntil([&] {
            for (const Conversation& c : service.conversations().get())
                if (c.convtype == 1 && c.id == friendSn) return true;
            return false;
        }, 15000));
        Router& router = find<Router>();
        router.replaceAll(routePath(RouteId::imGroups));
        router.open(routePath(RouteId::imGroup), Json{{"id", toStd(team)}});
        // Two stages are awaited: the controller is registered once the page is built, and its
        // info stays empty until the group has loaded. tryFind keeps the early turns from failing
        // on an unregistered controller.
        ASSERT_TRUE(test::spinUntil([&] { return tryFind<GroupController>() && find<GroupController>().info().get(); }, 5000));
        QWidget* qrRow = shown<QWidget>(QStringLiteral("group_qr_row"));
        ASSERT_TRUE(qrRow);
        QTest::mouseClick(qrRow, Qt::LeftButton, {}, qrRow->rect().center());
        ASSERT_TRUE(shown<QWidget>(QStringLiteral("app_qr_page")));
    }

    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
    // Members are built in declaration order and destroyed in reverse, so im has to stand above
    // imFriend, and im and imHttp above groups, which keep working with them.
    peer::ImFriend imFriend{im};
    peer::ImGroupPeer groups{&im, &imHttp};
    QString team;
    peer::ObjectStore store;
    // Takes peer from the base class and store from the line above, so store must stay declared
    // before it.
    peer::FilePeer files{peer, store};
};

// One sequence in which each part feeds the next: the card the friend received supplies the id and
// token for the rejoin, and the token read before the reset is what the new one is compared with.
TEST_F(GroupCardWiringTest, TheQrPagesCardReachesTheFriendAndJoinsItsReaderToTheGroup) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(unlockAndSignIn(QStringLiteral("1001")));
    ImService& service = find<ImService>();
    ASSERT_TRUE(test::spinUntil([&] { return service.socket().isOnline(); }, 15000));
    const QString friendSn = imFriend.friendOf(QStringLiteral("1001"));
    ASSERT_TRUE(test::spinUntil([&] {
        for (const Conversation& c : service.conversations().get())
            if (c.convtype == 1 && c.id == friendSn) return true;
        return false;
    }, 15000));

    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::imGroups));
    router.open(routePath(RouteId::imGroup), Json{{"id", toStd(team)}});
    ASSERT_TRUE(test::spinUntil([&] { return tryFind<GroupController>() && find<GroupController>().info().get(); }, 5000));
    QWidget* qrRow = shown<QWidget>(QStringLiteral("group_qr_row"));
    ASSERT_TRUE(qrRow);
    QTest::mouseClick(qrRow, Qt::LeftButton, {}, qrRow->rect().center());
    QWidget* send = shown<QWidget>(QStringLiteral("group_qr_card_send"));
    ASSERT_TRUE(send);
    QCoreApplication::processEvents();
    window->grab().save(test::shotPath(QStringLiteral("groups-06-qr-send-card")));
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());

    // The QR page goes first; the picker offers the friend's chat.
    QWidget* row = shown<QWidget>(QStringLiteral("forward_to_1_") + friendSn);
    ASSERT_TRUE(row);
    // The timeout of 0 makes shown look once per turn and leaves the waiting to spinUntil; a
    // longer one would hold up each turn while the page is already gone.
    EXPECT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("app_qr_page"), 0) == nullptr; }, 5000));
    QCoreApplication::processEvents();
    window->grab().save(test::shotPath(QStringLiteral("groups-07-card-picker")));
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());

    // Filled inside the wait, so the card examined below is the very one that ended it.
    std::optional<Json> card;
    ASSERT_TRUE(test::spinUntil([&] {
        return (card = test::lastSentToFriend(imFriend, keys, QStringLiteral("1001"), MsgKind::card)).has_value();
    }, 15000));
    ASSERT_TRUE(isGroupCard(*card)) << card->dump();
    // Read from the peer's group and not from the app, so the card is held against the server's
    // value. It is a copy, so the reset further down does not change it.
    const QString token = groups.group(team)->token;
    ASSERT_FALSE(token.isEmpty());
    // Comparing the whole text fixes the key order t, id, token, name and lets no further field
    // through, which the checks of single fields below would not notice.
    EXPECT_EQ(card->dump(), "{\"t\":\"group\",\"id\":\"" + toStd(team) + "\",\"token\":\"" + toStd(token) +
                                "\",\"name\":\"Weekend hikers\"}");
    // The card carries what the QR code does.
    const std::optional<GroupCode> code = parseGroupQr(peer::ImGroupPeer::qrPayload(team, token));
    ASSERT_TRUE(code);
    EXPECT_EQ(jsonText(card->value("id", Json())), code->id);
    EXPECT_EQ(jsonText(card->value("token", Json())), code->token);
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("snackbar_frame")));

    // Kicked out, the user joins back by the card's id and token.
    groups.kickBy(team, QStringLiteral("1002"), QStringLiteral("1001"));
    // Without this the membership check after the join would also pass if the kick had done
    // nothing.
    ASSERT_EQ(groups.member(team, QStringLiteral("1001")), nullptr);
    EXPECT_TRUE(test::await(find<GroupCardJoin>().apply(jsonText(card->value("id", Json())),
                                                        jsonText(card->value("token", Json())))));
    EXPECT_NE(groups.member(team, QStringLiteral("1001")), nullptr);

    // Resetting the code closes the QR page too, and a new token is issued.
    router.replaceAll(routePath(RouteId::imGroups));
    router.open(routePath(RouteId::imGroup), Json{{"id", toStd(team)}});
    ASSERT_TRUE(test::spinUntil([&] { return tryFind<GroupController>() && find<GroupController>().info().get(); }, 5000));
    qrRow = shown<QWidget>(QStringLiteral("group_qr_row"));
    ASSERT_TRUE(qrRow);
    QTest::mouseClick(qrRow, Qt::LeftButton, {}, qrRow->rect().center());
    auto* reset = shown<QAbstractButton>(QStringLiteral("group_qr_reset"));
    ASSERT_TRUE(reset);
    reset->click();
    EXPECT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("app_qr_page"), 0) == nullptr; }, 5000));
    // Awaited apart from the closing of the page, because a closed page does not yet prove that
    // the peer has issued another token.
    EXPECT_TRUE(test::spinUntil([&] { return groups.group(team)->token != token; }, 5000));
}

// Needs the QR page that openQrPage leaves open; the save entry is looked for but not pressed,
// while the id and the picture entry are used.
TEST_F(GroupCardWiringTest, TheQrCardIsSavedSentAsAPictureAndItsIdCopied) {
    ASSERT_NO_FATAL_FAILURE(openQrPage());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("group_qr_save")));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("group_qr_card_send")));
    auto* id = shown<CopyableId>(QStringLiteral("copyable_id"));
    ASSERT_TRUE(id);
    EXPECT_EQ(id->value(), team);
    QCoreApplication::processEvents();
    window->grab().save(test::shotPath(QStringLiteral("im-qr-card-share")));
    // Emptied first, so the text found after the click can only have been put there by it.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(id, Qt::LeftButton, {}, id->rect().center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), team);

    QWidget* share = shown<QWidget>(QStringLiteral("group_qr_share"));
    ASSERT_TRUE(share);
    // Counted just before the click, so the check at the end measures what this one send adds,
    // whatever the file area held already.
    const int filesBefore = int(files.files().size());
    QTest::mouseClick(share, Qt::LeftButton, {}, share->rect().center());
    const QString friendSn = imFriend.friendOf(QStringLiteral("1001"));
    QWidget* row = shown<QWidget>(QStringLiteral("forward_to_1_") + friendSn);
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    std::optional<Json> picture;
    ASSERT_TRUE(test::spinUntil([&] {
        return (picture = test::lastSentToFriend(imFriend, keys, QStringLiteral("1001"), MsgKind::image)).has_value();
    }, 15000));
    EXPECT_TRUE(picture->is_object()) << picture->dump();
    // Read once without waiting: by the time the friend holds the image message its file must
    // already be stored, and exactly one file may have been added.
    EXPECT_EQ(int(files.files().size()), filesBefore + 1) << "the picture went up to the file area";
}

}  // namespace zk::group_card_wiring_test
