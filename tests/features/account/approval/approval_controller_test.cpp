// The approval page's controller against the test peer: what a load shows,
// the challenge it signs, an altered summary that can only be rejected, one
// decision at a time, and the failures.
#include "approval_fixture.h"

#include "features/account/approval/approval_controller.h"
#include "models/account/approval/approval_request.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

class ApprovalControllerTest : public test::ApprovalFixture {
protected:
    ApprovalController* make(const QString& id = QStringLiteral("ap-1")) {
        controller = std::make_unique<ApprovalController>(deps(), id);
        controller->onInit();
        return controller.get();
    }
    bool loaded() { return settle([&] { return !controller->loading().get(); }); }
    void TearDown() override {
        if (controller) {
            EXPECT_TRUE(settle([&] { return !controller->busy().get() && !controller->loading().get(); })) << "still busy";
        }
        controller.reset();
        test::ApprovalFixture::TearDown();
    }
    std::unique_ptr<ApprovalController> controller;
};

TEST_F(ApprovalControllerTest, WhatALoadShows) {
    const struct {
        const char* name;
        Json reply;
        const char* error;  // "" none
        bool done;
        qint64 state;
    } cases[] = {
        {"pending", ok({{"action", "login"}, {"device", "Pixel 8"}, {"ip", "10.0.0.9"}, {"createat", 1700000000},
                        {"state", 1}, {"nonce", "n-1"}}),
         "", false, 1},
        {"already approved", ok({{"state", 2}, {"nonce", "n-1"}}), "", true, 2},
        {"rejected", ok({{"state", "3"}}), "", true, 3},
        {"expired", ok({{"state", 4}}), "", true, 4},
        {"no state", ok(Json::object()), "", true, 0},
        {"refused with a message", refused("gone"), "gone", false, 0},
        {"refused without one", Json{{"state", -1}, {"code", "4030"}}, "approval_expired", false, 0},
        {"a value that is no map", ok(Json::array()), "approval_expired", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer("/device/approve-info", c.reply);
        make();
        ASSERT_TRUE(loaded());
        EXPECT_EQ(controller->error().get(), QString::fromUtf8(c.error));
        EXPECT_EQ(controller->done().get(), c.done);
        EXPECT_EQ(controller->state().get(), c.state);
        EXPECT_EQ(lastBody("/device/approve-info"), (Json{{"id", "ap-1"}}));
    }
    EXPECT_EQ(chrome.title().get(), QStringLiteral("approval_title"));
    // Texts are the text form of any value; integers come from their text form.
    answer("/device/approve-info", ok({{"action", 7}, {"device", nullptr}, {"createat", "1700000000"}, {"state", "1"},
                                       {"nonce", 42}, {"tx", "not a map"}}));
    make();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(controller->action().get(), QStringLiteral("7"));
    EXPECT_EQ(controller->device().get(), QString());
    EXPECT_EQ(controller->createdAt().get(), 1700000000);
    EXPECT_EQ(controller->nonce(), QStringLiteral("42"));
    EXPECT_FALSE(controller->tx().get());
    EXPECT_FALSE(controller->done().get());
    // Without an id nothing is asked.
    const int asked = posts("/device/approve-info");
    make(QString());
    ASSERT_TRUE(loaded());
    EXPECT_EQ(controller->error().get(), QStringLiteral("approval_expired"));
    EXPECT_EQ(posts("/device/approve-info"), asked);
}

TEST_F(ApprovalControllerTest, ApproveSignsTheChallengeOnceAndRejectSendsNoSignature) {
    answer("/device/approve-info", ok({{"action", "login"}, {"state", 1}, {"nonce", "abc"}}));
    answerLate("/device/approve", Json{{"state", 1}}, 200);
    make();
    ASSERT_TRUE(loaded());
    controller->approve();
    controller->approve();  // tapped twice: one decision
    ASSERT_TRUE(settle([&] { return controller->done().get(); }));
    EXPECT_EQ(posts("/device/approve"), 1);
    EXPECT_EQ(keys.signedTexts, QStringList{"10001|login|abc"});
    EXPECT_EQ(lastBody("/device/approve"), (Json{{"id", "ap-1"}, {"approve", true}, {"signature", "c2ln"}}));
    EXPECT_EQ(controller->state().get(), ApprovalRequest::kApproved);
    EXPECT_FALSE(controller->busy().get());
    controller->reject();  // decided: nothing more goes
    QCoreApplication::processEvents();
    EXPECT_EQ(posts("/device/approve"), 1);

    answer("/device/approve", Json{{"state", 1}});
    make();
    ASSERT_TRUE(loaded());
    controller->reject();
    ASSERT_TRUE(settle([&] { return controller->done().get(); }));
    EXPECT_EQ(lastBody("/device/approve"), (Json{{"id", "ap-1"}, {"approve", false}, {"signature", ""}}));
    EXPECT_EQ(controller->state().get(), ApprovalRequest::kRejected);
    EXPECT_EQ(keys.signedTexts.size(), 1);  // a rejection signs nothing
}

TEST_F(ApprovalControllerTest, APaymentSignsItsSummaryAndAnAlteredOneCanOnlyBeRejected) {
    answer("/device/approve-info", ok({{"action", "pay"}, {"state", 1}, {"nonce", "n-1"}, {"tx", test::approvalTx()}}));
    answer("/device/approve", Json{{"state", 1}});
    make();
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(controller->txBlocked());
    controller->approve();
    ASSERT_TRUE(settle([&] { return controller->done().get(); }));
    EXPECT_EQ(keys.signedTexts, QStringList{"10001|pay|n-1|tx2|transfer|USDT|1500000|12****78|0123456789abcdef"});

    Json altered = test::approvalTx();
    altered["amount"] = "1";  // the shown amount no longer matches the signed text
    answer("/device/approve-info", ok({{"action", "pay"}, {"state", 1}, {"nonce", "n-2"}, {"tx", altered}}));
    make();
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(controller->txBlocked());
    const int decisions = posts("/device/approve");
    controller->approve();
    QCoreApplication::processEvents();
    EXPECT_EQ(keys.signedTexts.size(), 1);
    EXPECT_EQ(posts("/device/approve"), decisions);
    EXPECT_FALSE(controller->done().get());
    controller->reject();
    ASSERT_TRUE(settle([&] { return controller->done().get(); }));
    EXPECT_EQ(lastBody("/device/approve"), (Json{{"id", "ap-1"}, {"approve", false}, {"signature", ""}}));
}

TEST_F(ApprovalControllerTest, FailuresEndOnTheFailurePanel) {
    answer("/device/approve-info", ok({{"action", "login"}, {"state", 1}, {"nonce", "n-1"}}));
    const struct {
        const char* name;
        SignOutcome outcome;
        const char* nonce;
        const char* error;
    } noSignature[] = {
        {"no key", SignOutcome{std::nullopt, false}, "n-1", "device_auth_no_key"},
        {"key unavailable", SignOutcome{std::nullopt, true}, "n-1", "device_key_unavailable"},
        {"a nonce that reads two ways", SignOutcome{QStringLiteral("c2ln"), false}, "n|tx2", "approval_sign_refused"},
    };
    for (const auto& c : noSignature) {
        SCOPED_TRACE(c.name);
        answer("/device/approve-info", ok({{"action", "login"}, {"state", 1}, {"nonce", c.nonce}}));
        keys.outcome = c.outcome;
        make();
        ASSERT_TRUE(loaded());
        controller->approve();
        ASSERT_TRUE(settle([&] { return !controller->error().get().isEmpty(); }));
        EXPECT_EQ(controller->error().get(), QString::fromUtf8(c.error));
    }
    EXPECT_EQ(posts("/device/approve"), 0);
    keys.outcome = SignOutcome{QStringLiteral("c2ln"), false};
    answer("/device/approve-info", ok({{"action", "login"}, {"state", 1}, {"nonce", "n-1"}}));
    answer("/device/approve", refused("too late"));
    make();
    ASSERT_TRUE(loaded());
    controller->approve();
    ASSERT_TRUE(settle([&] { return !controller->error().get().isEmpty(); }));
    EXPECT_EQ(controller->error().get(), QStringLiteral("too late"));
    EXPECT_FALSE(controller->done().get());
    EXPECT_FALSE(controller->busy().get());
}

TEST(ApprovalRulesTest, TimeTextInLocalTime) {
    EXPECT_EQ(approvalTimeText(0), QString());
    EXPECT_EQ(approvalTimeText(-5), QString());
    const qint64 at = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)).toSecsSinceEpoch();
    EXPECT_EQ(approvalTimeText(at), QStringLiteral("2024-03-05 07:08:09"));
    const qint64 late = QDateTime(QDate(2031, 12, 31), QTime(23, 59, 0)).toSecsSinceEpoch();
    EXPECT_EQ(approvalTimeText(late), QStringLiteral("2031-12-31 23:59:00"));
}

}  // namespace
}  // namespace zk
