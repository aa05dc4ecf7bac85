// The console's places, opening hours and menu sections as the composed app
// wires them, against the test peer, signed in as the owner of the demo
// store: the hours page refuses a plan the server would (five segments on a
// day) and saves a valid week with a Sunday running past midnight; after
// another manager saved, the second save keeps the other manager's weekday;
// two quick moves of the locations leave the latest order at the peer with
// no two orders on their way at once; a section added in the name sheet
// shows on the page. Pictures go to ZK_TEST_SHOTS when it is set
// (docs/screens/shop/manage/).
#include "app/startup/app_extensions.h"
#include "core/uncaught_error.h"
#include "features/shop/manage/shop_loc_list_controller.h"
#include "page_parts/shop/manage/shop_hours_controller.h"
#include "page_parts/shop/manage/shop_place_pages.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_places_wiring_test {

// Opens the place pages that the window's extension bags offer and compares what they show with
// what the peer stored. Each test signs in as the owner, takes the pages from pages() and passes
// them the store() record. The hours and order tests make their edits on the controller found in
// the window, while the section test types into the sheet. The peer's sort handler and the order
// test share three fields: the test arms the hold, and the handler notes how long it lasts and
// what arrives meanwhile.
class ShopPlacesWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(shop.merchant.ownerSn);
        // The first order of the locations is answered late; what arrives while it is held is noted.
        const QString sortPath = QStringLiteral("/api/v1/shop/location/sort");
        // The handler already in place is taken before a new one is registered for the same path.
        // The wrapper still calls it, so a sort really changes the peer's order.
        peer::SealedCallHandler sort = peer.sealedHandlerOf(sortPath);
        ASSERT_TRUE(sort);
        peer.onSealedCall(sortPath, [this, sort](const peer::SealedCall& call) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            // Checked before heldUntil is set below, so the held call never counts itself. If the
            // first call comes at time 0, one at 800 ms counts as early and one at 1600 ms does
            // not.
            if (now < heldUntil) ++arrivedWhileHeld;
            peer::SealedReply reply = sort(call);
            // The exchange disarms the flag, so one reply is held for each time the test arms it.
            // The new order is already applied at this point; just the answer waits 1500 ms.
            if (holdFirstSort && std::exchange(holdFirstSort, false)) {
                reply.holdMs = 1500;
                heldUntil = now + reply.holdMs;
            }
            return reply;
        });
    }

    const ShopPlacePages* pages() {
        for (const std::unique_ptr<ExtensionBag>& b : find<AppExtensions>().windowBags)
            if (auto* found = dynamic_cast<const ShopPlacePages*>(b.get())) return found;
        return nullptr;
    }
    // Built by hand, not read from the peer; fields not set here keep their defaults. The
    // merchantid has to match the "1001" under which the tests read the peer's hours and
    // locations.
    ShopManage store() const {
        ShopManage s;
        s.merchantid = QStringLiteral("1001");
        s.kind = 2;
        s.lang = QStringLiteral("en");
        s.tz = QStringLiteral("Asia/Kuala_Lumpur");
        s.my.rel = 1;
        return s;
    }
    void click(const QString& key) {
        QWidget* w = enabled<QWidget>(key, 15000);
        ASSERT_NE(w, nullptr) << key.toStdString();
        // The click lands near the top left corner, not in the middle, so the widget must react at
        // that point.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }
    void shot(const char* name) {
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(QString::fromLatin1(name)));
    }
    QStringList peerOrder() {
        QStringList ids;
        for (const Json& l : shop.manage.locationsOf(QStringLiteral("1001")))
            ids << QString::fromStdString(l.value("locationid", std::string()));
        return ids;
    }
    // Drops the day number and keeps the segments in stored order. Day 2 of a week holding
    // {"d":2,"s":600,"e":660} gives [{"s":600,"e":660}]; a day without segments, or hours without
    // a week, gives an empty array.
    static Json weekOf(const Json& hours, int day) {
        Json out = Json::array();
        for (const Json& seg : hours.value("week", Json::array()))
            if (seg.value("d", 0) == day) out.push_back(Json{{"s", seg["s"]}, {"e", seg["e"]}});
        return out;
    }

    bool holdFirstSort = false;
    // Milliseconds since the epoch. At 0 nothing has been held yet, so no call can count as early.
    qint64 heldUntil = 0;
    int arrivedWhileHeld = 0;
};

TEST_F(ShopPlacesWiringTest, TheStoresHoursRefuseFiveSegmentsAndSaveOverAnotherManager) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    // A fatal assertion inside a helper ends only that helper. The test has to stop itself here,
    // before it uses a window that may not be there.
    if (HasFatalFailure()) return;
    window->resize(480, 1200);
    const ShopPlacePages* p = pages();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->hours && p->locations && p->sections);
    // Kept so that the test can see the page finish: it becomes ready when the page closes after
    // the last save.
    auto closed = p->hours(store(), std::nullopt);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_hours_day_7"), 30000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_hours_follow"), 0), nullptr) << "the store's own hours";
    auto* c = window->findChild<ShopHoursController*>();
    ASSERT_NE(c, nullptr);

    // The segments neither overlap nor touch, so it is their number that gets the day refused.
    c->setDay(3, {{0, 10}, {20, 30}, {40, 50}, {60, 70}, {80, 90}});
    // Later checks are relative to this count: a refused plan leaves it unchanged, and the first
    // real save makes it one more.
    const int before = shop.manage.posts(QStringLiteral("/shop/hours/save"));
    click(QStringLiteral("shop_hours_save"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_hours_err"), 30000), nullptr);
    EXPECT_EQ(shop.manage.posts(QStringLiteral("/shop/hours/save")), before) << "nothing is sent";
    shot("hours_error");

    // Monday in two touching halves, Sunday 20:00 to 02:00 and Monday's first half after it.
    c->setDay(3, {});
    c->setDay(1, {{120, 720}, {720, 1080}});
    // Times are minutes from the day's midnight and may pass 1440. 1560 is 1440 + 120, so Sunday
    // ends at 02:00 on Monday, exactly where Monday's first segment begins at 120.
    c->setDay(7, {{1200, 1560}});
    // Replaces the stored week with a single Tuesday segment, 10:00 to 11:00, after the page has
    // read its own copy. The next save therefore starts from hours that are no longer current.
    ASSERT_TRUE(shop.manage.anotherManagerSavesHours(QStringLiteral("1001"), QStringLiteral("0"), [](Json& h) {
        Json week = Json::array();
        week.push_back(Json{{"d", 2}, {"s", 600}, {"e", 660}});
        h["week"] = week;
    }));
    click(QStringLiteral("shop_hours_save"));
    if (HasFatalFailure()) return;
    // This save reaches the peer but is not the end of the edit. It brings the other manager's
    // Tuesday into the form, and a second click stores the merged week.
    ASSERT_TRUE(
        test::spinUntil([&] { return shop.manage.posts(QStringLiteral("/shop/hours/save")) == before + 1; }, 60000));
    ASSERT_TRUE(test::spinUntil(
        [&] {
            return c->state().get().edit.week.value(2) == QList<ShopSeg>{{600, 660}};
        },
        60000))
        << "the stored Tuesday came in";
    EXPECT_EQ(c->state().get().edit.week.value(1), (QList<ShopSeg>{{120, 720}, {720, 1080}})) << "mine stays";
    shot("hours_page");
    click(QStringLiteral("shop_hours_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return closed.isReady(); }, 60000)) << "a save that worked closes the page";
    const Json stored = shop.manage.hours.value(QStringLiteral("1001:0"));
    // The touching halves stay two segments and are not joined into 120 to 1080.
    EXPECT_EQ(weekOf(stored, 1), (Json{{{"s", 120}, {"e", 720}}, {{"s", 720}, {"e", 1080}}}));
    EXPECT_EQ(weekOf(stored, 2), (Json{{{"s", 600}, {"e", 660}}})) << "the other manager's day is not written back";
    EXPECT_EQ(weekOf(stored, 7), (Json{{{"s", 1200}, {"e", 1560}}}));
}

TEST_F(ShopPlacesWiringTest, TwoQuickMovesLeaveTheLatestOrderAtThePeer) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    const QStringList first = peerOrder();
    // The moves below use positions 0, 1 and 2, so fewer than three locations would not do.
    ASSERT_GE(first.size(), 3);
    // The page's task runs until the page closes, which this test does not wait for, so it is
    // started detached.
    runDetached(pages()->locations(store()), QStringLiteral("locations"));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_loc_") + first.last(), 30000), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_loc_drag_") + first.first(), 0), nullptr);
    shot("locations_page");
    auto* c = window->findChild<ShopLocListController*>();
    ASSERT_NE(c, nullptr);

    // Armed just before the moves, so the reply to the first of them is the one held.
    holdFirstSort = true;
    // With locations a, b, c the first move gives c, a, b and the second gives c, b, a. The list
    // built below repeats both steps to get the expected order.
    c->reorder(static_cast<int>(first.size()) - 1, 0);  // the last to the top
    c->reorder(1, 2);
    QStringList latest = first;
    latest.prepend(latest.takeLast());
    latest.move(1, 2);
    ASSERT_TRUE(test::spinUntil([&] { return shop.manage.posts(QStringLiteral("/shop/location/sort")) == 2; }, 60000));
    ASSERT_TRUE(test::spinUntil([&] { return peerOrder() == latest; }, 60000)) << peerOrder().join(',').toStdString();
    // A second post sent within the 1500 ms hold would have been counted by the handler. Checking
    // the final order alone would not show such an overlap.
    EXPECT_EQ(arrivedWhileHeld, 0) << "the second order waited for the first reply";
    const std::optional<Json> last = shop.manage.lastBody(QStringLiteral("/shop/location/sort"));
    ASSERT_TRUE(last);
    QStringList sent;
    for (const Json& id : (*last)["ids"]) sent << QString::fromStdString(id.get<std::string>());
    EXPECT_EQ(sent, latest);

    // A location's editor from its row.
    click(QStringLiteral("shop_loc_name_") + latest.first());
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_loc_hours"), 30000), nullptr);
    ASSERT_NE(shown<QLineEdit>(QStringLiteral("shop_loc_name_en"), 0), nullptr);
    shot("location_editor");
}

TEST_F(ShopPlacesWiringTest, ASectionAddedInTheSheetShowsOnThePage) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    runDetached(pages()->sections(store()), QStringLiteral("sections"));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_sec_add"), 30000), nullptr);
    shot("sections_page");
    click(QStringLiteral("shop_sec_add"));
    if (HasFatalFailure()) return;
    auto* name = enabled<QLineEdit>(QStringLiteral("shop_sec_name_en"), 15000);
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, QStringLiteral("Desserts"));
    shot("section_sheet");
    click(QStringLiteral("shop_sec_ok"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // findChildren also returns hidden widgets, hence the visibility check. The sheet's
            // field shop_sec_name_en shares the name prefix, but it is a line edit and not a
            // label, so the typed text cannot end the wait by itself.
            for (QLabel* l : window->findChildren<QLabel*>())
                if (l->isVisible() && l->objectName().startsWith(QLatin1String("shop_sec_name_")) &&
                    l->text() == QLatin1String("Desserts"))
                    return true;
            return false;
        },
        60000))
        << "the page read the sections again";
    const std::optional<Json> body = shop.manage.lastBody(QStringLiteral("/shop/section/save"));
    ASSERT_TRUE(body);
    // A new section at the top level goes out with "0" both as its parent and as its own id.
    EXPECT_EQ((*body)["parentid"], "0");
    EXPECT_EQ((*body)["sectionid"], "0");
    EXPECT_EQ((*body)["name"]["en"], "Desserts");
}

}  // namespace zk::shop_places_wiring_test
