/*
 * Drives the real store view over a live controller and checks what a visitor can see and press. A
 * test opens or builds the page, puts a view on it in a local window, then spins the event loop
 * until a widget with a known object name shows up. Clicks go through the widgets, and their
 * effect is read from the cart, the recorded checkouts or the lists a test fills through its view
 * parts. The page belongs to the fixture and outlives each window, so a test can show the same
 * page under several skins.
 */
#include "features/shop/store/ui/shop_store_view.h"

#include "features/shop/store/shop_store_fixture.h"
#include "features/shop/store/ui/register_shop_store_page.h"
#include "features/shop/store/ui/shop_store_cart_views.h"
#include "layout/ui/appbar_widget.h"
#include "support/test_util.h"
#include "themes/theme_data.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::test {

namespace {

class ShopStoreViewTest : public ShopStoreFixture {
protected:
    // Finds by object name the first match that is not hidden below root, so a widget on a tab
    // that is not showing does not count. It returns null when there is none, which lets callers
    // poll it inside spinUntil.
    template <typename W = QWidget>
    W* shown(QWidget* root, const QString& name) {
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root)) return w;
        return nullptr;
    }
    // The page's view in a window of a phone's size.
    ShopStoreView* showIn(QWidget& window, std::optional<ShopStoreViewParts> parts = std::nullopt) {
        window.setAutoFillBackground(true);
        window.resize(420, 760);
        // The window owns the view, so the returned pointer is good only while the caller's window
        // lives. The view refers to *page, which therefore has to be set before this call.
        auto* view = new ShopStoreView(*page, parts ? *parts : shopStoreViewParts(nullptr), &window);
        view->resize(window.size());
        window.show();
        return view;
    }
    void skin(Skins s) {
        const ThemeData& theme = themeDataOf(s);
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
    }
    void TearDown() override {
        // The style sheet belongs to the whole application, so it is cleared here or the next test
        // would start with this one's skin.
        qApp->setStyleSheet(QString());
        ShopStoreFixture::TearDown();
    }
};

}  // namespace

TEST_F(ShopStoreViewTest, ABadIdShowsTheGoneState) {
    page = open(Json{{"merchantid", "0"}});
    QWidget window;
    auto* view = new ShopStoreView(*page, shopStoreViewParts(nullptr), &window);
    window.resize(420, 700);
    view->resize(window.size());
    window.show();
    ASSERT_TRUE(spinUntil([&] { return shown(view, QStringLiteral("shop_store_gone")) != nullptr; }));
    // The id "0" is turned down locally: the gone state appears without a single request to the
    // peer.
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(ShopStoreViewTest, TheCartBarHandsTheTickedLinesToCheckout) {
    page = open(Json{{"merchantid", "1001"}});
    ASSERT_TRUE(spinUntil([&] { return page->cart() && page->menu().get().has_value(); }));
    for (Skins s : {Skins::light, Skins::dark}) {
        skin(s);
        QWidget window;
        auto* view = showIn(window);
        QPushButton* go = nullptr;
        // Page and cart live through both passes, so the lines are added only while the cart is
        // empty. A second adding would change the quantities that the later checks build on.
        if (page->cart()->lines().isEmpty()) {
            ASSERT_TRUE(spinUntil([&] { return shown(view, QStringLiteral("shop_store_cart_none")) != nullptr; }));
            go = shown<QPushButton>(view, QStringLiteral("shop_store_cart_checkout"));
            ASSERT_TRUE(go);
            EXPECT_FALSE(go->isEnabled()) << "nothing ticked yet";
            page->cart()->add(QStringLiteral("1001001"), {}, Json::object(), QStringLiteral("2"));
            page->cart()->add(QStringLiteral("1001002"), {}, Json::object(), QStringLiteral("1.5"));
        }
        time.advance(300);  // the guest lines are priced
        // The count can show before the prices are in, so the wait asks for the amount as well.
        ASSERT_TRUE(spinUntil([&] {
            auto* n = shown(view, QStringLiteral("shop_store_cart_n"));
            return n == nullptr ? false : shown(view, QStringLiteral("shop_store_cart_amount")) != nullptr;
        }));
        window.grab().save(shotPath(s == Skins::dark ? QStringLiteral("shop_store_items_dark")
                                                     : QStringLiteral("shop_store_items_light")));

        QWidget sheetWindow;
        sheetWindow.setAutoFillBackground(true);
        sheetWindow.resize(420, 520);
        // The sheet gets the same page and cart as the view behind it, but a window of its own, so
        // it can be grabbed separately.
        auto* sheet = new ShopStoreCartSheet(*page, *page->cart(), shopStoreViewParts(nullptr), &sheetWindow);
        sheet->resize(sheetWindow.size());
        sheetWindow.show();
        ASSERT_TRUE(spinUntil([&] { return shown(sheet, QStringLiteral("shop_store_cart_pieces")) != nullptr; }));
        EXPECT_TRUE(shown(sheet, QStringLiteral("shop_store_cart_clear")));
        // Rows are counted by name prefix: two products were added, so two rows are expected.
        EXPECT_EQ(sheet->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^shop_store_cart_row_"))).size(), 2);
        sheetWindow.grab().save(shotPath(s == Skins::dark ? QStringLiteral("shop_store_cart_sheet_dark")
                                                          : QStringLiteral("shop_store_cart_sheet_light")));

        // The button is looked up afresh, since go is still null when the adding branch was
        // skipped, and a repaint of the bar may have replaced an earlier one.
        go = shown<QPushButton>(view, QStringLiteral("shop_store_cart_checkout"));
        ASSERT_TRUE(go);
        ASSERT_TRUE(go->isEnabled());
        // The recorded checkouts pile up over the passes: the light one goes from 0 to 1 and the
        // dark one from 1 to 2, hence the comparison with the count before the click.
        const qsizetype before = checkouts.size();
        go->click();
        ASSERT_TRUE(spinUntil([&] { return checkouts.size() == before + 1; }));
        // The test never ticks a line itself, so two ids here also show that added lines start out
        // ticked.
        EXPECT_EQ(checkouts.last()["guest_ids"].size(), 2u);
    }
}

// The plus of a fixed-SKU card puts the rule's minimum into the in-store cart;
// the stepper then shows the cart's quantity, and a pick card waits for its sheet.
TEST_F(ShopStoreViewTest, AStepperOnAnItemCardAddsThroughTheInStoreCart) {
    page = open(Json{{"merchantid", "1001"}});
    ASSERT_TRUE(spinUntil([&] { return page->cart() && page->menu().get().has_value(); }));
    QWidget window;
    auto* view = showIn(window);
    // Only digits may stand between the prefix and "_plus", so shop_buy_1001001_plus matches and
    // yields 1001001.
    const QRegularExpression plusName(QStringLiteral("^shop_buy_(\\d+)_plus$"));
    QToolButton* plus = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        // The loop does not stop at a hit, so the last visible plus is the one used; any fixed-SKU
        // card will do, as the product id is read back from its name.
        for (QToolButton* b : view->findChildren<QToolButton*>(plusName))
            if (b->isVisibleTo(view)) plus = b;
        return plus != nullptr;
    }));
    const QString productid = plusName.match(plus->objectName()).captured(1);
    EXPECT_TRUE(shown(view, QStringLiteral("shop_buy_step_") + productid));
    plus->click();
    // The line is in the cart as soon as click() returns, so no spinning is needed; only the
    // redrawn card has to be waited for.
    ASSERT_EQ(page->cart()->lines().size(), 1);
    EXPECT_EQ(page->cart()->lines().first().productid, productid);
    EXPECT_EQ(page->cart()->qtyOf(productid), "1");
    QToolButton* num = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        num = shown<QToolButton>(view, QStringLiteral("shop_buy_") + productid + QStringLiteral("_num"));
        return num && num->text() == QLatin1String("1");
    }));
    // The control built again for the new quantity takes the room it needs, over the card.
    QWidget* box = shown(view, QStringLiteral("shop_buy_") + productid);
    ASSERT_TRUE(box);
    // Pending layout work has to run before the sizes below mean anything.
    QCoreApplication::processEvents();
    EXPECT_TRUE(num->isVisible());
    EXPECT_GE(box->width(), num->width());
    EXPECT_GT(box->height(), 0);
    // right() is x + width - 1 in the parent's coordinates: a box at x = 300 and 100 wide ends at
    // 399, which still fits a parent 400 wide.
    EXPECT_LT(box->geometry().right(), box->parentWidget()->width()) << "kept at the card's right edge";
    ASSERT_TRUE(spinUntil([&] { return shown(view, QStringLiteral("shop_store_cart_n")) != nullptr; }));
    // Products with choices wait for the cart's pick sheet, which this page does not have.
    for (QPushButton* pick : view->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^shop_buy_pick_\\d+$"))))
        EXPECT_FALSE(pick->isEnabled()) << pick->objectName().toStdString();
}

// The intro tab of a store with two places of business: the title line, the
// header's follow and store number, the location picker and the shown
// location's card; picking the other location moves the cart there.
TEST_F(ShopStoreViewTest, TheIntroTabPicksAmongTheStoresLocations) {
    page = open(Json{{"merchantid", "1001"}});
    ASSERT_TRUE(spinUntil([&] { return page->cart() && page->menu().get().has_value(); }));
    // The tab is chosen before any view exists, so each view built in the loop has to pick it up
    // from the controller.
    page->selectTab(ShopStoreController::introTab);
    for (Skins s : {Skins::light, Skins::dark}) {
        skin(s);
        QWidget window;
        auto* view = showIn(window);
        ASSERT_TRUE(spinUntil([&] { return shown(view, QStringLiteral("shop_store_loc_pick")) != nullptr; }));
        auto* title = shown<QLabel>(view, QStringLiteral("shop_store_title"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), "Kopi Kampung");
        EXPECT_TRUE(shown(view, QStringLiteral("shop_store_follow")));
        EXPECT_TRUE(shown(view, QStringLiteral("shop_store_loc_1")));
        EXPECT_FALSE(shown(view, QStringLiteral("shop_store_contact"))) << "a guest has no chat";
        window.grab().save(shotPath(s == Skins::dark ? QStringLiteral("shop_store_intro_dark")
                                                     : QStringLiteral("shop_store_intro_light")));
    }
    // Both views are gone by now. The controller moves the location and the cart by itself, and
    // both can be read straight after the call.
    page->pickLocation(QStringLiteral("2"));
    EXPECT_EQ(page->location().get(), "2");
    EXPECT_EQ(page->cart()->locationId(), "2");
}

// Share and contact go through the parts the shell fills, naming the store by the page's checked id.
TEST_F(ShopStoreViewTest, ShareAndContactGoThroughTheShellsParts) {
    ShopStoreDeps d = deps();
    // A guest gets no contact button, so this page is logged in. It is built by hand because
    // open() makes its own guest dependencies.
    d.loggedIn = [] { return true; };
    page = std::make_unique<ShopStoreController>(d, ShopStoreArgs{QStringLiteral("1001"), {}});
    page->onInit();
    page->selectTab(ShopStoreController::introTab);
    ASSERT_TRUE(spinUntil([&] { return page->info().get().has_value(); }));
    // These lists are declared ahead of the window, so they outlive the view whose parts write to
    // them by reference.
    QStringList shared, contacted;
    QList<int> states;
    ShopStoreViewParts parts = shopStoreViewParts(nullptr);
    parts.shareAvailable = [](const ShopStoreInfo&) { return true; };
    parts.share = [&](const ShopStoreInfo& info) { shared.append(info.merchantId); };
    // The view may ask more than once while it builds, so each state is noted and only the last
    // one is checked.
    parts.contactable = [&](int state) {
        states.append(state);
        return true;
    };
    parts.contact = [&](const ShopStoreInfo& info) { contacted.append(info.merchantId + QLatin1Char('|') + info.name); };
    QWidget window;
    auto* view = showIn(window, parts);
    QPushButton* share = nullptr;
    QPushButton* contact = nullptr;
    // Both buttons are fetched again on each try, so the pair that gets clicked comes from the
    // same moment.
    ASSERT_TRUE(spinUntil([&] {
        share = shown<QPushButton>(view, QStringLiteral("shop_store_share"));
        contact = shown<QPushButton>(view, QStringLiteral("shop_store_contact"));
        return share && contact;
    }));
    share->click();
    contact->click();
    EXPECT_EQ(shared, QStringList{QStringLiteral("1001")});
    EXPECT_EQ(contacted, QStringList{QStringLiteral("1001|Kopi Kampung")});
    EXPECT_EQ(states.last(), 1);
}

TEST_F(ShopStoreViewTest, TheBarsMenuOffersTheStoresLinkOnceItsProfileIsThere) {
    ShopStoreDeps d = deps();
    // onInit() is held back until the view is up, which makes the bar observable before a profile
    // has loaded.
    page = std::make_unique<ShopStoreController>(d, ShopStoreArgs{QStringLiteral("1001"), {}});
    QStringList asked;
    int taken = 0;
    ShopStoreViewParts parts = shopStoreViewParts(nullptr);
    // Recording each call shows both that the part is not asked without a profile and which store
    // id it is given later.
    parts.linkMenu = [&](const ShopStoreInfo& info) {
        asked.append(info.merchantId);
        return QList<MenuItem>{MenuItem{QStringLiteral("Copy the store link"), [&] { ++taken; }}};
    };
    QWidget window;
    auto* view = showIn(window, parts);
    auto* bar = view->findChild<AppbarWidget*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->menu()->actions().isEmpty()) << "no profile yet: nothing to link to";
    EXPECT_TRUE(asked.isEmpty());

    page->onInit();
    ASSERT_TRUE(spinUntil([&] { return !bar->menu()->actions().isEmpty(); }));
    EXPECT_EQ(asked.last(), QStringLiteral("1001")) << "named by the page's checked id";
    ASSERT_EQ(bar->menu()->actions().size(), 1);
    EXPECT_EQ(bar->menu()->actions().first()->text(), QStringLiteral("Copy the store link"));
    // Every tab keeps it: the menu is the bar's, the link rows only the intro's.
    page->selectTab(ShopStoreController::introTab);
    // The wait makes sure the tab has really changed before the menu is counted again; one action
    // means it was neither lost nor doubled.
    ASSERT_TRUE(spinUntil([&] { return shown(view, QStringLiteral("shop_store_tab_intro")) != nullptr; }));
    ASSERT_EQ(bar->menu()->actions().size(), 1);
    // Triggering the action runs the handler from the MenuItem, which proves that the callback is
    // wired and not just the text.
    bar->menu()->actions().first()->trigger();
    EXPECT_EQ(taken, 1);
}

}  // namespace zk::test
