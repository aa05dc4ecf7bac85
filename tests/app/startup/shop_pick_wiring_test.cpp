// The cart's pick as the app puts it together, against the test peer's
// marketplace with one product given a required choice without a default and
// an optional group with one: on the product page an add without the choice
// shows its error, a tapped tile makes the pick whole and the device cart gets
// the line with its options; the storefront's pick sheet shows the same error
// and closes once its add action took the line. Pictures of the sheet, light
// and dark, when ZK_TEST_SHOTS names a folder.
#include "app/startup/app_extensions.h"
#include "app/startup/ui/app_composition.h"
#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "features/shop/product/shop_product_controller.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/cart/ui/shop_pick_sheet.h"
#include "services/shop/kit/ui/shop_storefront_parts.h"
#include "services/shop/cart/ui/shop_option_tiles.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Drives a guest's pick through widgets found by object name, then checks what was stored in the
// guest cart or handed to a recording add action. installPeer puts the option groups on the
// product that product() selects, and the tests call product() again to open that same one.
// composeGuest sets window and passes the lock set-up, so it comes before any lookup of widgets or
// extension bags. Both tests first try to add without a Milk option, then tap a tile and add
// again.
class ShopPickWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QStringLiteral("1001"));
        const peer::ShopPeer::Product& p = product();
        // Group 91 needs exactly one option and has no default, so a fresh pick fails there alone.
        // Group 92 takes none to two and starts with 921; tapping 923 makes two, which is still
        // within its maximum, so the default stays in the pick.
        shop.picks.give(p.merchantid, p.productid, Json::parse(R"({"optgroups": [
          {"ogid": "91", "name": "Milk", "pick": 1, "min_n": 1, "max_n": 1,
           "options": [{"optid": "911", "name": "Oat"}, {"optid": "912", "name": "Soy", "add_price": "100"}]},
          {"ogid": "92", "name": "Extras", "pick": 2, "min_n": 0, "max_n": 2,
           "options": [{"optid": "921", "name": "Cream", "dflt": true}, {"optid": "922", "name": "Honey"},
                       {"optid": "923", "name": "Cocoa"}]}]})"));
    }
    // A product of one SKU in stock in an open store.
    const peer::ShopPeer::Product& product() const {
        for (const peer::ShopPeer::Product& p : shop.products())
            if (p.skus.size() == 1 && p.skus.first().stock == QLatin1String("in") && p.merchantid != "1003" &&
                p.currency != QLatin1String("PTS"))
                return p;
        // Fallback when no product meets the conditions. It needs a non-empty list, since first()
        // on an empty Qt list is not allowed.
        return shop.products().first();
    }
    void composeGuest() {
        window = test::await(composeApp({}));
        ASSERT_NE(window, nullptr);
        passTheLockSetUp();
    }
    // The bags are held by their base type, so the cast finds the right one. Null means either no
    // extensions are registered or no bag has this type; the caller asserts on it.
    ShopStorefrontParts* parts() const {
        const AppExtensions* extensions = tryFind<AppExtensions>();
        if (!extensions) return nullptr;
        for (const auto& bag : extensions->windowBags)
            if (auto* p = dynamic_cast<ShopStorefrontParts*>(bag.get())) return p;
        return nullptr;
    }
    // Sends a real mouse click to the tile instead of changing the pick in the controller. A
    // failed assertion leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void tap(const QString& tilesKey, const QString& id) {
        auto* tiles = shown<ShopOptionTiles>(tilesKey);
        ASSERT_NE(tiles, nullptr) << tilesKey.toStdString();
        ASSERT_NE(tiles->tile(id), nullptr);
        QTest::mouseClick(tiles->tile(id), Qt::LeftButton);
    }
    // Reads the stored value itself, not a controller's view of it. Before the first add it is not
    // an array, which the tests use as the sign of an untouched cart.
    Json guestCart() const { return KvBox::defaultBox().value(QStringLiteral("shop_guest_cart")); }
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        Themes& themes = find<Themes>();
        for (const bool dark : {false, true}) {
            themes.updateTheme(dark ? Skins::dark : Skins::light);
            window->resize(480, 900);
            // The theme switch and the resize post events; without these rounds the grab could
            // catch a half-updated layout.
            for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
            window->grab().save(test::shotPath(QStringLiteral("%1-%2").arg(name, dark ? "dark" : "light")));
        }
        // The loop ends on dark, so the light skin is put back for the steps that follow a
        // picture.
        themes.updateTheme(Skins::light);
    }
};

TEST_F(ShopPickWiringTest, OnTheProductPageAMissingChoiceShowsItsErrorAndTheWholePickGoesToTheDeviceCart) {
    ASSERT_NO_FATAL_FAILURE(composeGuest());
    ASSERT_FALSE(HasFatalFailure());
    const peer::ShopPeer::Product& p = product();
    openRoute(RouteId::shopProduct, {{QStringLiteral("merchantid"), p.merchantid}, {QStringLiteral("productid"), p.productid}});
    ShopProductController* c = nullptr;
    // The controller is looked up again in each round because it may not exist yet when the route
    // opens. The add below needs a loaded detail and a controller that is in step.
    ASSERT_TRUE(test::spinUntil([&] {
        c = tryFind<ShopProductController>();
        return c && c->state().get().detail && !c->state().get().loading && c->inStep();
    }, 15000));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_pick_panel")), nullptr) << "the cart's panel stands on the page";
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_product_pick_later"), 200), nullptr);
    ASSERT_NE(shown<ShopOptionTiles>(QStringLiteral("shop_pick_og_92")), nullptr);
    EXPECT_TRUE(shown<ShopOptionTiles>(QStringLiteral("shop_pick_og_92"))->tile("921")->chosen()) << "the default";

    auto* add = enabled<QPushButton>(QStringLiteral("shop_product_add_cart"));
    ASSERT_NE(add, nullptr);
    add->click();
    // The click's effect may come later, so the test waits for the checked flag before it reads
    // the error. Reading at once could see the tiles as they were before the check.
    ASSERT_TRUE(test::spinUntil([&] { return c->pick().get().checked; }));
    auto* milk = shown<ShopOptionTiles>(QStringLiteral("shop_pick_og_91"));
    ASSERT_NE(milk, nullptr);
    EXPECT_FALSE(milk->args().error.isEmpty()) << "the required choice is marked";
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_pick_og_91_err")), nullptr);
    EXPECT_FALSE(guestCart().is_array()) << "nothing went into the cart";

    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shop_pick_og_91"), QStringLiteral("912")));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shop_pick_og_92"), QStringLiteral("923")));
    EXPECT_TRUE(shown<ShopOptionTiles>(QStringLiteral("shop_pick_og_91"))->args().error.isEmpty()) << "the error goes";
    enabled<QPushButton>(QStringLiteral("shop_product_add_cart"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return guestCart().is_array() && guestCart().size() == 1; }));
    const Json line = guestCart()[0];
    EXPECT_EQ(line["p"], toStd(p.productid));
    // 912 and 923 come from the taps and 921 from the default nobody touched. JSON arrays compare
    // in order, so the options must also arrive in this sequence, each with a count of 1.
    const Json options = Json::array({Json{{"optid", "912"}, {"n", 1}}, Json{{"optid", "921"}, {"n", 1}},
                                      Json{{"optid", "923"}, {"n", 1}}});
    EXPECT_EQ(line.value("picks", Json::object()).value("options", Json()), options) << line.dump();
}

TEST_F(ShopPickWiringTest, ThePickSheetShowsTheSameErrorAndClosesOnceItsActionTookTheLine) {
    ASSERT_NO_FATAL_FAILURE(composeGuest());
    ASSERT_FALSE(HasFatalFailure());
    ShopStorefrontParts* bag = parts();
    ASSERT_TRUE(bag && bag->pickSheet) << "the cart fills the storefront's pick sheet";
    const peer::ShopPeer::Product& p = product();
    QList<ShopCartAddReq> asked;
    ShopPickSheetArgs args;
    args.merchantid = p.merchantid;
    args.productid = p.productid;
    // Records the request and answers at once with a local result, so no real cart is involved.
    // The sheet has to hand this same result back when it closes.
    args.add = [&asked](ShopCartAddReq req) -> QCoro::Task<ShopCartAddResult> {
        asked.append(req);
        co_return ShopCartAddResult{ShopCartAddState::local, std::nullopt, QStringLiteral("g1")};
    };
    // The outer optional tells whether the sheet has returned at all, the inner one is what it
    // returned. A sheet that closes without a result would therefore still end the wait below, but
    // fail the check on the inner value.
    std::optional<std::optional<ShopCartAddResult>> closed;
    // A coroutine lambda reads its captures from the closure object after it resumes, so that
    // object must outlive the wait. That is why run is a named local and not a temporary called on
    // the spot.
    auto run = keepCaptures([&]() -> QCoro::Task<> {
        auto opening = bag->pickSheet(args);
        closed = co_await std::move(opening);
    });
    QCoro::Task<> running = run();
    auto* sheet = shown<ShopPickSheet>(QStringLiteral("shop_pick_sheet"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return !sheet->loading(); }, 15000));
    ASSERT_TRUE(sheet->detail().has_value());
    auto* ok = enabled<QPushButton>(QStringLiteral("shop_pick_ok"));
    ASSERT_NE(ok, nullptr);
    ok->click();
    ASSERT_TRUE(test::spinUntil([&] { return sheet->checked(); }));
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_pick_og_91_err")), nullptr);
    EXPECT_TRUE(asked.isEmpty());
    shot(QStringLiteral("shop-pick-sheet-errors"));

    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shop_pick_og_91"), QStringLiteral("911")));
    shot(QStringLiteral("shop-pick-sheet"));
    enabled<QPushButton>(QStringLiteral("shop_pick_ok"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return closed.has_value(); }));
    ASSERT_EQ(asked.size(), 1);
    // The sheet's arguments name no location, and the request then carries "0".
    EXPECT_EQ(asked.first().locationid, "0");
    ASSERT_TRUE(closed->has_value());
    EXPECT_EQ((*closed)->state, ShopCartAddState::local);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_pick_sheet"), 300), nullptr) << "the sheet closed";
}

}  // namespace
}  // namespace zk
