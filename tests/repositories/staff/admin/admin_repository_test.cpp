/*
 * Checks the requests of AdminRepository and SysadminRepository and the decoding of the pending
 * counts. The request tables run against the fixture's failure answer, which also shows which
 * calls stay quiet. The counts test registers replies of its own and expects a map for each
 * success, however odd its value. The remaining AdminRepository and SysadminRepository calls
 * answer a plain Result, so they go into the tables without resultOf.
 */
#include "repositories/staff/admin/admin_repository.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "repositories/repo_test_support.h"

namespace zk::test {

class AdminRepositoryTest : public RepositoryFixture {};

// The argument controls only the toast: the default is silent, and false lets the failure be
// shown. Path and body are the same in both cases.
TEST_F(AdminRepositoryTest, PendingCountsPostsAnEmptyMapSilentUnlessAsked) {
    AdminRepository repo(provider.get());
    checkCalls({
        {"pending counts", [&] { return resultOf(repo.pendingCounts()); }, "/admin/pending/counts", Json::object(),
         true},
        {"pending counts, told", [&] { return resultOf(repo.pendingCounts(false)); }, "/admin/pending/counts",
         Json::object(), false},
    });
}

// A success has a map even when nothing in it could be read, so a caller may use the value once
// ok() holds but cannot tell garbage from zero pending work.
TEST_F(AdminRepositoryTest, ASuccessAlwaysCarriesTheKnownCounts) {
    AdminRepository repo(provider.get());
    const QString path = QStringLiteral("/api/v1/admin/pending/counts");
    // In the first reply the unknown route "nope" with its count of 5 is dropped and only
    // flow_todo with 2 remains. The other two, a string and a missing value, both give an empty
    // map.
    const std::vector<std::pair<const char*, QMap<QString, int>>> cases = {
        {R"({"state":1,"value":[{"route":"flow_todo","count":2},{"route":"nope","count":5}]})", {{"flow_todo", 2}}},
        {R"({"state":1,"value":"garbage"})", {}},
        {R"({"state":1})", {}},
    };
    for (const auto& [reply, counts] : cases) {
        peer.on(path, sealedJsonReply(Json::parse(reply)));
        const Reply<QMap<QString, int>> r = zk::test::await(repo.pendingCounts());
        // Fatal because the next line dereferences the value; the reply text is printed to show
        // which case broke.
        ASSERT_TRUE(r.ok()) << reply;
        EXPECT_EQ(*r.value, counts) << reply;
    }
    // The path already has a success reply from the loop, which would win over the fallback, so
    // the failure has to be registered explicitly.
    peer.on(path, sealedJsonReply(failureReply()));
    EXPECT_FALSE(zk::test::await(repo.pendingCounts()).ok());
}

}  // namespace zk::test

namespace zk::test {

class StaffConsoleRepositoryTest : public RepositoryFixture {};

// The bodies must match in key order as well as content. Paged lists send a fixed size of 20 next
// to the page asked for. moderate leaves "ver" out when it is not given and puts it last when it
// is, so "9" appears only in the second of its two cases.
TEST_F(StaffConsoleRepositoryTest, AdminRequestsPostTheirBodiesInOrder) {
    AdminRepository repo(provider.get());
    // Nested objects are placed in the dictionary body unchanged, after the version, although the
    // call takes the version as its last argument.
    const Json data{{"a", "x"}};
    const Json names{{"en_US", "Cats"}};
    // The notices call takes the kind before the page, so notices(3, 4) means page 4 of kind 3;
    // both are plain integers, and swapping them would compile. Notice ids travel as numbers and
    // word ids as text, and the dumped comparison catches a change of either type.
    ASSERT_NO_FATAL_FAILURE(checkCalls({
        {"apps pending", [&] { return repo.appsPending(2); }, "/admin/apps/pending", Json{{"page", 2}, {"size", 20}},
         true},
        {"review app", [&] { return repo.reviewApp("77", true, "ok"); }, "/admin/apps/review",
         Json{{"appid", "77"}, {"approve", true}, {"reason", "ok"}}, false},
        {"dict list", [&] { return repo.dictList(); }, "/admin/dict/list", std::nullopt, true},
        {"dict detail", [&] { return repo.dictDetail("shop_category"); }, "/admin/dict/detail",
         Json{{"name", "shop_category"}}, true},
        {"dict save", [&] { return repo.dictSave("cat", data, names, "v3"); }, "/admin/dict/save",
         Json{{"name", "cat"}, {"version", "v3"}, {"data", data}, {"names", names}}, false},
        {"review queue", [&] { return repo.reviewQueue(1); }, "/admin/news/review/queue",
         Json{{"page", 1}, {"size", 20}}, true},
        {"moderate without ver", [&] { return repo.moderate("n1", 2, "spam"); }, "/admin/news/review/moderate",
         Json{{"newsid", "n1"}, {"action", 2}, {"reason", "spam"}}, false},
        {"moderate with ver", [&] { return repo.moderate("n1", 1, "", "9"); }, "/admin/news/review/moderate",
         Json{{"newsid", "n1"}, {"action", 1}, {"reason", ""}, {"ver", "9"}}, false},
        {"news lang", [&] { return repo.setNewsLang("n1", "zh_CN"); }, "/admin/news/review/lang",
         Json{{"newsid", "n1"}, {"lang", "zh_CN"}}, false},
        {"official note cleared", [&] { return repo.officialNote("n1", Json::object()); },
         "/admin/news/review/official-note", Json{{"newsid", "n1"}, {"note", Json::object()}}, false},
        {"notices", [&] { return repo.notices(3, 4); }, "/admin/notice/list",
         Json{{"page", 4}, {"size", 20}, {"kind", 3}}, true},
        {"save notice",
         [&] {
             // The caller's object is the whole body here: it is sent as given, with its keys in
             // the caller's order.
             return repo.saveNotice(Json{{"title", "t"}, {"id", 5}});
         },
         "/admin/notice/save", Json{{"title", "t"}, {"id", 5}}, false},
        {"notice state", [&] { return repo.setNotice(12, false); }, "/admin/notice/state",
         Json{{"noticeid", 12}, {"on", false}}, false},
        {"notice delete", [&] { return repo.deleteNotice(12); }, "/admin/notice/delete", Json{{"noticeid", 12}}, false},
        {"report queue", [&] { return repo.reportQueue(1); }, "/admin/report/queue", Json{{"page", 1}, {"size", 20}},
         true},
        {"words", [&] { return repo.words(3, "abc"); }, "/admin/word/list",
         Json{{"page", 3}, {"size", 20}, {"q", "abc"}}, true},
        {"save word", [&] { return repo.saveWord("bad", 2, "en_US", "r"); }, "/admin/word/save",
         Json{{"word", "bad"}, {"level", 2}, {"lang", "en_US"}, {"remark", "r"}}, false},
        {"word state", [&] { return repo.setWord("w9", true); }, "/admin/word/state",
         Json{{"wordid", "w9"}, {"enabled", true}}, false},
    }));
    // Only builds a body and sends nothing, so it is compared directly instead of through
    // checkCalls. The argument order differs from the key order: upheld is passed last but written
    // before result.
    EXPECT_EQ(AdminRepository::resolveReportBody(2, "t7", "removed", true).dump(),
              Json({{"targettype", 2}, {"targetid", "t7"}, {"upheld", true}, {"result", "removed"}}).dump());
}

// Silence does not follow from a call being a read: lists, attempts and the config history are
// silent, while fetching a single user or config shows its failure, as setup does. Here the sn is
// sent as a number, 1001, so the text "1001" would not match.
TEST_F(StaffConsoleRepositoryTest, SysadminRequestsPostTheirBodies) {
    SysadminRepository repo(provider.get());
    // The calls marked std::nullopt must send no body at all, unlike the pending counts, which
    // send "{}".
    checkCalls({
        {"roles", [&] { return repo.roles(); }, "/admin/role/list", std::nullopt, true},
        {"staff", [&] { return repo.staff(40); }, "/admin/sys/user/list", Json{{"after", 40}}, true},
        {"user", [&] { return repo.user(1001); }, "/admin/sys/user/get", Json{{"sn", 1001}}, false},
        {"attempts", [&] { return repo.attemptStatus(1001); }, "/admin/sys/attempt/status", Json{{"sn", 1001}}, true},
        {"configs", [&] { return repo.configs(); }, "/admin/sys/config/list", std::nullopt, true},
        {"config", [&] { return repo.config("fee"); }, "/admin/sys/config/get", Json{{"name", "fee"}}, false},
        {"config history", [&] { return repo.configHistory("fee"); }, "/admin/sys/config/history",
         Json{{"name", "fee"}}, true},
        {"setup", [&] { return repo.setup("hash", "123456"); }, "/account/setup",
         Json{{"password", "hash"}, {"code", "123456"}}, false},
    });
}

}  // namespace zk::test
