// The entity and business-licence reviews in the composed app, signed in as
// staff against the test peer's seeded desk: a user's filed entity opens on
// its instance page, approve unlocks only once its documents are painted, and
// the approval through the final confirmation makes the user's entity; the
// seeded duplicate shows its notice without blocking and the changed one its
// stale gate. A store's licence approved from its page reaches the store's
// licences; the reviewer's own licence is refused by the server.
#include "app/startup/flow_detail_open.h"

#include "core/translator.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/doc_review_peer.h"
#include "peer/entity_peer.h"
#include "peer/file_peer.h"
#include "peer/flow_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/object_store.h"
#include "peer/shop_license_peer.h"
#include "services/shop/media/ui/shop_private_image.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace doc_review_wiring_test {

constexpr const char* kReviewerSn = "10001";
constexpr const char* kUserSn = "10007";
constexpr const char* kColleagueSn = "10003";

class DocReviewWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kReviewerSn));
        auth.attachSealed(peer);
        admin.install(peer);
        admin.setStaff(QString::fromLatin1(kReviewerSn), {});
        admin.setStaff(QString::fromLatin1(kColleagueSn), {});
        flow.seedCatalogue();
        entityReviews.seedDesk(QString::fromLatin1(kColleagueSn));
        licenseReviews.seedDesk(QString::fromLatin1(kReviewerSn), QString::fromLatin1(kColleagueSn), QStringLiteral("1001"));
        flow.install(peer);
        entityReviews.install(peer);
        licenseReviews.install(peer);
        entity.install(peer);
        licenses.install(peer);
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
    }

    QString fileKey(const char* sort) {
        return files.seed(peer::PeerFile::of(QString::fromLatin1(sort), QString::fromLatin1(kUserSn)), QByteArray("sealed"));
    }
    Json asUser(const QString& path, Json body) {
        peer::SealedCall call;
        call.session.sn = QString::fromLatin1(kUserSn);
        call.body = std::move(body);
        return path.startsWith(QLatin1String("/user/")) ? entity.answer(path, call).map : licenses.answer(path, call).map;
    }
    // The user files a company they represent, with two licence pages.
    QString fileUsersEntity() {
        const Json saved = asUser(QStringLiteral("/user/entity/save"),
                                  Json{{"entityid", "0"}, {"lineid", "0"}, {"etype", 3}, {"doctype", "301"}, {"country", "MY"},
                                       {"name", "Siti Rahman Enterprise"}, {"regno", "202001099887"}, {"rep", "Siti Rahman"},
                                       {"addr", "8 Jalan Ampang, Kuala Lumpur"}, {"rep_self", true},
                                       {"files", {toStd(fileKey("entity")), toStd(fileKey("entity"))}}});
        const std::string id = saved.value("value", Json::object()).value("saved", std::string());
        EXPECT_EQ(asUser(QStringLiteral("/user/entity/commit"), Json{{"entityid", id}}).value("state", 0), 1);
        for (const auto& i : flow.instances)
            if (i.biztype == QLatin1String("entity_review") && i.starter == QLatin1String(kUserSn)) return i.instid;
        return {};
    }

    [[nodiscard]] bool approveBecomes(bool enabled) {
        return test::spinUntil([&] {
            window->grab();
            const QPushButton* b = shown<QPushButton>(QStringLiteral("flow_act_approve"), 0);
            return b && b->isEnabled() == enabled;
        }, 10000);
    }
    // Approves through the final confirmation, whose title is the key's.
    void approve(const char* titleKey) {
        shown<QPushButton>(QStringLiteral("flow_act_approve"), 0)->click();
        auto* title = shown<QLabel>(QStringLiteral("dialog_title"), 5000);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), zk::tr(QString::fromLatin1(titleKey)));
        shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 5000)->click();
    }
    void shot(const char* name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(QString::fromLatin1(name)));
    }

    QString owner = QString::fromLatin1(kUserSn);
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ObjectStore store;
    peer::FilePeer files{peer, store};
    peer::EntityPeer entity{&auth, &files, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ShopLicensePeer licenses{&owner, &files};
    peer::EntityReviewPeer entityReviews{&admin, &entity, &flow};
    peer::ShopLicenseReviewPeer licenseReviews{&admin, &licenses, &flow};
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
};

TEST_F(DocReviewWiringTest, ApproveUnlocksOnceTheDocumentsShowAndMakesTheUsersEntity) {
    const QString instid = fileUsersEntity();
    ASSERT_FALSE(instid.isEmpty());
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(QString::fromLatin1(kReviewerSn), {peer::AdminPeer::kStaffRole}));
    window->resize(480, 3200);

    // The changed submission shows its failure and keeps approve off; the
    // view built by the page's load does not ask for another (no loop).
    const auto instanceCalls = [&] { return flow.bodies.value(QStringLiteral("/admin/flow/detail")).size(); };
    test::openFlowDetailPage(window, entityReviews.changed);
    ASSERT_NE(shown<QWidget>(QStringLiteral("entity_review_retry"), 10000), nullptr);
    EXPECT_TRUE(approveBecomes(false));
    shot("entity-review-stale-page");
    // Retry asks the page to read the instance once; the view that read builds stays stale.
    const qsizetype instances = instanceCalls();
    shown<QPushButton>(QStringLiteral("entity_review_retry"), 0)->click();
    ASSERT_TRUE(test::spinUntil([&] { return instanceCalls() > instances; }, 10000));
    ASSERT_NE(shown<QWidget>(QStringLiteral("entity_review_retry"), 10000), nullptr);
    EXPECT_TRUE(approveBecomes(false));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(instanceCalls(), instances + 1) << "no reload loop";

    // The duplicate is shown, not blocked.
    test::openFlowDetailPage(window, entityReviews.duplicate);
    ASSERT_NE(shown<QWidget>(QStringLiteral("entity_dup_notice"), 10000), nullptr);
    EXPECT_TRUE(approveBecomes(true));
    shot("entity-review-duplicate");

    test::openFlowDetailPage(window, instid);
    ASSERT_NE(shown<QWidget>(QStringLiteral("entity_watch_notice"), 10000), nullptr);
    ASSERT_TRUE(approveBecomes(true));
    for (const char* slot : {"lic_1", "lic_2"})
        EXPECT_NE(shown<QWidget>(QStringLiteral("entity_img_") + QString::fromLatin1(slot), 0), nullptr) << slot;
    EXPECT_TRUE(entity.lines(QString::fromLatin1(kUserSn)).isEmpty());
    ASSERT_NO_FATAL_FAILURE(approve("entity_approve_title"));
    ASSERT_TRUE(test::spinUntil([&] { return !entity.lines(QString::fromLatin1(kUserSn)).isEmpty(); }, 10000));
    EXPECT_EQ(flow.instance(instid)->state, 3);
    // What the user's entity page reads: one valid line, nothing open.
    const Json summary = asUser(QStringLiteral("/user/entity/get"), Json::object()).at("value");
    ASSERT_EQ(summary.at("lines").size(), 1u);
    EXPECT_EQ(summary.at("lines").at(0).value("state", 0), 1);
    EXPECT_TRUE(summary.at("open").empty());
}

TEST_F(DocReviewWiringTest, AStoresLicenceIsApprovedFromItsPageAndTheReviewersOwnIsRefused) {
    const Json submitted = asUser(QStringLiteral("/shop/license/submit"),
                                  Json{{"merchantid", "1001"}, {"kind", "fire"}, {"licno", "BOMBA-7788"}, {"expire_date", "2099-01-31"},
                                       {"files", {toStd(fileKey("shop_license")), toStd(fileKey("shop_license"))}}});
    ASSERT_EQ(submitted.value("state", 0), 1) << submitted.dump();
    const QString licid = QString::fromStdString(submitted.at("value").value("licid", std::string()));
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(QString::fromLatin1(kReviewerSn), {peer::AdminPeer::kStaffRole}));
    window->resize(480, 2400);

    test::openFlowDetailPage(window, licenseReviews.selfFiled);
    ASSERT_TRUE(approveBecomes(true));
    ASSERT_NO_FATAL_FAILURE(approve("shoplic_approve_title"));
    // The server refuses it: nothing is decided.
    ASSERT_TRUE(test::spinUntil([&] { return !flow.bodies.value(QStringLiteral("/admin/flow/act")).isEmpty(); }, 10000));
    const QString self = licenseReviews.selfFiled;
    EXPECT_EQ(flow.acts, 0);

    test::openFlowDetailPage(window, licenseReviews.instanceOf(licid));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoplic_watch_notice"), 10000), nullptr);
    ASSERT_TRUE(approveBecomes(true));
    shot("shoplic-review-loaded");
    ASSERT_NO_FATAL_FAILURE(approve("shoplic_approve_title"));
    ASSERT_TRUE(test::spinUntil([&] { return licenses.license(licid)->state == 2; }, 10000));
    // What the store's licence page reads.
    bool approved = false;
    const Json listed = asUser(QStringLiteral("/shop/license/list"), Json{{"merchantid", "1001"}});
    for (const Json& l : listed.at("value").at("licenses"))
        approved = approved || (l.value("licid", std::string()) == toStd(licid) && l.value("state", 0) == 2);
    EXPECT_TRUE(approved);
    EXPECT_EQ(flow.instance(self)->state, 1) << "the reviewer's own licence stays in review";
}

// A licence whose second image the server no longer holds keeps the missing
// gate with the image it has painted; one withdrawn after filing shows the
// stale gate. Neither unlocks approve.
TEST_F(DocReviewWiringTest, ALicenceShortOfAnImageOrWithdrawnKeepsApproveOff) {
    const Json submitted = asUser(QStringLiteral("/shop/license/submit"),
                                  Json{{"merchantid", "1001"}, {"kind", "fire"}, {"licno", "BOMBA-7790"}, {"expire_date", "2099-01-31"},
                                       {"files", {toStd(fileKey("shop_license")), toStd(fileKey("shop_license"))}}});
    ASSERT_EQ(submitted.value("state", 0), 1) << submitted.dump();
    const QString instid =
        licenseReviews.instanceOf(QString::fromStdString(submitted.at("value").value("licid", std::string())));
    ASSERT_FALSE(instid.isEmpty());
    // The detail lists only the images the server still holds: the second is gone.
    const QString detailPath = QStringLiteral("/api/v1/admin/shop/license/detail");
    const peer::SealedCallHandler served = peer.sealedHandlerOf(detailPath);
    ASSERT_TRUE(served);
    peer.onSealedCall(detailPath, [served, instid](const peer::SealedCall& call) {
        peer::SealedReply r = served(call);
        if (call.body.value("instid", std::string()) != toStd(instid) || !r.map.contains("value")) return r;
        Json& files = r.map["value"]["files"];
        if (files.is_array() && files.size() > 1) files.erase(files.size() - 1);
        return r;
    });
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(QString::fromLatin1(kReviewerSn), {peer::AdminPeer::kStaffRole}));
    window->resize(480, 1320);

    test::openFlowDetailPage(window, instid);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoplic_approve_missing"), 10000), nullptr);
    auto* kept = shown<ShopPrivateImage>(QStringLiteral("shoplic_img_0"), 10000);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shoplic_img_1"), 0), nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return kept->hasBytes(); }, 10000));
    EXPECT_TRUE(approveBecomes(false));
    shot("shoplic-review-missing");

    test::openFlowDetailPage(window, licenseReviews.withdrawn);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoplic_approve_stale"), 10000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shoplic_review_retry"), 0), nullptr);
    EXPECT_TRUE(approveBecomes(false));
    shot("shoplic-review-stale");
}

}  // namespace doc_review_wiring_test
}  // namespace zk
