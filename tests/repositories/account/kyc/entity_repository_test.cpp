/*
 * Checks that the EntityRepository calls are silent posts with the expected path and body. One
 * table drives them all.
 */
#include "repositories/account/kyc/entity_repository.h"
#include "repositories/repo_test_support.h"

namespace zk::test {

class EntityRepositoryTest : public RepositoryFixture {};

TEST_F(EntityRepositoryTest, EveryCallIsASilentPostOfItsPathAndBody) {
    EntityRepository repo(provider.get());
    const Json form = {{"entityid", "0"}, {"lineid", "0"}, {"etype", 3}, {"rep_self", true}};
    // The form must arrive unchanged, with its ids as text. cancelBegin takes its path from the
    // caller, so that row also fixes what cancelPath() returns.
    checkCalls({
        {"get", [&] { return repo.get(); }, "/user/entity/get", Json::object(), true},
        {"save", [&] { return repo.save(form); }, "/user/entity/save", form, true},
        {"commit", [&] { return repo.commit("21"); }, "/user/entity/commit", Json{{"entityid", "21"}}, true},
        {"discard", [&] { return repo.discard("21"); }, "/user/entity/discard", Json{{"entityid", "21"}}, true},
        {"cancel", [&] { return repo.cancelBegin(EntityRepository::cancelPath(), Json{{"lineid", "5"}}); },
         "/user/entity/cancel", Json{{"lineid", "5"}}, true},
    });
}

}  // namespace zk::test
