/*
 * Sends a table of calls through one repository and checks the path, outgoing body and closing
 * flag of each.
 */
#include "repositories/repo_test_support.h"
#include "repositories/shop/common/shop_repository.h"

namespace zk::test {

class ShopRepositoryTest : public RepositoryFixture {};

TEST_F(ShopRepositoryTest, EveryBodyCarriesThePlatformAndGoesSilently) {
    ShopRepository repo(provider.get());
    // The platform is added to a map, stands alone when the body is absent or an array, and
    // replaces the caller's own: "ios" goes out as "linux".
    checkCalls({
        {"map", [&] { return repo.call(QStringLiteral("/shop/x"), Json{{"q", "tea"}, {"size", 20}}); },
         "/shop/x", Json{{"q", "tea"}, {"size", 20}, {"platform", "linux"}}, true},
        {"no body", [&] { return repo.call(QStringLiteral("/shop/y")); }, "/shop/y", Json{{"platform", "linux"}}, true},
        {"not a map", [&] { return repo.call(QStringLiteral("/shop/z"), Json::array({1})); }, "/shop/z",
         Json{{"platform", "linux"}}, true},
        {"platform given", [&] { return repo.call(QStringLiteral("/shop/w"), Json{{"platform", "ios"}}); }, "/shop/w",
         Json{{"platform", "linux"}}, true},
    });
}

}  // namespace zk::test
