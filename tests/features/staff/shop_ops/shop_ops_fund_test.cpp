// The funds page against the console's and the flow engine's test servers on
// a manual clock: what every tab asks with and without a store and what it
// lists, paging with a failed further page kept and retried, stale replies
// dropped, the filters, the startable checks; holds placed and released and a
// debt decided as approval flows, the page showing the approved change; and
// the page drawn: its cards, and only the denied state after a denial.
#include "core/keep_captures.h"
#include "features/staff/shop_ops/shop_ops_fund_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_fund_view.h"
#include "peer/admin_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_ops_peer.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"
#include "core/registry.h"
#include "support/english_pack.h"
#include "support/kit_fakes.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_tab_strip.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {

namespace shop_ops_fund_test_detail {

const QString kStaff = QStringLiteral("100000000000000021");
const QString kReviewer = QStringLiteral("100000000000000022");
constexpr qint64 kNow = 1'767'261'600'000;

void settle() {
    for (int k = 0; k < 4; ++k) QCoreApplication::processEvents();
}

class ShopOpsFundTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        admin.setStaff(kStaff, {});
        admin.setStaff(kReviewer, {});
        ops.grantAll(kStaff);
        ops.seedFund();
        flow.seedShopOps(&ops, nullptr);
    }

    std::unique_ptr<ShopOpsFundController> make(const QString& merchantid = {}) {
        ShopOpsFundDeps deps;
        deps.api = std::make_shared<AdminShopOpsApi>(
            [this](QString path, Json body, bool) { return post(this, std::move(path), std::move(body)); },
            AdminShopOpsApi::StepUp{}, AdminShopOpsApi::StepUpBlobs{});
        deps.canStart = [this](QString biztype) -> QCoro::Task<std::optional<bool>> {
            asked << biztype;
            co_return startable;
        };
        deps.launch = keepCaptures([this](QWidget*, QString biztype, Json values) -> QCoro::Task<std::optional<ShopOpsStartResult>> {
            launched << QString::fromStdString(values.dump());
            co_await launchGate.pass();
            if (!submit) co_return std::nullopt;
            co_return fileAsTheForm(biztype, values);
        });
        deps.filter = [this](QWidget*, int tab, bool current) -> QCoro::Task<std::optional<bool>> {
            filterAsked << QStringLiteral("%1:%2").arg(tab).arg(current);
            co_return picked;
        };
        deps.openFlow = [this](QString instid) { opened << instid; };
        auto c = std::make_unique<ShopOpsFundController>(std::move(deps), merchantid);
        c->start();
        settle();
        return c;
    }

    static QCoro::Task<Result> post(ShopOpsFundTest* self, QString path, Json body) {
        self->sent << path + QLatin1Char(' ') + QString::fromStdString(body.dump());
        if (test::ReplyGate* gate = self->gates.value(path)) co_await gate->pass();
        if (const QString key = self->failOnce.take(path); !key.isEmpty())
            co_return Result::fromMap(Json{{"state", -1}, {"key", toStd(key)}, {"message", "refused"}});
        peer::PeerSession s;
        s.sn = kStaff;
        co_return Result::fromMap(self->ops.answer(path, body, s).map);
    }

    // What the settlement hold and adjustment forms file for these launch
    // values: the data without its context, with a note and a decision.
    ShopOpsStartResult fileAsTheForm(const QString& biztype, Json values) {
        values.erase("_ctx");
        if (values.value("action", std::string()) == "hold") values["asset"] = "";
        if (values.value("op", std::string()) == "debt") values["compensate"] = false;
        values["note"] = "checked";
        peer::PeerSession s;
        s.sn = kStaff;
        const bool stepped = biztype == QLatin1String("shop_adjust");
        const peer::SealedReply r = flow.answer(stepped ? QStringLiteral("/admin/flow/start/stepup") : QStringLiteral("/admin/flow/start"),
                                                Json{{"biztype", toStd(biztype)}, {"data", values}}, s);
        if (r.map.value("state", 0) != 1) return ShopOpsStartResult::refused;
        filed << toQString(r.map.at("value").value("instid", std::string()));
        return ShopOpsStartResult::ok;
    }

    // A colleague approves the request's last node, which carries it out.
    void approve(const QString& instid) {
        peer::PeerSession s;
        s.sn = kReviewer;
        const peer::FlowPeer::Instance* inst = flow.instance(instid);
        ASSERT_NE(inst, nullptr);
        const peer::SealedReply r =
            flow.answer(QStringLiteral("/admin/flow/act"), Json{{"instid", toStd(instid)}, {"ver", inst->ver}, {"action", "approve"}}, s);
        ASSERT_EQ(r.map.value("state", 0), 1) << r.map.dump();
        ASSERT_EQ(flow.instance(instid)->state, 3);
    }

    QStringList sentSince(qsizetype from) const { return sent.mid(from); }

    test::EnglishPack texts;
    test::ManualTime time{kNow};
    peer::AdminPeer admin;
    peer::ShopOpsPeer ops{&admin, nullptr, [this] { return time.clock.nowMs(); }};
    peer::FlowPeer flow{&admin, nullptr, [this] { return time.clock.nowMs(); }};
    QHash<QString, test::ReplyGate*> gates;
    QHash<QString, QString> failOnce;  // path: the key its next request fails with
    QStringList sent, asked, launched, filterAsked, opened, filed;
    std::optional<bool> startable = true;
    std::optional<bool> picked;
    test::ReplyGate launchGate;
    bool submit = true;
};

QStringList holdIds(const ShopOpsFundController& c) {
    QStringList out;
    for (const AdminShopHold& h : c.holds().items) out << h.holdid;
    return out;
}


// Each tab with and without a store: the exact bodies, nothing sent where a
// store is needed and missing, and what lands in the tab's list.
TEST_F(ShopOpsFundTest, EveryTabAsksWithAndWithoutAStore) {
    struct Case {
        int tab;
        const char* merchant;
        QStringList bodies;
        qsizetype rows;
        const char* cursor;
    } cases[] = {
        {0, "", {R"(/admin/shop/fund/recon {"state":0})"}, 4, ""},
        {0, "3001", {R"(/admin/shop/fund/recon {"merchantid":"3001","state":0})"}, 3, ""},
        {1, "", {R"(/admin/shop/fund/hold {"state":0})"}, 2, ""},
        {1, "3002", {R"(/admin/shop/fund/hold {"merchantid":"3002","state":0})"}, 1, ""},
        {2, "", {}, 0, ""},
        {2, "3001", {R"(/admin/shop/fund/settle {"merchantid":"3001"})"}, 20, "20"},
        {2, "3002", {R"(/admin/shop/fund/settle {"merchantid":"3002"})"}, 0, ""},
        // Debts are every store's: the store typed does not narrow them.
        {3, "3001", {R"(/admin/shop/fund/debts {"state":0})", R"(/admin/shop/fund/debts {})"}, 22, "20"},
        {4, "", {}, 0, ""},
        {4, "3001", {R"(/admin/shop/fund/adjust {"merchantid":"3001"})"}, 3, ""},
    };
    for (const Case& k : cases) {
        qsizetype before = sent.size();
        auto c = make(QString::fromLatin1(k.merchant));
        if (k.tab != 0) before = sent.size();
        c->setTab(k.tab);
        settle();
        const QString what = QStringLiteral("tab %1 store '%2'").arg(k.tab).arg(QString::fromLatin1(k.merchant));
        EXPECT_EQ(sentSince(before), k.bodies) << what.toStdString();
        EXPECT_FALSE(c->loading()) << what.toStdString();
        EXPECT_FALSE(c->errorText()) << what.toStdString();
        const qsizetype rows = k.tab == 0   ? c->recon().items.size()
                               : k.tab == 1 ? c->holds().items.size()
                               : k.tab == 2 ? c->settles().items.size()
                               : k.tab == 3 ? c->debts().items.size()
                                            : c->adjusts().items.size();
        EXPECT_EQ(rows, k.rows) << what.toStdString();
        EXPECT_EQ(c->tab() == 2 ? c->settles().next : c->tab() == 3 ? c->debts().next : c->adjusts().next,
                  QString::fromLatin1(k.cursor))
            << what.toStdString();
    }
}

// The open debts lead, each store and bill once; the debts tab has no search
// but the store typed still narrows the holds.
TEST_F(ShopOpsFundTest, DebtsLeadWithTheOpenOnesAndPageWithoutRepeats) {
    auto c = make();
    c->setTab(3);
    settle();
    ASSERT_EQ(c->debts().items.size(), 22);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(c->debts().items[i].open()) << i;
    c->more();
    settle();
    // The further page repeats the first page's last debt and two open ones: dropped.
    EXPECT_EQ(sent.last(), QStringLiteral(R"(/admin/shop/fund/debts {"cursor":"20"})"));
    QSet<QString> seen;
    for (const AdminShopDebt& b : c->debts().items) seen.insert(b.merchantid + QLatin1Char('/') + b.billid);
    EXPECT_EQ(c->debts().items.size(), 30);
    EXPECT_EQ(seen.size(), 30);
    EXPECT_TRUE(c->debts().next.isEmpty());
    c->search(QStringLiteral("3002"));
    settle();
    c->setTab(1);
    settle();
    EXPECT_EQ(sent.last(), QStringLiteral(R"(/admin/shop/fund/hold {"merchantid":"3002","state":0})"));
}

// A further page that fails keeps the rows and the cursor and shows no error; asked again it lands.
TEST_F(ShopOpsFundTest, AFailedFurtherPageIsKeptAndRetried) {
    auto c = make(QStringLiteral("3001"));
    c->setTab(2);
    settle();
    ASSERT_EQ(c->settles().items.size(), 20);
    ops.failNextPage.insert(QStringLiteral("/admin/shop/fund/settle"));
    c->more();
    settle();
    EXPECT_FALSE(c->loadingMore());
    EXPECT_FALSE(c->errorText());
    EXPECT_FALSE(c->denied());
    EXPECT_EQ(c->settles().items.size(), 20);
    EXPECT_EQ(c->settles().next, QStringLiteral("20"));
    c->more();
    settle();
    EXPECT_EQ(sent.last(), QStringLiteral(R"(/admin/shop/fund/settle {"merchantid":"3001","cursor":"20"})"));
    EXPECT_EQ(c->settles().items.size(), 25);
    EXPECT_TRUE(c->settles().next.isEmpty());
    // A first page that fails shows the server's message over an emptied list, with a retry.
    failOnce.insert(QStringLiteral("/admin/shop/fund/settle"), QStringLiteral("system.busy"));
    c->reload();
    settle();
    EXPECT_EQ(c->errorText().value_or(QString()), QStringLiteral("refused"));
    EXPECT_TRUE(c->settles().items.isEmpty());
    EXPECT_TRUE(c->settles().next.isEmpty());
    c->reload();
    settle();
    EXPECT_FALSE(c->errorText());
    EXPECT_EQ(c->settles().items.size(), 20);
}

// A store cleared while a settlement page is in flight drops it: nothing more
// is asked and the late reply lands nowhere; an id with a leading zero is refused.
TEST_F(ShopOpsFundTest, TheStoreRuleDropsALoadInFlight) {
    auto c = make(QStringLiteral("3001"));
    test::ReplyGate gate;
    gate.held = true;
    gates.insert(QStringLiteral("/admin/shop/fund/settle"), &gate);
    c->setTab(2);
    settle();
    ASSERT_TRUE(c->loading());
    const qsizetype before = sent.size();
    // An id with a leading zero is refused: the store and its load stay.
    c->search(QStringLiteral(" 03001 "));
    settle();
    EXPECT_EQ(c->merchantid(), QStringLiteral("3001"));
    EXPECT_TRUE(c->loading());
    c->search(QStringLiteral("  "));
    settle();
    EXPECT_TRUE(c->merchantid().isEmpty());
    EXPECT_EQ(sent.size(), before);
    EXPECT_FALSE(c->loading());
    gate.release();
    settle();
    EXPECT_TRUE(c->settles().items.isEmpty());
    // The same reply after the page closed changes nothing either.
    c->search(QStringLiteral("3001"));
    gate.held = true;
    c->reload();
    settle();
    c->onClose();
    gate.release();
    settle();
    EXPECT_TRUE(c->settles().items.isEmpty());
}

TEST_F(ShopOpsFundTest, AFilterReloadsEvenWhenPickedUnchanged) {
    auto c = make();
    picked = true;
    test::await(c->filterTask(nullptr));
    EXPECT_EQ(sent.last(), QStringLiteral(R"(/admin/shop/fund/recon {"state":2})"));
    EXPECT_EQ(c->recon().items.size(), 2);
    const qsizetype before = sent.size();
    test::await(c->filterTask(nullptr));
    EXPECT_EQ(sent.size(), before + 1);
    picked.reset();
    test::await(c->filterTask(nullptr));
    EXPECT_EQ(sent.size(), before + 1);
    EXPECT_TRUE(c->filtered());
    c->setTab(1);
    settle();
    picked = true;
    test::await(c->filterTask(nullptr));
    EXPECT_EQ(sent.last(), QStringLiteral(R"(/admin/shop/fund/hold {"state":2})"));
    EXPECT_EQ(holdIds(*c), QStringList{"6103"});
    EXPECT_EQ(filterAsked, (QStringList{"0:0", "0:1", "0:1", "1:0"}));
    // The settlements have no filter.
    c->setTab(2);
    test::await(c->filterTask(nullptr));
    EXPECT_EQ(filterAsked.size(), 4);
}

// Both checks, in their order; none offers nothing and warns on the hold and debt tabs.
TEST_F(ShopOpsFundTest, TheStartableChecksGateTheActions) {
    struct Case {
        std::optional<bool> answer;
        bool offered, warned;
    } cases[] = {{true, true, false}, {false, false, false}, {std::nullopt, false, true}};
    for (const Case& k : cases) {
        startable = k.answer;
        asked.clear();
        auto c = make();
        EXPECT_EQ(asked, (QStringList{"shop_settle_hold", "shop_adjust"}));
        c->setTab(1);
        settle();
        ASSERT_FALSE(c->holds().items.isEmpty());
        EXPECT_EQ(c->offersHoldAdd(), k.offered);
        EXPECT_EQ(c->offersRelease(c->holds().items.front()), k.offered);
        EXPECT_EQ(c->startableUnknown(), k.warned);
        c->setTab(3);
        settle();
        EXPECT_EQ(c->offersDecide(c->debts().items.front()), k.offered);
        EXPECT_EQ(c->startableUnknown(), k.warned);
        c->setTab(0);
        settle();
        EXPECT_FALSE(c->startableUnknown());
    }
}

// A hold placed for the typed store and one released, each filed and approved;
// the page reloads once the form was sent and shows what the approval did.
TEST_F(ShopOpsFundTest, HoldsArePlacedAndReleasedThroughApprovals) {
    auto c = make(QStringLiteral("3001"));
    c->setTab(1);
    settle();
    ASSERT_EQ(holdIds(*c), QStringList{"6101"});
    c->placeHold(nullptr);
    settle();
    EXPECT_EQ(launched.last(), QStringLiteral(R"({"action":"hold","merchantid":"3001"})"));
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(sent.last(), QStringLiteral(R"(/admin/shop/fund/hold {"merchantid":"3001","state":0})"));
    ASSERT_NO_FATAL_FAILURE(approve(filed.last()));
    c->reload();
    settle();
    ASSERT_EQ(holdIds(*c), (QStringList{"6101", QStringLiteral("61") + filed.last()}));
    const AdminShopHold placed = c->holds().items.last();
    EXPECT_EQ(placed.refInst(), filed.last());
    c->openFlow(placed.refInst());
    EXPECT_EQ(opened, QStringList{filed.last()});

    // Release the other store's hold, its asset in the context.
    c->search(QString());
    settle();
    const AdminShopHold other = c->holds().items.at(holdIds(*c).indexOf(QStringLiteral("6102")));
    c->release(other, nullptr);
    settle();
    EXPECT_EQ(launched.last(),
              QStringLiteral(R"({"merchantid":"3002","action":"release","holdid":"6102","_ctx":{"cause":4,"asset":"MYR"}})"));
    ASSERT_NO_FATAL_FAILURE(approve(filed.last()));
    c->reload();
    settle();
    EXPECT_FALSE(holdIds(*c).contains(QStringLiteral("6102")));
    picked = true;
    test::await(c->filterTask(nullptr));
    EXPECT_TRUE(holdIds(*c).contains(QStringLiteral("6102")));
    for (const AdminShopHold& h : c->holds().items) EXPECT_FALSE(c->offersRelease(h)) << h.holdid.toStdString();
}

// One launch at a time; a form left without sending reloads nothing.
TEST_F(ShopOpsFundTest, OneLaunchAtATimeAndALeftFormReloadsNothing) {
    auto c = make();
    c->setTab(3);
    settle();
    const AdminShopDebt open = c->debts().items.front();
    launchGate.held = true;
    submit = false;
    c->decide(open, nullptr);
    settle();
    ASSERT_TRUE(c->launching());
    c->decide(open, nullptr);
    c->setTab(1);
    settle();
    c->placeHold(nullptr);
    settle();
    EXPECT_EQ(launched.size(), 1);
    const qsizetype before = sent.size();
    launchGate.release();
    settle();
    EXPECT_FALSE(c->launching());
    EXPECT_EQ(sent.size(), before);
}

// A debt decided: filed with its store and bill, and once approved it is no longer open.
TEST_F(ShopOpsFundTest, ADebtIsDecidedThroughAnApproval) {
    auto c = make();
    c->setTab(3);
    settle();
    const AdminShopDebt open = c->debts().items.front();
    ASSERT_TRUE(c->offersDecide(open));
    c->decide(open, nullptr);
    settle();
    EXPECT_EQ(launched.last(), QStringLiteral(R"({"op":"debt","merchantid":"%1","billid":"%2"})")
                                   .arg(open.merchantid, open.billid));
    ASSERT_EQ(filed.size(), 1);
    ASSERT_NO_FATAL_FAILURE(approve(filed.last()));
    c->reload();
    settle();
    const auto it = std::find_if(c->debts().items.begin(), c->debts().items.end(),
                                 [&open](const AdminShopDebt& b) { return b.billid == open.billid; });
    ASSERT_NE(it, c->debts().items.end());
    EXPECT_EQ(it->state, 1);
    EXPECT_FALSE(c->offersDecide(*it));
    EXPECT_EQ(c->debts().items.front().open() + c->debts().items[1].open(), 2);
    EXPECT_FALSE(c->debts().items[2].open());
}

// An adjustment of a fund approved elsewhere (the order page files them) joins the store's list, done.
TEST_F(ShopOpsFundTest, AnApprovedAdjustmentJoinsTheStoresList) {
    ops.orderOps[QStringLiteral("7101")].funds =
        Json::array({Json{{"fundid", "8101"}, {"asset", "MYR"}, {"paid", "5000"}, {"escrow", 1}}});
    auto c = make(QStringLiteral("3001"));
    c->setTab(4);
    settle();
    ASSERT_EQ(c->adjusts().items.size(), 3);
    ASSERT_EQ(fileAsTheForm(QStringLiteral("shop_adjust"),
                            Json{{"op", "owner"}, {"merchantid", "3001"}, {"fundid", "8101"}, {"amount", "100"},
                                 {"reason", "recon_fix"}}),
              ShopOpsStartResult::ok);
    ASSERT_NO_FATAL_FAILURE(approve(filed.last()));
    c->reload();
    settle();
    ASSERT_EQ(c->adjusts().items.size(), 4);
    const AdminShopFundAdjust& done = c->adjusts().items.front();
    EXPECT_EQ(done.instid, filed.last());
    EXPECT_EQ(done.orderid, QStringLiteral("7101"));
    EXPECT_EQ(done.amount, QStringLiteral("100"));
    EXPECT_EQ(done.state, 2);
}

// A debt and an adjustment the platform holds in MYR read in ringgit, as the
// order they came from does, not as whole units of MYR.
TEST_F(ShopOpsFundTest, PlatformHeldRinggitReadsInItsMinorUnits) {
    auto c = make(QStringLiteral("3001"));
    ShopOpsFundView view(*c);
    settle();
    const struct {
        int tab;
        const char* key;
        const char* text;
    } cases[] = {
        {3, "shopops_debt_amount_7730", "MYR 15.00"},
        {4, "shopops_adjust_amount_8802", "MYR 12.00"},
        {4, "shopops_adjust_amount_8803", "1.5 ETH"},
    };
    for (const auto& k : cases) {
        c->setTab(k.tab);
        settle();
        auto* amount = view.findChild<QLabel*>(QString::fromLatin1(k.key));
        ASSERT_NE(amount, nullptr) << k.key;
        EXPECT_EQ(amount->text(), QString::fromUtf8(k.text)) << k.key;
    }
}

// The cards as drawn: the diff rows' two titles, a cut unknown asset without
// a flow link, the failed adjustment's text, and a denial that leaves only
// the denied state (no tabs, no search, no hold button).
TEST_F(ShopOpsFundTest, TheCardsAndTheDeniedState) {
    auto c = make(QStringLiteral("3001"));
    ShopOpsFundView view(*c);
    view.resize(480, 900);
    settle();
    auto* diffs99 = view.findChild<QPushButton*>(QStringLiteral("shopops_recon_diffs_0"));
    auto* diffs100 = view.findChild<QPushButton*>(QStringLiteral("shopops_recon_diffs_2"));
    ASSERT_NE(diffs99, nullptr);
    ASSERT_NE(diffs100, nullptr);
    EXPECT_NE(diffs99->text(), diffs100->text());
    EXPECT_EQ(view.findChild<QPushButton*>(QStringLiteral("shopops_recon_diffs_1")), nullptr);
    diffs99->click();
    settle();
    EXPECT_TRUE(c->recon().expanded.contains(c->recon().items[0].expandKey()));
    EXPECT_FALSE(c->recon().expanded.contains(c->recon().items[1].expandKey()));

    picked = true;
    c->setTab(1);
    settle();
    test::await(c->filterTask(nullptr));
    settle();
    auto* asset = view.findChild<QLabel*>(QStringLiteral("shopops_hold_asset_6103"));
    ASSERT_NE(asset, nullptr);
    EXPECT_TRUE(asset->text().contains(QString::fromLatin1(peer::ShopOpsPeer::kLongAsset).left(40)));
    EXPECT_FALSE(asset->text().contains(QString::fromLatin1(peer::ShopOpsPeer::kLongAsset).left(41)));
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("shopops_hold_ref_6103")), nullptr);  // "flow:0123"
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("shopops_hold_release_6103")), nullptr);

    c->setTab(4);
    settle();
    // One search field shows whichever tabs were visited, with the hint of a tab that needs a store.
    QList<AppSearchField*> fields;
    for (AppSearchField* w : view.findChildren<AppSearchField*>())
        if (w->isVisibleTo(&view)) fields << w;
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields.front()->input()->placeholderText(), zk::tr(QStringLiteral("shopops_q_merchant_required")));
    EXPECT_NE(view.findChild<QLabel*>(QStringLiteral("shopops_adjust_fail_8803")), nullptr);
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("shopops_adjust_fail_8802")), nullptr);

    ops.grant(kStaff, {QStringLiteral("orders")}, {});
    c->setTab(1);
    settle();
    ASSERT_TRUE(c->denied());
    EXPECT_NE(view.findChild<AppLoadFailState*>(), nullptr);
    for (const char* name : {"shopops_fund_tabs", "shopops_hold_add", "shopops_fund_q", "shopops_hold_6101"}) {
        bool visible = false;
        for (QWidget* w : view.findChildren<QWidget*>(QString::fromLatin1(name))) visible |= w->isVisibleTo(&view);
        EXPECT_FALSE(visible) << name;
    }
    // It stays denied for the page's life.
    ops.grantAll(kStaff);
    c->setTab(0);
    settle();
    EXPECT_TRUE(c->denied());
}

}  // namespace shop_ops_fund_test_detail

}  // namespace zk
