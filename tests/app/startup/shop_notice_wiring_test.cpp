// The shop's notices as the composed app wires them, against the test peer's
// seeded notices: the badge's "shop" part after signing in, "99+" counts that
// still add up, a pushed notice that lands and is read, a digest answered
// after the sign-out or a switch to another account that sets nothing; the broadcast page with its landing and
// unsubscribe, a gone broadcast, and a category's list that deletes a row.
#include "core/registry.h"
#include "core/router/router.h"
#include "features/shop/shell/ui/register_shop_notice_pages.h"
#include "layout/ui/root_window.h"
#include "peer/data_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/account/auth/auth_service.h"
#include "services/display/screen_service.h"
#include "services/push/push_service.h"
#include "services/shop/kit/shop_services.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/clamped_label.h"

#include <QAbstractButton>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_notice_wiring_test {

// The account the tests sign in as. installPeer gives the same number to the key exchange, and the
// helpers read the peer's notices under it, so all three have to agree.
constexpr const char* kSn = "1001";

class ShopNoticeWiringTest : public test::ComposedAppTest {
protected:
    // Ties the peer's session to the account before the app signs in, and gives the data peer the
    // texts that the translation test later expects back with "[en]" in front.
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kSn));
        // The translatable broadcast's translations.
        data.install(peer);
        shop.notices.putTranslations(data);
    }

    // Counts the unread flags in the peer's own records, not what the app believes, so the badge
    // is measured against the server's side.
    int unread() {
        int n = 0;
        for (const auto& x : shop.notices.account(QString::fromLatin1(kSn)).notices) n += x.unread ? 1 : 0;
        return n;
    }
    // Keeps a missing part apart from a part of 0: after a sign-out the tests want no "shop" entry
    // at all, and a plain 0 would hide the difference.
    std::optional<int> shopPart() {
        const auto& parts = find<ScreenService>().badgeParts();
        if (!parts.contains(QStringLiteral("shop"))) return std::nullopt;
        return parts.value(QStringLiteral("shop"));
    }
    // Compares the path of the topmost route. With nothing on the stack it answers false, so it
    // can be polled while pages change.
    bool onRoute(RouteId id) {
        Router& router = find<Router>();
        return router.top() && router.top()->path == routePath(id);
    }
    // Saves a picture of the window for the screens folder when asked to.
    void shoot(const char* name) {
        // Without this variable no picture is taken, and the tests run the same either way.
        const QByteArray dir = qgetenv("ZK_SHOP_SHELL_SHOTS");
        if (dir.isEmpty()) return;
        // Lets pending events run first, so layout and paint work still queued gets into the
        // picture.
        QCoreApplication::processEvents();
        window->grab().save(QString::fromUtf8(dir) + QLatin1Char('/') + QString::fromLatin1(name) +
                            QStringLiteral(".png"));
    }

    peer::DataPeer data;
};

// One run through the life of the badge: set at sign-in, raised by a push, lowered by reading,
// dropped at sign-out. The steps build on each other, since the later counts are taken relative to
// the first one.
TEST_F(ShopNoticeWiringTest, TheBadgeFollowsTheSessionAndPushedNoticesLandAndAreRead) {
    // A fatal assertion inside a helper leaves only the helper. The test has to stop here itself,
    // or it would go on without a composed app.
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kSn)));
    ASSERT_FALSE(HasFatalFailure());
    // Taken before anything is read, as the base for the counts below: if 5 notices are unread
    // here, reading one must leave 4.
    const int seeded = unread();
    ASSERT_GT(seeded, 0);
    // An absent part never equals a number, so this keeps waiting until the part exists and holds
    // the right count.
    ASSERT_TRUE(test::spinUntil([&] { return shopPart() == seeded; }, 15000)) << "set when the session became active";

    // Counts cut at 99 are shown as "99+", yet the badge adds what the server reports.
    shop.notices.extraUnread = 200;
    // Handled as foreground data the notice opens no page; here it makes the badge ask for its
    // count again, which now includes the extra unread ones.
    find<PushService>().handleForegroundData(Json{{"noticeid", "7001"}, {"cat", "bcast"}, {"key", "shop_bcast"}});
    // Four counts of 99 make 396. The sum is taken over the cut counts, so the 200 extra do not
    // show up in full.
    ASSERT_TRUE(test::spinUntil([&] { return shopPart() == 4 * 99; }, 15000));
    // Back to the plain counts before the next step, or the wait for one less than the seeded
    // number could not end.
    shop.notices.extraUnread = 0;

    // Opening the pushed broadcast lands on its page and reads it there.
    find<PushService>().handleMessageData(Json{{"noticeid", "7001"}, {"cat", "bcast"}, {"key", "shop_bcast"}});
    ASSERT_TRUE(test::spinUntil([&] { return onRoute(RouteId::shopBcast); }, 15000));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_bcast_preview"), 15000));
    // Both sides have to move: the peer's record loses its unread flag and the badge follows.
    // Checking only the badge would miss a change made in the app alone.
    ASSERT_TRUE(test::spinUntil([&] { return unread() == seeded - 1 && shopPart() == seeded - 1; }, 15000));
    const QList<Json>& sent = shop.notices.bodies;
    // The ids are compared as dumped JSON, which pins both count and type: the number 7001 would
    // give [7001] without quotes and fail, and so would a second id.
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const Json& b) {
        return b.value("path", "") == "/shop/notice/read" && b.value("ids", Json()).dump() == R"(["7001"])";
    }));
    shoot("shop_bcast");

    // A digest asked before the sign-out and answered after it sets no "shop" part.
    shop.notices.holdDigestMs = 1500;
    ShopNoticeBadge& badge = find<ShopServices>().noticeBadge();
    // Digests were already asked for above, so only a count beyond this one shows that the new
    // request has arrived.
    const int asked = shop.notices.posts(QStringLiteral("/shop/notice/digest"));
    auto late = badge.refresh();
    // The request must have reached the peer before the sign-out. Otherwise there would be no late
    // answer, and the checks below would prove nothing.
    ASSERT_TRUE(
        test::spinUntil([&] { return shop.notices.posts(QStringLiteral("/shop/notice/digest")) > asked; }, 15000));
    // Has to finish within the 1500 ms for which the digest is held, so that the answer really
    // comes after the sign-out.
    test::await(find<AuthService>().logout(std::nullopt));
    EXPECT_FALSE(shopPart().has_value()) << "the sign-out dropped it";
    // Waits until the refresh has run to its end. Without this the last check could pass merely
    // because the answer was still on its way.
    test::await(std::move(late));
    EXPECT_FALSE(shopPart().has_value()) << "the late digest brings nothing back";
}

// The same race as at the sign-out, but here another account is active when the old answer comes
// in, so a part may well be set and its value has to tell whose it is.
TEST_F(ShopNoticeWiringTest, ADigestOfTheOldAccountAnsweredAfterASwitchSetsNothing) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kSn)));
    ASSERT_FALSE(HasFatalFailure());
    const int seeded = unread();
    ASSERT_TRUE(test::spinUntil([&] { return shopPart() == seeded; }, 15000));

    // A digest of 1001 is on its way when the user switches to 1002, whose count is another.
    shop.notices.holdDigestMs = 1500;
    ShopNoticeBadge& badge = find<ShopServices>().noticeBadge();
    const int asked = shop.notices.posts(QStringLiteral("/shop/notice/digest"));
    auto late = badge.refresh();
    ASSERT_TRUE(
        test::spinUntil([&] { return shop.notices.posts(QStringLiteral("/shop/notice/digest")) > asked; }, 15000));
    // Raised only after the first digest was received. The new account then counts 396, which sets
    // it apart from the seeded count of the old one.
    shop.notices.extraUnread = 200;
    AuthService& auth = find<AuthService>();
    // Switches by signing in with the present token under the other number, with no sign-out in
    // between that would clear the badge first.
    test::await(auth.login(Json{{"token", toStd(auth.token())}, {"sn", "1002"}}));
    ASSERT_EQ(auth.sn(), "1002");
    test::await(std::move(late));
    // At this point the part may be absent or already 396, and both are right. Only the old count
    // would show that the late answer was taken over.
    EXPECT_NE(shopPart(), seeded) << "the old account's count stays off the new account's badge";
    EXPECT_TRUE(test::spinUntil([&] { return shopPart() == 4 * 99; }, 15000)) << "the new account's own count";
}

// Follows one broadcast through translation, unsubscribing and its landing, then opens a second
// one that the peer reports as gone.
TEST_F(ShopNoticeWiringTest, TheBroadcastPageLandsUnsubscribesAndShowsAGoneNotice) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kSn)));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(openRoute(RouteId::shopBcast, {{QStringLiteral("noticeid"), QStringLiteral("7001")}}));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_bcast_unsub"), 15000), nullptr);
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("app-translate-bar"), 5000))
        << "a translatable broadcast offers its translation";
    auto* translate = shown<QAbstractButton>(QStringLiteral("app-translate-action"));
    ASSERT_NE(translate, nullptr);
    translate->click();
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // Looked up anew on each pass and without waiting, because the page redraws itself
            // when the translation arrives. Null just means not yet.
            auto* title = shown<ClampedLabel>(QStringLiteral("shop_bcast_preview_title"), 0);
            return title && title->text() == QStringLiteral("[en] Year-end festival");
        },
        15000))
        << "translated as kind 31 of its source";
    // The page drew itself again: the row is looked up anew.
    auto* row = qobject_cast<AppActionRow*>(shown<QWidget>(QStringLiteral("shop_bcast_unsub")));
    // The cast gives null for a missing widget as well as for one of another type, so this one
    // check covers both.
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil(
        [&] { return shop.notices.account(QString::fromLatin1(kSn)).mute.contains(QStringLiteral("bcast")); }, 15000));
    // The mute is first seen at the peer, then on the page: the row may be missing for a moment
    // while the page redraws, and it has to end up disabled.
    ASSERT_TRUE(test::spinUntil([&] {
        QWidget* w = shown<QWidget>(QStringLiteral("shop_bcast_unsub"), 0);
        return w && !w->isEnabled();
    }));
    auto* go = shown<QAbstractButton>(QStringLiteral("shop_bcast_go"));
    ASSERT_NE(go, nullptr);
    go->click();
    ASSERT_TRUE(test::spinUntil([&] { return onRoute(RouteId::shopHome); }, 15000))
        << "its landing kind is the shop home";

    // Marked before the page opens, so the page's first request already finds it gone. It is
    // another id than above, which leaves the first broadcast out of it.
    shop.notices.gone.insert(QStringLiteral("7000"));
    ASSERT_TRUE(openRoute(RouteId::shopBcast, {{QStringLiteral("noticeid"), QStringLiteral("7000")}}));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_bcast_gone"), 15000));
    shoot("shop_bcast_gone");
}

// Opens the list and then the preferences on top of it, and checks each change in the peer's
// records rather than only on the screen.
TEST_F(ShopNoticeWiringTest, ACategorysListPagesAndDeletesARowAtTheServer) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kSn)));
    ASSERT_FALSE(HasFatalFailure());
    const ShopNoticePages& pages = find<ShopNoticePages>();
    // The composed app must have filled in this function; the check stops the test before an empty
    // one is called.
    ASSERT_TRUE(pages.openList);
    // The result is kept and not awaited here: it completes when the page closes, which happens
    // only at the end of the test.
    auto opened = pages.openList(window, ShopMsgCat::promo, true);
    const QString longId = QString::fromLatin1(peer::ShopNoticePeer::kLongId);
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_ntc_") + longId, 15000)) << "the 20-digit id heads the list";
    ASSERT_TRUE(
        test::spinUntil([&] { return unread() == 0 || shop.notices.posts(QStringLiteral("/shop/notice/read")) > 0; }));
    shoot("shop_notice_list");
    // The first page of the list is one request, so a second one shows that more was loaded,
    // without the test scrolling.
    ASSERT_TRUE(test::spinUntil([&] { return shop.notices.posts(QStringLiteral("/shop/notice/list")) >= 2; }, 15000))
        << "the list pages on as it nears its end";

    auto* swipe = shown<AppSwipeDelete>(QStringLiteral("shop_ntc_row_3040"));
    ASSERT_NE(swipe, nullptr);
    // Presses the delete button behind the row directly; the swipe gesture itself is not played.
    swipe->action()->click();
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // Read again on each pass, since the deletion changes this list while the test waits.
            const auto& held = shop.notices.account(QString::fromLatin1(kSn)).notices;
            return std::none_of(held.begin(), held.end(),
                                [](const auto& n) { return n.noticeid == QLatin1String("3040"); });
        },
        15000));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_ntc_row_3040"), 0), nullptr);

    // The preferences page reads and writes through the same client.
    auto prefs = pages.openPrefs(window);
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_ntc_pref_promo"), 15000));
    shoot("shop_notice_prefs");
    auto* promo = shown<QAbstractButton>(QStringLiteral("shop_ntc_pref_promo"));
    ASSERT_NE(promo, nullptr);
    // Switches the category off. The peer keeps the categories that are off, so "promo" has to
    // appear among the muted ones.
    promo->click();
    ASSERT_TRUE(test::spinUntil(
        [&] { return shop.notices.account(QString::fromLatin1(kSn)).mute.contains(QStringLiteral("promo")); }, 15000));
    // Two steps back, the preferences first because they lie over the list. Both must be closed
    // before the awaits, which would otherwise wait for pages that are still open.
    window->systemBack();
    window->systemBack();
    test::await(std::move(prefs));
    test::await(std::move(opened));
}

// A broadcast delivered after the seeded ones heads its category, newest first.
TEST_F(ShopNoticeWiringTest, ANoticeThatArrivesLaterHeadsItsList) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kSn)));
    ASSERT_FALSE(HasFatalFailure());
    peer::ShopNoticePeer::Notice n;
    n.cat = QStringLiteral("bcast");
    n.key = QStringLiteral("shop_bcast");
    n.title = QStringLiteral("Year-end tea offer");
    n.body = QStringLiteral("Every oolong is 20 percent off until Sunday.");
    n.land = Json{{"kind", "shop_home"}};
    // The notice was given no id, so the one the peer assigned is kept to find its row.
    const QString id = shop.notices.add(QString::fromLatin1(kSn), std::move(n)).noticeid;
    auto opened = find<ShopNoticePages>().openList(window, ShopMsgCat::bcast, true);
    QWidget* fresh = shown<QWidget>(QStringLiteral("shop_ntc_row_") + id, 15000);
    QWidget* seeded = shown<QWidget>(QStringLiteral("shop_ntc_row_") + QString::fromLatin1(peer::ShopNoticePeer::kBcastId), 15000);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(seeded, nullptr);
    // Both positions are mapped into the window, as a row's own y counts only within its parent.
    // The smaller y is the higher row.
    EXPECT_LT(fresh->mapTo(window, QPoint()).y(), seeded->mapTo(window, QPoint()).y());
    shoot("shop_bcast_arrived");
    window->systemBack();
    test::await(std::move(opened));
}

}  // namespace zk::shop_notice_wiring_test

namespace zk::shop_notice_wiring_test {

// Each order of the buyer brings an order notice; opening it lands on the order.
TEST_F(ShopNoticeWiringTest, AnOrderNoticeLandsOnItsOrder) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kSn)));
    ASSERT_FALSE(HasFatalFailure());
    peer::ShopOrderPeer::Order order;
    order.sn = QString::fromLatin1(kSn);
    order.orderid = QStringLiteral("880001");
    order.no = QStringLiteral("M880001");
    order.merchantid = shop.stores().first().merchantid;
    order.storeName = QStringLiteral("Demo");
    // Only the order is added, by copy, and no notice is written by hand: the notice the test
    // waits for has to come from the peer.
    shop.orders.orders().append(order);

    auto opened = find<ShopNoticePages>().openList(window, ShopMsgCat::order, true);
    QString noticeid;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // The notice is recognised by the order its landing names; its id stays empty until
            // one matches, which keeps the wait going.
            for (const auto& n : shop.notices.account(QString::fromLatin1(kSn)).notices)
                if (n.land.value("orderid", "") == "880001") noticeid = n.noticeid;
            return !noticeid.isEmpty();
        },
        15000))
        << "the order brought its notice";
    QWidget* row = shown<QWidget>(QStringLiteral("shop_ntc_") + noticeid, 15000);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 10));
    Router& router = find<Router>();
    ASSERT_TRUE(test::spinUntil([&] { return onRoute(RouteId::shopOrder); }, 15000));
    EXPECT_EQ(router.top()->param(QStringLiteral("orderid")), "880001");
    // The store's id has to travel along with the order's id, because the order page is opened
    // with both.
    EXPECT_EQ(router.top()->param(QStringLiteral("merchantid")), order.merchantid);
    window->systemBack();
    window->systemBack();
    test::await(std::move(opened));
}

}  // namespace zk::shop_notice_wiring_test
