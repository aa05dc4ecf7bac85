/*
 * Takes a user's identity check from saved documents to a staff verdict by calling the peers'
 * handlers directly, with no client in between. A commit reaches staff as a flow instance once the
 * desk is seeded; staff read it through the review peer, and their act on the instance moves the
 * user's kyc state. Without a seeded desk the review ends by the clock instead. The kyc and flow
 * peers read one clock that stands still until a test adds to it, so each step that waits for a
 * delay needs the clock moved first.
 */
#include "peer/admin_peer.h"
#include "peer/file_peer.h"
#include "peer/flow_peer.h"
#include "peer/kyc_peer.h"
#include "peer/kyc_review_peer.h"
#include "peer/object_store.h"
#include "peer/test_peer.h"

#include <QImage>

#include <gtest/gtest.h>

namespace zk::test {

namespace kyc_review_peer_test {

// Members are built in declaration order, and later ones take pointers to earlier ones: files
// before kyc, staff before flow, and all three targets before reviews. The clock lambdas capture
// this, so a Fixture must stay where it was built.
struct Fixture {
    qint64 nowMs = 1'800'000'000'000;
    QString user = QStringLiteral("100000000000000007");
    QString staffSn = QStringLiteral("100000000000000010");
    QString colleague = QStringLiteral("100000000000000041");
    peer::TestPeer api;
    peer::ObjectStore store;
    peer::FilePeer files{api, store};
    peer::KycPeer kyc{&files, [this] { return nowMs; }};
    peer::AdminPeer staff;
    peer::FlowPeer flow{&staff, nullptr, [this] { return nowMs; }};
    peer::KycReviewPeer reviews{&staff, &kyc, &flow};

    Fixture() {
        // Both accounts are staff from the start, but no desk is seeded here: a test that wants
        // commits filed calls seedDesk itself.
        staff.setStaff(staffSn, {});
        staff.setStaff(colleague, {});
        flow.seedCatalogue();
    }
    // Runs as the user and keeps only the reply's map; blobs are dropped.
    Json kycPost(const QString& path, Json body = Json::object()) {
        peer::SealedCall call;
        call.body = std::move(body);
        call.session.sn = user;
        return kyc.answer(path, call).map;
    }
    // The user saves a document of the type and commits it.
    void commit(int doctype) {
        // Every call seeds another file owned by the user, so front and back are stored
        // separately. The content is not a picture.
        const auto id = [&] { return toStd(files.seed(peer::PeerFile::of(QStringLiteral("id"), user), QByteArray("sealed"))); };
        // A failed ASSERT leaves only this helper, so callers wrap commit in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(kycPost("/user/kyc-save-doc", Json{{"doctype", doctype}, {"country", "MY"}, {"realname", "Mei Tan"},
                                                       {"idno", "A12345678"}, {"birthday", "1990-01-02"},
                                                       {"expire", "2031-03-05"}, {"frontkey", id()}, {"backkey", id()}})["state"],
                  1);
        // The face step depends on the clock. state() is called for its effect, its result being
        // dropped, after the delay has passed and before the commit.
        nowMs += kyc.faceDelayMs;
        kyc.state(user);
        ASSERT_EQ(kycPost("/user/kyc-commit")["state"], 1);
    }
    QString filedFor(const QString& sn) {
        // The first match wins, and other starters' instances are skipped. An empty result means
        // that nothing was filed for this account.
        for (const peer::FlowPeer::Instance& i : flow.instances) {
            if (i.biztype == QLatin1String("kyc_review") && i.starter == sn) return i.instid;
        }
        return {};
    }
    Json act(const QString& instid, const char* action, int code = 0) {
        peer::PeerSession s;
        s.sn = staffSn;
        // The instance must exist, because its current ver goes into the act; reading it here
        // spares the tests from tracking versions.
        const peer::FlowPeer::Instance* inst = flow.instance(instid);
        return flow.answer(QStringLiteral("/admin/flow/act"),
                           Json{{"instid", toStd(instid)}, {"ver", inst->ver}, {"action", action}, {"rejectcode", code}}, s)
            .map;
    }
    // An absent key reads as an empty string, so a reply without one fails the comparison instead
    // of throwing.
    std::string keyOf(const Json& map) const { return map.value("key", std::string()); }
};

}  // namespace kyc_review_peer_test

TEST(KycReviewPeer, WithoutAStaffDeskTheReviewStillEndsOnItsTimer) {
    kyc_review_peer_test::Fixture f;
    ASSERT_NO_FATAL_FAILURE(f.commit(1));
    EXPECT_TRUE(f.filedFor(f.user).isEmpty());
    // Exactly reviewMs is enough; the limit itself counts as elapsed.
    f.nowMs += f.kyc.reviewMs;
    EXPECT_TRUE(f.kyc.passed(f.user));
}

TEST(KycReviewPeer, ACommitIsFiledServedToStaffOnlyAndTheApprovalPassesIt) {
    kyc_review_peer_test::Fixture f;
    f.reviews.seedDesk(f.colleague);
    ASSERT_NO_FATAL_FAILURE(f.commit(1));
    const QString instid = f.filedFor(f.user);
    ASSERT_FALSE(instid.isEmpty());
    EXPECT_EQ(f.flow.instance(instid)->view, QStringLiteral("kyc_detail"));
    // Ten times the delay that passes a commit when no desk is seeded.
    f.nowMs += f.kyc.reviewMs * 10;
    EXPECT_EQ(f.kyc.state(f.user), 2) << "waits for the reviewer, not the timer";

    // The case is the user's own, yet reading it takes a staff session.
    EXPECT_EQ(f.keyOf(f.reviews.answer("/admin/kyc/detail", Json{{"instid", toStd(instid)}}, f.user).map),
              "system.permission_denied");
    const Json detail = f.reviews.answer("/admin/kyc/detail", Json{{"instid", toStd(instid)}}, f.staffSn).map.at("value");
    EXPECT_EQ(detail.value("sn", std::string()), toStd(f.user));
    ASSERT_EQ(detail.at("files").size(), 3u);
    // The detail carries a token per picture, not the bytes; "/admin/kyc/file" exchanges it for
    // the picture. Holding the token is not enough, as the refusal for the user shows.
    const std::string front = detail.at("files").value("front", std::string());
    EXPECT_EQ(f.keyOf(f.reviews.answer("/admin/kyc/file", Json{{"token", front}}, f.user).map), "system.permission_denied");
    const peer::SealedReply photo = f.reviews.answer("/admin/kyc/file", Json{{"token", front}}, f.staffSn);
    ASSERT_EQ(photo.blobs.size(), 1);
    EXPECT_FALSE(QImage::fromData(photo.blobs.first()).isNull());

    EXPECT_EQ(f.act(instid, "approve").value("state", 0), 1);
    EXPECT_TRUE(f.kyc.passed(f.user));
    // A decided case can no longer be opened, so the detail and its tokens must be read before the
    // act.
    EXPECT_EQ(f.keyOf(f.reviews.answer("/admin/kyc/detail", Json{{"instid", toStd(instid)}}, f.staffSn).map),
              "verify.kyc_not_pending");
}

TEST(KycReviewPeer, StaffSeeTheDocumentPhotosTheUserUploaded) {
    kyc_review_peer_test::Fixture f;
    f.reviews.seedDesk(f.colleague);
    const QByteArray front = peer::KycReviewPeer::specimen(QStringLiteral("back"));  // any picture not drawn for "front"
    peer::PeerFile plain = peer::PeerFile::of(QStringLiteral("id"), f.user);
    plain.plain = true;
    plain.size = front.size();
    const std::string frontKey = toStd(f.files.seed(plain, front));
    // Sealed under a key the server does not hold: it cannot read it, and shows its specimen.
    const std::string backKey = toStd(f.files.seed(peer::PeerFile::of(QStringLiteral("id"), f.user), "sealed"));
    // Saved by hand rather than through commit(), which would seed its own unreadable files.
    ASSERT_EQ(f.kycPost("/user/kyc-save-doc", Json{{"doctype", 1}, {"country", "MY"}, {"realname", "Mei Tan"},
                                                    {"idno", "A12345678"}, {"birthday", "1990-01-02"},
                                                    {"expire", "2031-03-05"}, {"frontkey", frontKey}, {"backkey", backKey}})["state"],
              1);
    f.nowMs += f.kyc.faceDelayMs;
    f.kyc.state(f.user);
    ASSERT_EQ(f.kycPost("/user/kyc-commit")["state"], 1);
    const Json files = f.reviews.answer("/admin/kyc/detail", Json{{"instid", toStd(f.filedFor(f.user))}}, f.staffSn)
                           .map.at("value")
                           .at("files");
    const auto blob = [&](const char* slot) {
        const peer::SealedReply r = f.reviews.answer("/admin/kyc/file", Json{{"token", files.at(slot)}}, f.staffSn);
        // Anything but a single blob becomes an empty array, which then fails the comparison
        // below.
        return r.blobs.size() == 1 ? r.blobs.first() : QByteArray();
    };
    EXPECT_EQ(blob("front"), front);
    EXPECT_EQ(blob("back"), peer::KycReviewPeer::specimen(QStringLiteral("back")));
    // No face picture is uploaded in this test, so the specimen stands in.
    EXPECT_EQ(blob("face"), peer::KycReviewPeer::specimen(QStringLiteral("face")));
}

TEST(KycReviewPeer, ARejectionCodeReachesTheUserAndTheSeededOddCasesAnswerAsFiled) {
    kyc_review_peer_test::Fixture f;
    f.reviews.seedDesk(f.colleague);
    ASSERT_NO_FATAL_FAILURE(f.commit(2));
    const QString instid = f.filedFor(f.user);
    const Json passport = f.reviews.answer("/admin/kyc/detail", Json{{"instid", toStd(instid)}}, f.staffSn).map.at("value");
    // commit() sends a backkey for every type, so it is the peers that leave the back out for type
    // 2.
    EXPECT_FALSE(passport.at("files").contains("back")) << "a passport has no back";
    EXPECT_EQ(f.act(instid, "reject", 4).value("state", 0), 1);
    // Two separate numbers that happen to match: this 4 is the kyc state after a rejection, the 4
    // passed to act is the rejection code.
    EXPECT_EQ(f.kyc.state(f.user), 4);
    const Json steps = f.kyc.recordOf(f.user).at("steps");
    EXPECT_EQ(steps.at(2).value("rejectcode", 0), 4);
    EXPECT_EQ(steps.at(1).value("status", std::string()), "redo") << "code 4 asks the face again";

    // Type 1 normally has three files, as a commit of it shows; this seeded case lacks the back.
    const Json backless = f.reviews.answer("/admin/kyc/detail", Json{{"instid", toStd(f.reviews.backless)}}, f.staffSn).map;
    EXPECT_EQ(backless.at("value").at("doctype"), 1);
    EXPECT_FALSE(backless.at("value").at("files").contains("back"));
    const peer::SealedReply large = f.reviews.answer(
        "/admin/kyc/file", Json{{"token", backless.at("value").at("files").at("front")}}, f.staffSn);
    // value(0) yields an empty array when there is no blob, so a refused file shows up as a wrong
    // size rather than a crash.
    EXPECT_EQ(QImage::fromData(large.blobs.value(0)).size(), QSize(3264, 2448));
    EXPECT_EQ(f.keyOf(f.reviews.answer("/admin/kyc/detail", Json{{"instid", toStd(f.reviews.changed)}}, f.staffSn).map),
              "verify.kyc_changed");
}

}  // namespace zk::test
