// The entity and business-licence reviews on the test server: once a staff
// desk is seeded a commit or a submission files its review, the detail and
// file calls answer staff only, and the decision reaches the user's entity or
// the store's licence; the seeded odd cases answer as filed.
#include "peer/admin_peer.h"
#include "peer/doc_review_peer.h"
#include "peer/entity_peer.h"
#include "peer/file_peer.h"
#include "peer/flow_peer.h"
#include "peer/object_store.h"
#include "peer/shop_license_peer.h"
#include "peer/test_peer.h"

#include <QImage>

#include <gtest/gtest.h>

namespace zk::test {

namespace doc_review_peer_test {

// Members are built in the order they are declared, and each peer takes pointers or references to
// the ones above it: files before entity and licenses, staff before flow, flow before both review
// peers. Keep that order when adding a peer. The clock lambdas capture this, so a copied Fixture
// would still read the first one's nowMs.
struct Fixture {
    // Milliseconds. Tests move this value to let time pass, and the entity, licence and flow peers
    // read it through their lambdas at the moment they need it.
    qint64 nowMs = 1'800'000'000'000;
    QString user = QStringLiteral("100000000000000007");
    QString staffSn = QStringLiteral("100000000000000010");
    QString colleague = QStringLiteral("100000000000000041");
    peer::TestPeer api;
    peer::ObjectStore store;
    peer::FilePeer files{api, store};
    peer::EntityPeer entity{nullptr, &files, [this] { return nowMs; }};
    peer::ShopLicensePeer licenses{&user, &files};
    peer::AdminPeer staff;
    peer::FlowPeer flow{&staff, nullptr, [this] { return nowMs; }};
    peer::EntityReviewPeer entityReviews{&staff, &entity, &flow};
    peer::ShopLicenseReviewPeer licenseReviews{&staff, &licenses, &flow};

    Fixture() {
        // Two staff members are needed because a reviewer may not decide a licence they filed
        // themselves, so one case has to pass to a colleague.
        staff.setStaff(staffSn, {});
        staff.setStaff(colleague, {});
        flow.seedCatalogue();
        licenses.now = [this] { return nowMs; };
    }
    // Each call seeds a new file owned by the user and returns its key, so calling it twice with
    // the same sort stands for two pages.
    QString fileKey(const char* sort) {
        return files.seed(peer::PeerFile::of(QString::fromLatin1(sort), user), QByteArray("sealed"));
    }
    // Posts as the user, picking the peer by path: anything under /user/entity goes to the entity
    // peer, everything else to the licence peer. A path of a third family would therefore land at
    // the licences.
    Json post(const QString& path, Json body) {
        peer::SealedCall call;
        call.body = std::move(body);
        call.session.sn = user;
        return path.startsWith(QLatin1String("/user/entity")) ? entity.answer(path, call).map
                                                              : licenses.answer(path, call).map;
    }
    // The user files a company whose representative they are not, with two pages and an authorisation.
    QString commitEntity() {
        // Saving with ids of 0 files a new draft. The reply carries the id it was given, and the
        // commit below must use that one.
        const Json saved = post(QStringLiteral("/user/entity/save"),
                                Json{{"entityid", "0"}, {"lineid", "0"}, {"etype", 3}, {"doctype", "301"}, {"country", "MY"},
                                     {"name", "Mei Tan Trading"}, {"regno", "201901002233"}, {"rep", "Tan Ah Kow"},
                                     {"addr", "3 Jalan Ipoh"}, {"rep_self", false},
                                     {"files", {toStd(fileKey("entity")), toStd(fileKey("entity"))}},
                                     {"auth_files", {toStd(fileKey("entity"))}}});
        // A reply without a state counts as 0, so it fails here just as a refusal does, and the
        // dump shows what came back.
        EXPECT_EQ(saved.value("state", 0), 1) << saved.dump();
        const std::string id = saved.at("value").value("saved", std::string());
        EXPECT_EQ(post(QStringLiteral("/user/entity/commit"), Json{{"entityid", id}}).value("state", 0), 1);
        return filed("entity_review");
    }
    // Returns the first match, hence the latest request of that type, or an empty string when
    // there is none. Callers assert on the empty case before using the id.
    QString filed(const char* biztype) {
        for (const peer::FlowPeer::Instance& i : flow.instances)
            if (i.biztype == QLatin1String(biztype)) return i.instid;  // newest first
        return {};
    }
    // Reads the version just before acting, so a test may act several times in a row without
    // tracking it. The instance must exist, since its version is read through the returned
    // pointer. The code matters for a rejection; an approval sends 0.
    Json act(const QString& instid, const QString& sn, const char* action, int code = 0) {
        peer::PeerSession s;
        s.sn = sn;
        const peer::FlowPeer::Instance* inst = flow.instance(instid);
        return flow.answer(QStringLiteral("/admin/flow/act"),
                           Json{{"instid", toStd(instid)}, {"ver", inst->ver}, {"action", action}, {"rejectcode", code}}, s)
            .map;
    }
    // An empty result means the reply carried no error key, so comparing with a key also fails
    // when a call was wrongly answered.
    static std::string keyOf(const Json& map) { return map.value("key", std::string()); }
};

}  // namespace doc_review_peer_test

// Follows one commit from filing to approval. The detail is asked for three times with the same
// body: by the user, by staff while it is pending, and by staff once it is decided, and each gets
// a different answer.
TEST(EntityReviewPeer, ACommitIsFiledServedToStaffOnlyAndTheApprovalMakesTheLine) {
    doc_review_peer_test::Fixture f;
    f.entityReviews.seedDesk(f.colleague);
    const QString instid = f.commitEntity();
    ASSERT_FALSE(instid.isEmpty());
    EXPECT_EQ(f.flow.instance(instid)->view, QStringLiteral("entity_detail"));
    // Ten review periods pass, far more than the entity peer's own timer needs, so the state below
    // can only still be 2 if that timer no longer decides a case that a reviewer holds.
    f.nowMs += f.entity.reviewMs * 10;
    ASSERT_EQ(f.entity.open(f.user).size(), 1);
    EXPECT_EQ(f.entity.open(f.user).first().state, 2) << "waits for the reviewer, not the timer";

    const Json ask{{"instid", toStd(instid)}};
    EXPECT_EQ(f.keyOf(f.entityReviews.answer("/admin/entity/detail", ask, f.user).map), "system.permission_denied");
    const Json detail = f.entityReviews.answer("/admin/entity/detail", ask, f.staffSn).map.at("value");
    EXPECT_EQ(detail.value("regno", std::string()), "201901002233") << "the reviewer reads it unmasked";
    // The default of -1 keeps a missing field from passing as the false that was filed.
    EXPECT_EQ(detail.value("rep_self", -1), 0);
    // Two pages and one authorisation were filed, and all three sit in one object keyed by name,
    // which is why the authorisation is found under auth_1.
    EXPECT_EQ(detail.at("files").size(), 3u);
    const std::string auth = detail.at("files").value("auth_1", std::string());
    EXPECT_EQ(f.keyOf(f.entityReviews.answer("/admin/entity/file", Json{{"token", auth}}, f.user).map),
              "system.permission_denied");
    // The token the user was just refused with works for staff, so access hangs on who asks and
    // not on holding the token.
    const peer::SealedReply page = f.entityReviews.answer("/admin/entity/file", Json{{"token", auth}}, f.staffSn);
    ASSERT_EQ(page.blobs.size(), 1);
    // The seeded bytes are the plain text "sealed", which is no image. That this decodes shows the
    // reply carries a rendered picture and not the stored bytes.
    EXPECT_FALSE(QImage::fromData(page.blobs.first()).isNull());

    EXPECT_EQ(f.act(instid, f.staffSn, "approve").value("state", 0), 1);
    // The approval takes the case off the open list and adds a line in state 1; both sides are
    // checked so that a case cannot end up in neither list or in both.
    EXPECT_TRUE(f.entity.open(f.user).isEmpty());
    ASSERT_EQ(f.entity.lines(f.user).size(), 1);
    EXPECT_EQ(f.entity.lines(f.user).first().state, 1);
    EXPECT_EQ(f.keyOf(f.entityReviews.answer("/admin/entity/detail", ask, f.staffSn).map), "entity.not_pending");
}

TEST(EntityReviewPeer, ARejectionCodeReachesTheUserAndTheSeededCasesAnswerAsFiled) {
    doc_review_peer_test::Fixture f;
    f.entityReviews.seedDesk(f.colleague);
    const QString instid = f.commitEntity();
    // The code 3 sent here must come back unchanged on the user's open case, which stays listed in
    // state 4 rather than vanishing as an approved one does.
    EXPECT_EQ(f.act(instid, f.staffSn, "reject", 3).value("state", 0), 1);
    ASSERT_EQ(f.entity.open(f.user).size(), 1);
    EXPECT_EQ(f.entity.open(f.user).first().state, 4);
    EXPECT_EQ(f.entity.open(f.user).first().rejectcode, 3);

    // These cases come from seedDesk, which leaves their instance ids in duplicate and changed. A
    // duplicate still opens and carries a warning count, while a changed one is refused outright.
    const Json dup = f.entityReviews.answer("/admin/entity/detail", Json{{"instid", toStd(f.entityReviews.duplicate)}}, f.staffSn).map;
    EXPECT_EQ(dup.at("value").at("dup").value("reg_accounts", 0), 1) << "another account holds the number";
    EXPECT_EQ(f.keyOf(f.entityReviews.answer("/admin/entity/detail", Json{{"instid", toStd(f.entityReviews.changed)}}, f.staffSn).map),
              "entity.changed");
}

// Covers a fresh submission first, then the two odd cases the desk seeds. The self-filed case is
// tried twice, by its own filer and then by a colleague.
TEST(ShopLicenseReviewPeer, ASubmissionIsFiledAndDecidedWhileTheReviewersOwnLicenceIsRefused) {
    doc_review_peer_test::Fixture f;
    f.licenseReviews.seedDesk(f.staffSn, f.colleague, QStringLiteral("1001"));
    const Json submitted = f.post(QStringLiteral("/shop/license/submit"),
                                  Json{{"merchantid", "1001"}, {"kind", "fire"}, {"licno", "BOMBA-7788"}, {"expire_date", "2029-01-31"},
                                       {"files", {toStd(f.fileKey("shop_license")), toStd(f.fileKey("shop_license"))}}});
    ASSERT_EQ(submitted.value("state", 0), 1) << submitted.dump();
    const QString licid = QString::fromStdString(submitted.at("value").value("licid", std::string()));
    const QString instid = f.licenseReviews.instanceOf(licid);
    ASSERT_FALSE(instid.isEmpty());
    EXPECT_EQ(f.flow.instance(instid)->view, QStringLiteral("shop_license_detail"));

    const Json ask{{"instid", toStd(instid)}};
    EXPECT_EQ(f.keyOf(f.licenseReviews.answer("/admin/shop/license/detail", ask, f.user).map), "system.permission_denied");
    const Json detail = f.licenseReviews.answer("/admin/shop/license/detail", ask, f.staffSn).map.at("value");
    EXPECT_EQ(detail.value("owner_sn", std::string()), toStd(f.user));
    // Unlike the entity detail, the files here are an array in which each entry holds its own
    // token, so the second page is at index 1.
    ASSERT_EQ(detail.at("files").size(), 2u);
    EXPECT_EQ(detail.value("file_count", 0), 2);
    const std::string token = detail.at("files").at(1).value("token", std::string());
    EXPECT_EQ(f.keyOf(f.licenseReviews.answer("/admin/shop/license/file", Json{{"token", token}}, f.user).map),
              "system.permission_denied");
    EXPECT_EQ(f.licenseReviews.answer("/admin/shop/license/file", Json{{"token", token}}, f.staffSn).blobs.size(), 1);

    EXPECT_EQ(f.act(instid, f.staffSn, "reject", 2).value("state", 0), 1);
    // A refused licence is in state 3, where a refused entity case is in state 4; the two
    // numberings are separate.
    EXPECT_EQ(f.licenses.license(licid)->state, 3);
    EXPECT_EQ(f.licenses.license(licid)->rejectCode, 2);

    EXPECT_EQ(f.keyOf(f.act(f.licenseReviews.selfFiled, f.staffSn, "approve")), "shop.lic_self_review");
    EXPECT_EQ(f.keyOf(f.act(f.licenseReviews.withdrawn, f.staffSn, "approve")), "shop.lic_not_pending");
    EXPECT_EQ(f.keyOf(f.licenseReviews.answer("/admin/shop/license/detail", Json{{"instid", toStd(f.licenseReviews.withdrawn)}},
                                              f.staffSn).map),
              "shop.lic_not_pending");
    // This also proves the refused attempt above left the case pending: had it been closed, the
    // colleague would be refused as well.
    EXPECT_EQ(f.act(f.licenseReviews.selfFiled, f.colleague, "approve").value("state", 0), 1) << "a colleague may decide it";
}

}  // namespace zk::test
