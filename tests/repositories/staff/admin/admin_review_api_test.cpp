/*
 * Runs the entity, KYC and shop licence review calls against a scripted peer and checks the posted
 * requests, the strict reading of details and the handing over of file bytes. A test registers a
 * sealed reply for a path first, then awaits the call that receives it. endOf folds the end of a
 * call into one string, so an API error and a format error can each be matched by a single
 * expectation.
 */
#include "repositories/repo_test_support.h"
#include "repositories/staff/admin/admin_entity_api.h"
#include "repositories/staff/admin/admin_kyc_api.h"
#include "repositories/staff/admin/admin_license_api.h"

namespace zk::test {

namespace admin_review_api_test {

// Adapts a call to the Task<Result> that the checkCalls rows return, whatever its value type. The
// value is dropped and success becomes a default Result; exceptions other than AdminReviewError
// pass through to the awaiting test.
template <typename T>
QCoro::Task<Result> outcomeOf(QCoro::Task<T> call) {
    try {
        co_await call;
    } catch (const AdminReviewError& e) {
        co_return e.result();
    }
    co_return Result();
}

// What a call ended in: "ok", the error's type and key, or a format error's message.
template <typename T>
std::string endOf(QCoro::Task<T> call) {
    // AdminReviewError is tried first, so it keeps its own what(); a runtime error that gets past
    // that handler takes the "format " prefix.
    try {
        zk::test::await(std::move(call));
        return "ok";
    } catch (const AdminReviewError& e) {
        return e.what();
    } catch (const std::runtime_error& e) {
        return std::string("format ") + e.what();
    }
}

Json okReply(Json value) { return Json{{"state", 1}, {"value", std::move(value)}}; }

class AdminReviewApiTest : public RepositoryFixture {};

TEST_F(AdminReviewApiTest, ReviewCallsPostSilently) {
    AdminEntityApi entity(provider.get());
    AdminKycApi kyc(provider.get());
    AdminLicenseApi license(provider.get());
    // The lambdas hold the three APIs by reference, which works because checkCalls runs while they
    // are still in scope. Paths here lack the "/api/v1" prefix that peer.on needs below.
    checkCalls({
        {"entity detail", [&] { return outcomeOf(entity.detail("12")); }, "/admin/entity/detail", Json{{"instid", "12"}}, true},
        {"entity file", [&] { return outcomeOf(entity.file("t1")); }, "/admin/entity/file", Json{{"token", "t1"}}, true},
        {"kyc detail", [&] { return outcomeOf(kyc.detail("12")); }, "/admin/kyc/detail", Json{{"instid", "12"}}, true},
        {"kyc file", [&] { return outcomeOf(kyc.file("t1")); }, "/admin/kyc/file", Json{{"token", "t1"}}, true},
        {"licence detail", [&] { return outcomeOf(license.detail("12")); }, "/admin/shop/license/detail",
         Json{{"instid", "12"}}, true},
        {"licence file", [&] { return outcomeOf(license.file("t1")); }, "/admin/shop/license/file", Json{{"token", "t1"}},
         true},
    });
}

TEST_F(AdminReviewApiTest, DetailsReadStrictlyAndTheEntityEchoesItsInstance) {
    AdminEntityApi entity(provider.get());
    AdminKycApi kyc(provider.get());
    const Json entityValue = Json::parse(R"({"instid":"12","sn":"1001","attempts":1})");
    // Differs from the good value in instid alone: asking for "12" and getting "13" must fail
    // although the rest parses.
    Json other = entityValue;
    other["instid"] = "13";
    peer.on(QStringLiteral("/api/v1/admin/entity/detail"), sealedJsonReply(okReply(entityValue)));
    EXPECT_EQ(endOf(entity.detail("12")), "ok");
    peer.on(QStringLiteral("/api/v1/admin/entity/detail"), sealedJsonReply(okReply(other)));
    EXPECT_EQ(endOf(entity.detail("12")), "format admin_entity.instid_mismatch");
    // Here the instance matches, so the missing sn is what gets reported.
    peer.on(QStringLiteral("/api/v1/admin/entity/detail"), sealedJsonReply(okReply(Json::parse(R"({"instid":"12"})"))));
    EXPECT_EQ(endOf(entity.detail("12")), "format admin_entity.sn");
    peer.on(QStringLiteral("/api/v1/admin/entity/detail"),
            sealedJsonReply(Json{{"state", -1}, {"key", "entity.changed"}, {"message", "changed"}}));
    EXPECT_EQ(endOf(entity.detail("12")), "AdminEntityError(entity.changed)");

    // An sn of "0" counts as no sn. The KYC value has no instid either, and the error still names
    // sn.
    peer.on(QStringLiteral("/api/v1/admin/kyc/detail"), sealedJsonReply(okReply(Json::parse(R"({"sn":"0","attempts":1})"))));
    EXPECT_EQ(endOf(kyc.detail("12")), "format admin_kyc.sn");
    peer.on(QStringLiteral("/api/v1/admin/kyc/detail"), sealedJsonReply(Json{{"state", -1}, {"key", "verify.kyc_changed"}}));
    // Caught by hand because endOf yields only what(), and the fallback shows in text().
    try {
        zk::test::await(kyc.detail("12"));
        ADD_FAILURE() << "no throw";
    } catch (const AdminKycError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("verify.kyc_changed"));
        EXPECT_EQ(e.text(), QStringLiteral("msg_load_failed"));  // no message: the fallback
    }
}

TEST_F(AdminReviewApiTest, AFileIsTheFirstNonEmptyBlobInABufferOfItsOwn) {
    AdminKycApi kyc(provider.get());
    AdminEntityApi entity(provider.get());
    AdminLicenseApi license(provider.get());
    const QString kycPath = QStringLiteral("/api/v1/admin/kyc/file");
    // The length of 10 is 3 marker bytes, 6 characters of text and the literal's closing zero.
    const QByteArray jpeg("\xFF\xD8\xFF photo", 10);
    peer.on(kycPath, sealedEnvelopeReply(Json{{"state", 1}}, {jpeg, QByteArray("second")}));
    // Must be set before the call, so that the opened reply is still there to inspect afterwards.
    sealer.keepOpened = true;
    QByteArray bytes = zk::test::await(kyc.file("t1"));
    EXPECT_EQ(bytes, jpeg);
    EXPECT_FALSE(bytes.isSharedWith(jpeg));
    EXPECT_TRUE(bytes.isDetached());  // wiping it touches nothing else
    // The opened reply the file came in reads zeros where it lies once handed over.
    ASSERT_EQ(sealer.opened.size(), 1);
    EXPECT_EQ(sealer.opened.first().count('\0'), sealer.opened.first().size());
    sealer.keepOpened = false;

    // Each reply goes to all three file paths, and each API must refuse it with its own error
    // type. An empty first blob is refused even with a full one behind it, and a failure state
    // wins over a blob that came along.
    struct Case {
        const char* name;
        peer::PeerReply reply;
    } refused[] = {
        {"success without blobs", sealedJsonReply(Json{{"state", 1}, {"value", Json::object()}})},
        {"empty first blob", sealedEnvelopeReply(Json{{"state", 1}}, {QByteArray(), jpeg})},
        {"failure with a blob", sealedEnvelopeReply(Json{{"state", -1}, {"key", "verify.kyc_not_found"}}, {jpeg})},
    };
    for (const Case& c : refused) {
        for (const char* path : {"/api/v1/admin/kyc/file", "/api/v1/admin/entity/file", "/api/v1/admin/shop/license/file"}) {
            peer.on(QString::fromLatin1(path), c.reply);
        }
        // rfind with position 0 can match only at the start, so this is a prefix test that leaves
        // the key open.
        EXPECT_EQ(endOf(kyc.file("t")).rfind("AdminKycError(", 0), 0u) << c.name;
        EXPECT_EQ(endOf(entity.file("t")).rfind("AdminEntityError(", 0), 0u) << c.name;
        EXPECT_EQ(endOf(license.file("t")).rfind("AdminLicenseError(", 0), 0u) << c.name;
    }
}

}  // namespace admin_review_api_test

}  // namespace zk::test
