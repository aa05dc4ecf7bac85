/*
 * Checks the address repository against a table: checkCalls runs each call and compares the posted
 * path, JSON body and silent flag. The two reads are silent, while the calls that change something
 * are not.
 */
#include "repositories/account/address/address_repository.h"
#include "repositories/repo_test_support.h"

namespace zk::test {

class AddressRepositoryTest : public RepositoryFixture {};

TEST_F(AddressRepositoryTest, EveryCallPostsItsPathBodyAndSilence) {
    AddressRepository repo(addressHttpPost(provider.get()));
    // Used both as the argument and as the expected body, so save must post the address unchanged.
    const Json saved{{"addrid", "0"}, {"name", "Ali"}, {"tag", 9}, {"is_default", false}};
    checkCalls({
        {"list", [&] { return repo.list(); }, "/user/address/list", Json::object(), true},
        {"get", [&] { return repo.get("12"); }, "/user/address/get", Json{{"addrid", "12"}}, true},
        {"save", [&] { return repo.save(saved); }, "/user/address/save", saved, false},
        {"delete", [&] { return repo.remove("12"); }, "/user/address/delete", Json{{"addrid", "12"}}, false},
        {"default", [&] { return repo.setDefault("12"); }, "/user/address/default", Json{{"addrid", "12"}}, false},
        {"sort", [&] { return repo.sort({"3", "1", "2"}); }, "/user/address/sort",
         Json{{"ids", Json::array({"3", "1", "2"})}}, false},
    });
}

}  // namespace zk::test
