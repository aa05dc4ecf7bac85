// The catalogue client as start-up makes it, through the real transport to the
// catalogue administration's test server: every write's body reaches the
// server key for key, another staff member's save comes back as
// "shop.conflict", business refusals carry their details, a published
// template is what the merchants' editor is then answered, and an account
// that is no staff is refused everything.
#include "services/staff/shop_admin/shop_admin_client.h"

#include "core/net/net_test_doubles.h"
#include "peer/admin_peer.h"
#include "peer/shop_admin_peer.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/staff/shop_admin/shop_cap_pack.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_admin_peer_test_detail {

const QString kStaff = QStringLiteral("100000000000000021");

// A call goes from the client through SysadminRepository and the sealed transport to the handler
// set up here, which opens the body and passes it to ShopAdminPeer. That server keeps its state
// and the bodies it received, so a test can check the client's result, the exact body sent and
// what a later read returns.
class ShopAdminPeerTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        // The server is built over this staff list, so an account has to be entered here before
        // its calls are accepted.
        staff.setStaff(kStaff, {});
        // The figures the tests expect, such as 23 on sale or a sample rate of 250, come from this
        // data.
        server.seedDemo();
        for (const char* p : {"/admin/shop/category/meta/list", "/admin/shop/category/meta/save",
                              "/admin/shop/category/meta/impact", "/admin/shop/category/ban/save",
                              "/admin/shop/category/scope/get", "/admin/shop/category/scope/save", "/admin/shop/template/get",
                              "/admin/shop/template/save", "/admin/shop/template/publish", "/admin/shop/cappack/get",
                              "/admin/shop/cappack/save", "/admin/shop/cappack/publish", "/admin/shop/caps/get",
                              "/admin/shop/caps/save"}) {
            const QString path = QString::fromLatin1(p);
            // The path is captured by value because the loop variable is gone when the handler
            // runs. The caller is read through this at each request, so a test can change it after
            // SetUp.
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
                const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
                peer::PeerSession s;
                s.sn = caller;
                return sealedJsonReply(server.answer(path, body, s).map);
            });
        }
        sysadmin = std::make_unique<SysadminRepository>(provider.get());
        api = std::make_unique<ShopAdminApi>(shopAdminApiOver(sysadmin.get(), nullptr, nullptr));
        caps = std::make_unique<ShopCapsAdminApi>(shopCapsAdminApiOver(sysadmin.get(), nullptr));
    }
    // Clients go before the repository they were built over, and the repository before the
    // transport.
    void TearDown() override {
        caps.reset();
        api.reset();
        sysadmin.reset();
        TransportFixture::TearDown();
    }
    // At least one body must have been recorded for the path, since last() on an empty list is
    // invalid. The result is compared as text, so the order of the keys counts too.
    QString lastBody(const char* path) const {
        return QString::fromStdString(server.bodies.value(QString::fromLatin1(path)).last().dump());
    }

    QString caller = kStaff;
    peer::AdminPeer staff;
    // Takes the address of staff, which is therefore declared before it.
    peer::ShopAdminPeer server{&staff};
    std::unique_ptr<SysadminRepository> sysadmin;
    std::unique_ptr<ShopAdminApi> api;
    std::unique_ptr<ShopCapsAdminApi> caps;
};

TEST_F(ShopAdminPeerTest, MetadataBansAndScopeWrittenInOrderAndConflictsRefused) {
    const ShopMetaList list = await(api->metaList());
    ShopMeta meta = list.metaOf(QStringLiteral("13"));
    EXPECT_EQ(meta.status, 2);
    EXPECT_EQ(list.bansOf(QStringLiteral("13")).size(), 2);
    EXPECT_EQ(await(api->onSaleCount(QStringLiteral("1"))), 23);  // the category and the ones below it

    meta.minAge = 21;
    meta.forms = {QStringLiteral("physical"), QStringLiteral("rental")};
    const WriteOutcome<QString> version = await(api->saveMeta(meta, false));
    // The save carries the version that was read, "2", and the answer is the new one, "3".
    ASSERT_TRUE(version.isDone());
    EXPECT_EQ(version.value(), QStringLiteral("3"));
    EXPECT_EQ(lastBody("/admin/shop/category/meta/save"),
              R"({"dictitem":"13","image":"","sensitive":true,"min_age":21,"forms":["physical","rental"],"banned":false,)"
              R"("view_mode":0,"version":"2"})");

    // With the current version in place, the refusal that follows is about the forms and not a
    // conflict. The refusal names the offending field in its path.
    meta.version = version.value();
    meta.forms = {QStringLiteral("barter")};
    const WriteOutcome<QString> badForms = await(api->saveMeta(meta, false));
    EXPECT_TRUE(badForms.isRefused());
    EXPECT_EQ(badForms.failure().key(), "shop.bad_forms");
    EXPECT_EQ(badForms.failure().value().value_or(Json()).value("path", ""), "forms");

    // Moves the stored version on before the next save. The forms are valid again below, so the
    // stale version is what gets that save refused.
    server.anotherStaffSavesFirst(QStringLiteral("/admin/shop/category/meta/save"));
    meta.forms = {QStringLiteral("physical")};
    const WriteOutcome<QString> conflict = await(api->saveMeta(meta, false));
    EXPECT_TRUE(conflict.isRefused());
    EXPECT_EQ(conflict.failure().key(), "shop.conflict");

    // The list sent replaces the old one: category 13 had two bans and is left with this one.
    EXPECT_TRUE(await(api->saveBans(QStringLiteral("13"), {{"TH", 2}})).isDone());
    EXPECT_EQ(await(api->metaList()).bansOf(QStringLiteral("13")), (QList<ShopBan>{{"TH", 2}}));

    ShopMallScope scope = await(api->mallScope());
    EXPECT_TRUE(scope.rootCatid.isEmpty());
    // Category 13 has status 2 and cannot be the root. The refusal leaves the version alone, as
    // the save of category 4 still succeeds with the same one.
    const WriteOutcome<ShopMallScope> notNormal = await(api->saveScope(QStringLiteral("13"), scope.version));
    EXPECT_TRUE(notNormal.isRefused());
    EXPECT_EQ(notNormal.failure().key(), "shop.root_not_normal");
    const WriteOutcome<ShopMallScope> set = await(api->saveScope(QStringLiteral("4"), scope.version));
    ASSERT_TRUE(set.isDone());
    EXPECT_EQ(lastBody("/admin/shop/category/scope/save"), R"({"root_catid":"4","version":1})");
    EXPECT_EQ(await(api->mallScope()).rootCatid, "4");
    // scope still holds version 1 from before the successful save. The newer version is in that
    // save's result, and with it the empty root is accepted and clears the scope.
    const WriteOutcome<ShopMallScope> old = await(api->saveScope(QString(), scope.version));  // the old version
    EXPECT_TRUE(old.isRefused());
    EXPECT_EQ(old.failure().key(), "shop.conflict");
    EXPECT_TRUE(await(api->saveScope(QString(), set.value().version)).isDone());
    EXPECT_TRUE(await(api->mallScope()).rootCatid.isEmpty());
}

TEST_F(ShopAdminPeerTest, ATemplateDraftPublishedIsWhatMerchantsGet) {
    QString publishedFor;
    // The hook writes to a local, so nothing may be published once this test body has ended.
    server.onTemplatePublished = [&](const QString& dictitem, const Json&) { publishedFor = dictitem; };
    ShopTemplateBundle bundle = await(api->templateOf(QStringLiteral("41")));
    // Both are dereferenced below: the new fields start from the draft, and the save names the
    // current version as its base.
    ASSERT_TRUE(bundle.current && bundle.draft);
    QList<ShopAdminField> fields = bundle.draft->fields;
    ShopAdminField material;
    material.key = QStringLiteral("material");
    material.type = QStringLiteral("single");
    material.labels = ShopLabels(QMap<QString, QString>{{"zh", "材质"}, {"en", "Material"}, {"ms", "Bahan"}});
    for (int i = 1; i <= 3; ++i) material.options.append(ShopAdminOption{i, material.labels, 1});
    fields.append(material);
    // The client's own check passes, so the refusals below are the server's.
    ASSERT_FALSE(shopFieldsError(fields, bundle.current));

    // Category 4 is the parent of 41, and templates are kept on leaves.
    const WriteOutcome<QString> leafOnly = await(api->saveTemplate(QStringLiteral("4"), 0, fields, {}));
    EXPECT_TRUE(leafOnly.isRefused());
    EXPECT_EQ(leafOnly.failure().key(), "shop.template_leaf_only");
    // Sending the new field alone would drop those already published, which may not change.
    const WriteOutcome<QString> immutable = await(api->saveTemplate(QStringLiteral("41"), 1, {material}, {}));
    EXPECT_TRUE(immutable.isRefused());
    EXPECT_EQ(immutable.failure().key(), "shop.field_immutable");
    // The draft's fields go along with the new one, so nothing published is lost. The answer is
    // the id of the draft, which publish takes next.
    const WriteOutcome<QString> saved = await(api->saveTemplate(QStringLiteral("41"), bundle.current->version, fields, {}));
    ASSERT_TRUE(saved.isDone() && !saved.value().isEmpty());
    const QString draft = saved.value();
    EXPECT_EQ(server.bodies.value("/admin/shop/template/save").last()["fields"].back().dump(), material.toJson().dump());
    const WriteOutcome<qint64> published = await(api->publish(draft));
    ASSERT_TRUE(published.isDone());
    // Publishing moves the template from version 1 to 2.
    EXPECT_EQ(published.value(), 2);
    EXPECT_EQ(publishedFor, "41");
    bundle = await(api->templateOf(QStringLiteral("41")));
    EXPECT_EQ(bundle.current->version, 2);
    EXPECT_EQ(bundle.current->fields.last().key, "material");
    // The draft has become the current template, and the category's metadata now refers to it by
    // the same id.
    EXPECT_FALSE(bundle.draft);
    EXPECT_EQ(await(api->metaList()).metaOf(QStringLiteral("41")).tmpl, draft);
}

TEST_F(ShopAdminPeerTest, APackStartedFromTheParentMarkedSavedAndPublished) {
    ShopCapPackBundle bundle = ShopCapPackBundle::fromJson(await(api->capPack(QStringLiteral("41"))));
    // Category 41 starts without a pack of its own and is offered the one of its parent, 4.
    ASSERT_TRUE(bundle.inherited);
    EXPECT_EQ(bundle.inherited->category, "4");
    ASSERT_TRUE(bundle.ancDenyOf(QStringLiteral("age_check")));
    ShopPackBody body = bundle.inherited->body;
    // The parent's body is just a starting point: its deny list is dropped, and what 41 itself
    // denies is applied next. That call also returns the codes it switched off, which are not
    // needed here.
    body.deny = ShopCodeSet();
    body = shopPackDenyAll(bundle, body, bundle.ownDeny).first;
    body = shopPackSetState(bundle, body, QStringLiteral("cod"), ShopPackState::on).body;
    // Out of range on purpose. The refusal gives the path of the bad value from the body down, and
    // the same save passes with 20.
    body.params["delivery"]["radius_km"] = 99;

    const WriteOutcome<Json> refused = await(api->saveCapPack(QStringLiteral("41"), 0, body.toJson(bundle.order())));
    EXPECT_TRUE(refused.isRefused());
    EXPECT_EQ(refused.failure().key(), "shop.bad_cap_pack");
    EXPECT_EQ(refused.failure().value().value_or(Json()).value("path", ""), "body.params.delivery.radius_km");

    body.params["delivery"]["radius_km"] = 20;
    const WriteOutcome<Json> saved = await(api->saveCapPack(QStringLiteral("41"), 0, body.toJson(bundle.order())));
    ASSERT_TRUE(saved.isDone());
    const ShopPackSaved answer = ShopPackSaved::fromJson(saved.value());
    // A warning does not stop a save: it is done, and cod is merely named.
    EXPECT_EQ(answer.warnings, QStringList{"cod"});
    ASSERT_TRUE(answer.body);
    // same ignores the order of codes, so the server may return them in another order than they
    // were sent.
    EXPECT_TRUE(answer.body->same(body, bundle.order()));
    const WriteOutcome<qint64> published = await(api->publishCapPack(answer.packid));
    ASSERT_TRUE(published.isDone());
    // The first pack published for the category gets version 1.
    EXPECT_EQ(published.value(), 1);
    bundle = ShopCapPackBundle::fromJson(await(api->capPack(QStringLiteral("41"))));
    ASSERT_TRUE(bundle.current);
    EXPECT_EQ(bundle.current->packid, answer.packid);
    EXPECT_TRUE(await(api->metaList()).metaOf(QStringLiteral("41")).hasPack());
}

TEST_F(ShopAdminPeerTest, ThePlatformRecordAndAColleaguesSave) {
    AdminCaps record = await(caps->get());
    EXPECT_EQ(record.review.sampleBp, 250);
    // Adds cod as switched off in one country, MY. The save sends the whole record, so the review
    // settings go along unchanged.
    record.off.append(AdminCapOff{QStringLiteral("cod"), {QStringLiteral("MY")}});
    EXPECT_TRUE(await(caps->save(record.off, record.review, record.version)).isDone());
    EXPECT_EQ(lastBody("/admin/shop/caps/save"),
              R"({"off":[{"cap":"cod","countries":["MY"]}],"review":{"sample_bp":250,"sample_daily_max":40,)"
              R"("new_store_count":3,"keyword_review":true},"version":"1"})");
    // The save moved the version from "1" to "2", so the record is read again before the next one.
    record = await(caps->get());
    EXPECT_EQ(record.version, "2");
    // From here the "2" just read is out of date, and saving with it is a conflict.
    server.anotherStaffSavesFirst(QStringLiteral("/admin/shop/caps/save"));
    const WriteOutcome<Json> conflict = await(caps->save({}, record.review, record.version));
    EXPECT_TRUE(conflict.isRefused());
    EXPECT_EQ(conflict.failure().key(), "shop.conflict");
    // The version is fetched afresh within the call, so the refusal can only be about the unknown
    // code teleport.
    const WriteOutcome<Json> bad =
        await(caps->save({AdminCapOff{QStringLiteral("teleport"), {}}}, record.review, await(caps->get()).version));
    EXPECT_TRUE(bad.isRefused());
    EXPECT_EQ(bad.failure().key(), "shop.bad_caps_rule");
}

TEST_F(ShopAdminPeerTest, AnAccountThatIsNoStaffIsRefusedEverything) {
    caller = QStringLiteral("100000000000000077");
    // A refused read throws, while a refused write comes back as an outcome with a key.
    EXPECT_THROW(await(api->metaList()), ShopAdminError);
    ShopMeta meta = ShopMeta::fromJson(Json::parse(R"({"dictitem":"13","version":"2"})"));
    const WriteOutcome<QString> denied = await(api->saveMeta(meta, true));
    EXPECT_TRUE(denied.isRefused());
    EXPECT_EQ(denied.failure().key(), "system.permission_denied");
    // The save was turned away before it counted as a write.
    EXPECT_EQ(server.writes(QStringLiteral("/admin/shop/category/meta/save")), 0);
}

}  // namespace shop_admin_peer_test_detail

}  // namespace zk::test
