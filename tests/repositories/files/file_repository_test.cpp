#include "repositories/files/file_repository.h"
#include "repositories/repo_test_support.h"

namespace zk::test {

class FileRepositoryTest : public RepositoryFixture {};

TEST_F(FileRepositoryTest, EveryCallPostsItsPathAndBody) {
    FileRepository repo(provider.get());
    const Json scope = {{"merchantid", "m1"}, {"use", "claim"}, {"sort", "old"}, {"name", "old.png"}, {"orderid", "o9"}};
    checkCalls({
        {"chat presign", [&] { return repo.presignUpload("c1", 2, "a.png", 10, "image"); }, "/im/file/presign-upload",
         Json{{"sort", "image"}, {"name", "a.png"}, {"size", 10}, {"convtype", 2}, {"convid", "c1"}}, false},
        {"no conversation", [&] { return repo.presignUpload("", 2, "a.png", 10, "video"); }, "/im/file/presign-upload",
         Json{{"sort", "video"}, {"name", "a.png"}, {"size", 10}}, false},
        {"scoped presign", [&] { return repo.presignUploadScoped(scope, "s.png", 5, "shop_priv"); },
         "/file/presign-upload",
         Json{{"merchantid", "m1"}, {"use", "claim"}, {"sort", "shop_priv"}, {"name", "s.png"}, {"orderid", "o9"}, {"size", 5}},
         false},
        {"commit", [&] { return repo.commit("image/png", "g1", 2, "k1", "g.png", "gavatar"); }, "/file/commit",
         Json{{"sort", "gavatar"}, {"filekey", "k1"}, {"name", "g.png"}, {"contenttype", "image/png"}, {"convtype", 2},
              {"convid", "g1"}},
         false},
        {"scoped commit", [&] { return repo.commitScoped("image/jpeg", scope, "k2", "s.jpg", "shop_priv"); },
         "/file/commit",
         Json{{"merchantid", "m1"}, {"use", "claim"}, {"sort", "shop_priv"}, {"name", "s.jpg"}, {"orderid", "o9"},
              {"filekey", "k2"}, {"contenttype", "image/jpeg"}},
         false},
        {"presign download", [&] { return repo.presignDownload("k3", "c2", 1, "file"); }, "/im/file/presign-download",
         Json{{"filekey", "k3"}, {"sort", "file"}, {"convtype", 1}, {"convid", "c2"}}, false},
        {"avatar", [&] { return repo.presignAvatar("sn-9"); }, "/file/avatar", Json{{"sn", "sn-9"}}, false},
        {"group avatar", [&] { return repo.presignGroupAvatar("g5"); }, "/file/avatar", Json{{"groupid", "g5"}}, false},
        {"list", [&] { return repo.list(); }, "/file/list", Json{{"sort", "avatar"}, {"limit", 1}}, false},
        {"delete chat", [&] { return repo.remove("k4", "image"); }, "/im/file/delete",
         Json{{"filekey", "k4"}, {"sort", "image"}}, false},
        {"delete silent", [&] { return repo.remove("k5", "entity", true); }, "/file/delete",
         Json{{"filekey", "k5"}, {"sort", "entity"}}, true},
    });
    EXPECT_EQ(FileRepository::pathFor("/file/commit", "audio"), "/im/file/commit");
    EXPECT_EQ(FileRepository::pathFor("/file/commit", "avatar"), "/file/commit");
}

}  // namespace zk::test
