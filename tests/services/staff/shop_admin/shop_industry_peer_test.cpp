// The industry template calls of the library client as start-up makes it,
// through the real transport to the templates' test server: a document edited
// in one part keeps every other key, versions guard concurrent staff, listing
// is what merchants then open a store from, and an import from a store steps
// on the server's clock.
#include "services/staff/shop_admin/shop_library_client.h"

#include "core/net/net_test_doubles.h"
#include "peer/admin_peer.h"
#include "peer/shop_industry_peer.h"
#include "peer/shop_peer.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/staff/shop_admin/shop_industry_parts.h"
#include "services/staff/shop_admin/shop_industry_rules.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_industry_peer_test_detail {

const QString kStaff = QStringLiteral("100000000000000021");

// Joins the real client to in-memory servers. A call on api goes through the repository and the
// transport to a handler in peer, which opens it and passes it to server.answer. Tests steer the
// run through clock and caller and look at shop and server directly for what a call left behind.
class ShopIndustryPeerTest : public TransportFixture {
protected:
    void SetUp() override {
        // A failed assertion in the base SetUp only leaves that function. The wrapper ends this
        // one too, before it uses a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        staff.setStaff(kStaff, {});
        // Reads the member on each call, so a test moves the server's time just by adding to
        // clock.
        server.nowMs = [this] { return clock; };
        for (const char* p : {"/admin/shop/industry/get", "/admin/shop/industry/save", "/admin/shop/industry/state",
                              "/admin/shop/industry/roles_save", "/admin/shop/industry/import_store",
                              "/admin/shop/industry/import_status"}) {
            const QString path = QString::fromLatin1(p);
            // path is captured by value because it ends with each turn of the loop, while the
            // handler runs later.
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
                // The body arrives sealed with the session key and is opened here. The reply is
                // sealed again, so the client goes through its own opening and reading code.
                const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
                peer::PeerSession s;
                // Taken from the member on each request, so a test can become another account
                // between two calls.
                s.sn = caller;
                return sealedJsonReply(server.answer(path, body, s).map);
            });
        }
        sysadmin = std::make_unique<SysadminRepository>(provider.get());
        api = std::make_unique<ShopLibraryAdminApi>(shopLibraryAdminApiOver(sysadmin.get(), nullptr));
    }
    void TearDown() override {
        // Released in the reverse order of creation: api was built over a plain pointer to
        // sysadmin, and sysadmin over one to the provider, so each user goes before what it uses.
        api.reset();
        sysadmin.reset();
        TransportFixture::TearDown();
    }
    // The key a write was refused with; "" when it was not refused.
    template <typename T>
    static QString refusedKey(const WriteOutcome<T>& outcome) {
        return outcome.isRefused() ? outcome.failure().key() : QString();
    }
    // Reads the template list of the shop peer directly. The server was given that same list's
    // owner, so a listing shows up here without a call.
    QStringList merchantsSee() const {
        QStringList ids;
        for (const peer::ClonePeer::Template& t : shop.clones.templates) ids << t.industryid;
        return ids;
    }
    // Has no industryid, so saving it creates a new template.
    AdminIndustryDetail fresh(const char* code) {
        AdminIndustryDetail d;
        d.code = code;
        d.name = ShopLabels({{"zh", "花店"}, {"en", "Florist"}});
        return d;
    }
    // Returns the id of the saved template, or an empty text if the save was not done.
    QString saved(const AdminIndustryDetail& d) {
        const auto reply = await(api->industrySave(d));
        return reply.isDone() ? shopIdText(reply.value().value("industryid", Json())) : QString();
    }

    qint64 clock = 1'000'000;
    QString caller = kStaff;
    peer::ShopPeer shop;
    peer::AdminPeer staff;
    // Takes the addresses of staff and shop, so both must be declared above it.
    peer::ShopIndustryPeer server{&staff, nullptr, &shop, &shop.clones};
    std::unique_ptr<SysadminRepository> sysadmin;
    std::unique_ptr<ShopLibraryAdminApi> api;
};

TEST_F(ShopIndustryPeerTest, ANewTemplateSavedReopensWithItsWholeDocumentAndListingShowsItToMerchants) {
    AdminIndustryDetail d = fresh("florist");
    // A key the client does not know. It must survive every save unchanged.
    d.doc["x_client_future"] = Json{{"a", Json::array({1, "b"})}};
    shopSectionAdd(d.doc, -1, ShopLabels({{"zh", "花束"}}));
    const QString id = saved(d);
    ASSERT_FALSE(id.isEmpty());

    AdminIndustryDetail back = await(api->industryGet(id));
    EXPECT_EQ(back.code, "florist");
    EXPECT_EQ(back.state, 1);
    // Compared with the doc of the body that was sent, not with d.doc itself.
    EXPECT_EQ(jsonBytes(back.doc), jsonBytes(d.saveBody()["doc"]));
    EXPECT_FALSE(merchantsSee().contains(id));

    // One part edited: every other key of the document goes back byte for byte.
    Json& groups = shopDocList(back.doc, "optgroups");
    groups.push_back(shopOgNew(groups));
    // back carries the id and version it was read with, so this save replaces the stored template.
    ASSERT_TRUE(await(api->industrySave(back)).isDone());
    const AdminIndustryDetail again = await(api->industryGet(id));
    Json expected = back.saveBody()["doc"];
    EXPECT_EQ(jsonBytes(again.doc), jsonBytes(expected));
    EXPECT_EQ(again.doc["x_client_future"], d.doc["x_client_future"]);

    ASSERT_TRUE(await(api->industryState(id, again.version, QStringLiteral("list"))).isDone());
    EXPECT_TRUE(merchantsSee().contains(id));
    const AdminIndustryDetail listed = await(api->industryGet(id));
    EXPECT_EQ(listed.state, 2);
    // Each change of state needs the current version, hence the fresh read before every step.
    // State 1 is a draft and 2 is listed, and unlisting comes before the delete.
    ASSERT_TRUE(await(api->industryState(id, listed.version, QStringLiteral("unlist"))).isDone());
    EXPECT_FALSE(merchantsSee().contains(id));
    const AdminIndustryDetail unlisted = await(api->industryGet(id));
    ASSERT_TRUE(await(api->industryState(id, unlisted.version, QStringLiteral("delete"))).isDone());
    // A read that fails throws, unlike a write, which returns its refusal as a value.
    EXPECT_THROW(await(api->industryGet(id)), ShopAdminError);
}

TEST_F(ShopIndustryPeerTest, OldVersionsTakenCodesAndRuleBreachesAreRefused) {
    const QString id = saved(fresh("florist"));
    AdminIndustryDetail d = await(api->industryGet(id));

    // Moves the stored version on, so d is now out of date and both the save and the state change
    // below are refused.
    server.anotherStaffSavesFirst(id);
    EXPECT_EQ(refusedKey(await(api->industrySave(d))), "shop.conflict");
    EXPECT_EQ(refusedKey(await(api->industryState(id, d.version, QStringLiteral("list")))), "shop.conflict");

    // Read again so that d has the current version. Otherwise the save further down would fail on
    // the conflict and never reach the prepared problems.
    d = await(api->industryGet(id));
    AdminIndustryDetail other = fresh("florist");
    EXPECT_EQ(refusedKey(await(api->industrySave(other))), "shop.code_taken");

    Json problems = Json::array();
    for (int i = 0; i < 10; ++i) problems.push_back(Json{{"path", "products." + std::to_string(i)}, {"key", "shop.bad_price"}});
    server.refuseNextSave = problems;
    EXPECT_EQ(refusedKey(await(api->industrySave(d))), "shop.industry_invalid");
    // The refused save keeps its ten problems with the template, where the next read finds them,
    // but it does not move the version.
    const AdminIndustryDetail refused = await(api->industryGet(id));
    ASSERT_EQ(refused.problems.size(), 10);
    EXPECT_EQ(refused.problems[9].path, "products.9");
    EXPECT_EQ(refused.version, d.version);
}

TEST_F(ShopIndustryPeerTest, RolePresetsSaveWithTheirOwnVersionAndMustStandTogether) {
    const QString id = saved(fresh("florist"));
    const AdminIndustryDetail d = await(api->industryGet(id));
    QList<ShopTplRole> roles = d.roles;
    // There must still be a preset left to add, or the shopTplRoleAdd call below could not
    // succeed.
    ASSERT_FALSE(shopTplRolesComplete(roles));

    QList<ShopTplRole> lonely = roles;
    lonely[1].perms = {QStringLiteral("withdraw")};  // sent as it is, past the page's ticking
    const WriteOutcome<Json> refused = await(api->industryRoles(id, d.version, lonely));
    ASSERT_TRUE(refused.isRefused());
    EXPECT_EQ(refused.failure().key(), "shop.bad_roles");
    QList<ShopTplRole> emptied = roles;
    // The first role may not lose all its permissions either.
    emptied[0].perms.clear();
    EXPECT_TRUE(await(api->industryRoles(id, d.version, emptied)).isRefused());

    // An empty result means the role was added to roles. A value would be the error.
    ASSERT_FALSE(shopTplRoleAdd(roles, QStringLiteral("florist_helper")).has_value());
    const auto reply = await(api->industryRoles(id, d.version, roles));
    ASSERT_TRUE(reply.isDone());
    const AdminIndustryDetail after = await(api->industryGet(id));
    // Saving roles moves the template's version, and the reply carries the new one for the next
    // write.
    EXPECT_EQ(after.version, jsonText(reply.value().value("version", Json())));
    ASSERT_EQ(after.roles.size(), 3);
    // The helper went in before the last role, which moved to the end with seq 2.
    EXPECT_EQ(after.roles[1].preset, "florist_helper");
    EXPECT_EQ(after.roles[2].seq, 2);
}

TEST_F(ShopIndustryPeerTest, AnImportStepsOnTheClockAndLeavesADraftNamedAfterTheStore) {
    shop.manage.store(QStringLiteral("1001"));  // the stores are taken over on first use
    ASSERT_NE(shop.manage.store(QStringLiteral("1001")), nullptr);
    const QString store = QStringLiteral("1001");
    // A store of kind 3 cannot be imported. The kind is set back to 1 below so that the rest of
    // the test can start a job.
    shop.manage.store(store)->kind = 3;
    EXPECT_EQ(refusedKey(await(api->importStore(store, {{QStringLiteral("sections"), true}}))), "shop.bad_industry");
    shop.manage.store(store)->kind = 1;

    const WriteOutcome<QString> started = await(api->importStore(store, {{QStringLiteral("sections"), true}}));
    ASSERT_TRUE(started.isDone() && !started.value().isEmpty());
    // Points into started, which therefore has to live as long as the pointer is used.
    const QString* jobid = &started.value();
    AdminCloneJob job = await(api->importStatus(*jobid));
    EXPECT_EQ(job.job.state, 2);
    const qint64 steps = peer::ClonePeer::steps().size();
    // One step short of the end, so the job is still running in state 2. The last step brings it
    // to 3, and the template's id is then available.
    clock += peer::ShopIndustryPeer::kStepMs * (steps - 1);
    EXPECT_EQ(await(api->importStatus(*jobid)).job.state, 2);
    clock += peer::ShopIndustryPeer::kStepMs;
    job = await(api->importStatus(*jobid));
    EXPECT_EQ(job.job.state, 3);
    ASSERT_FALSE(job.industryid.isEmpty());
    const AdminIndustryDetail draft = await(api->industryGet(job.industryid));
    EXPECT_EQ(draft.state, 1);
    EXPECT_FALSE(draft.code.startsWith("draft_"));
    // The draft takes its name from the store that the job reports as its source.
    EXPECT_EQ(draft.name.pick("en"), job.job.sourceName);
    EXPECT_EQ(shopSectionCount(draft.doc), 1);

    // Makes the next job fail at its third step. The clock then moves five steps, well past it,
    // and the job ends in state 5 with an error and no template.
    server.failNextImportAt = 3;
    const WriteOutcome<QString> failingJob = await(api->importStore(store, {{QStringLiteral("products"), true}}));
    ASSERT_TRUE(failingJob.isDone() && !failingJob.value().isEmpty());
    const QString* failing = &failingJob.value();
    clock += peer::ShopIndustryPeer::kStepMs * 5;
    job = await(api->importStatus(*failing));
    EXPECT_EQ(job.job.state, 5);
    EXPECT_FALSE(job.lastError.isEmpty());
    EXPECT_TRUE(job.industryid.isEmpty());
}

TEST_F(ShopIndustryPeerTest, AnAccountThatIsNoStaffIsRefusedAndChangesNothing) {
    const QString id = saved(fresh("florist"));
    // Switched only after the save, which needed the staff account. From here on every request
    // comes from a stranger.
    caller = QStringLiteral("100000000000000077");
    EXPECT_THROW(await(api->industryGet(id)), ShopAdminError);
    EXPECT_TRUE(await(api->industryState(id, QStringLiteral("1"), QStringLiteral("list"))).isRefused());
    EXPECT_TRUE(await(api->industrySave(fresh("other"))).isRefused());
    EXPECT_TRUE(await(api->importStore(QStringLiteral("1001"), {{QStringLiteral("caps"), true}})).isRefused());
    // Looked up in the server itself, because this caller can no longer read the template.
    EXPECT_EQ(server.staffed(id)->state, 1);
    EXPECT_FALSE(merchantsSee().contains(id));
}

}  // namespace shop_industry_peer_test_detail

}  // namespace zk::test
