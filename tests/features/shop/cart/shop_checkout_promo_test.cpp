// The checkout's coupon choice against the test peer's pricing step: auto
// takes the peer's best coupon and none removes it; a chosen coupon's
// discount and line marks are the peer's, and every amount the page shows is
// one of the adopted reply; a chosen coupon out of reach shows the reply's
// warning and no discount; an older reply is dropped; a submit after the
// platform budget ran out shows the price-changed sheet; the coupon and offer
// sheets get the preview's own rows; a submit asked for while a preview is out
// waits for it and goes with its sign.
#include "shop_checkout_fixture.h"

#include "core/translator.h"
#include "core/registry.h"
#include "features/shop/cart/ui/shop_checkout_sheets.h"
#include "features/shop/cart/ui/shop_checkout_view.h"
#include "page_parts/shop/promo/ui/shop_coupon_pick_sheet.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/shop/promo/shop_promo_texts.h"
#include "support/english_pack.h"

#include <QApplication>
#include <QFile>
#include <QLabel>

namespace zk::test {

namespace shop_checkout_promo_test_detail {

// The English pack, so the pictures read as a user sees them.
using EnglishTexts = ::zk::test::EnglishPack;

// Sets just the amount builder, with the text widget that the tests also use to work out their
// expected strings. The parent passed in owns the widget; without bold the weight stays at the
// argument's default.
ShopCheckoutViewParts amountParts() {
    ShopCheckoutViewParts parts;
    parts.amount = [](const ShopAmount& amount, double size, bool bold, const QColor& color, QWidget* parent) -> QWidget* {
        ShopAmountTextArgs a;
        a.size = size;
        if (bold) a.weight = QFont::DemiBold;
        a.color = color;
        return new ShopAmountText(amount, a, parent);
    };
    return parts;
}

// Changes the palette and style sheet of the whole application, so it affects every widget shown
// afterwards. Themes has to be registered first, as Pictures does.
void skin(Skins s) {
    find<Themes>().updateTheme(s);
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

// The skin is part of the name, so the two rounds don't overwrite each other:
// "buyer_price_changed" in the dark skin becomes "buyer_price_changed_dark".
QString shot(const char* name, Skins s) {
    return shotPath(QString::fromLatin1(name) + (s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
}

}  // namespace shop_checkout_promo_test_detail

// Each test opens a page with opened(), changes a choice, and waits on two conditions together:
// previews() has reached the expected count and isLoading() is false. The count alone rises as
// soon as the peer gets the request, when the page may still show the previous reply. Expected
// values are then read from the adopted preview and from the bodies the peer recorded.
class ShopCheckoutPromoTest : public ShopCheckoutFixture {
protected:
    // The demo promotions have to exist before holdCoupons() can grant any. store is the merchant
    // of product 0, the product opened() puts into the cart by default, so the granted coupons
    // belong to the store being checked out.
    void SetUp() override {
        shop.promos.seedDemo();
        store = shop.products().at(0).merchantid;
    }
    // The buyer holds the demo coupon the cart reaches and the one it cannot.
    void holdCoupons() {
        // A failed ASSERT here leaves just this helper, which is why the tests call it inside
        // ASSERT_NO_FATAL_FAILURE.
        heldCoupon = shop.promos.grant(sn, store, shop.promos.demoCoupon);
        farCoupon = shop.promos.grant(sn, store, shop.promos.demoFarCoupon);
        ASSERT_FALSE(heldCoupon.isEmpty());
        ASSERT_FALSE(farCoupon.isEmpty());
    }
    // Needs a preview with at least one store. Call it again after each new preview instead of
    // keeping the reference, since it belongs to the preview being shown.
    const ShopCheckoutStore& first() const { return page->preview()->stores.first(); }
    // Parses the current preview's coupons on each call, so the same id gives the new state after
    // a reply. Empty when the coupon isn't listed at all, which differs from listed but not
    // usable.
    std::optional<ShopCkCoupon> couponOf(const QString& id) const {
        for (const ShopCkCoupon& c : ShopCkCoupon::listOf(first().coupons))
            if (c.couponid == id) return c;
        return std::nullopt;
    }
    // An absent amount counts as 0, so a store without a discount compares like one with a
    // discount of zero.
    static qint64 minor(const std::optional<ShopAmount>& a) { return a ? a->amount.toLongLong() : 0; }

    // Unlike open(), this adds the coupon sheet callback and returns once the first preview has
    // landed, so that preview is number 1 in previews(). holding must be off here, or the wait
    // would run out. The wait uses EXPECT because ASSERT can't be used in a function that returns
    // a value.
    ShopCheckoutController& opened(Json arguments = nullptr) {
        ShopCheckoutDeps d = deps();
        // Shares pickAnswer with the fixture's pick callback, but records into couponPicks, where
        // the rows and the label for "none" are kept too.
        d.pickCoupon = [this](QString title, QString keyPrefix, QString noneLabel, QString current,
                              QList<ShopCouponPickRow> rows) -> QCoro::Task<std::optional<QString>> {
            couponPicks.append({title, keyPrefix, noneLabel, current, rows});
            co_return pickAnswer;
        };
        // With no arguments the page checks out one cart line, as {"items": ["700"]}. A test that
        // passes its own arguments gets no cart line.
        if (arguments.is_null()) arguments = Json{{"items", Json::array({toStd(cartLine(0))})}};
        page = std::make_unique<ShopCheckoutController>(d, ShopCheckoutArgs::of(arguments, {}));
        page->onInit();
        EXPECT_TRUE(spinUntil([&] { return page->preview().has_value() && !page->isLoading(); }));
        return *page;
    }
    int previews() const { return int(shop.checkout.previewBodies.size()); }

    struct CouponPick {
        QString title, keyPrefix, noneLabel, current;
        QList<ShopCouponPickRow> rows;
    };
    QList<CouponPick> couponPicks;
    QString store, heldCoupon, farCoupon;
};

TEST_F(ShopCheckoutPromoTest, AutoTakesThePeersBestCouponNoneRemovesItAndAChosenOneIsThePeers) {
    ASSERT_NO_FATAL_FAILURE(holdCoupons());
    ShopCheckoutController& c = opened();
    const QString key = storeKey();
    // The choice has three forms on the wire, checked in turn below: auto leaves the key out, none
    // sends an empty array, and a chosen coupon sends an array with its id. Searching the dumped
    // text proves the key is absent from every store entry.
    EXPECT_FALSE(shop.checkout.previewBodies.first()["per_store"].dump().find("coupons") != std::string::npos)
        << "auto sends no coupons";
    // Both must be listed before the optionals are dereferenced below.
    ASSERT_TRUE(couponOf(heldCoupon) && couponOf(farCoupon));
    EXPECT_TRUE(couponOf(heldCoupon)->selected) << "the peer's best";
    EXPECT_FALSE(couponOf(farCoupon)->usable);
    EXPECT_EQ(c.couponLabel(first()), shopCheckoutAutoLabel({couponOf(heldCoupon)->name}));
    // Kept as a number, because the preview it comes from is replaced by the next choice.
    const qint64 best = minor(first().discount);

    c.setCoupons(key, QStringLiteral("none"));
    ASSERT_TRUE(spinUntil([&] { return previews() == 2 && !c.isLoading(); }));
    EXPECT_EQ(shop.checkout.previewBodies.last()["per_store"][0]["coupons"], Json::array());
    EXPECT_FALSE(couponOf(heldCoupon)->selected);
    // Less than before and not zero, so the check also holds when another promotion still gives a
    // discount.
    EXPECT_LT(minor(first().discount), best) << "the coupon's share is gone";

    c.setCoupons(key, heldCoupon);
    ASSERT_TRUE(spinUntil([&] { return previews() == 3 && !c.isLoading(); }));
    EXPECT_EQ(shop.checkout.previewBodies.last()["per_store"][0]["coupons"], Json::array({toStd(heldCoupon)}));
    EXPECT_TRUE(couponOf(heldCoupon)->selected);
    // Choosing by hand the coupon that auto had picked must lead back to the same discount; just
    // the label differs, being the plain name without the auto wording.
    EXPECT_EQ(minor(first().discount), best);
    EXPECT_EQ(c.couponLabel(first()), couponOf(heldCoupon)->name);

    // Every amount shown is one of the reply's, drawn as the page draws amounts.
    const ShopCheckoutViewParts parts = shop_checkout_promo_test_detail::amountParts();
    QWidget window;
    window.resize(420, 1600);
    auto* view = new ShopCheckoutView(c, parts, &window);
    view->resize(window.size());
    window.show();
    // The view is searched by object name, and the store's block carries the store key, so its
    // presence shows that the rows have been built.
    ASSERT_TRUE(spinUntil([&] { return view->findChild<QWidget*>(QStringLiteral("shop_checkout_store_") + key) != nullptr; }));
    // A missing label yields "(none)", which makes the comparison fail with a readable message
    // instead of dereferencing null.
    const auto textOf = [&](const QString& name) {
        auto* l = view->findChild<QLabel*>(name);
        return l ? l->text() : QStringLiteral("(none)");
    };
    // Expected texts go through the same widget class that the page draws with, so the checks
    // compare amounts without repeating the formatting rules.
    const auto drawn = [](const ShopAmount& a) { return ShopAmountText(a).text(); };
    int marked = 0;
    for (const ShopCheckoutLine& l : first().lines) {
        // Widget names use the itemid, or the productid for a line that has no itemid.
        const QString lineKey = l.itemid.isEmpty() ? l.productid : l.itemid;
        // A line with no positive share must have no mark at all, not one showing zero.
        if (shopPos(l.allocDisc)) {
            ++marked;
            EXPECT_EQ(textOf(QStringLiteral("shop_checkout_alloc_disc_") + lineKey), drawn(shopTakenOff(*l.allocDisc)));
        } else {
            EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("shop_checkout_alloc_disc_") + lineKey), nullptr);
        }
    }
    // Keeps the loop from passing without having checked a single mark.
    EXPECT_GE(marked, 1);
    // What is taken off reads as one signed amount, the minus in the amount's own text.
    EXPECT_EQ(textOf(QStringLiteral("shop_checkout_discount_") + key), drawn(shopTakenOff(*first().discount)));
    EXPECT_TRUE(textOf(QStringLiteral("shop_checkout_discount_") + key).startsWith(QLatin1Char('-')));
    EXPECT_EQ(textOf(QStringLiteral("shop_checkout_payable_") + key), drawn(*first().payable));
    const QList<ShopCkPromo> promos = ShopCkPromo::listOf(first().promos);
    // i is the position in the reply's full list, and entries that fail the condition still use up
    // their number. If entry 0 is passed over, the first checked name ends in _1, so the list must
    // not be filtered before indexing.
    for (int i = 0; i < promos.size(); ++i)
        if ((promos[i].payer == 2 || promos[i].kind != 5) && shopPos(promos[i].amount))
            EXPECT_EQ(textOf(QStringLiteral("shop_checkout_promo_amt_") + key + QLatin1Char('_') + QString::number(i)),
                      drawn(shopTakenOff(*promos[i].amount)));
    // Scans the labels of the whole view, since a separate minus could sit in any row and would
    // not show up in the named checks above.
    for (QLabel* l : view->findChildren<QLabel*>())
        EXPECT_NE(l->text(), QStringLiteral("-")) << "a minus of its own stands apart from its amount";
}

TEST_F(ShopCheckoutPromoTest, AChosenCouponOutOfReachShowsTheRepliesWarningAndNoDiscount) {
    ASSERT_NO_FATAL_FAILURE(holdCoupons());
    ShopCheckoutController& c = opened();
    // Choosing none first gives the baseline: the discount without any coupon, against which the
    // unreachable coupon is compared.
    c.setCoupons(storeKey(), QStringLiteral("none"));
    ASSERT_TRUE(spinUntil([&] { return previews() == 2 && !c.isLoading(); }));
    const qint64 none = minor(first().discount);
    c.setCoupons(storeKey(), farCoupon);
    ASSERT_TRUE(spinUntil([&] { return previews() == 3 && !c.isLoading(); }));
    // The choice and its effect are separate: the page keeps the coupon as chosen while the reply
    // leaves it unselected.
    EXPECT_TRUE(c.choiceOf(storeKey())->coupons == ShopCouponChoice::ofValue(farCoupon)) << "listed, so the choice stays";
    EXPECT_FALSE(couponOf(farCoupon)->selected);
    EXPECT_EQ(minor(first().discount), none);
    ASSERT_EQ(first().warnings.size(), 1);
    // The expected text is put together from its parts, the reason for min_spend being placed into
    // the coupon warning.
    EXPECT_EQ(c.warnText(first().warnings.first()),
              zk::tr(QStringLiteral("spromo_w_coupon"), {{QStringLiteral("why"), shopPromoWhyText(QStringLiteral("min_spend"))}}));
}

TEST_F(ShopCheckoutPromoTest, AReplyForAnOlderChoiceIsDropped) {
    ASSERT_NO_FATAL_FAILURE(holdCoupons());
    ShopCheckoutController& c = opened();
    // Turned on after opened() has its first preview, so just the two choices below are held.
    holding = true;
    c.setCoupons(storeKey(), heldCoupon);
    c.setCoupons(storeKey(), QStringLiteral("none"));
    // The second choice is posted without waiting for the first, so held[0] is the reply with the
    // coupon and held[1] the reply without it.
    ASSERT_EQ(held.size(), 2);
    release(1);
    // Loading ends with the newest reply, although the older one is still out.
    ASSERT_TRUE(spinUntil([&] { return !c.isLoading(); }));
    EXPECT_FALSE(couponOf(heldCoupon)->selected);
    release(0);  // the reply to the older choice comes last
    // The waiting coroutine resumes through the event loop; without this the check below would run
    // before the older reply had reached the page.
    QCoreApplication::processEvents();
    EXPECT_FALSE(couponOf(heldCoupon)->selected) << "dropped";
    EXPECT_EQ(c.choiceOf(storeKey())->coupons, ShopCouponChoice::noCoupon());
}

TEST_F(ShopCheckoutPromoTest, ASubmitAfterThePlatformBudgetRanOutShowsThePriceChangedSheet) {
    // Looks for the store's first product priced in PTS whose first SKU isn't out of stock, to be
    // bought on its own below.
    const peer::ShopPeer::Product* points = nullptr;
    for (const peer::ShopPeer::Product& p : shop.products())
        if (!points && p.merchantid == store && p.currency == QLatin1String("PTS") && p.skus.first().stock != QLatin1String("out"))
            points = &p;
    ASSERT_NE(points, nullptr);
    // Granted before the page opens, so that the first preview can already apply it.
    const QString offer = shop.promos.grantPlatform(sn, shop.promos.demoPlatformClaim);
    ASSERT_FALSE(offer.isEmpty());
    ShopCheckoutController& c = opened(Json{{"buy_now", Json{{"merchantid", toStd(store)}, {"productid", toStd(points->productid)},
                                                             {"skuid", toStd(points->skus.first().skuid)}, {"qty", "1"}}}});
    ASSERT_TRUE(c.preview().has_value());
    const ShopCkPlatform platform = ShopCkPlatform::fromJson(c.preview()->platform);
    ASSERT_TRUE(platform.applied.has_value()) << c.preview()->platform.dump();
    EXPECT_EQ(platform.applied->id, offer) << "auto takes the claimed offer";
    EXPECT_EQ(first().subsidy, platform.applied->amount) << "the subsidy is the applied offer's";
    EXPECT_EQ(c.platformLabel(), shopCheckoutAutoLabel({platform.applied->name}));

    // Spent after the preview landed: the page still shows the subsidy while the peer can no
    // longer give it, and submitting brings out the difference.
    ASSERT_TRUE(shop.promos.spendBudget(shop.promos.demoPlatformClaim));
    // The sheet will be answered with no, so the submit must stop there.
    confirmSheet = false;
    c.submit();
    // Both conditions are needed: the sheet is recorded while the submit is still running, and the
    // checks below want it finished.
    ASSERT_TRUE(spinUntil([&] { return sheets.size() == 1 && !c.submitting(); }));
    // The sheet gets both states, the fresh preview without the offer and the old one with it, so
    // it can show what moved.
    EXPECT_FALSE(ShopCkPlatform::fromJson(sheets[0].fresh.platform).applied.has_value());
    ASSERT_TRUE(sheets[0].old.has_value());
    EXPECT_TRUE(ShopCkPlatform::fromJson(sheets[0].old->platform).applied.has_value());
    EXPECT_EQ(c.preview()->sign, sheets[0].fresh.sign) << "the page shows the fresh preview";
    EXPECT_EQ(shop.checkout.checkouts(), 0) << "closing the sheet orders nothing";
}

TEST_F(ShopCheckoutPromoTest, TheSheetsGetThePreviewsOwnRowsAndTheirAnswerGoesOut) {
    ASSERT_NO_FATAL_FAILURE(holdCoupons());
    ShopCheckoutController& c = opened();
    const QString key = storeKey();
    // Taken before the choice, because the answer triggers a new preview that replaces this one.
    const QList<ShopCkCoupon> coupons = ShopCkCoupon::listOf(c.preview()->stores.first().coupons);
    ASSERT_FALSE(coupons.isEmpty());
    // Set before the sheet is asked for, since the callback answers with whatever pickAnswer holds
    // at that moment.
    pickAnswer = QStringLiteral("none");
    c.chooseCoupon(key);
    ASSERT_TRUE(spinUntil([&] { return previews() == 2 && !c.isLoading(); }));
    ASSERT_EQ(couponPicks.size(), 1);
    // Refers into couponPicks, and the next sheet appends to that list and may move its entries,
    // so pick is not used past the checks that follow directly.
    const CouponPick& pick = couponPicks.first();
    EXPECT_EQ(pick.keyPrefix, QStringLiteral("shop_coupon_pick_") + key + QLatin1Char('_'));
    EXPECT_EQ(pick.noneLabel, zk::tr(QStringLiteral("spromo_ck_no_coupon")));
    EXPECT_EQ(pick.title, zk::tr(QStringLiteral("spromo_ck_coupon")));
    EXPECT_EQ(pick.current, "auto");
    // The sizes must match before rows and coupons are compared by the same index.
    ASSERT_EQ(pick.rows.size(), coupons.size()) << "auto and none are the sheet's own";
    for (int i = 0; i < coupons.size(); ++i) {
        EXPECT_EQ(pick.rows[i].value, coupons[i].couponid);
        EXPECT_EQ(pick.rows[i].title, coupons[i].name);
        EXPECT_EQ(pick.rows[i].subtitle, shopPromoRuleText(1, coupons[i].rule));
        EXPECT_EQ(pick.rows[i].usable, coupons[i].usable);
        EXPECT_FALSE(pick.rows[i].amount.has_value()) << "a store coupon's row shows no amount";
    }
    EXPECT_EQ(shop.checkout.previewBodies.last()["per_store"][0]["coupons"], Json::array());
    EXPECT_EQ(c.couponLabel(c.preview()->stores.first()), zk::tr(QStringLiteral("spromo_ck_no_coupon")));

    // An empty answer is not the same as "none": "none" is a choice and sends a preview, while an
    // empty answer leaves the choice alone.
    pickAnswer.reset();  // dismissed: nothing changes
    c.chooseCoupon(key);
    // Gives a request sent by mistake the chance to go out; the count staying at 2 then means
    // something.
    QCoreApplication::processEvents();
    // The sheet opens on the choice made before, no longer on auto.
    EXPECT_EQ(couponPicks.last().current, "none");
    EXPECT_EQ(previews(), 2);

    pickAnswer = QStringLiteral("none");
    // The platform offer is asked for through the same pickCoupon callback, told apart by its key
    // prefix.
    c.choosePlatform();
    ASSERT_TRUE(spinUntil([&] { return previews() == 3 && !c.isLoading(); }));
    EXPECT_EQ(couponPicks.last().keyPrefix, "shop_plat_pick_");
    EXPECT_EQ(couponPicks.last().noneLabel, zk::tr(QStringLiteral("spromo_ck_no_platform")));
    // No platform offer goes out as the string "0", whereas no store coupon goes out as an empty
    // array.
    EXPECT_EQ(shop.checkout.previewBodies.last()["platform_coupon"], "0");
    EXPECT_EQ(c.platformLabel(), zk::tr(QStringLiteral("spromo_ck_no_platform")));
}

TEST_F(ShopCheckoutPromoTest, ASubmitAskedForWhileAPreviewIsOutWaitsForItAndGoesWithItsSign) {
    ASSERT_NO_FATAL_FAILURE(holdCoupons());
    ShopCheckoutController& c = opened();
    const QString key = storeKey();
    holding = true;
    c.setCoupons(key, QStringLiteral("none"));
    ASSERT_EQ(held.size(), 1);
    // Asked for while the preview is held, so it is just remembered: submitPending() turns true
    // and the peer has seen no submit.
    c.submit();
    EXPECT_TRUE(c.submitPending());
    EXPECT_TRUE(shop.checkout.submitBodies.isEmpty()) << "nothing goes while the preview is out";
    // Releases the preview alone. holding stays on, so the submit that follows reaches the peer
    // and is recorded, but its own reply waits behind a new gate.
    release(0);
    ASSERT_TRUE(spinUntil([&] { return shop.checkout.submitBodies.size() == 1; }));
    EXPECT_FALSE(c.submitPending());
    // The submit has to carry the sign of the preview that came with the last choice, not the one
    // the page had when submit() was called.
    EXPECT_EQ(shop.checkout.submitBodies[0]["sign"], toStd(c.preview()->sign)) << "the sign of the preview that landed";
    EXPECT_EQ(shop.checkout.submitBodies[0]["per_store"][0]["coupons"], Json::array());
    // Lets the submit's reply through; until then there is no result to record.
    releaseAll();
    ASSERT_TRUE(spinUntil([&] { return results.size() == 1; }));
}

// Pictures (ZK_TEST_SHOTS): the checkout with the chosen coupon, its line
// marks and promotion rows; a points buy with the platform offer's minus row;
// the platform pick sheet; the price-changed sheet after the budget ran out.
TEST_F(ShopCheckoutPromoTest, Pictures) {
    namespace d = shop_checkout_promo_test_detail;
    d::EnglishTexts texts;
    // Registers the address of a local object, so the binding has to be taken back before the test
    // returns.
    Registry::instance().bind<Translator>(&texts);
    Registry::instance().put(std::make_unique<Themes>(), {}, true);
    ASSERT_NO_FATAL_FAILURE(holdCoupons());
    ShopCheckoutController& c = opened();
    c.setCoupons(storeKey(), heldCoupon);
    ASSERT_TRUE(spinUntil([&] { return previews() == 2 && !c.isLoading(); }));
    const peer::ShopPeer::Product* points = nullptr;
    for (const peer::ShopPeer::Product& p : shop.products())
        if (!points && p.merchantid == store && p.currency == QLatin1String("PTS") && p.skus.first().stock != QLatin1String("out"))
            points = &p;
    ASSERT_NE(points, nullptr);
    // Granted after the first page has its last preview, so the offer shows up just on the points
    // page opened next.
    shop.promos.grantPlatform(sn, shop.promos.demoPlatformClaim);
    ShopCheckoutDeps pd = deps();
    // A second controller beside page, local to the test. TearDown() closes just page, so this one
    // is closed by hand at the end.
    ShopCheckoutController pts(pd, ShopCheckoutArgs::of(Json{{"buy_now", Json{{"merchantid", toStd(store)},
                                                                              {"productid", toStd(points->productid)},
                                                                              {"skuid", toStd(points->skus.first().skuid)},
                                                                              {"qty", "1"}}}},
                                                        {}));
    pts.onInit();
    ASSERT_TRUE(spinUntil([&] { return pts.preview().has_value() && !pts.isLoading(); }));
    for (Skins s : {Skins::light, Skins::dark}) {
        d::skin(s);
        {
            QWidget window;
            window.setAutoFillBackground(true);
            window.resize(420, 1500);
            auto* view = new ShopCheckoutView(c, d::amountParts(), &window);
            view->resize(window.size());
            window.show();
            // Waits for the row the picture is about, so the grab doesn't catch a half-built page.
            ASSERT_TRUE(spinUntil([&] { return view->findChild<QWidget*>(QStringLiteral("shop_checkout_coupon_") + storeKey()) != nullptr; }));
            // A few rounds of events let layout and repaint work that was queued by earlier events
            // finish before the grab.
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            window.grab().save(d::shot("buyer_checkout_coupon", s));
        }
        {
            QWidget window;
            window.setAutoFillBackground(true);
            window.resize(420, 1100);
            auto* view = new ShopCheckoutView(pts, d::amountParts(), &window);
            view->resize(window.size());
            window.show();
            ASSERT_TRUE(spinUntil([&] { return view->findChild<QWidget*>(QStringLiteral("shop_checkout_plat_amount")) != nullptr; }));
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            window.grab().save(d::shot("buyer_checkout_platform", s));
        }
        {
            // Built directly from the controller's current choice and rows, because these deps
            // come from deps() and have no coupon sheet callback.
            auto* list = new ShopCouponPickList(pts.platform().value(), QStringLiteral("shop_plat_pick_"),
                                                zk::tr(QStringLiteral("spromo_ck_no_platform")), pts.platformRows());
            AppFormSheetArgs args;
            args.title = zk::tr(QStringLiteral("spromo_ck_platform"));
            args.children = {list};
            AppFormSheet sheet(std::move(args));
            sheet.resize(420, 520);
            sheet.show();
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            sheet.grab().save(d::shot("buyer_platform_sheet", s));
        }
    }
    // The budget runs out before the submit: the sheet lists what moved.
    ASSERT_TRUE(shop.promos.spendBudget(shop.promos.demoPlatformClaim));
    // Declining keeps the submit from ordering; the recorded pair of previews is all the last
    // pictures need.
    confirmSheet = false;
    pts.submit();
    ASSERT_TRUE(spinUntil([&] { return sheets.size() == 1 && !pts.submitting(); }));
    for (Skins s : {Skins::light, Skins::dark}) {
        d::skin(s);
        // Built anew for each skin from the same recorded previews. It is created without a
        // parent, so each round deletes it itself.
        AppFormSheet* sheet = shopPriceChangedSheet(sheets[0].fresh, sheets[0].old, d::amountParts());
        sheet->resize(420, 420);
        sheet->show();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        sheet->grab().save(d::shot("buyer_price_changed", s));
        delete sheet;
    }
    // Closed while the fixture members that its deps point to still exist.
    pts.onClose();
    Registry::instance().remove<Themes>({}, true);
    // The translator was a local of this test, so the registry must not keep pointing at it.
    Registry::instance().bind<Translator>(nullptr);
    // The style sheet belongs to the application and would otherwise carry over into later tests.
    qApp->setStyleSheet(QString());
}

}  // namespace zk::test
