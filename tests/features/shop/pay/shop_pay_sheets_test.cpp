// The add sheet and the note sheet against the test peer: the kinds offered,
// what each kind needs before it saves, the crypto pairs and addresses, the QR
// codes that can be bound, the public-address question, the bodies each kind
// sends in key order, notes checked before anything is sent, and a save whose
// answer was lost looked for before it goes again.
#include "features/shop/pay/shop_pay_add_sheet.h"
#include "features/shop/pay/shop_pay_note_sheet.h"

#include "features/shop/pay/shop_pay_peer_fixture.h"

namespace zk::test {

// Drives the two sheets directly, without a page. SetUp loads the store and its rows through the
// client, and sheet() opens an add sheet over them. What a sheet hands out is recorded: results
// takes each done(bool), toasts the texts, openedRoutes the routes, publicAsked the addresses
// asked about. answer scripts the public question as it does the fixture's other questions.
class ShopPaySheetsTest : public ShopPayPeerFixture {
protected:
    // The base must go first: it installs the peers and sets sn, which the address calls and both
    // loads use. The external wallet bound here is the one the crypto test is offered on network 1
    // and not on network 2.
    void SetUp() override {
        ShopPayPeerFixture::SetUp();
        wallet.registerDemoAddresses(sn);
        wallet.bindExternal(sn, QStringLiteral("0x8617E340B3D01FA5F11F306F4090FD50E238070D"), 2, 1);
        store = test::await(api.store(kStore));
        list = test::await(api.list(kStore));
        QList<ShopPayMethod> wide;
        for (const ShopPayMethod& m : list.methods)
            if (!m.isStoreRow()) wide << m;
        // Assigned after the loop, because the loop runs over list.methods. What is left are the
        // rows for which isStoreRow() is false.
        list.methods = wide;
    }

    QCoro::Task<bool> askPublic(QString address) {
        publicAsked << address;
        co_return answer;
    }

    // Takes the store and list as arguments so that a test can pass a changed copy. The lambdas
    // capture the fixture and read off, now and answer at the time of the call, so a test may
    // change them with the sheet open. done is connected with the sheet as its own context, so the
    // connection ends with it.
    std::unique_ptr<ShopPayAddSheet> sheet(const ShopPayStore& s, const ShopPayList& l) {
        ShopPayAddDeps d;
        d.api = &api;
        d.featureOn = [this](const QString& flag) { return !off.contains(flag); };
        d.nowMs = [this] { return now; };
        d.confirmPublic = [this](QString address) { return askPublic(std::move(address)); };
        d.open = [this](RouteId route) { openedRoutes << route; };
        d.toast = [this](const QString& text, MessageType) { toasts << text; };
        auto m = std::make_unique<ShopPayAddSheet>(std::move(d), s, l);
        QObject::connect(m.get(), &ShopPayAddSheet::done, m.get(), [this](bool r) { results << r; });
        return m;
    }
    std::unique_ptr<ShopPayAddSheet> sheet() { return sheet(store, list); }

    static std::string platform() { return hostPlatformName().toStdString(); }
    // Flattens the pair options to text so that groups, children and their order compare in one
    // go: network 1 with two pairs becomes net:1[1|0,1|12].
    static QStringList values(const AppSelectOptions<QString>& options) {
        QStringList out;
        for (const auto& g : options) {
            QStringList kids;
            for (const auto& c : g.children) kids << c.value;
            out << g.value + "[" + kids.join(',') + "]";
        }
        return out;
    }

    ShopPayStore store;
    ShopPayList list;
    QStringList publicAsked;
    QList<RouteId> openedRoutes;
    QList<bool> results;
    QStringList toasts;
};

TEST_F(ShopPaySheetsTest, KindsFollowTheFeatureFlagsAndEachKindsNeeds) {
    EXPECT_EQ(sheet()->kinds(), (QList<qint64>{1, 2, 3, 4, 5}));
    off = {QStringLiteral("wallet")};
    EXPECT_EQ(sheet()->kinds(), (QList<qint64>{1, 2, 4, 5})) << "no crypto without the wallet";
    off = {QStringLiteral("balance")};
    EXPECT_EQ(sheet()->kinds(), (QList<qint64>{1, 2, 3, 4})) << "no QR code without the balance";
    auto m = sheet();
    m->chooseKind(5);
    EXPECT_FALSE(m->state().kind) << "a kind not offered is not chosen";
    off.clear();

    EXPECT_FALSE(m->canSubmit()) << "no kind yet";
    m->chooseKind(1);
    EXPECT_TRUE(m->canSubmit());
    ShopPayStore noCurrency = store;
    noCurrency.currency.clear();
    auto bare = sheet(noCurrency, list);
    bare->chooseKind(1);
    EXPECT_FALSE(bare->canSubmit()) << "a store without currency cannot take its balance";
    m->chooseKind(2);
    EXPECT_TRUE(m->canSubmit());
    ShopPayList noPoints = list;
    noPoints.pointsAllowed = false;
    auto refused = sheet(store, noPoints);
    refused->chooseKind(2);
    EXPECT_FALSE(refused->canSubmit()) << "points not allowed";
    m->chooseKind(4);
    // canSubmit is true with an empty note, so it does not promise that a request will go out;
    // runSubmit can still stop at the note.
    EXPECT_TRUE(m->canSubmit()) << "the note is checked on submit";
    EXPECT_TRUE(sentTo("/shop/paymethod/save").isEmpty());
}

TEST_F(ShopPaySheetsTest, EachKindsNewBodyInKeyOrder) {
    // One sheet goes through four kinds in turn. done reports a save but leaves the object alive,
    // so each kind adds one entry to results, four at the end.
    auto m = sheet();
    m->chooseKind(1);
    test::await(m->runSubmit());
    m->chooseKind(2);
    test::await(m->runSubmit());
    const QList<Json>& saves = sentTo("/shop/paymethod/save");
    ASSERT_EQ(saves.size(), 2);
    // The start shared by the new rows: pmid 0 with an empty version asks for a new row,
    // locationid 0 makes it store-wide, and ref_pmid 0 refers to no other row.
    const std::string head = R"({"merchantid":"1001","pmid":"0","version":"","locationid":"0","ref_pmid":"0",)";
    EXPECT_EQ(saves[0].dump(), head + R"("method":1,"state":1,"asset":"MYR","platform":")" + platform() + R"("})");
    EXPECT_EQ(saves[1].dump(), head + R"("method":2,"state":1,"asset":"PTS","platform":")" + platform() + R"("})");
    EXPECT_EQ(results, (QList<bool>{true, true}));

    m->chooseKind(4);
    // The spaces at both ends are trimmed before sending. zh is not filled in and goes out as an
    // empty text, so the note carries all three languages.
    m->note().of(QStringLiteral("en"))->setText(QStringLiteral(" Pay at the counter "));
    m->note().of(QStringLiteral("ms"))->setText(QStringLiteral("Bayar di kaunter"));
    test::await(m->runSubmit());
    ASSERT_EQ(sentTo("/shop/paymethod/save_plain").size(), 1) << "an offline method saves without the step-up";
    EXPECT_EQ(
        sentTo("/shop/paymethod/save_plain").last().dump(),
        head +
            R"("method":4,"state":1,"note":{"zh":"","en":"Pay at the counter","ms":"Bayar di kaunter"},"platform":")" +
            platform() + R"("})");

    m->chooseKind(5);
    ASSERT_TRUE(test::spinUntil([&] { return m->state().candidates.has_value(); }, 30000));
    m->chooseCandidate(QStringLiteral("903"));
    test::await(m->runSubmit());
    ASSERT_EQ(sentTo("/shop/m/paymethod/qr/bind").size(), 1);
    // A QR code is bound, not saved as a row: the body has neither pmid nor version, just the
    // store and the id of the chosen code.
    EXPECT_EQ(sentTo("/shop/m/paymethod/qr/bind").last().dump(),
              R"({"merchantid":"1001","bal_pmid":"903","platform":")" + platform() + R"("})");
    EXPECT_EQ(results.size(), 4);
}

TEST_F(ShopPaySheetsTest, ARefusedSaveKeepsTheSheetOpen) {
    ShopPayStore other = store;
    // Changed on this side alone: the peer keeps its own record of the store and refuses the save.
    // The request does go out, so the count is 1, but no done follows.
    other.currency = QStringLiteral("SGD");
    auto m = sheet(other, list);
    m->chooseKind(1);
    test::await(m->runSubmit());
    EXPECT_EQ(sentTo("/shop/paymethod/save").size(), 1);
    EXPECT_TRUE(results.isEmpty()) << "refused: the sheet stays";
    EXPECT_FALSE(m->state().busy);
    EXPECT_EQ(m->state().kind, std::optional<qint64>(1)) << "with every choice";
}

TEST_F(ShopPaySheetsTest, CryptoPairsLeaveTakenOnesOutAndAddressesFollowThePair) {
    auto m = sheet();
    m->chooseKind(3);
    ASSERT_TRUE(test::spinUntil([&] { return m->state().nets.has_value(); }, 30000));
    EXPECT_FALSE(m->state().cryptoError);
    // USDT on Ethereum is taken, the unreviewed token has no id, and the tokens without one elsewhere are left out.
    EXPECT_EQ(values(m->pairOptions()),
              QStringList({"net:1[1|0,1|12]", "net:2[2|0]", "net:3[3|0]", "net:4[4|0]", "net:5[5|0]"}));
    EXPECT_FALSE(m->canSubmit());

    // Choices are kept as text keys. A pair is network and token, so 1|12 is token 12 on network
    // 1; an address is its source and its text joined by an underscore. That is why the state is
    // compared with strings below.
    m->choosePair(QStringLiteral("1|0"));
    QStringList keys;
    for (const ShopOwnerAddress& a : m->offeredAddresses()) keys << ShopPayAddSheet::addressKey(a);
    EXPECT_EQ(keys, QStringList({"1_0x9858EfFD232B4033E47d90003D41EC34EcaEda94",
                                 "2_0x8617E340B3D01FA5F11F306F4090FD50E238070D"}));
    // An external contract wallet verified on chain 1 goes when the pair moves to Base.
    m->chooseAddress(keys[1]);
    EXPECT_TRUE(m->canSubmit());
    m->choosePair(QStringLiteral("2|0"));
    EXPECT_FALSE(m->state().addressKey) << "not usable on Base";
    EXPECT_EQ(m->offeredAddresses().size(), 1);
    // The own address stays between two EVM networks and goes on Tron.
    m->chooseAddress(keys[0]);
    m->choosePair(QStringLiteral("1|0"));
    EXPECT_EQ(m->state().addressKey, std::optional<QString>(keys[0]));
    m->choosePair(QStringLiteral("3|0"));
    EXPECT_FALSE(m->state().addressKey);
    // chooseAddress checks the key against the chosen pair, so an address that the pair does not
    // allow leaves the choice empty.
    m->chooseAddress(keys[0]);
    EXPECT_FALSE(m->state().addressKey) << "an address of another family is not chosen";

    // Taken pairs: a network all of whose pairs are used goes; all used leaves nothing.
    ShopPayList used = list;
    // These rows take token 0 on networks 1 to 4, although they are off. Networks 2, 3 and 4 have
    // no other pair and vanish; network 1 keeps 1|12 until the usdc row takes that as well, and
    // then net:5 is what remains.
    for (const char* id : {"1", "2", "3", "4"}) {
        ShopPayMethod r;
        r.method = 3;
        r.state = 2;
        r.networkid = QString::fromLatin1(id);
        used.methods << r;
    }
    ShopPayMethod usdc;
    usdc.method = 3;
    usdc.networkid = QStringLiteral("1");
    usdc.tokenid = QStringLiteral("12");
    used.methods << usdc;
    EXPECT_EQ(values(shopPayPairOptions(*m->state().nets, used)), QStringList({"net:5[5|0]"})) << "off rows count too";
    ShopPayMethod sol;
    sol.method = 3;
    sol.networkid = QStringLiteral("5");
    used.methods << sol;
    EXPECT_TRUE(shopPayPairOptions(*m->state().nets, used).empty());
    ShopPayMethod withdrawn = sol;
    withdrawn.state = 0;
    used.methods.last() = withdrawn;
    EXPECT_EQ(shopPayPairOptions(*m->state().nets, used).size(), 1u) << "a withdrawn row takes nothing";
}

TEST_F(ShopPaySheetsTest, ACancelledPublicQuestionSendsNothing) {
    auto m = sheet();
    m->chooseKind(3);
    m->choosePair(QStringLiteral("2|0"));
    m->chooseAddress(QStringLiteral("1_0x9858EfFD232B4033E47d90003D41EC34EcaEda94"));
    answer = false;
    // The question comes from within runSubmit, before the request. A no ends the submit without
    // done, so pair and address stay chosen and the second submit needs no new input.
    test::await(m->runSubmit());
    EXPECT_EQ(publicAsked, QStringList({"0x9858EfFD232B4033E47d90003D41EC34EcaEda94"}));
    EXPECT_TRUE(sentTo("/shop/paymethod/save").isEmpty());
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(m->state().pair, std::optional<QString>(QStringLiteral("2|0"))) << "the sheet as it was";
    answer = true;
    test::await(m->runSubmit());
    ASSERT_EQ(sentTo("/shop/paymethod/save").size(), 1);
    // Shows how the keys are taken apart: 2|0 gives networkid 2 and tokenid 0, and the 1 before
    // the underscore becomes addr_src.
    EXPECT_EQ(sentTo("/shop/paymethod/save").last().dump(),
              R"({"merchantid":"1001","pmid":"0","version":"","locationid":"0","ref_pmid":"0","method":3,"state":1,)"
              R"("networkid":"2","tokenid":"0","address":"0x9858EfFD232B4033E47d90003D41EC34EcaEda94","addr_src":1,)"
              R"("platform":")" +
                  platform() + R"("})");
    EXPECT_EQ(results, QList<bool>{true});
}

TEST_F(ShopPaySheetsTest, CoolingOrBoundCodesCannotBeChosen) {
    auto m = sheet();
    m->chooseKind(5);
    ASSERT_TRUE(test::spinUntil([&] { return m->state().candidates.has_value(); }, 30000));
    ASSERT_EQ(m->state().candidates->size(), 3);
    // Of the three codes 901 is bound and 902 is cooling down, which leaves 903 as the free one;
    // other tests in this class choose it.
    m->chooseCandidate(QStringLiteral("901"));
    EXPECT_FALSE(m->state().candidate) << "bound already";
    m->chooseCandidate(QStringLiteral("902"));
    EXPECT_FALSE(m->state().candidate) << "cooling down";
    EXPECT_TRUE(shopPayHasActiveQr(m->list())) << "binding replaces the store's active code";
    ShopPayList stopped = m->list();
    for (ShopPayMethod& r : stopped.methods)
        if (r.method == 5) r.state = 2;
    EXPECT_FALSE(shopPayHasActiveQr(stopped)) << "an inactive code is not replaced";

    // Built again after the cool-down ended, the code can be chosen.
    now += 7LL * 3600 * 1000;
    // The peer and the sheet both read now, so moving it seven hours, 25,200,000 ms, ends the
    // cool-down for both. The first load has already filled candidates, so waiting for them could
    // end too early; qrLoading tells when the second load is through.
    m->retryQr();
    ASSERT_TRUE(test::spinUntil([&] { return !m->state().qrLoading; }, 30000));
    m->chooseCandidate(QStringLiteral("902"));
    EXPECT_EQ(m->state().candidate, std::optional<QString>(QStringLiteral("902")));
    test::await(m->runSubmit());
    EXPECT_EQ(results, QList<bool>{true});
    const ShopPayList after = test::await(api.list(kStore));
    int active = 0;
    for (const ShopPayMethod& r : after.methods) active += r.method == 5 && r.state == 1;
    EXPECT_EQ(active, 1) << "the new code replaced the old one";

    auto again = sheet();
    // Leaving for the balance methods also ends the sheet, with done(false), as nothing was saved.
    again->goBalance();
    EXPECT_EQ(openedRoutes, QList<RouteId>{RouteId::balanceMethods});
    EXPECT_EQ(results.last(), false);
}

// Each case submits twice. lost makes post() drop the first answer and then forget the entry; the
// handler still runs when made is true and is skipped when it is false. On the second submit the
// sheet searches the store: if it finds the method it finishes without sending, otherwise it sends
// again.
TEST_F(ShopPaySheetsTest, AMethodWhoseSaveGotNoAnswerIsLookedForBeforeItGoesAgain) {
    struct Case {
        const char* name;
        qint64 kind;
        const char* path;
        bool made;  // the lost save went through
        const char* toast;
        // Attempts by the sheet, the lost one included. The peer records what reached it: made
        // gives 1 - 0 = 1, not made gives 2 - 1 = 1, so each case expects one body.
        int sends;
    };
    const Case cases[] = {{"offline, made", 4, "/shop/paymethod/save_plain", true, "shop_create_found", 1},
                          {"offline, not made", 4, "/shop/paymethod/save_plain", false, "shop_create_absent", 2},
                          {"balance, made", 1, "/shop/paymethod/save", true, "shop_create_found", 1},
                          {"QR code, made", 5, "/shop/m/paymethod/qr/bind", true, "shop_create_found", 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        results.clear();
        toasts.clear();
        shop.storePay.bodies.clear();
        // The store as it is now, so an earlier case's method is no new one here.
        list = test::await(api.list(kStore));
        auto m = sheet();
        m->chooseKind(k.kind);
        if (k.kind == 4) m->note().of(QStringLiteral("en"))->setText(QString::fromLatin1("Pay at desk ") + QString::fromLatin1(k.name));
        if (k.kind == 5) {
            ASSERT_TRUE(test::spinUntil([&] { return m->state().candidates.has_value(); }, 30000));
            m->chooseCandidate(QStringLiteral("903"));
        }
        lost[QString::fromLatin1(k.path)] = k.made;
        test::await(m->runSubmit());
        EXPECT_TRUE(results.isEmpty()) << "no answer: the sheet stays";
        test::await(m->runSubmit());
        EXPECT_EQ(toasts.value(0), zk::tr(QString::fromLatin1(k.toast)));
        EXPECT_EQ(sentTo(k.path).size(), k.sends - (k.made ? 0 : 1)) << "the server saw it once";
        EXPECT_EQ(results, (QList<bool>{true}));
        if (k.kind == 5) continue;  // a binding replaces the code bound before
        // Counts the live rows of the case's kind, offline ones by their note prefix. list dates
        // from before the first submit, so exactly one more in a fresh load means the repeat made
        // no duplicate.
        auto count = [&k](const ShopPayList& l) {
            return std::count_if(l.methods.begin(), l.methods.end(), [&k](const ShopPayMethod& r) {
                return !r.isStoreRow() && r.state != 0 && r.method == k.kind &&
                       (k.kind != 4 || r.note.of(QStringLiteral("en")).startsWith(QStringLiteral("Pay at desk ")));
            });
        };
        EXPECT_EQ(count(test::await(api.list(kStore))), count(list) + 1) << "one method added, not two";
    }
}

TEST_F(ShopPaySheetsTest, AnOfflineNoteIsCheckedBeforeItIsSent) {
    auto m = sheet();
    m->chooseKind(4);
    EXPECT_TRUE(m->noteErrors().isEmpty()) << "no error before the first try";
    // A text in zh does not stand in for English, and spaces alone count as empty.
    m->note().of(QStringLiteral("zh"))->setText(QStringLiteral("柜台"));
    m->note().of(QStringLiteral("en"))->setText(QStringLiteral("   "));
    test::await(m->runSubmit());
    EXPECT_TRUE(sentTo("/shop/paymethod/save_plain").isEmpty());
    EXPECT_EQ(m->noteErrors().value(QStringLiteral("en")), "shoppay_note_required") << "the store writes English first";
    m->note().of(QStringLiteral("en"))->setText(QStringLiteral("Cash\tonly"));
    // The tab is the bad character. The error changes here without a submit, since the first try
    // has switched the checks on.
    EXPECT_EQ(m->noteErrors().value(QStringLiteral("en")), "shoppay_note_bad_char") << "errors follow the typing";
    test::await(m->runSubmit());
    EXPECT_TRUE(sentTo("/shop/paymethod/save_plain").isEmpty());
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(ShopPaySheetsTest, TheNoteSheetSavesTheRowWithItsNewNote) {
    ShopPayMethod cash;
    for (const ShopPayMethod& m : list.methods)
        if (m.method == 4 && m.state == 1) cash = m;
    // English alone is left in the row's note, to show the sheet filling the gaps: zh and ms are
    // later sent as empty texts.
    cash.note = ShopLabels({{QStringLiteral("en"), QStringLiteral("Cash at the counter")}});
    ShopPayNoteSheet s(&api, store, cash);
    QList<bool> done;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&s, &ShopPayNoteSheet::done, &frame, [&done](bool r) { done << r; });
    EXPECT_EQ(s.note().read().of(QStringLiteral("zh")), "") << "a missing language opens empty";
    s.note().of(QStringLiteral("en"))->setText(QString());
    test::await(s.runSave());
    EXPECT_TRUE(sentTo("/shop/paymethod/save_plain").isEmpty());
    EXPECT_EQ(s.errors().value(QStringLiteral("en")), "shoppay_note_required");

    s.note().of(QStringLiteral("en"))->setText(QStringLiteral("Cash only"));
    test::await(s.runSave());
    ASSERT_EQ(sentTo("/shop/paymethod/save_plain").size(), 1);
    EXPECT_EQ(
        sentTo("/shop/paymethod/save_plain").last().dump(),
        R"({"merchantid":"1001","pmid":"100103","version":"1","locationid":"0","ref_pmid":"0","method":4,"asset":"",)"
        R"("networkid":"","tokenid":"0","address":"","addr_src":0,"note":{"zh":"","en":"Cash only","ms":""},"state":1,)"
        R"("platform":")" +
            platform() + R"("})");
    EXPECT_EQ(done, QList<bool>{true});

    // The same row's old version again: refused, the sheet stays with the texts as typed.
    ShopPayNoteSheet stale(&api, store, cash);
    QObject::connect(&stale, &ShopPayNoteSheet::done, &stale, [&done](bool r) { done << r; });
    stale.note().of(QStringLiteral("en"))->setText(QStringLiteral("Cash, exact change"));
    // cash still holds version 1, while the save above moved the stored row past it, so this
    // second save conflicts with the first.
    test::await(stale.runSave());
    EXPECT_EQ(done.size(), 1);
    EXPECT_FALSE(stale.busy());
    EXPECT_EQ(stale.note().read().of(QStringLiteral("en")), "Cash, exact change");
}

}  // namespace zk::test
