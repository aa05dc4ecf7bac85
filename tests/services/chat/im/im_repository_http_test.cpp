// The sending side's "/im/keys/query" record read from the repository's
// generic reply: lenient about missing texts and foreign entries, and a list
// that is not a list is told apart from an empty one.
#include "services/chat/im/im_repository_http.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(ImRepositoryHttpTest, KeyListsAreReadLeniently) {
    struct Case {
        const char* name;
        Json value;
        QString identity;
        bool listValid;
        QStringList devices;  // "id/pub/sig"
    };
    const std::vector<Case> cases = {
        {"full",
         {{"identitypub", "ip"}, {"list", {{{"deviceid", "d1"}, {"pubkey", "p1"}, {"sig", "s1"}}, {{"deviceid", 7}, {"pubkey", "p2"}}}}},
         "ip", true, {"d1/p1/s1", "7/p2/"}},
        {"entries that are not maps are skipped", {{"list", {"x", 3, Json(), {{"deviceid", "d"}}}}}, "", true, {"d//"}},
        {"empty list", {{"identitypub", "ip"}, {"list", Json::array()}}, "ip", true, {}},
        {"list not a list", {{"identitypub", "ip"}, {"list", "d1"}}, "ip", false, {}},
        {"no list", {{"identitypub", Json()}}, "", false, {}},
        {"not a map", Json::array({1}), "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImKeyList list = ImRepositoryHttp::keyListOf(c.value);
        EXPECT_EQ(list.identityPub, c.identity);
        EXPECT_EQ(list.listValid, c.listValid);
        QStringList devices;
        for (const ImDeviceKey& d : list.devices) devices << d.deviceId + QLatin1Char('/') + d.pubKey + QLatin1Char('/') + d.sig;
        EXPECT_EQ(devices, c.devices);
    }
}

}  // namespace
}  // namespace zk
