// The QR login page's controller against the test peer on manual time: the
// scan reply, the countdown, a code for another account, a decision that the
// countdown overtook, one decision at a time.
#include "approval_fixture.h"

#include "features/account/approval/qr_login_confirm_controller.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

class QrLoginConfirmControllerTest : public test::ApprovalFixture {
protected:
    Json scanReply(const Json& over = Json::object()) {
        Json v{{"device", "Firefox on Linux"}, {"ip", "10.0.0.7"}, {"location", "Penang"}, {"sn", "10001"},
               {"trusted", true},           {"nonce", "qn-1"},    {"expirein", 120}};
        for (const auto& [k, x] : over.items()) v[k] = x;
        return ok(v);
    }
    QrLoginConfirmController* make(const QString& id = QStringLiteral("q-1")) {
        controller = std::make_unique<QrLoginConfirmController>(deps(), id);
        controller->onInit();
        return controller.get();
    }
    bool scanned() { return settle([&] { return !controller->loading().get(); }); }
    void TearDown() override {
        if (controller) {
            EXPECT_TRUE(settle([&] { return !controller->busy().get() && !controller->loading().get(); })) << "still busy";
        }
        controller.reset();
        test::ApprovalFixture::TearDown();
    }
    std::unique_ptr<QrLoginConfirmController> controller;
};

TEST_F(QrLoginConfirmControllerTest, TheCodeCountsDownAndExpires) {
    answer("/auth/qr/scan", scanReply({{"expirein", "3"}, {"trusted", "true"}}));
    make();
    ASSERT_TRUE(scanned());
    EXPECT_EQ(lastBody("/auth/qr/scan"), (Json{{"id", "q-1"}}));
    EXPECT_EQ(chrome.title().get(), QStringLiteral("qrlogin_title"));
    EXPECT_EQ(controller->phase().get(), QrLoginConfirmController::waiting);
    EXPECT_EQ(controller->device().get(), QStringLiteral("Firefox on Linux"));
    EXPECT_FALSE(controller->trusted().get());  // the text "true" is not the value true
    QList<qint64> seen{controller->remaining().get()};
    for (int i = 0; i < 2; ++i) {
        time.advance(QrLoginConfirmController::kTickMs);
        seen << controller->remaining().get();
    }
    EXPECT_EQ(seen, (QList<qint64>{3, 2, 1}));
    EXPECT_TRUE(controller->error().get().isEmpty());
    time.advance(QrLoginConfirmController::kTickMs);
    EXPECT_EQ(controller->remaining().get(), 0);
    EXPECT_EQ(controller->error().get(), QStringLiteral("qrlogin_expired"));
    EXPECT_FALSE(controller->countdownRunning());
    // Expired, the page signs and sends nothing.
    controller->approve();
    controller->reject();
    QCoreApplication::processEvents();
    EXPECT_TRUE(keys.signedTexts.isEmpty());
    EXPECT_EQ(posts("/auth/qr/confirm") + posts("/auth/qr/reject"), 0);

    // No "expirein": gone after the first second. Leaving the page stops the countdown.
    answer("/auth/qr/scan", scanReply({{"expirein", nullptr}}));
    make();
    ASSERT_TRUE(scanned());
    EXPECT_TRUE(controller->countdownRunning());
    controller->onClose();
    EXPECT_FALSE(controller->countdownRunning());
}

TEST_F(QrLoginConfirmControllerTest, ACodeForAnotherAccountIsNeverSigned) {
    for (const char* named : {"20002", ""}) {
        SCOPED_TRACE(named);
        answer("/auth/qr/scan", scanReply({{"sn", named}}));
        make();
        ASSERT_TRUE(scanned());
        EXPECT_EQ(controller->error().get(), QStringLiteral("qrlogin_other_account"));
        EXPECT_NE(controller->phase().get(), QrLoginConfirmController::waiting);
        EXPECT_FALSE(controller->countdownRunning());
        controller->approve();
        QCoreApplication::processEvents();
    }
    activeSn.clear();  // nobody signed in here
    answer("/auth/qr/scan", scanReply());
    make();
    ASSERT_TRUE(scanned());
    EXPECT_EQ(controller->error().get(), QStringLiteral("qrlogin_other_account"));
    controller->approve();
    QCoreApplication::processEvents();
    EXPECT_TRUE(keys.signedTexts.isEmpty());
    EXPECT_EQ(posts("/auth/qr/confirm"), 0);
}

TEST_F(QrLoginConfirmControllerTest, AllowedAtTheLastSecondStaysAllowedAndPostsOnce) {
    answer("/auth/qr/scan", scanReply({{"expirein", 2}}));
    answerLate("/auth/qr/confirm", Json{{"state", 1}}, 300);
    make();
    ASSERT_TRUE(scanned());
    time.advance(QrLoginConfirmController::kTickMs);
    ASSERT_EQ(controller->remaining().get(), 1);
    controller->approve();
    controller->approve();  // slid again at once
    ASSERT_TRUE(settle([&] { return controller->busy().get(); }));
    controller->approve();  // and again while it posts
    time.advance(5 * QrLoginConfirmController::kTickMs);  // the countdown would have ended
    EXPECT_TRUE(controller->error().get().isEmpty());
    ASSERT_TRUE(settle([&] { return controller->done().get(); }));
    EXPECT_TRUE(controller->error().get().isEmpty());
    EXPECT_EQ(controller->phase().get(), QrLoginConfirmController::allowed);
    EXPECT_EQ(posts("/auth/qr/confirm"), 1);
    EXPECT_EQ(keys.signedTexts, QStringList{"10001|qrlogin|qn-1"});
    EXPECT_EQ(lastBody("/auth/qr/confirm"), (Json{{"id", "q-1"}, {"signature", "c2ln"}}));
    EXPECT_FALSE(controller->countdownRunning());
}

TEST_F(QrLoginConfirmControllerTest, RejectionsAndFailures) {
    answer("/auth/qr/scan", scanReply());
    answer("/auth/qr/reject", Json{{"state", 1}});
    make();
    ASSERT_TRUE(scanned());
    controller->reject();
    ASSERT_TRUE(settle([&] { return controller->done().get(); }));
    EXPECT_EQ(controller->phase().get(), QrLoginConfirmController::rejected);
    EXPECT_EQ(lastBody("/auth/qr/reject"), (Json{{"id", "q-1"}}));  // only the id, never a signature
    EXPECT_TRUE(keys.signedTexts.isEmpty());

    // A decision the server refuses, after the code ran out while it posted: the failure panel.
    answer("/auth/qr/scan", scanReply({{"expirein", 1}}));
    answerLate("/auth/qr/confirm", refused("expired on the server"), 300);
    make();
    ASSERT_TRUE(scanned());
    controller->approve();
    ASSERT_TRUE(settle([&] { return controller->busy().get(); }));
    time.advance(QrLoginConfirmController::kTickMs);
    ASSERT_TRUE(settle([&] { return !controller->busy().get(); }));
    EXPECT_EQ(controller->error().get(), QStringLiteral("expired on the server"));
    EXPECT_FALSE(controller->done().get());

    // No key; a failed scan report; no id.
    keys.outcome = SignOutcome{std::nullopt, true};
    answer("/auth/qr/scan", scanReply());
    make();
    ASSERT_TRUE(scanned());
    controller->approve();
    ASSERT_TRUE(settle([&] { return !controller->error().get().isEmpty(); }));
    EXPECT_EQ(controller->error().get(), QStringLiteral("device_key_unavailable"));
    answer("/auth/qr/scan", refused("unknown code"));
    make();
    ASSERT_TRUE(scanned());
    EXPECT_EQ(controller->error().get(), QStringLiteral("unknown code"));
    const int scans = posts("/auth/qr/scan");
    make(QString());
    ASSERT_TRUE(scanned());
    EXPECT_EQ(controller->error().get(), QStringLiteral("qrlogin_expired"));
    EXPECT_EQ(posts("/auth/qr/scan"), scans);
}

}  // namespace
}  // namespace zk
