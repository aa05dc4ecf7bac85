// The bookable resources as the composed app wires them, against the test
// peer, signed in as the owner of the demo store: the resources page opens
// from its point with the demo's groups, a resource added through the editor
// (pushed above the page, saved from its bar) shows on the page once the
// cache was told; and the product editor shows a custom field of the type
// "resource" as the resources' input, whose pick becomes the product's value.
// Pictures go to ZK_TEST_SHOTS when it is set (docs/screens/shop/resource/).
#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "services/shop/resource/ui/shop_res_pages.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_select_pick_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_resource_wiring_test {

// Both tests drive the real composed window against the in-process peer: installPeer prepares the
// peer's data before the app is composed, bag() finds the page factories the app registered, and
// store() builds the argument those factories take. Each test then works through named widgets and
// finally compares what the peer received or stored.
class ShopResourceWiringTest : public test::ComposedAppTest {
protected:
    // The sn set here is the one the tests later pass to composeSignedInWithRoles, so the peer's
    // session and the signed-in user are the same account.
    void installPeer() override {
        kex.setSessionSn(shop.merchant.ownerSn);
        shop.resources.seedDemo();
    }

    // Tries each window bag with dynamic_cast and returns the first that is a Bag, or null when
    // none is. The bag stays owned by AppExtensions, so the pointer must not be deleted or kept
    // beyond it.
    template <typename Bag>
    const Bag* bag() {
        for (const std::unique_ptr<ExtensionBag>& b : find<AppExtensions>().windowBags)
            if (auto* found = dynamic_cast<const Bag*>(b.get())) return found;
        return nullptr;
    }
    // The merchantid must stay the one used in the custom field's body and in the caps lookup of
    // the second test, or the pages and the peer's data would belong to different stores.
    ShopManage store() const {
        ShopManage s;
        s.merchantid = QStringLiteral("1001");
        s.kind = 2;
        s.lang = QStringLiteral("en");
        s.currency = QStringLiteral("MYR");
        s.my.rel = 1;
        return s;
    }
    // Waits up to 15 seconds for the widget, then clicks near its top left corner rather than its
    // centre. A failed ASSERT leaves only this helper, so callers check HasFatalFailure() before
    // they go on.
    void click(const QString& key) {
        QWidget* w = enabled<QWidget>(key, 15000);
        ASSERT_NE(w, nullptr) << key.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }
    void shot(const char* name) {
        // Several rounds of event handling let queued layout and paint work finish before the
        // window is grabbed.
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(QString::fromLatin1(name)));
    }
};

TEST_F(ShopResourceWiringTest, TheResourcesPageOpensAndShowsWhatItsEditorSaved) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1100);
    const ShopResPages* pages = bag<ShopResPages>();
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(pages->resources);
    ASSERT_TRUE(pages->bookableTile);
    // Only an EXPECT, since nothing below calls hoursView; the resources factory is called, so its
    // absence has to stop the test.
    EXPECT_TRUE(pages->hoursView) << "the store console gives the hours page";
    // Started without waiting for its result, because the test has to go on and operate the page
    // while it is open.
    runDetached(pages->resources(store()), QStringLiteral("resources"));
    // Waiting for a demo group covers the page's loading; after that the tabs must be there at
    // once, hence the zero timeout.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopres_g_62"), 15000), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopres_tabs"), 0), nullptr);
    shot("app_resources_page");

    click(QStringLiteral("shopres_res_add"));
    if (HasFatalFailure()) return;
    auto* name = enabled<QLineEdit>(QStringLiteral("shopres_name_en"), 15000);
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, QStringLiteral("Garden bench"));
    auto* seats = enabled<QLineEdit>(QStringLiteral("shopres_seats_input"), 15000);
    ASSERT_NE(seats, nullptr);
    // Typing replaces the selected text. Without the selection the digit would join what the field
    // already holds, so a preset 1 could become 14.
    seats->selectAll();
    QTest::keyClicks(seats, QStringLiteral("4"));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopres_sched_row"), 0), nullptr);
    shot("app_resource_editor");
    click(QStringLiteral("shopres_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(
        test::spinUntil([&] { return shop.resources.posts(QStringLiteral("/shop/resource/save")) == 1; }, 60000));
    // Receives the id of the new resource, read from the object name of its label.
    QString made;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // The labels are looked up afresh on each pass because the page may replace them when
            // it reloads. The text has to match too, since the name prefix alone fits any
            // resource. The prefix is 15 characters long, so mid(15) turns shopres_r_name_81 into
            // 81.
            for (QLabel* l : window->findChildren<QLabel*>())
                if (l->isVisible() && l->objectName().startsWith(QLatin1String("shopres_r_name_")) &&
                    l->text() == QLatin1String("Garden bench"))
                    made = l->objectName().mid(15);
            return !made.isEmpty();
        },
        60000))
        << "the page reads its lists again once the editor saved";
    // The peer's own record is checked, so the typed text 4 must have arrived as the number 4.
    EXPECT_EQ((*shop.resources.resource(made))["seats"], 4);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopres_edit_host"), 0), nullptr) << "the editor closed";

    // A group through its sheet on the window's overlay.
    click(QStringLiteral("shopres_group_add"));
    if (HasFatalFailure()) return;
    auto* groupName = enabled<QLineEdit>(QStringLiteral("shopres_gs_name_en"), 15000);
    ASSERT_NE(groupName, nullptr);
    QTest::keyClicks(groupName, QStringLiteral("Garden"));
    click(QStringLiteral("shopres_gs_ok"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // Only the presence of the new group matters here, so its id is not kept.
            for (QLabel* l : window->findChildren<QLabel*>())
                if (l->isVisible() && l->objectName().startsWith(QLatin1String("shopres_g_name_")) &&
                    l->text() == QLatin1String("Garden"))
                    return true;
            return false;
        },
        60000))
        << "the sheet saved and the page read its lists again";
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopres_gs_ok"), 0), nullptr) << "the sheet closed";
}

TEST_F(ShopResourceWiringTest, TheProductEditorTakesResourcesForAResourceField) {
    // A custom field of the type "resource" for every product of the store.
    peer::SealedCall call;
    // The field is saved by asking the peer's library directly, before the app is composed, so the
    // app finds it already in place. The call carries the owner's sn as its session.
    call.session.sn = shop.merchant.ownerSn;
    call.body = Json{{"merchantid", "1001"},
                     {"cfid", "0"},
                     {"type", "resource"},
                     {"rkind", 1},
                     {"label", Json{{"zh", "Seating"}, {"en", "Seating"}, {"ms", "Tempat duduk"}}},
                     {"label_text", "Seating"},
                     {"state", 1},
                     {"apply", Json{{"all", true}}}};
    const Json saved = shop.libraries.answer(QStringLiteral("/shop/cfield/save"), call).map;
    // The id the peer assigned is needed twice: in the object names of the field's input and as
    // the key of its value in the saved product.
    const QString cfid = QString::fromStdString(saved["value"]["cfid"].get<std::string>());
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1100);
    // insert() replaces the store's whole entry, so the present caps are read first and cfields is
    // added to them. This has to happen before the editor is opened.
    QStringList caps = shop.productEdit.capsOf(QStringLiteral("1001"));
    caps << QStringLiteral("cfields");
    shop.productEdit.caps.insert(QStringLiteral("1001"), caps);
    const ShopProductPages* products = bag<ShopProductPages>();
    ASSERT_NE(products, nullptr);
    ASSERT_TRUE(products->editor);
    runDetached(products->editor(store(), QStringLiteral("0")), QStringLiteral("editor"));
    auto* title = enabled<QLineEdit>(QStringLiteral("shop_edit_title_en"), 15000);
    ASSERT_NE(title, nullptr);
    click(QStringLiteral("shop_edit_more"));
    if (HasFatalFailure()) return;
    // With a cfid of 5 the add button is called shop_res_attr_c_5_add; the options and the picked
    // entries share the same prefix.
    const QString prefix = QStringLiteral("shop_res_attr_c_") + cfid + QLatin1Char('_');
    QWidget* add = enabled<QWidget>(prefix + QStringLiteral("add"), 30000);
    ASSERT_NE(add, nullptr) << "the resources' input of the custom field, loaded";
    QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(12, 8));
    // Groups and resources under their headings: the pick page.
    AppSelectPickScaffold* page = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // Hidden pick pages are passed over, so page stays null until one is really on screen.
            for (auto* p : window->findChildren<AppSelectPickScaffold*>())
                if (p->isVisible()) page = p;
            return page != nullptr;
        },
        15000));
    // The row is found by its key, not by a fixed position, because headings take up rows as well.
    const int row = page->model()->rowOfKey(prefix + QStringLiteral("opt_opt-g:62"));
    ASSERT_GE(row, 0);
    const QModelIndex idx = page->model()->index(row);
    // visualRect() is in viewport coordinates, so the row must be scrolled into view first or the
    // click could land outside the list. The click goes to the viewport because that is where an
    // item view takes its mouse input.
    page->list()->scrollTo(idx);
    QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, page->list()->visualRect(idx).center());
    QWidget* picked = shown<QWidget>(prefix + QStringLiteral("g_62"), 15000);
    ASSERT_NE(picked, nullptr);
    // Climbs to the nearest enclosing scroll area and stops there. The margin of 200 pixels keeps
    // some of the surroundings of the picked entry in the picture.
    for (QWidget* p = picked->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) {
            area->ensureWidgetVisible(picked, 0, 200);
            break;
        }
    shot("app_product_resource_field");

    // Saved as a draft: the value is the custom field's.
    QTest::keyClicks(title, QStringLiteral("Garden brunch"));
    auto* price = enabled<QLineEdit>(QStringLiteral("shop_edit_price_input"), 15000);
    ASSERT_NE(price, nullptr);
    QTest::keyClicks(price, QStringLiteral("39.00"));
    click(QStringLiteral("shop_edit_draft"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return !shop.merchant.saveBodies.isEmpty(); }, 60000));
    const Json attrs = shop.merchant.saveBodies.last()["attrs"];
    // Custom values lie under c, keyed by cfid. Picking a group must put its id, as a string, into
    // groups and leave ids as an empty array, not absent.
    EXPECT_EQ(attrs["c"][cfid.toStdString()], (Json{{"groups", {"62"}}, {"ids", Json::array()}})) << attrs.dump();
}

}  // namespace zk::shop_resource_wiring_test
