// The checkout page's logic against the test peer: re-previews after choices
// where only the newest answer lands, the points switch filled in the unit the
// field is read in, a coupon choice the server stopped offering, the
// price-changed sheet and its re-submit under the same key, a dropped submit
// reply retried into one checkout, a second tap while submitting, and a guest's
// buy-now that is too long for the login's way back parked and taken after it;
// a later checkout at the same store starts from the delivery last ordered with.
#include "shop_checkout_fixture.h"

#include "core/text/shop_money.h"
#include "routing/routes.h"

namespace zk::test {

namespace shop_checkout_controller_test_detail {

// Keeps the order of the ids and has the same shape as the argument the cart page passes to
// checkout.
Json itemsArg(const QStringList& ids) {
    Json items = Json::array();
    for (const QString& id : ids) items.push_back(toStd(id));
    return Json{{"items", items}};
}

}  // namespace shop_checkout_controller_test_detail

using namespace shop_checkout_controller_test_detail;

class ShopCheckoutControllerTest : public ShopCheckoutFixture {
protected:
    // Fills the arguments directly instead of going through a route, so a buy-now of any length
    // can be given to a page.
    ShopCheckoutArgs buyNowArgs(const ShopBuyNow& b) {
        ShopCheckoutArgs args;
        args.buyNow = b;
        return args;
    }
    // Opens the page with product 0 in the cart and waits until a preview is there and no load is
    // running. With a payment way the page can use, that is one preview, so the counts in the
    // tests start from 1. It uses EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    ShopCheckoutController& opened1() {
        ShopCheckoutController& c = open(itemsArg({cartLine(0)}));
        EXPECT_TRUE(spinUntil([&] { return c.preview().has_value() && !c.isLoading(); }));
        return c;
    }
    // Counts preview requests as the peer received them. Tests wait on this number, and also use
    // it to show that an action asked for nothing.
    int previews() const { return int(shop.checkout.previewBodies.size()); }
};

TEST_F(ShopCheckoutControllerTest, ChoiceChangesRePreviewAndOnlyTheNewestAnswerLands) {
    ShopCheckoutController& c = opened1();
    const QString key = storeKey();
    EXPECT_EQ(shop.checkout.previewBodies.first()["per_store"], Json::array()) << "the server chooses first";
    EXPECT_EQ(c.choiceOf(key)->delivery, 4);
    // The scripted picker's reply, which has to be in place before the picker opens. The part
    // before the colon is the method, so this picks method 3.
    pickAnswer = QStringLiteral("3:31");
    c.choosePayOption(key);
    ASSERT_TRUE(spinUntil([&] { return !c.isLoading() && c.choiceOf(key)->method == 3; }));
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks[0].keyPrefix, QStringLiteral("shop_pay_opt_") + key + QLatin1Char('_'));
    EXPECT_EQ(picks[0].current, "5:51") << "the store's QR code comes first";
    ASSERT_EQ(picks[0].rows.size(), 5);
    EXPECT_FALSE(picks[0].rows[4].enabled) << "offline is closed";
    EXPECT_FALSE(picks[0].rows[4].badge.isEmpty()) << "with its reason";
    c.setPayOption(key, QStringLiteral("4:41"));  // unavailable: nothing happens
    pickAnswer.reset();
    c.choosePayOption(key);  // closed without a choice
    // There is no event to wait for when nothing should happen. Running the pending events gives
    // an unwanted request its chance to show up in the count, which must stay at 2: the first
    // preview and the picked option.
    QCoreApplication::processEvents();
    EXPECT_EQ(previews(), 2);

    // From here replies wait until released by index, so the two delivery changes are both in
    // flight and can be answered in the wrong order.
    holding = true;
    c.setDelivery(key, 1);
    c.setDelivery(key, 2);
    ASSERT_EQ(held.size(), 2);
    const Json newest = shop.checkout.previewBodies.last()["per_store"][0];
    // Compares the whole text instead of single fields, so a pay option left over from the earlier
    // choice of method 3 would make it fail.
    EXPECT_EQ(newest.dump(), R"({"merchantid":")" + toStd(c.choiceOf(key)->merchantid) +
                                 R"(","locationid":"0","delivery":2})")
        << "a new delivery drops the pay option";
    // Index 1 is the request for delivery 2. Its answer alone ends the loading state, although the
    // older request is still open.
    release(1);
    ASSERT_TRUE(spinUntil([&] { return !c.isLoading(); }));
    EXPECT_EQ(c.preview()->stores.first().delivery, 2);
    release(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(c.preview()->stores.first().delivery, 2) << "the older answer is dropped";
    EXPECT_EQ(c.choiceOf(key)->delivery, 2);

    // The spaces around the note are trimmed. The count of 4 is the first preview, the pay option
    // and the two deliveries; the note travels with the request the page builds.
    c.setNote(key, QStringLiteral("  leave at the door "));
    EXPECT_EQ(previews(), 4) << "a note asks for no preview";
    EXPECT_EQ(c.request().perStore.first().note, "leave at the door");
}

// Goods priced in points beside goods priced in ringgit: the store's money
// counts only its ringgit, the QR code asks for that, and the points are
// spent as points.
TEST_F(ShopCheckoutControllerTest, PointsAreNeverAddedToMoney) {
    // The checks that follow pin down what the test needs from the demo goods: one product in each
    // unit, both from the same merchant, so that they land in a single store of the preview.
    const peer::ShopPeer::Product& money = shop.products().at(3);
    const peer::ShopPeer::Product& points = shop.products().at(4);
    ASSERT_EQ(points.currency, QStringLiteral("PTS"));
    ASSERT_EQ(money.currency, QStringLiteral("MYR"));
    ASSERT_EQ(money.merchantid, points.merchantid);
    shop.checkout.ptsBalance = QStringLiteral("100000");
    ShopCheckoutController& c = open(itemsArg({cartLine(3, "1"), cartLine(4, "1")}));
    ASSERT_TRUE(spinUntil([&] { return c.preview().has_value() && !c.isLoading(); }));
    const ShopCheckoutPreview& p = *c.preview();
    ASSERT_EQ(p.stores.size(), 1);
    const ShopCheckoutStore& st = p.stores.first();
    ASSERT_EQ(st.lines.size(), 2);
    ASSERT_TRUE(st.lines[1].line.has_value());
    EXPECT_TRUE(st.lines[1].line->isPoints());
    ASSERT_TRUE(st.goods && st.payable);
    EXPECT_EQ(st.goods->fiat, QStringLiteral("MYR"));
    // Adding the two lines' numbers would also give a plausible amount, so the goods are compared
    // with the ringgit line alone.
    EXPECT_EQ(st.goods->amount, st.lines[0].line->amount) << "the points line is not in the ringgit";
    ASSERT_EQ(p.totals.size(), 1);
    EXPECT_EQ(p.totals.first(), *st.payable);
    for (const ShopPayOption& o : st.payOptions)
        if (o.method == 5) EXPECT_EQ(o.price, st.payable) << "the QR code asks for the ringgit alone";
    // The points have a total of their own beside the money totals, which hold just the one
    // ringgit entry.
    ASSERT_TRUE(p.ptsTotal.has_value());
    EXPECT_EQ(p.ptsTotal->amount, st.lines[1].line->amount);
}

// Balance is offered by the server, but the payment page cannot pay an order
// with it yet: the row is shut, and choosing it anyway changes nothing.
TEST_F(ShopCheckoutControllerTest, AWayToPayThePaymentPageCannotTakeIsNotOffered) {
    ShopCheckoutController& c = opened1();
    const QString key = storeKey();
    c.choosePayOption(key);
    QCoreApplication::processEvents();
    ASSERT_EQ(picks.size(), 1);
    QStringList enabled;
    for (const ShopCheckoutPickRow& r : picks[0].rows) {
        ASSERT_TRUE(r.pay.has_value());
        if (r.enabled) enabled << QString::number(r.pay->method);
        if (!r.enabled) EXPECT_FALSE(r.badge.isEmpty()) << "says why";
    }
    EXPECT_EQ(enabled, (QStringList{"5", "3"}));
    // Goes past the picker, where the row is shut, and straight to the setter. The controller has
    // to refuse by itself: the preview count stays at 1 and the method stays 5.
    c.setPayOption(key, QStringLiteral("1:1"));
    QCoreApplication::processEvents();
    EXPECT_EQ(previews(), 1);
    EXPECT_EQ(c.choiceOf(key)->method, 5);
}

// A store whose first method its console made Balance: the server proposes
// balance, which the payment page cannot pay. The page picks the first way it
// can and previews again, so the order goes with that way and its price.
TEST_F(ShopCheckoutControllerTest, ABalanceRowTheServerProposedIsPickedAgainBeforeTheOrder) {
    const peer::ShopPeer::Product& p = shop.products().at(0);
    // The order matters: 1 comes first, so the server proposes balance for this store.
    shop.checkout.methodsOf.insert(p.merchantid, {1, 2, 3, 5});
    ShopCheckoutController& c = open(itemsArg({cartLine(0)}));
    // Waits for the second preview explicitly. Waiting just for a loaded page, as opened1() does,
    // could stop between the server's proposal and the page's own pick.
    ASSERT_TRUE(spinUntil([&] { return c.preview() && !c.isLoading() && previews() == 2; }));
    const QString key = storeKey();
    EXPECT_EQ(shop.checkout.previewBodies.first()["per_store"], Json::array()) << "the server chose balance";
    const Json asked = shop.checkout.previewBodies.last()["per_store"][0];
    // The page goes through the ways in their order: 1 cannot be paid, 2 is shut, 3 is open. It
    // stops there even though 5 is offered too.
    EXPECT_EQ(asked.value("method", 0), 3) << asked.dump() << ": points are shut for a ringgit order, crypto is next";
    EXPECT_EQ(c.preview()->stores.first().method, 3);
    EXPECT_EQ(c.choiceOf(key)->method, 3);
    const QString name = c.preview()->stores.first().store.name;
    // The method changed without the user choosing it, so the page has to say so and name the
    // store.
    EXPECT_TRUE(saidTexts().contains(zk::tr(QStringLiteral("shopc_pay_repicked"), {{QStringLiteral("store"), name}})))
        << saidTexts().join(QLatin1Char('|')).toStdString();
    c.submit();
    ASSERT_TRUE(spinUntil([&] { return !results.isEmpty(); }));
    ASSERT_EQ(shop.checkout.submitBodies.size(), 1);
    EXPECT_EQ(shop.checkout.submitBodies.first()["per_store"][0].value("method", 0), 3);
}

// Balance the only way the store offers: nothing to pick instead, and the
// submit is refused with the store named; no order is made.
TEST_F(ShopCheckoutControllerTest, ASubmitWithOnlyBalanceToPayWithIsRefused) {
    const peer::ShopPeer::Product& p = shop.products().at(0);
    // None of these three can be used: balance cannot be paid on the payment page, points are shut
    // for a ringgit order, and 4 is closed. That leaves the page with nothing to pick, and method
    // 1 stays as the server proposed it.
    shop.checkout.methodsOf.insert(p.merchantid, {1, 2, 4});
    ShopCheckoutController& c = opened1();
    QCoreApplication::processEvents();
    EXPECT_EQ(previews(), 1) << "no way to pick: nothing asked again";
    ASSERT_EQ(c.preview()->stores.first().method, 1);
    // The refusal happens on the page: the peer sees no submit request at all.
    c.submit();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shop.checkout.submitBodies.isEmpty());
    EXPECT_TRUE(results.isEmpty());
    const QString name = c.preview()->stores.first().store.name;
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.last().first, zk::tr(QStringLiteral("shopc_need_method"), {{QStringLiteral("store"), name}}));
    EXPECT_EQ(said.last().second, MessageType::warn);
}

TEST_F(ShopCheckoutControllerTest, PointsSwitchFillsTheCapInTheFieldsUnitAndSendsTheServersOwnAmountBack) {
    // With two decimals the balance "880" means 8.80 points. The server speaks in the small unit
    // and the field in whole points; this test checks the conversion in both directions.
    shop.checkout.ptsDecimals = 2;
    shop.checkout.ptsBalance = QStringLiteral("880");
    ShopCheckoutController& c = opened1();
    const QString key = storeKey();
    ASSERT_EQ(c.preview()->stores.first().pointsOffset.max->amount, "880");

    c.setPointsOn(key, true);
    EXPECT_EQ(c.pointsText(key), "8.80") << "whole points with the cap's decimals";
    EXPECT_EQ(c.pointsError(c.preview()->stores.first()), "");
    ASSERT_TRUE(spinUntil([&] { return previews() == 2 && !c.isLoading(); }));
    // Sending the field's 8.80 as it stands, or scaling 880 once more to 88000, would both be
    // wrong here.
    EXPECT_EQ(shop.checkout.previewBodies.last()["points_offset"][0]["amount"], "880")
        << "an untouched pre-filled field sends the cap itself";
    EXPECT_EQ(c.preview()->stores.first().pointsOffset.used->amount, "880");

    struct Case {
        const char* typed;
        const char* error;  // the key of the error text, "" for none
    };
    // The cap is 8.80. 1.5 becomes 150 and fits; 8.81 becomes 881, one over the cap; 1.555 has
    // more decimals than the points have; x is not a number.
    for (const Case& t : {Case{"1.5", ""}, Case{"8.81", "shopc_points_over"}, Case{"1.555", "shopc_points_bad"},
                          Case{"x", "shopc_points_bad"}}) {
        c.setPointsText(key, QString::fromLatin1(t.typed));
        const QString err = c.pointsError(c.preview()->stores.first());
        EXPECT_EQ(err.isEmpty(), !*t.error) << t.typed;
        if (*t.error) EXPECT_TRUE(err == zk::tr(QString::fromLatin1(t.error), {{QStringLiteral("max"), shopAmountString(*c.preview()->stores.first().pointsOffset.max)}})) << t.typed;
    }
    // Typing does not ask for a preview, so the one on the page no longer matches the field.
    // Submitting now first fetches a preview with 150 and says so; the order needs another tap.
    c.setPointsText(key, QStringLiteral("1.5"));
    c.submit();
    ASSERT_TRUE(spinUntil([&] { return previews() == 3 && !c.isLoading(); }));
    EXPECT_EQ(shop.checkout.previewBodies.last()["points_offset"][0]["amount"], "150");
    EXPECT_TRUE(saidTexts().contains(zk::tr(QStringLiteral("shopc_repreviewed")))) << "points typed since: no submit";
    EXPECT_TRUE(shop.checkout.submitBodies.isEmpty());

    c.setPointsOn(key, false);
    ASSERT_TRUE(spinUntil([&] { return previews() == 4 && !c.isLoading(); }));
    // Switched off, the field is left out of the request altogether and not sent as zero.
    EXPECT_FALSE(shop.checkout.previewBodies.last().contains("points_offset"));
}

TEST_F(ShopCheckoutControllerTest, APreFilledTwoDecimalPointsFieldIsReadBackAsTheCap) {
    shop.checkout.ptsDecimals = 2;
    // The server already uses the points in its first preview, so the page has to fill the switch
    // and the field from the answer without the user touching them.
    shop.checkout.autoPoints = true;
    ShopCheckoutController& c = opened1();
    const QString key = storeKey();
    // A reference into the page's current preview, which is fine only as long as nothing below
    // asks for a new one.
    const ShopCheckoutStore& s = c.preview()->stores.first();
    ASSERT_EQ(s.pointsOffset.used->amount, s.pointsOffset.max->amount);
    EXPECT_TRUE(c.pointsOn(key));
    EXPECT_EQ(c.pointsText(key), shopPointsFieldText(s.pointsOffset.max->amount, 2));
    EXPECT_EQ(c.pointsError(s), "");
    EXPECT_EQ(c.request().perStore.first().pointsOffset, s.pointsOffset.max->amount)
        << "never 100 times the server's own amount";

    struct Case {
        const char* minor;
        int decimals;
        const char* field;
    };
    // Goes both ways, to the field's text and back. "5" with two decimals needs leading zeros to
    // become 0.05, and with no decimals 880 has no point at all; reading the text back must give
    // the same small-unit number.
    for (const Case& t : {Case{"880", 2, "8.80"}, Case{"5", 2, "0.05"}, Case{"0", 2, "0.00"}, Case{"880", 0, "880"},
                          Case{"1234", 3, "1.234"}}) {
        EXPECT_EQ(shopPointsFieldText(QString::fromLatin1(t.minor), t.decimals), t.field);
        EXPECT_EQ(ShopMoney::parse(QString::fromLatin1(t.field), QString(), t.decimals),
                  QString::fromLatin1(t.minor)) << t.field;
    }
}

TEST_F(ShopCheckoutControllerTest, ACouponTheServerStoppedOfferingGoesBackToAutoAndRePreviews) {
    shop.promos.seedDemo();
    // Granted before the page opens, to the signed-in user and for the merchant of product 0.
    const QString coupon = shop.promos.grant(sn, shop.products().at(0).merchantid, shop.promos.demoCoupon);
    ASSERT_FALSE(coupon.isEmpty());
    const QString offer = shop.promos.demoPlatformAuto;
    ShopCheckoutController& c = opened1();
    const QString key = storeKey();
    c.setCoupons(key, coupon);
    ASSERT_TRUE(spinUntil([&] { return previews() == 2 && !c.isLoading(); }));
    EXPECT_EQ(shop.checkout.previewBodies.last()["per_store"][0]["coupons"], Json::array({toStd(coupon)}));
    c.setPlatform(offer);
    ASSERT_TRUE(spinUntil([&] { return previews() == 3 && !c.isLoading(); }));
    EXPECT_EQ(shop.checkout.previewBodies.last()["platform_coupon"], toStd(offer));

    // Another staff member stops the promotion and the platform switches its offers off.
    ASSERT_TRUE(shop.promos.stopMeanwhile(shop.promos.demoCoupon));
    shop.promos.platformOff = true;
    c.setDelivery(key, 1);
    // The delivery change is the fourth preview. Its answer shows that both choices are gone, so
    // the page sets them back to automatic and asks a fifth time. The user gets one message, not
    // one for each choice.
    ASSERT_TRUE(spinUntil([&] { return previews() == 5 && !c.isLoading(); }));
    EXPECT_TRUE(c.choiceOf(key)->coupons.isAuto());
    EXPECT_TRUE(c.platform().isAuto());
    EXPECT_EQ(saidTexts().count(zk::tr(QStringLiteral("spromo_choice_reset"))), 1);
    const Json& last = shop.checkout.previewBodies.last();
    // Automatic is expressed by leaving the key out; an empty list would be a different request.
    EXPECT_FALSE(last["per_store"][0].contains("coupons"));
    EXPECT_FALSE(last.contains("platform_coupon"));
}

TEST_F(ShopCheckoutControllerTest, APriceChangeShowsTheSheetAndConfirmingReSubmitsUnderTheSameKey) {
    ShopCheckoutController& c = opened1();
    const peer::ShopPeer::Product& p = shop.products().at(0);
    // Moves the price after the page has its preview, so the submit goes out with a signature that
    // no longer matches.
    shop.checkout.movePrice(p.merchantid, p.productid, QString::number(p.skus.first().price.toLongLong() + 100));
    // Copied now, because the preview on the page is replaced once the fresh one arrives.
    const QString oldSign = c.preview()->sign;
    c.submit();
    ASSERT_TRUE(spinUntil([&] { return results.size() == 1; }));
    ASSERT_EQ(sheets.size(), 1);
    ASSERT_TRUE(sheets[0].old);
    EXPECT_EQ(sheets[0].old->sign, oldSign);
    EXPECT_EQ(sheets[0].fresh.changedLines().size(), 1);
    // The first submit is refused with a fresh preview, the sheet is confirmed, and the second
    // goes out with the fresh signature. The shared idem key marks both as the same order, and one
    // checkout results.
    ASSERT_EQ(shop.checkout.submitBodies.size(), 2);
    EXPECT_EQ(shop.checkout.submitBodies[0]["idem"], shop.checkout.submitBodies[1]["idem"]);
    EXPECT_EQ(shop.checkout.submitBodies[1]["sign"], toStd(sheets[0].fresh.sign));
    EXPECT_EQ(shop.checkout.checkouts(), 1);
    EXPECT_EQ(results[0].preview->sign, sheets[0].fresh.sign) << "the result carries the preview accepted";

    // Closing the sheet submits nothing.
    // The checkout above took its line out of the cart: the second page puts it back first.
    ShopCheckoutController other(deps(), ShopCheckoutArgs::of(itemsArg({cartLine(0)}), {}));
    other.onInit();
    ASSERT_TRUE(spinUntil([&] { return other.preview().has_value() && !other.isLoading(); }));
    shop.checkout.movePrice(p.merchantid, p.productid, QString::number(p.skus.first().price.toLongLong() + 200));
    confirmSheet = false;
    other.submit();
    ASSERT_TRUE(spinUntil([&] { return sheets.size() == 2 && !other.submitting(); }));
    // Two requests from the first page and one from this one: the declined sheet sends no second
    // try.
    EXPECT_EQ(shop.checkout.submitBodies.size(), 3);
    EXPECT_EQ(other.preview()->sign, sheets[1].fresh.sign) << "the page shows the fresh preview";
    other.onClose();
}

// Offers carry deadlines that move with the server's clock; a preview a few
// minutes old still places the order at its prices.
TEST_F(ShopCheckoutControllerTest, APreviewMinutesOldStillPlacesTheOrderWithoutAPriceSheet) {
    ShopCheckoutController& c = opened1();
    // Moves the peer's clock five minutes ahead, 300,000 ms, while the page keeps the preview it
    // already has.
    shop.checkout.nowMs += 5 * 60 * 1000;
    c.submit();
    ASSERT_TRUE(spinUntil([&] { return results.size() == 1; }));
    EXPECT_TRUE(sheets.isEmpty());
    EXPECT_EQ(shop.checkout.submitBodies.size(), 1);
    EXPECT_EQ(shop.checkout.checkouts(), 1);
}

TEST_F(ShopCheckoutControllerTest, ADroppedSubmitReplyAndARetryMakeOneCheckoutAndASecondTapDoesNothing) {
    ShopCheckoutController& c = opened1();
    // The peer carries out the submit but its reply is lost, so the page cannot tell whether the
    // order exists.
    shop.checkout.dropNextSubmit = true;
    c.submit();
    ASSERT_TRUE(spinUntil([&] { return !c.submitting() && !said.isEmpty(); }));
    EXPECT_EQ(said.last().first, zk::tr(QStringLiteral("shopc_submit_failed")));
    EXPECT_EQ(shop.checkout.checkouts(), 1) << "the server made it; the answer was lost";
    EXPECT_TRUE(results.isEmpty());

    // Keeps the retry in flight; without this it could finish before the second tap, which would
    // then no longer be a tap while submitting.
    holding = true;
    c.submit();
    c.submit();
    EXPECT_TRUE(c.submitting());
    ASSERT_EQ(held.size(), 1) << "a second tap while submitting does nothing";
    releaseAll();
    ASSERT_TRUE(spinUntil([&] { return results.size() == 1; }));
    EXPECT_EQ(shop.checkout.checkouts(), 1);
    // The key has to survive the failed attempt. With a new one the peer would see a new order
    // instead of handing back the checkout it had made.
    EXPECT_EQ(shop.checkout.submitBodies[0]["idem"], shop.checkout.submitBodies[1]["idem"]);
    EXPECT_EQ(toStd(c.idem()), shop.checkout.submitBodies[0]["idem"].get<std::string>());
    // The retry must not reserve a second time: there is one reservation, it belongs to the
    // checkout the page got back, and it runs for the pay window from the peer's current time.
    ASSERT_EQ(shop.checkout.reservations.size(), 1);
    EXPECT_EQ(shop.checkout.reservations[0].checkoutid, results[0].checkoutid);
    EXPECT_EQ(shop.checkout.reservations[0].untilMs, shop.checkout.nowMs + peer::ShopCheckoutPeer::kPayWindowMs);
}

TEST_F(ShopCheckoutControllerTest, ASecondCheckoutStartsFromTheDeliveryLastOrderedWith) {
    address = ShopCheckoutAddr{QStringLiteral("9001"), QStringLiteral("Dana Lim"), QStringLiteral("12****89"),
                               QStringLiteral("Jalan Ampang 1")};
    // Runs one complete purchase and returns the delivery the page showed before any choice, so it
    // must be read ahead of setDelivery(). After a choice it waits for the preview with that
    // delivery; an earlier submit would go out on the old one.
    const auto checkout = [&](std::optional<qint64> choose) -> std::optional<qint64> {
        ShopCheckoutController& c = opened1();
        const QString key = storeKey();
        const std::optional<qint64> first = c.choiceOf(key) ? std::optional(c.choiceOf(key)->delivery) : std::nullopt;
        if (choose) {
            c.setDelivery(key, *choose);
            EXPECT_TRUE(spinUntil([&] {
                return !c.isLoading() && c.preview() && !c.preview()->stores.isEmpty() &&
                       c.preview()->stores.first().delivery == *choose;
            }));

        }
        // Results pile up over the rounds, so each round waits for one more than it started with.
        const qsizetype before = results.size();
        c.submit();
        EXPECT_TRUE(spinUntil([&] { return results.size() == before + 1; })) << saidTexts().join(QLatin1Char('|')).toStdString();
        return first;
    };
    // Each round buys the same product again; the first preview names no delivery.
    struct Round {
        const char* sn;
        std::optional<qint64> choose;
        qint64 proposed;
    };
    // User 100 is offered 4 and orders with 1, is then offered 1 and keeps it, is offered 1 again
    // but orders with 2, and is finally offered 2. User 101 has not ordered yet and gets 4, so the
    // memory belongs to the user.
    for (const Round& r : {Round{"100", 1, 4}, Round{"100", std::nullopt, 1}, Round{"100", 2, 1},
                           Round{"100", std::nullopt, 2}, Round{"101", std::nullopt, 4}}) {
        SCOPED_TRACE(std::string(r.sn) + " proposed " + std::to_string(r.proposed));
        sn = QString::fromLatin1(r.sn);
        const qsizetype previewsBefore = shop.checkout.previewBodies.size();
        EXPECT_EQ(checkout(r.choose), r.proposed);
        ASSERT_GT(shop.checkout.previewBodies.size(), previewsBefore);
        // The first request of the round names no delivery, which shows that the remembered one
        // comes from the server and is not sent by the page.
        EXPECT_EQ(shop.checkout.previewBodies[previewsBefore]["per_store"], Json::array()) << "the server proposes";
        // The next round needs a page that has no choices left over from this one.
        page->onClose();
        page.reset();
    }
}

TEST_F(ShopCheckoutControllerTest, AGuestBuyNowTooLongForTheLoginUrlIsParkedAndTakenAfterLogin) {
    sn.clear();
    const peer::ShopPeer::Product& p = shop.products().at(0);
    // The note's length and the quantity's text are the two ways to vary how long the resulting
    // URL gets; the product stays the same.
    const auto buyNowOf = [&](int n, const char* qty) {
        ShopBuyNow b;
        b.merchantid = p.merchantid;
        b.productid = p.productid;
        b.skuid = p.skus.isEmpty() ? QStringLiteral("0") : p.skus.first().skuid;
        b.qty = QString::fromLatin1(qty);
        b.picks = Json{{"inputs", Json::array({Json{{"id", "note"}, {"text", std::string(size_t(n), 'x')}}})}};
        return b;
    };
    // The page is built but never started: the login target can be worked out from the arguments
    // alone.
    const auto targetOf = [&](const ShopBuyNow& b) {
        ShopCheckoutArgs args;
        args.buyNow = b;
        ShopCheckoutController guestPage(deps(), args);
        return guestPage.loginTarget();
    };
    // The sizes around the limit, found by trying lengths and quantities.
    std::optional<ShopBuyNow> at2048, at2049;
    for (int n = 1300; n < 1450 && (!at2048 || !at2049); ++n)
        for (const char* qty : {"1", "1.5", "1.25", "1.125", "10.125", "100.125", "1000.125"}) {
            ShopBuyNow b = buyNowOf(n, qty);
            // Measures the complete login URL, with the way back inside it, because the limit
            // applies to that and not to the checkout route by itself.
            const qsizetype len = Routes::loginThen(ShopCheckoutController(deps(), buyNowArgs(b)).route()).size();
            if (len == 2048 && !at2048) at2048 = b;
            if (len == 2049 && !at2049) at2049 = b;
        }
    // Both samples are needed below and are read without another check, so the test has to stop
    // here if the search missed one.
    ASSERT_TRUE(at2048 && at2049);
    EXPECT_EQ(targetOf(*at2048).size(), 2048) << "exactly 2048 travels in the URL";
    // One character over the limit switches to parking: the URL then carries a token in place of
    // the buy-now, which keeps it under 200 characters.
    const QString parked = targetOf(*at2049);
    EXPECT_LT(parked.size(), 200);
    // The way back is itself a percent-encoded URL inside the then parameter, so it is cut out and
    // decoded before its query can be read.
    const QUrlQuery back(QUrl(QUrl::fromPercentEncoding(parked.section(QStringLiteral("then="), 1).toLatin1())).query());
    EXPECT_EQ(back.queryItemValue(QStringLiteral("from")), "buy_now");
    const QString token = back.queryItemValue(QStringLiteral("slot"));
    EXPECT_EQ(token.size(), 32);

    // The guest's page prices the line as "g0" and leads to the login.
    guest.clear();
    ShopCheckoutArgs args;
    args.buyNow = at2049;
    page = std::make_unique<ShopCheckoutController>(deps(), args);
    page->onInit();
    // A guest gets a priced list and no checkout preview, so this is what tells that the page has
    // loaded.
    ASSERT_TRUE(spinUntil([&] { return page->guestList().has_value(); }));
    ASSERT_EQ(page->guestList()->groups.size(), 1);
    EXPECT_EQ(page->guestList()->groups[0].items[0].itemid, "g0");
    page->login();
    ASSERT_EQ(opened.size(), 1);
    page->onClose();

    // After login the page opens again from the login's way back and takes the slot.
    sn = QStringLiteral("100");
    // Ten minutes pass at the login, and the parked buy-now must still be there.
    time.clock.advance(600'000);
    const QUrlQuery slotQuery(QUrl(QUrl::fromPercentEncoding(opened[0].section(QStringLiteral("then="), 1).toLatin1())).query());
    // The arguments are empty, so the buy-now can reach this page only through the token in the
    // query.
    ShopCheckoutController& c = open(Json::object(), slotQuery);
    ASSERT_TRUE(spinUntil([&] { return c.preview().has_value() && !c.isLoading(); }));
    // The whole buy-now has to return unchanged, long note and quantity included, not just the
    // product.
    EXPECT_EQ(shop.checkout.previewBodies.last()["buy_now"], at2049->toJson());
    EXPECT_FALSE(slot->take(slotQuery.queryItemValue(QStringLiteral("slot")), sn)) << "taken once";

    // A late or foreign token shows the empty state.
    ShopCheckoutController late(deps(), ShopCheckoutArgs::of(Json::object(), slotQuery));
    late.onInit();
    ASSERT_TRUE(spinUntil([&] { return late.empty(); }));
    late.onClose();
}

}  // namespace zk::test
