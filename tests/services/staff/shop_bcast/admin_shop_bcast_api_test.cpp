// The broadcast client through the real transport to the broadcasts' test
// server: each body in key order, reads that throw keyed failures without a
// toast, writes that hand the refusal on, the four guarded writes through the
// staff step-up, and a non-staff account refused everything.
#include "repositories/staff/admin/admin_shop_bcast_api.h"

#include "core/net/net_test_doubles.h"
#include "peer/admin_peer.h"
#include "peer/shop_bcast_peer.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/step_up/staff_step_up.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace admin_shop_bcast_api_test_detail {

// This id is both registered as staff in SetUp and used as the default caller, so requests pass
// the permission check unless a test changes caller.
const QString kStaff = QStringLiteral("100000000000000021");
// Fixed time in milliseconds, handed to the test server as its clock. The save test derives its
// send and expiry times from it, so its expected body holds 1767265200000 and 1767268800000; a new
// value here means new literals there.
const qint64 kNow = 1'767'261'600'000;

// Wires the real client to in-memory servers. A call leaves through provider, reaches a route on
// peer, is opened and answered by bcast for the account in caller, and comes back sealed. The
// request bodies stay in bcast.bodies, where lastBody finds them.
class AdminShopBcastApiTest : public TransportFixture {
protected:
    // The base fixture has to come up first because peer and provider are used below; the macro
    // leaves this function if the base reported a fatal failure.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        staff.setStaff(kStaff, {});
        // Two buyers, which is the count that the finished estimate of the "all" source is
        // expected to give.
        bcast.buyers = {QStringLiteral("100000000000000042"), QStringLiteral("100000000000000043")};
        // The tests lean on these seeded records by id: 9002 is a draft, 9003 is paused with a cap
        // of 5000, and 9004 heads a list of four.
        bcast.seedDemo(QStringLiteral("Aina"));
        // One route for each endpoint the tests call. A client method with a new path needs its
        // name added here before a test can reach it.
        for (const char* p : {"meta", "list", "get", "estimate", "estimate_poll", "save", "submit", "pause", "void", "resume",
                              "recall", "retry", "confirm_over"}) {
            const QString path = QStringLiteral("/admin/shop/bcast/") + QString::fromLatin1(p);
            // The path is captured by value since the handler outlives this loop pass. The fixture
            // is captured by pointer, so caller is read when a request arrives and a test can
            // switch accounts after SetUp.
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
                // The transport seals request bodies, so the body is opened with the fake
                // session's key before it can be parsed.
                const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
                return sealedJsonReply(bcast.answer(path, body, caller).map);
            });
        }
        sysadmin = std::make_unique<SysadminRepository>(provider.get());
        // The client receives its guarded-write function built over sysadmin, so sysadmin has to
        // exist before this line and stay alive as long as api.
        api = std::make_unique<AdminShopBcastApi>(provider.get(), staffStepUpWriteOver(sysadmin.get(), nullptr));
    }
    // Takes things down in the reverse order of SetUp: api was built over sysadmin, and both were
    // given the provider that belongs to the base fixture.
    void TearDown() override {
        api.reset();
        sysadmin.reset();
        TransportFixture::TearDown();
    }
    // Gives the newest body recorded for a short path such as "save", as compact JSON with its
    // keys in the order sent, so comparisons check key order too. With no call recorded it gives
    // an empty string.
    QString lastBody(const char* path) const {
        const QList<Json> all = bcast.bodies.value(QStringLiteral("/admin/shop/bcast/") + QString::fromLatin1(path));
        return all.isEmpty() ? QString() : QString::fromStdString(all.last().dump());
    }

    QString caller = kStaff;
    // Declared ahead of bcast, which keeps its address: members are built in this order and
    // destroyed in reverse, so staff outlives bcast.
    peer::AdminPeer staff;
    peer::ShopBcastPeer bcast{&staff, nullptr, [] { return kNow; }};
    std::unique_ptr<SysadminRepository> sysadmin;
    std::unique_ptr<AdminShopBcastApi> api;
};

TEST_F(AdminShopBcastApiTest, ReadsPageAndEstimateWithTheirBodies) {
    const BcastMeta meta = await(api->metadata());
    EXPECT_EQ(meta.sources.size(), 3);
    EXPECT_TRUE(meta.may(QStringLiteral("recall")));
    EXPECT_EQ(meta.stateText(5), QStringLiteral("Paused"));

    const BcastPage all = await(api->list({}, {}));
    // An empty cursor and an empty state list are left out of the body instead of being sent as
    // empty values; the page size of 30 goes out regardless.
    EXPECT_EQ(lastBody("list"), QStringLiteral(R"({"limit":30})"));
    ASSERT_EQ(all.items.size(), 4);
    EXPECT_EQ(all.items.front().bcastId, QStringLiteral("9004"));
    EXPECT_TRUE(all.next.isEmpty());
    // 9003 is in state 5 and would pass the state filter, so it is the cursor 123 that leaves this
    // page empty.
    const BcastPage some = await(api->list(QStringLiteral("123"), {4, 5}));
    EXPECT_EQ(lastBody("list"), QStringLiteral(R"({"states":[4,5],"before":"123","limit":30})"));
    EXPECT_TRUE(some.items.isEmpty());

    const BcastDetail paused = await(api->detail(QStringLiteral("9003")));
    EXPECT_EQ(lastBody("get"), QStringLiteral(R"({"bcastid":"9003"})"));
    EXPECT_EQ(paused.state, 5);
    EXPECT_EQ(paused.pauseReason, 2);
    EXPECT_EQ(paused.cap, 5000);

    BcastAudience audience{BcastCond{QStringLiteral("all"), Json::object()}, {}};
    BcastEstimate e = await(api->estimate(audience));
    EXPECT_EQ(lastBody("estimate"), QStringLiteral(R"({"audience":{"src":{"name":"all","params":{}},"filters":[]}})"));
    ASSERT_TRUE(e.pending);
    // The job id is kept apart because e is overwritten by each poll; est_key is taken from the
    // latest answer and sent back with the next one.
    const QString job = e.jobId;
    // The test server answers pending to the first two polls and gives the count on the third.
    for (int poll = 0; poll < 2; ++poll) {
        e = await(api->estimatePoll(job, e.estKey));
        EXPECT_TRUE(e.pending) << poll;
    }
    // QString::arg fills both %1 markers with the one job id, so the expected key is "est-"
    // followed by that id.
    EXPECT_EQ(lastBody("estimate_poll"), QStringLiteral(R"({"jobid":"%1","est_key":"est-%1"})").arg(job));
    e = await(api->estimatePoll(job, e.estKey));
    EXPECT_FALSE(e.pending);
    EXPECT_EQ(e.count, 2);
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(';').toStdString();

    // A failed read has no refused outcome to inspect: it throws, and the caller learns the reason
    // from the key and a message that is not empty.
    try {
        await(api->detail(QStringLiteral("77")));
        ADD_FAILURE() << "no failure";
    } catch (const AdminShopBcastError& err) {
        EXPECT_EQ(err.key(), QStringLiteral("shop.not_found"));
        EXPECT_FALSE(err.message().isEmpty());
    }
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(';').toStdString();
}

TEST_F(AdminShopBcastApiTest, SaveSubmitAndTheRefusalsHandedOn) {
    BcastSaveReq req;
    // The two spaces are deliberate: the body must carry the text as typed, while the answer
    // returns it with a single space.
    req.texts.insert(QStringLiteral("en_US"), {QStringLiteral("Tea  week"), QStringLiteral("New teas")});
    req.defLang = QStringLiteral("en_US");
    req.landKind = QStringLiteral("shop_home");
    req.audience.src = BcastCond{QStringLiteral("all"), Json::object()};
    req.sendAtMs = kNow + 3'600'000;
    req.expireAtMs = kNow + 7'200'000;
    std::optional<BcastFail> fail;
    // Stores the refusal that save or submit hands over. The value stays until replaced, so fail
    // is reset before a later refusal is checked.
    const auto keep = [&fail](const BcastFail& f) { fail = f; };
    const std::optional<BcastSaved> saved = await(api->save(req, keep));
    ASSERT_TRUE(saved);
    // A first save has neither bcastid nor ver, and a landing without a reference goes out with
    // ref "0".
    EXPECT_EQ(lastBody("save"),
              QStringLiteral(R"({"texts":{"en_US":{"t":"Tea  week","b":"New teas"}},"def_lang":"en_US",)"
                             R"("land":{"kind":"shop_home","ref":"0"},"audience":{"src":{"name":"all","params":{}},"filters":[]},)"
                             R"("send_at_ms":1767265200000,"expire_at_ms":1767268800000})"));
    EXPECT_FALSE(saved->bcastId.isEmpty());
    EXPECT_EQ(saved->ver, 1);
    EXPECT_EQ(saved->texts.value(QStringLiteral("en_US")).t, QStringLiteral("Tea week"));  // the server's spacing
    // Newest first: the new broadcast heads the list, above the seeded ones.
    const BcastPage page = await(api->list({}, {}));
    ASSERT_FALSE(page.items.isEmpty());
    EXPECT_EQ(page.items.front().bcastId, saved->bcastId);

    // Another staff member saved meanwhile.
    req.bcastId = saved->bcastId;
    req.ver = saved->ver;
    bcast.conflictNext = true;
    EXPECT_FALSE(await(api->save(req, keep)));
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->code, QStringLiteral("shop.conflict"));
    EXPECT_EQ(toasts.size(), 1);  // the transport showed it
    EXPECT_TRUE(lastBody("save").startsWith(QStringLiteral(R"({"bcastid":")") + saved->bcastId + QStringLiteral(R"(","ver":1,"texts")")));

    // The conflict left the stored broadcast at version 2, so the request moves from 1 to 2. The
    // refused text below does not raise the version, which is why the good save after it answers
    // 3.
    req.ver = 2;
    req.texts.insert(QStringLiteral("en_US"), {QStringLiteral("Tea"), QStringLiteral("Call 012 345 6789")});
    fail.reset();
    EXPECT_FALSE(await(api->save(req, keep)));
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->code, QStringLiteral("shop.bcast_sensitive"));
    // Joins the three arguments so one comparison covers them: language en_US, field b for the
    // body, and rule phone.
    EXPECT_EQ(fail->lang() + fail->field() + fail->rule(), QStringLiteral("en_USbphone"));

    req.texts.insert(QStringLiteral("en_US"), {QStringLiteral("Tea"), QStringLiteral("Tea")});
    const std::optional<BcastSaved> again = await(api->save(req, keep));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ver, 3);
    fail.reset();
    // Version 2 is stale after the last save, so the submit is refused as a conflict; the same
    // call with 3 goes through.
    EXPECT_FALSE(await(api->submit(saved->bcastId, 2, keep)));
    EXPECT_EQ(fail->code, QStringLiteral("shop.conflict"));
    const std::optional<QString> inst = await(api->submit(saved->bcastId, 3, keep));
    ASSERT_TRUE(inst);
    EXPECT_TRUE(inst->isEmpty());  // no flow engine here: a success without an instance
    EXPECT_EQ(lastBody("submit"), QStringLiteral(R"({"bcastid":"%1","ver":3})").arg(saved->bcastId));
}

TEST_F(AdminShopBcastApiTest, ActionsDirectAndThroughTheStepUp) {
    // Reads the server's failure key out of a refused outcome, in the same form that the save
    // callback receives.
    const auto code = [](const WriteOutcome<Json>& o) { return BcastFail::of(o.failure()).code; };
    const WriteOutcome<Json> draft = await(api->pause(QStringLiteral("9002")));  // a draft does not pause
    EXPECT_TRUE(draft.isRefused());
    EXPECT_EQ(code(draft), QStringLiteral("shop.bcast_bad_state"));
    EXPECT_EQ(lastBody("pause"), QStringLiteral(R"({"bcastid":"9002"})"));
    // 9003 already has a cap of 5000, and confirming needs a higher one: 5000 is refused and 6000
    // is accepted.
    const WriteOutcome<Json> under = await(api->confirmOver(QStringLiteral("9003"), 5000));
    EXPECT_TRUE(under.isRefused());
    EXPECT_EQ(code(under), QStringLiteral("shop.bcast_bad_cap"));
    EXPECT_EQ(lastBody("confirm_over"), QStringLiteral(R"({"bcastid":"9003","cap":5000})"));
    EXPECT_TRUE(await(api->confirmOver(QStringLiteral("9003"), 6000)).isDone());
    // The steps on 9004 depend on their order: the retry clears its failed units while it can
    // still be sent, then the recall ends it, and that makes the resume at the end a refusal.
    EXPECT_TRUE(await(api->retry(QStringLiteral("9004"))).isDone());
    EXPECT_EQ(lastBody("retry"), QStringLiteral(R"({"bcastid":"9004"})"));
    EXPECT_EQ(await(api->detail(QStringLiteral("9004"))).units.failed, 0);
    EXPECT_TRUE(await(api->recall(QStringLiteral("9004"))).isDone());
    EXPECT_TRUE(await(api->voidIt(QString::fromLatin1(peer::ShopBcastPeer::kDeskId))).isDone());
    EXPECT_EQ(await(api->detail(QString::fromLatin1(peer::ShopBcastPeer::kDeskId))).state, 8);
    const WriteOutcome<Json> recalled = await(api->resume(QStringLiteral("9004")));  // recalled: nothing to resume
    EXPECT_TRUE(recalled.isRefused());
    EXPECT_EQ(code(recalled), QStringLiteral("shop.bcast_bad_state"));
}

TEST_F(AdminShopBcastApiTest, ANonStaffAccountIsRefusedEverything) {
    // The handlers read caller at request time, so this line alone turns the following requests
    // into those of an account that is not registered as staff.
    caller = QStringLiteral("100000000000000099");
    try {
        await(api->metadata());
        ADD_FAILURE() << "no failure";
    } catch (const AdminShopBcastError& err) {
        EXPECT_EQ(err.key(), QStringLiteral("system.permission_denied"));
    }
    // Unlike the read above, a write does not throw here: it returns a refused outcome that
    // carries the same permission key.
    const WriteOutcome<Json> paused = await(api->pause(QStringLiteral("9003")));
    EXPECT_TRUE(paused.isRefused());
    EXPECT_EQ(BcastFail::of(paused.failure()).code, QStringLiteral("system.permission_denied"));
    EXPECT_EQ(bcast.bcasts.value(QStringLiteral("9003")).value("state", 0), 5);
}

}  // namespace admin_shop_bcast_api_test_detail

}  // namespace zk::test
