// The pay methods page headless against the test peer: store mode with its
// cap, identity and read-only rules; QR rows; deleting; sorting one order at a
// time; and a location following or narrowing the store's methods.
#include "features/shop/pay/shop_pay_method_controller.h"

#include "features/shop/pay/shop_pay_peer_fixture.h"

namespace zk::test {

// Each test builds its page with page(), which awaits the first load and so starts from a filled
// state. The run... methods are awaited to the end; toggle, remove, editNote, reorder and
// setNarrow are called without waiting, which lets a test look at the page while an answer is
// held.
class ShopPayMethodControllerTest : public ShopPayPeerFixture {
protected:
    // Finds the first store list row of a kind in a given state, active (1) by default; pass 2 for
    // one that is switched off. Returns nullptr when none matches. The pointer leads into the
    // page's own list, which a reload may replace, so copy the row when it is needed after an
    // action.
    const ShopPayMethod* row(const ShopPayMethodController& c, qint64 kind, qint64 state = 1) {
        for (const ShopPayMethod& m : c.state().get().storeList.methods)
            if (m.method == kind && m.state == state) return &m;
        return nullptr;
    }
};

TEST_F(ShopPayMethodControllerTest, StoreModeShowsStoreWideRowsAndTheLocations) {
    auto c = page();
    const ShopPayPageState& s = c->state().get();
    EXPECT_FALSE(s.loading);
    EXPECT_FALSE(s.error);
    // The order is the server's, not that of the ids: 100106 stands before 100103. 100104 is
    // switched off and is listed all the same.
    EXPECT_EQ(pmids(s.storeList.methods), QStringList({"100101", "100102", "100106", "100103", "100104", "100107"}))
        << "the location rows stay out";
    EXPECT_TRUE(s.locList.methods.isEmpty());
    ASSERT_TRUE(s.locations.has_value());
    EXPECT_EQ(s.locations->size(), 4);
    EXPECT_TRUE(c->owner());
    EXPECT_TRUE(c->kycOk());
    EXPECT_TRUE(c->canAdd());

    c->openLocation(s.locations->at(1));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].first, RouteId::shopPaymethod);
    EXPECT_EQ(opened[0].second, (RouteQuery{{QStringLiteral("merchantid"), kStore},
                                            {QStringLiteral("locationid"), s.locations->at(1).locationid}}));
}

TEST_F(ShopPayMethodControllerTest, AddIsOfferedBelowThirtyStoreWideRows) {
    QList<Json>& rows = shop.storePay.methods(kStore);
    // Padding up to 29 live store-wide rows; a withdrawn row and location rows do not count.
    for (int i = 0; rows.size() < 31; ++i)
        rows.append(Json{{"pmid", "9" + std::to_string(i)},
                         {"method", 4},
                         {"state", i % 2 ? 2 : 1},
                         {"note", Json{{"en", "Cheque"}}},
                         {"version", "1"}});
    rows.append(Json{{"pmid", "8888"}, {"method", 4}, {"state", 0}});
    // There are 32 raw rows now: 31 after the padding plus the withdrawn one. Less that row and
    // the two belonging to location 2, 29 count. Every second padding row is off (state 2) and
    // counts like an active one.
    ASSERT_EQ(shop.storePay.order(kStore).size(), 29);
    auto c = page();
    EXPECT_EQ(c->state().get().storeList.methods.size(), 29);
    EXPECT_TRUE(c->canAdd());
    // The thirtieth row is switched off and still uses up a place. The page learns of it through
    // the load that follows: at 29 rows adding is offered, at 30 no longer.
    rows.append(Json{{"pmid", "9999"}, {"method", 4}, {"state", 2}, {"version", "1"}});
    test::await(c->load());
    EXPECT_EQ(c->state().get().storeList.methods.size(), 30);
    EXPECT_FALSE(c->canAdd()) << "thirty rows: no more";
}

TEST_F(ShopPayMethodControllerTest, StaffSeeTheRowsReadOnly) {
    // post() reads sn for each request, so it is changed before page() and the first load already
    // runs as staff.
    sn = QStringLiteral("61009999");
    shop.prices.addLocationStaff(sn, kStore, {QStringLiteral("2")});
    auto c = page();
    ASSERT_FALSE(c->state().get().error) << c->state().get().error->toStdString();
    EXPECT_FALSE(c->owner());
    EXPECT_FALSE(c->canAdd());
    for (const ShopPayMethod& m : c->state().get().storeList.methods) {
        EXPECT_FALSE(c->switchEnabled(m)) << m.pmid.toStdString();
        EXPECT_FALSE(c->noteEditable(m)) << m.pmid.toStdString();
    }
    // The actions are called directly, past their disabled controls, so the page itself has to
    // refuse them. Cash is an offline row, which would save through save_plain, so that is the
    // path to look at.
    const ShopPayMethod cash = *row(*c, 4);
    c->toggle(cash, false);
    c->remove(cash);
    c->editNote(cash);
    c->reorder(0, 2);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(sentTo("/shop/paymethod/save_plain").isEmpty());
    EXPECT_TRUE(sentTo("/shop/paymethod/delete").isEmpty());

    // Location 2 has rows of its own and so opens narrow. For the owner, following deletes those
    // rows, so an empty delete list shows that the staff call stopped before any work.
    auto location = page(QStringLiteral("2"));
    EXPECT_TRUE(location->state().get().narrow);
    location->setNarrow(false);
    EXPECT_TRUE(location->state().get().narrow) << "the mode field is the owner's";
    EXPECT_TRUE(sentTo("/shop/paymethod/delete").isEmpty());
}

TEST_F(ShopPayMethodControllerTest, IdentityCheckGatesSwitchingOnNotOff) {
    auto c = page(QStringLiteral("0"), QStringLiteral("1002"));
    EXPECT_FALSE(c->kycOk());
    EXPECT_FALSE(c->canAdd());
    ShopPayMethod balance = c->state().get().storeList.methods.at(0);
    EXPECT_TRUE(c->switchEnabled(balance)) << "an active row can still be switched off";
    test::await(c->runToggle(balance, false));
    balance = c->state().get().storeList.methods.at(0);
    EXPECT_EQ(balance.state, 2);
    EXPECT_FALSE(c->switchEnabled(balance)) << "but not on again";

    // An official store needs no identity check, whatever its record says.
    edit = [](const QString& path, Json& map) {
        // edit changes the answer after the peer has built it, so the peer's own store record
        // stays as it was and the kind alone makes the difference.
        if (path == QLatin1String("/shop/manage/get")) map["value"]["kind"] = 3;
    };
    test::await(c->load());
    EXPECT_TRUE(c->kycOk());
    EXPECT_TRUE(c->switchEnabled(balance));
}

TEST_F(ShopPayMethodControllerTest, SwitchesPickTheirSaveAndQrCodesStopOnlyAfterAsking) {
    auto c = page();
    off.insert(QStringLiteral("wallet"));
    // Offline rows save plainly, others through the step-up runner.
    test::await(c->runToggle(*row(*c, 4, 2), true));
    EXPECT_EQ(sentTo("/shop/paymethod/save_plain").size(), 1);
    test::await(c->runToggle(*row(*c, 2), false));
    EXPECT_EQ(sentTo("/shop/paymethod/save").size(), 1);
    // A switch sends the whole row back with its pmid and version; here the state goes from 1 to
    // 2. Comparing the dumped text pins the key order too. platform is not the page's doing:
    // withHostPlatform adds it in post().
    EXPECT_EQ(
        sentTo("/shop/paymethod/save").last().dump(),
        R"({"merchantid":"1001","pmid":"100102","version":"1","locationid":"0","ref_pmid":"0","method":2,"asset":"PTS",)"
        R"("networkid":"","tokenid":"0","address":"","addr_src":0,"note":{"zh":"","en":"","ms":""},"state":2,)"
        R"("platform":")" +
            hostPlatformName().toStdString() + R"("})");
    const ShopPayMethod usdt = *row(*c, 3);
    EXPECT_TRUE(c->switchEnabled(usdt)) << "an active crypto row goes off with the wallet switched off";
    test::await(c->runToggle(usdt, false));
    EXPECT_FALSE(c->switchEnabled(*row(*c, 3, 2))) << "and cannot come back on";

    const ShopPayMethod qr = *row(*c, 5);
    test::await(c->runToggle(qr, true));
    EXPECT_TRUE(asked.isEmpty()) << "an active QR row switched on is left alone";
    answer = false;
    test::await(c->runToggle(qr, false));
    EXPECT_EQ(asked, QStringList({"shoppay_qr_stop_title"}));
    EXPECT_TRUE(sentTo("/shop/m/paymethod/qr/unbind").isEmpty()) << "cancelled: nothing sent";
    answer = true;
    test::await(c->runToggle(qr, false));
    ASSERT_EQ(sentTo("/shop/m/paymethod/qr/unbind").size(), 1);
    const ShopPayMethod* stopped = row(*c, 5, 2);
    ASSERT_NE(stopped, nullptr) << "the reload shows it off";
    EXPECT_FALSE(c->switchEnabled(*stopped)) << "an off QR code binds anew, not here";
    EXPECT_FALSE(c->state().get().busy);
}

TEST_F(ShopPayMethodControllerTest, DeletingAsksAndReloads) {
    auto c = page();
    const ShopPayMethod bank = *row(*c, 4, 2);
    answer = false;
    test::await(c->runRemove(bank));
    EXPECT_TRUE(sentTo("/shop/paymethod/delete").isEmpty());
    answer = true;
    test::await(c->runRemove(bank));
    ASSERT_EQ(sentTo("/shop/paymethod/delete").size(), 1);
    EXPECT_EQ(sentTo("/shop/paymethod/delete").last().dump(),
              R"({"merchantid":"1001","pmid":"100104","version":"2","platform":")" + hostPlatformName().toStdString() +
                  R"("})");
    EXPECT_FALSE(pmids(c->state().get().storeList.methods).contains(QStringLiteral("100104")));
}

TEST_F(ShopPayMethodControllerTest, ARefusedSortRestoresTheServersOrder) {
    auto c = page();
    const QStringList server = shop.storePay.order(kStore);
    shop.storePay.refuseSorts = 1;
    hold.insert(QStringLiteral("/shop/paymethod/sort"));
    // Index 0 to 3 turns 100101, 100102, 100106, 100103 into 100102, 100106, 100103, 100101.
    // post() runs the handler before it holds the answer, so the peer has refused already, while
    // the page still shows its own order and counts as sorting.
    c->reorder(0, 3);
    const QStringList moved = pmids(c->state().get().storeList.methods);
    EXPECT_EQ(moved.indexOf(QStringLiteral("100101")), 3) << "the new order shows at once";
    EXPECT_TRUE(c->sorting());
    releaseOne();
    // Both conditions matter: the refusal ends the sort, and the server's order comes back with
    // the reload after it.
    ASSERT_TRUE(test::spinUntil([&] { return !c->sorting() && !c->state().get().loading; }, 30000));
    EXPECT_EQ(pmids(c->state().get().storeList.methods), server);
    // 5 to 5 moves nothing, and 9 lies beyond the six rows. The count stays at 1, which is the
    // refused sort above, as the peer records refused ones too.
    c->reorder(5, 5);
    c->reorder(9, 0);
    EXPECT_EQ(shop.storePay.sorts.size(), 1) << "no move, nothing sent";
}

TEST_F(ShopPayMethodControllerTest, QuickMovesLeaveTheLatestOrderAtTheServer) {
    auto c = page();
    hold.insert(QStringLiteral("/shop/paymethod/sort"));
    // From 100101, 100102, 100106, 100103, 100104, 100107 the three moves lead to 100107, 100101,
    // 100106, 100103, 100102, 100104. The order after the second move is not sent: a request
    // carries the full list, so the newest one contains the earlier moves.
    c->reorder(0, 1);  // on its way
    c->reorder(5, 0);  // waits
    c->reorder(1, 4);  // replaces the waiting one
    const QStringList shown = pmids(c->state().get().storeList.methods);
    EXPECT_EQ(shop.storePay.sorts.size(), 1) << "one order at a time";
    // A reload landing meanwhile keeps the order the page shows.
    test::await(c->load());
    // The peer knows just the first move at this point, so the answer to this load is older than
    // the page. Taking it over would undo the two later moves on screen.
    EXPECT_EQ(pmids(c->state().get().storeList.methods), shown);
    // Letting the first answer go starts the second sort. The path is still on hold, so that
    // answer waits until releaseAll, which empties hold before it frees what is held.
    releaseOne();
    ASSERT_TRUE(test::spinUntil([&] { return shop.storePay.sorts.size() == 2; }, 30000));
    releaseAll();
    ASSERT_TRUE(test::spinUntil([&] { return !c->sorting(); }, 30000));
    EXPECT_EQ(shop.storePay.sorts.last(), shown) << "the latest full order";
    EXPECT_EQ(shop.storePay.order(kStore), shown);
    EXPECT_EQ(pmids(c->state().get().storeList.methods), shown);
}

TEST_F(ShopPayMethodControllerTest, FollowDeletesTheLocationsOwnRows) {
    auto c = page(QStringLiteral("2"));
    EXPECT_TRUE(c->locationMode());
    EXPECT_TRUE(c->state().get().narrow) << "its own rows make it narrow";
    EXPECT_FALSE(c->state().get().locations) << "no location list in location mode";
    // refOf takes the pmid of a store-wide row and finds the location's own row that refers to it:
    // location 2 has taken 100103 but not 100102.
    EXPECT_TRUE(c->refOf(QStringLiteral("100103")).has_value());
    EXPECT_FALSE(c->refOf(QStringLiteral("100102")).has_value());
    test::await(c->runSetNarrow(false));
    EXPECT_EQ(sentTo("/shop/paymethod/delete").size(), 2) << "one delete per own row, in order";
    EXPECT_FALSE(c->state().get().narrow);
    EXPECT_TRUE(c->state().get().locList.methods.isEmpty());
}

TEST_F(ShopPayMethodControllerTest, NarrowingTakesMethodsOverAndTheLastOneAsksFirst) {
    auto c = page(QStringLiteral("3"));
    EXPECT_FALSE(c->state().get().narrow);
    test::await(c->runSetNarrow(true));
    EXPECT_TRUE(c->state().get().narrow);
    EXPECT_TRUE(sentTo("/shop/paymethod/save_plain").isEmpty()) << "narrowing alone sends nothing";
    EXPECT_EQ(pmids(c->takeable()), QStringList({"100101", "100102", "100106", "100103", "100107"}))
        << "active rows only";

    const ShopPayMethod points = *row(*c, 2);
    test::await(c->runSetRef(points, true));
    ASSERT_EQ(sentTo("/shop/paymethod/save_plain").size(), 1);
    // Taking a method over creates a new row: pmid 0 and an empty version, with ref_pmid naming
    // the store row. Asset, address and note are not sent.
    EXPECT_EQ(
        sentTo("/shop/paymethod/save_plain").last().dump(),
        R"({"merchantid":"1001","pmid":"0","version":"","locationid":"3","ref_pmid":"100102","method":2,"state":1,)"
        R"("platform":")" +
            hostPlatformName().toStdString() + R"("})");
    ASSERT_TRUE(c->refOf(points.pmid).has_value());
    test::await(c->runSetRef(points, true));
    EXPECT_EQ(sentTo("/shop/paymethod/save_plain").size(), 1) << "taken already: nothing sent";

    // Switching off the last kept method says the location then follows everything.
    answer = false;
    test::await(c->runSetRef(points, false));
    EXPECT_EQ(asked, QStringList({"shoppay_last_off_title"}));
    EXPECT_TRUE(sentTo("/shop/paymethod/delete").isEmpty());
    EXPECT_TRUE(c->state().get().narrow);
    answer = true;
    test::await(c->runSetRef(points, false));
    EXPECT_EQ(sentTo("/shop/paymethod/delete").size(), 1);
    // With its last row gone the location has nothing of its own left, so narrow falls back
    // without a call to runSetNarrow.
    EXPECT_FALSE(c->state().get().narrow) << "the page shows it following, as the server has it";
    EXPECT_TRUE(c->state().get().locList.methods.isEmpty());

    // With two kept, the first goes without a question.
    asked.clear();
    // The page is following again, so it is narrowed anew. Two methods are then taken; dropping
    // points leaves the other one, which is why no question comes.
    test::await(c->runSetNarrow(true));
    test::await(c->runSetRef(points, true));
    test::await(c->runSetRef(*row(*c, 1), true));
    test::await(c->runSetRef(points, false));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(c->state().get().narrow);
}

TEST_F(ShopPayMethodControllerTest, AFailedLoadShowsItsTextAndLocationsRetryAlone) {
    shop.featureOff = true;
    auto c = page();
    EXPECT_EQ(c->state().get().error, std::optional<QString>(QStringLiteral("feature.off")));
    shop.featureOff = false;
    edit = [](const QString& path, Json& map) {
        // The whole answer is replaced for this one path, so the store and its methods load while
        // the locations fail. error and locError keep the two failures apart.
        if (path == QLatin1String("/shop/location/list"))
            map = Json{{"state", 0}, {"key", "shop.down"}, {"message", "Down"}};
    };
    test::await(c->load());
    EXPECT_FALSE(c->state().get().error);
    EXPECT_EQ(c->state().get().locError, std::optional<QString>(QStringLiteral("Down")));
    edit = {};
    test::await(c->loadLocations());
    EXPECT_FALSE(c->state().get().locError);
    ASSERT_TRUE(c->state().get().locations.has_value());
}

}  // namespace zk::test
