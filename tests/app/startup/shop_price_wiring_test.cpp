// The price lists as the composed app opens them from the store console's
// "shop_manage_price" row, against the test peer's pricing: another staff
// member's change of another field survives a conflict and a field both
// changed waits for a choice, a cleared item price goes as null and the row
// follows the list again, a list deleted meanwhile
// closes its editor with "shopr_pl_gone", and a staff member limited to
// locations sees only the list bound to one of theirs and saves it with
// "locationid".
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "features/shop/price/ui/shop_price_items_list.h"
#include "peer/shop_price_engine.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_price_wiring_test {

// Works the price list pages with clicks and keys while the test plays the second staff member
// directly on the peer's book. An edit follows one path: open a list by its id, type, let the
// stored list change underneath where a conflict is wanted, save, then check the widgets against
// the stored list or the last request body. The ids collected from the seeded data tie page rows
// to peer records. Steps of the first test run on one sign-in and build on each other, so an
// editor has to be closed before the next list is tapped.
class ShopPriceWiringTest : public test::ComposedAppTest {
protected:
    // Ids are collected by name here, before a test renames anything, so they still point to the
    // right lists once "Mid Valley" has become "Mid Valley (festive)". The seed receives staffSn,
    // the account the second test signs in with.
    void installPeer() override {
        kex.setSessionSn(shop.merchant.ownerSn);
        shop.prices.seedDemo(staffSn);
        for (const peer::ShopPriceListRec& l : shop.prices.book(merchantid).lists) {
            if (l.name == QLatin1String("Mid Valley")) mall = l.plid;
            if (l.name.startsWith(QLatin1String("Kiosks"))) kiosks = l.plid;
            if (l.name.startsWith(QLatin1String("Festive"))) festive = l.plid;
        }
    }

    // Waits until the widget is enabled, since pages load their data first. A failure ends this
    // helper alone; the caller has to check HasFatalFailure() before going on.
    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }
    // Backspace empties the field before typing, which lets an empty text clear it: keyClicks()
    // sends no key for an empty string, and a mere selection would leave the old value, such as
    // 8.90, in place.
    void type(const QString& name, const QString& text) {
        auto* edit = enabled<QLineEdit>(name, 15000);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // Polls every message label in the window, so the text is found even when another snackbar is
    // present at the same time.
    [[nodiscard]] bool toasted(const QString& text) {
        return test::spinUntil([&] {
            for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("snackbar_message")))
                if (l->text() == text) return true;
            return false;
        }, 10000);
    }
    // The inner timeout of 0 makes each check a single look, and spinUntil() does the waiting. A
    // widget that never appeared counts as gone at once, so this proves a closing only where the
    // widget was seen before.
    [[nodiscard]] bool gone(const QString& name) {
        return test::spinUntil([&] { return shown<QWidget>(name, 0) == nullptr; }, 15000);
    }
    // The last write whose body holds key ("adjust_bp": a list save, "items": an items save).
    std::optional<Json> lastWrite(const char* key) {
        // Runs from the newest body to the oldest, so an earlier save with the same key is not
        // returned by mistake. The index is signed: with no writes it starts at -1 and the loop
        // does not run.
        for (qsizetype i = shop.prices.writeBodies.size() - 1; i >= 0; --i)
            if (shop.prices.writeBodies.at(i).contains(key)) return shop.prices.writeBodies.at(i);
        return std::nullopt;
    }
    // The console of the store as sn sees it, then its price lists page.
    void openLists(const QString& sn) {
        // Replaces the owner's session set in installPeer() before the app is composed, so the
        // peer and the signed-in app agree on who is asking.
        kex.setSessionSn(sn);
        composeSignedInWithRoles(sn, {});
        if (HasFatalFailure()) return;
        window->resize(480, 1400);
        ASSERT_TRUE(openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), merchantid}}));
        tap(QStringLiteral("shop_manage_price"));
        if (HasFatalFailure()) return;
        ASSERT_NE(shown<QWidget>(QStringLiteral("shopr_row_lists"), 15000), nullptr);
        shot(QStringLiteral("shop_price_page_") + (sn == staffSn ? QStringLiteral("staff") : QStringLiteral("owner")));
        tap(QStringLiteral("shopr_row_lists"));
        if (HasFatalFailure()) return;
        ASSERT_NE(shown<QWidget>(QStringLiteral("shopr_pl_card"), 15000), nullptr);
    }
    // A picture of the window when ZK_TEST_SHOTS names a folder, once queued redraws and deletions ran.
    void shot(const QString& name) {
        // Leaves before anything is touched, so a run without pictures neither hides snackbars nor
        // pumps extra events here.
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) w->hide();
        // processEvents() by itself may leave deleteLater() deletions pending, so they are sent
        // explicitly. Several rounds are made because handling one event can queue another redraw
        // or deletion.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        window->grab().save(test::shotPath(name));
    }
    // A SKU's row in the items page's list; empty while it is not shown.
    QRect rowRect(const QString& skuid) {
        // One look without waiting; callers poll for a rectangle that is not empty.
        auto* list = shown<ShopPriceItemsList>(QStringLiteral("shopr_items_list"), 0);
        return list ? list->rowRect(skuid) : QRect();
    }
    // Strings come back without their JSON quotes and other values as JSON text, so "9500" and
    // 9500 compare alike. An unknown list gives an empty string, a missing key gives "null".
    QString listText(const QString& plid, const char* key) {
        const std::optional<Json> l = shop.prices.list(merchantid, plid);
        if (!l) return {};
        const Json v = l->value(key, Json());
        return v.is_string() ? toQString(v.get<std::string>()) : toQString(v.dump());
    }

    const QString merchantid = QStringLiteral("1001");
    const QString staffSn = QStringLiteral("61000077");
    // Filled by installPeer(). An id stays empty when the seed has no list of that name, in which
    // case a widget name built from it matches no row.
    QString mall, kiosks, festive;
};

TEST_F(ShopPriceWiringTest, AConflictKeepsTheOtherChangeAClearedPriceFollowsAndAGoneListCloses) {
    openLists(shop.merchant.ownerSn);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(mall.isEmpty());
    for (const QString& plid : {mall, kiosks, festive}) ASSERT_NE(shown<QWidget>(QStringLiteral("shopr_pl_") + plid, 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopr_pl_off_") + festive, 0), nullptr);
    shot(QStringLiteral("shop_price_lists_owner"));

    // Another staff member renames the list while this user changes its adjustment.
    tap(QStringLiteral("shopr_pl_") + mall);
    if (HasFatalFailure()) return;
    // The field takes percent, while adjust_bp counts hundredths of a percent: 120 is stored as
    // 12000, and the 9500 checked below is 95 %.
    type(QStringLiteral("shopr_pl_adjust"), QStringLiteral("120"));
    if (HasFatalFailure()) return;
    // Has to come after the editor was opened, so that the save rests on an outdated list. The two
    // sides touch different fields, name and adjustment, and so both changes can be kept.
    ASSERT_TRUE(shop.prices.otherStaffSavesList(merchantid, mall, [](Json& l) { l["name"] = "Mid Valley (festive)"; }));
    tap(QStringLiteral("shopr_pl_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] {
        auto* name = shown<QLineEdit>(QStringLiteral("shopr_pl_name"), 0);
        return name && name->text() == QLatin1String("Mid Valley (festive)");
    }, 15000)) << "their name comes in";
    EXPECT_EQ(enabled<QLineEdit>(QStringLiteral("shopr_pl_adjust"))->text(), "120") << "this user's adjustment stays";
    // The first save stored nothing: it brought in the other name, and the merged form needs a
    // second save.
    EXPECT_EQ(listText(mall, "adjust_bp"), "9500");
    shot(QStringLiteral("shop_price_list_edit_merged"));
    tap(QStringLiteral("shopr_pl_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return listText(mall, "adjust_bp") == QLatin1String("12000"); }, 15000));
    EXPECT_EQ(listText(mall, "name"), "Mid Valley (festive)");
    const std::optional<Json> saved = lastWrite("adjust_bp");
    ASSERT_TRUE(saved);
    // The owner's body carries the list's whole set of locations and no "locationid"; the limited
    // staff member's save in the next test is the reverse.
    EXPECT_EQ(saved->value("locations", Json()), Json::array({"2"}));
    EXPECT_FALSE(saved->contains("locationid"));
    // The editor closes by itself after a successful save. The wait keeps the next tap from
    // arriving while it is still open.
    ASSERT_TRUE(gone(QStringLiteral("shopr_pl_edit_page")));

    // The small size has its own price: cleared, it follows the list again.
    tap(QStringLiteral("shopr_pl_") + mall);
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shopr_pl_items"));
    if (HasFatalFailure()) return;
    const peer::ShopPriceListRec* rec = nullptr;
    for (const peer::ShopPriceListRec& l : shop.prices.book(merchantid).lists)
        if (l.plid == mall) rec = &l;
    ASSERT_TRUE(rec && !rec->items.isEmpty());
    const QString small = rec->items.keys().first();
    ASSERT_TRUE(test::spinUntil([&] { return !rowRect(small).isEmpty(); }, 15000));
    auto* rows = shown<ShopPriceItemsList>(QStringLiteral("shopr_items_list"));
    ASSERT_NE(rows, nullptr);
    // The click needs the row inside the viewport. Scrolling moves the row, so its rectangle is
    // asked for again afterwards instead of being kept from the wait above.
    rows->scrollTo(rows->model().index(rows->model().rowOf(small)), QAbstractItemView::PositionAtCenter);
    shot(QStringLiteral("shop_price_items"));
    // Rows are model items and not child widgets, so tap() cannot find them by name; the click
    // goes to the viewport at the row's centre.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rowRect(small).center());
    ASSERT_NE(shown<AppFormSheet>(QStringLiteral("shopr_item_sheet"), 15000), nullptr);
    EXPECT_EQ(enabled<QLineEdit>(QStringLiteral("shopr_item_price"))->text(), "8.90");
    shot(QStringLiteral("shop_price_item_sheet"));
    type(QStringLiteral("shopr_item_price"), QString());
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shopr_item_ok"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(gone(QStringLiteral("shopr_item_sheet")));
    const std::optional<Json> items = lastWrite("items");
    ASSERT_TRUE(items);
    // One entry is expected: the save sends the changed size and not the whole list.
    ASSERT_EQ(items->value("items", Json()).size(), 1u);
    // The key must be present with a null value; at() would throw if "price" were left out.
    EXPECT_TRUE(items->at("items").at(0).at("price").is_null());
    EXPECT_FALSE(items->contains("locationid"));
    // value() returns a default record for an absent key, so this holds whether the peer dropped
    // the item or kept it without a price.
    for (const peer::ShopPriceListRec& l : shop.prices.book(merchantid).lists)
        if (l.plid == mall) EXPECT_FALSE(l.items.value(small).price) << "the list's own price is gone";
    // The expected text is worked out by the peer's engine from 990 minor units. With the
    // adjustment saved above that is 990 × 12000 / 10000 = 1188 before the list's rounding is
    // applied.
    const QString follow = peer::shop_price_engine::follow(QStringLiteral("990"), *rec);
    // The list and the row are looked up afresh on each poll, as a reload may replace them.
    // rowOf() can give a negative row, so that is ruled out before text() is called.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* list = shown<ShopPriceItemsList>(QStringLiteral("shopr_items_list"), 0);
        const int row = list ? list->model().rowOf(small) : -1;
        return row >= 0 && list->model().text(row).following &&
               list->model().text(row).price == ShopMoney::text(follow, QStringLiteral("MYR"));
    }, 15000)) << "the row shows the list's price";

    rootNavigator()->pop();  // the items page
    // Waits until the editor is usable again, so that the second pop closes the editor and does
    // not hit the items page.
    ASSERT_NE(enabled<QWidget>(QStringLiteral("shopr_pl_save"), 15000), nullptr);
    rootNavigator()->pop();  // the editor, unchanged
    ASSERT_TRUE(gone(QStringLiteral("shopr_pl_edit_page")));

    // Both rename the draft: theirs is shown and the save waits for a choice.
    tap(QStringLiteral("shopr_pl_") + festive);
    if (HasFatalFailure()) return;
    type(QStringLiteral("shopr_pl_name"), QStringLiteral("Festive 2026"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(shop.prices.otherStaffSavesList(merchantid, festive, [](Json& l) { l["name"] = "Festive (final)"; }));
    tap(QStringLiteral("shopr_pl_save"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopr_pl_clash_name"), 15000), nullptr);
    EXPECT_EQ(enabled<QLineEdit>(QStringLiteral("shopr_pl_name"))->text(), "Festive 2026");
    shot(QStringLiteral("shop_price_list_edit_clash"));
    // Counted after the first save met the clash, so it does not matter whether that attempt was
    // recorded. The next press must add nothing.
    const qsizetype writes = shop.prices.writeBodies.size();
    tap(QStringLiteral("shopr_pl_save"));
    if (HasFatalFailure()) return;
    // Waiting for the message also makes sure the press was handled before the writes are
    // compared.
    EXPECT_TRUE(toasted(zk::tr(QStringLiteral("shopr_clash_open"))));
    EXPECT_EQ(shop.prices.writeBodies.size(), writes) << "nothing written over their name unseen";
    tap(QStringLiteral("shopr_pl_clash_mine_name"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(gone(QStringLiteral("shopr_pl_clash_name")));
    tap(QStringLiteral("shopr_pl_save"));
    if (HasFatalFailure()) return;
    // Choosing "mine" only settles the clash; the peer gets the user's name with the save after
    // it.
    ASSERT_TRUE(test::spinUntil([&] { return listText(festive, "name") == QLatin1String("Festive 2026"); }, 15000));
    ASSERT_TRUE(gone(QStringLiteral("shopr_pl_edit_page")));

    // A new list starts at its defaults.
    tap(QStringLiteral("shopr_pl_add"));
    if (HasFatalFailure()) return;
    ASSERT_NE(enabled<QLineEdit>(QStringLiteral("shopr_pl_adjust"), 15000), nullptr);
    // The defaults leave a price as it is: 100 % changes nothing, and 0.01 is one minor unit, the
    // finest step.
    EXPECT_EQ(enabled<QLineEdit>(QStringLiteral("shopr_pl_adjust"))->text(), "100");
    EXPECT_EQ(enabled<QLineEdit>(QStringLiteral("shopr_pl_round"))->text(), "0.01");
    shot(QStringLiteral("shop_price_list_new"));
    rootNavigator()->pop();
    ASSERT_TRUE(gone(QStringLiteral("shopr_pl_edit_page")));

    // A list another staff member deleted meanwhile closes its editor.
    tap(QStringLiteral("shopr_pl_") + kiosks);
    if (HasFatalFailure()) return;
    type(QStringLiteral("shopr_pl_adjust"), QStringLiteral("105"));
    if (HasFatalFailure()) return;
    // Deleted while the editor is open with an unsaved change, so it is the save that discovers
    // the loss.
    ASSERT_TRUE(shop.prices.otherStaffDeletesList(merchantid, kiosks));
    tap(QStringLiteral("shopr_pl_save"));
    if (HasFatalFailure()) return;
    EXPECT_TRUE(toasted(zk::tr(QStringLiteral("shopr_pl_gone"))));
    ASSERT_TRUE(gone(QStringLiteral("shopr_pl_edit_page")));
    EXPECT_TRUE(gone(QStringLiteral("shopr_pl_") + kiosks)) << "the lists page reloaded";
}

TEST_F(ShopPriceWiringTest, AStaffMemberOfSomeLocationsSeesTheirListAndSavesWithItsLocation) {
    openLists(staffSn);
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopr_pl_") + mall, 15000), nullptr);
    // The card of the one visible list was waited for above, so the page is loaded and a single
    // look is enough to show that a row is missing and not merely late.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopr_pl_") + kiosks, 0), nullptr) << "bound to two locations";
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopr_pl_") + festive, 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopr_pl_add"), 0), nullptr);
    shot(QStringLiteral("shop_price_lists_staff"));
    tap(QStringLiteral("shopr_pl_") + mall);
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopr_pl_store_only"), 15000), nullptr);
    auto* name = shown<QLineEdit>(QStringLiteral("shopr_pl_name"));
    ASSERT_NE(name, nullptr);
    // The name is locked for this user, while the rounding typed below can still be changed.
    EXPECT_FALSE(name->isEnabled());
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopr_pl_delete"), 0), nullptr);
    shot(QStringLiteral("shop_price_list_edit_staff"));
    type(QStringLiteral("shopr_pl_round"), QStringLiteral("0.20"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shopr_pl_save"));
    if (HasFatalFailure()) return;
    // The rounding step is stored in minor units: 0.20 becomes "20".
    ASSERT_TRUE(test::spinUntil([&] { return listText(mall, "round_to") == QLatin1String("20"); }, 15000));
    const std::optional<Json> saved = lastWrite("adjust_bp");
    ASSERT_TRUE(saved);
    // The body names the one location the staff member acts for and leaves out "locations", so
    // this save does not carry the list's binding.
    EXPECT_EQ(saved->value("locationid", Json()), Json("2"));
    EXPECT_FALSE(saved->contains("locations"));
    ASSERT_TRUE(gone(QStringLiteral("shopr_pl_edit_page")));
}

}  // namespace zk::shop_price_wiring_test
