/*
 * Checks FileRepository in both directions: the requests it builds for upload, commit, download,
 * listing and deletion, and the records it makes from replies. The sort argument steers much of
 * this, since it selects between the "/im/file" and "/file" endpoints. The first test relies on
 * the fixture's failure answer, while the second registers a reply before each call and replaces
 * it as it goes. A reply can succeed in transport and still yield no record, so the tests look at
 * ok() and the result separately.
 */
#include "repositories/files/file_repository.h"
#include "models/common/json_read.h"
#include "repositories/repo_test_support.h"

namespace zk::test {

class FileRepositoryTest : public RepositoryFixture {};

// Most calls here answer a typed record, so resultOf reduces them to the plain transport result
// that checkCalls expects. An empty conversation id drops both convtype and convid, even though
// the caller passed type 2.
TEST_F(FileRepositoryTest, EveryCallPostsItsPathAndBody) {
    FileRepository repo(provider.get());
    // Holds a stale sort and name on purpose. The scoped calls must overwrite both in place with
    // their own arguments, let merchantid, use and orderid through, and append new keys at the
    // end: size for a presign, filekey and contenttype for a commit.
    const Json scope = {{"merchantid", "m1"}, {"use", "claim"}, {"sort", "old"}, {"name", "old.png"}, {"orderid", "o9"}};
    // A fatal assert inside checkCalls only leaves that function; the wrapper makes it end this
    // test too.
    ASSERT_NO_FATAL_FAILURE(checkCalls({
        {"chat presign", [&] { return resultOf(repo.presignUpload("c1", 2, "a.png", 10, "image")); },
         "/im/file/presign-upload",
         Json{{"sort", "image"}, {"name", "a.png"}, {"size", 10}, {"convtype", 2}, {"convid", "c1"}}, false},
        {"no conversation", [&] { return resultOf(repo.presignUpload("", 2, "a.png", 10, "video")); },
         "/im/file/presign-upload", Json{{"sort", "video"}, {"name", "a.png"}, {"size", 10}}, false},
        {"scoped presign", [&] { return resultOf(repo.presignUploadScoped(scope, "s.png", 5, "shop_priv")); },
         "/file/presign-upload",
         Json{{"merchantid", "m1"},
              {"use", "claim"},
              {"sort", "shop_priv"},
              {"name", "s.png"},
              {"orderid", "o9"},
              {"size", 5}},
         false},
        {"commit", [&] { return resultOf(repo.commit("image/png", "g1", 2, "k1", "g.png", "gavatar")); },
         "/file/commit",
         Json{{"sort", "gavatar"},
              {"filekey", "k1"},
              {"name", "g.png"},
              {"contenttype", "image/png"},
              {"convtype", 2},
              {"convid", "g1"}},
         false},
        {"scoped commit", [&] { return resultOf(repo.commitScoped("image/jpeg", scope, "k2", "s.jpg", "shop_priv")); },
         "/file/commit",
         Json{{"merchantid", "m1"},
              {"use", "claim"},
              {"sort", "shop_priv"},
              {"name", "s.jpg"},
              {"orderid", "o9"},
              {"filekey", "k2"},
              {"contenttype", "image/jpeg"}},
         false},
        {"presign download", [&] { return resultOf(repo.presignDownload("k3", "c2", 1, "file")); },
         "/im/file/presign-download", Json{{"filekey", "k3"}, {"sort", "file"}, {"convtype", 1}, {"convid", "c2"}},
         false},
        {"avatar", [&] { return resultOf(repo.presignAvatar("sn-9")); }, "/file/avatar", Json{{"sn", "sn-9"}}, false},
        {"group avatar", [&] { return resultOf(repo.presignGroupAvatar("g5")); }, "/file/avatar",
         Json{{"groupid", "g5"}}, false},
        {"list", [&] { return resultOf(repo.list()); }, "/file/list", Json{{"sort", "avatar"}, {"limit", 1}}, false},
        {"delete chat", [&] { return repo.remove("k4", "image"); }, "/im/file/delete",
         Json{{"filekey", "k4"}, {"sort", "image"}}, false},
        {"delete silent", [&] { return repo.remove("k5", "entity", true); }, "/file/delete",
         Json{{"filekey", "k5"}, {"sort", "entity"}}, true},
    }));
    // The same input path is rewritten for a chat sort and left alone for another: "audio" gains
    // the "/im" prefix, "avatar" does not.
    EXPECT_EQ(FileRepository::pathFor("/file/commit", "audio"), "/im/file/commit");
    EXPECT_EQ(FileRepository::pathFor("/file/commit", "avatar"), "/file/commit");
}

TEST_F(FileRepositoryTest, RepliesComeBackAsRecords) {
    FileRepository repo(provider.get());
    // Wraps a value in the success envelope and registers it for the path. A later answer for the
    // same path takes over from the earlier one, which the steps below depend on.
    auto answer = [this](const char* path, Json value) {
        peer.on(QStringLiteral("/api/v1") + QLatin1String(path),
                sealedJsonReply(Json{{"state", 1}, {"value", std::move(value)}}));
    };
    // The header "x-n" has the number 5 as its value and must be dropped, leaving one header of
    // the two.
    answer("/file/presign-upload", Json{{"url", "https://s3/k"}, {"filekey", "k"}, {"plain", true},
                                        {"headers", {{"x-amz-acl", "private"}, {"x-n", 5}}}});
    const Reply<UploadPresign> up = zk::test::await(repo.presignUploadScoped(Json::object(), "a", 1, "shop_priv"));
    ASSERT_TRUE(up.ok());
    EXPECT_EQ(up.value->presign.url, QStringLiteral("https://s3/k"));
    EXPECT_TRUE(up.value->plain);
    EXPECT_EQ(up.value->headers, (PutHeaders{{"x-amz-acl", "private"}}));  // text values only

    // A fractional size is cut, not rounded: 12.9 becomes 12.
    answer("/file/commit", Json{{"filekey", "k"}, {"size", 12.9}});
    EXPECT_EQ(zk::test::await(repo.commit("image/png", "", 0, "k", "a", "avatar")).value->size, 12);

    // Only the url is read from an avatar reply, so a size of the wrong type does no harm. A url
    // that is not text, as in the next answer, leaves no value.
    answer("/file/avatar", Json{{"url", "https://s3/av"}, {"size", "not read"}});
    EXPECT_EQ(zk::test::await(repo.presignAvatar("sn")).value, QStringLiteral("https://s3/av"));
    answer("/file/avatar", Json{{"url", 5}});
    EXPECT_FALSE(zk::test::await(repo.presignGroupAvatar("g")).ok());

    // Items that are no map or have a mistyped field are skipped; a list that is no list has no value.
    answer("/file/list", Json::array({Json{{"filekey", "a"}}, 3, Json{{"size", "big"}}, Json{{"filekey", "b"}}}));
    const auto listed = zk::test::await(repo.list());
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed.value->size(), 2);
    EXPECT_EQ(listed.value->at(1).filekey, QStringLiteral("b"));
    answer("/file/list", Json{{"filekey", "a"}});
    EXPECT_FALSE(zk::test::await(repo.list()).ok());

    // A presign or commit value that is no map has no record; a mistyped field throws to the caller.
    answer("/im/file/presign-download", "https://s3/x");
    // A bare string is valid JSON but not an object, so the transport reports success while the
    // record is absent. Callers have to test ok() before they touch value.
    const auto down = zk::test::await(repo.presignDownload("k", "c", 1, "image"));
    EXPECT_TRUE(down.result.isSuccess());
    EXPECT_FALSE(down.ok());
    answer("/im/file/presign-download", Json{{"url", "https://s3/x"}, {"size", "12"}});
    // Unlike the list, which skips a bad item, a single record with size "12" as text throws out
    // of the awaited call, so a caller that must survive bad replies needs a catch.
    EXPECT_THROW(zk::test::await(repo.presignDownload("k", "c", 1, "image")), ModelTypeError);
    // Covers the whole test: replies that fail to decode are not announced to the user by the
    // repository.
    EXPECT_TRUE(toasts.isEmpty());
}

}  // namespace zk::test
