// The identity review in the composed app, signed in as staff against the test
// peer's seeded desk: a user's filed KYC opens on its instance page, approve
// unlocks only once its three photos are painted, and the approval through the
// final confirmation passes the user's verification; the back-less seeded
// submission keeps the missing gate.
#include "app/startup/flow_detail_open.h"

#include "core/translator.h"
#include "features/flow/pages/flow_detail_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/file_peer.h"
#include "peer/flow_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/kyc_peer.h"
#include "peer/kyc_review_peer.h"
#include "peer/object_store.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace kyc_review_wiring_test {

constexpr const char* kReviewerSn = "10001";
constexpr const char* kUserSn = "10007";
constexpr const char* kColleagueSn = "10003";

class KycReviewWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kReviewerSn));
        auth.attachSealed(peer);
        admin.install(peer);
        admin.setStaff(QString::fromLatin1(kReviewerSn), {});
        admin.setStaff(QString::fromLatin1(kColleagueSn), {});
        flow.seedCatalogue();
        reviews.seedDesk(QString::fromLatin1(kColleagueSn));
        flow.install(peer);
        reviews.install(peer);
        kyc.install(peer);
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
    }

    // The user saves an identity card and commits it once the face step is done.
    QString fileUsersKyc() {
        const QString user = QString::fromLatin1(kUserSn);
        const auto photo = [&] { return toStd(files.seed(peer::PeerFile::of(QStringLiteral("id"), user), QByteArray("sealed"))); };
        peer::SealedCall call;
        call.session.sn = user;
        call.body = Json{{"doctype", 1}, {"country", "MY"}, {"realname", "Siti Rahman"}, {"idno", "900101-14-5566"},
                         {"birthday", "1990-01-01"}, {"expire", "2032-06-30"}, {"frontkey", photo()}, {"backkey", photo()}};
        EXPECT_EQ(kyc.answer(QStringLiteral("/user/kyc-save-doc"), call).map.value("state", 0), 1);
        nowMs += kyc.faceDelayMs;
        call.body = Json::object();
        EXPECT_EQ(kyc.answer(QStringLiteral("/user/kyc-commit"), call).map.value("state", 0), 1);
        for (const auto& i : flow.instances)
            if (i.biztype == QLatin1String("kyc_review") && i.starter == user) return i.instid;
        return {};
    }

    // Paints the window until the page's approve button is enabled (or not).
    [[nodiscard]] bool approveBecomes(bool enabled) {
        return test::spinUntil([&] {
            window->grab();
            const QPushButton* b = shown<QPushButton>(QStringLiteral("flow_act_approve"), 0);
            return b && b->isEnabled() == enabled;
        }, 10000);
    }

    // A picture of the window, kept where ZK_TEST_SHOTS names.
    void shot(const char* name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(QString::fromLatin1(name)));
    }

    qint64 nowMs = 1'800'000'000'000;
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ObjectStore store;
    peer::FilePeer files{peer, store};
    peer::KycPeer kyc{&files, [this] { return nowMs; }};
    peer::KycReviewPeer reviews{&admin, &kyc, &flow};
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
};

TEST_F(KycReviewWiringTest, ApproveUnlocksOnceThePhotosShowAndPassesTheUsersVerification) {
    const QString instid = fileUsersKyc();
    ASSERT_FALSE(instid.isEmpty());
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(QString::fromLatin1(kReviewerSn), {peer::AdminPeer::kStaffRole}));
    // Tall enough that every photo is on screen: a photo counts once it was painted.
    window->resize(480, 2400);

    // The seeded submission without its back photo never unlocks.
    test::openFlowDetailPage(window, reviews.backless);
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_kyc_img_none_back"), 10000), nullptr);
    EXPECT_TRUE(approveBecomes(false));
    shot("kyc-review-missing");

    test::openFlowDetailPage(window, instid);
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_kyc_watch_notice"), 10000), nullptr);
    ASSERT_TRUE(approveBecomes(true));
    shot("kyc-review-loaded");
    for (const char* slot : {"front", "back", "face"})
        EXPECT_NE(shown<QWidget>(QStringLiteral("admin_kyc_img_") + QString::fromLatin1(slot), 0), nullptr) << slot;
    EXPECT_FALSE(kyc.passed(QString::fromLatin1(kUserSn)));

    shown<QPushButton>(QStringLiteral("flow_act_approve"), 0)->click();
    auto* title = shown<QLabel>(QStringLiteral("dialog_title"), 5000);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), zk::tr(QStringLiteral("admin_kyc_approve_title")));
    shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 5000)->click();
    ASSERT_TRUE(test::spinUntil([&] { return kyc.passed(QString::fromLatin1(kUserSn)); }, 10000));
    EXPECT_EQ(flow.instance(instid)->state, 3);
}

}  // namespace kyc_review_wiring_test
}  // namespace zk
