/*
 * Checks the requests of KycRepository and how getKyc turns a reply into a KycInfo. The calls go
 * through one table, and the reading tests register a reply for the path and then await the call.
 * A value that cannot be read turns the whole load into a failure, even when the reply reported
 * success.
 */
#include "models/account/kyc/kyc_info.h"
#include "repositories/account/kyc/kyc_repository.h"
#include "repositories/repo_test_support.h"

namespace zk::test {

class KycRepositoryTest : public RepositoryFixture {};

TEST_F(KycRepositoryTest, EveryCallPostsItsPathBodyAndSilence) {
    KycRepository repo(provider.get());
    const Json doc = {{"doctype", 1}, {"country", "MY"}, {"idno", "900101-01-1234"}};
    // Reading and saving are silent, whereas commit and discard are not, and neither of those two
    // sends a body.
    checkCalls({
        {"get", [&] { return resultOf(repo.getKyc()); }, "/user/get-kyc", std::nullopt, true},
        {"save document", [&] { return repo.saveDoc(doc); }, "/user/kyc-save-doc", doc, true},
        {"commit", [&] { return repo.commit(); }, "/user/kyc-commit", std::nullopt, false},
        {"discard", [&] { return repo.discard(); }, "/user/kyc-discard", std::nullopt, false},
    });
}

TEST_F(KycRepositoryTest, RecordIsReadFromTheReplyValue) {
    KycRepository repo(provider.get());
    peer.on(QStringLiteral("/api/v1/user/get-kyc"),
            sealedJsonReply(Json{{"state", 1},
                                 {"value", {{"sn", "100000000000000001"}, {"state", 1}, {"editable", false},
                                            {"steps", Json::array({Json{{"step", 1}, {"status", "done"}}})}}}}));
    const Reply<KycInfo> r = zk::test::await(repo.getKyc());
    ASSERT_TRUE(r.ok());
    const KycInfo& info = *r.value;
    EXPECT_EQ(info.sn(), QStringLiteral("100000000000000001"));
    EXPECT_FALSE(info.editable());
    ASSERT_EQ(info.steps().size(), 1);
    EXPECT_EQ(info.steps().first().status(), QStringLiteral("done"));
}

TEST_F(KycRepositoryTest, RefusedOrMissingRecordIsAFailedLoad) {
    KycRepository repo(provider.get());
    // The three values are a map whose state is text instead of a number, a list, and a bare text.
    for (const Json& value : {Json{{"state", "two"}}, Json::array(), Json("x")}) {
        SCOPED_TRACE(value.dump());
        peer.on(QStringLiteral("/api/v1/user/get-kyc"),
                sealedJsonReply(Json{{"state", 1}, {"message", "ok"}, {"value", value}}));
        const Reply<KycInfo> r = zk::test::await(repo.getKyc());
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.result.isFailure());
        // The reply says "ok", which would make no sense as the text of an error, so the failure
        // must come with an empty message.
        EXPECT_TRUE(r.result.message().isEmpty());
    }
}

}  // namespace zk::test
