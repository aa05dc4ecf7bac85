/*
 * Covers the admin calls for the shop's shared library: catalogue entries, clone jobs, industries
 * and signed media links. apiOf joins the API to a Script that records each call and then answers
 * from its fields, so a test sets the answer first and inspects the last call afterwards. Reads
 * are lenient about the shape of a reply but throw ShopAdminError when the server refuses; writes
 * report a refusal in what they return. Expected bodies are mostly compared as dumped text, which
 * fixes the order of keys and tells the number 3 from the string "3".
 */
#include "repositories/staff/shop_admin/shop_library_admin_api.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_library_admin_api_test {

// A scripted server: every call is recorded; reads answer `reply` (or fail),
// writes answer `written` (none: refused with "shop.conflict").
struct Script {
    // silent comes from the read's own argument, while stepUp is set by the function that took the
    // call, so it tells writes from reads.
    struct Call {
        QString path;
        Json body;
        bool silent = false;
        bool stepUp = false;
    };
    QList<Call> calls;
    Json reply = Json::object();
    bool readFails = false;
    // Without a value, writes are refused. A value of the wrong shape, such as a string, is still
    // an accepted write.
    std::optional<Json> written = Json::object();
};

// The script is passed by value so that the coroutine frame shares ownership of it. The call is
// logged before a failure is answered, which lets a test check the body of a read that threw.
QCoro::Task<Result> post(std::shared_ptr<Script> s, QString path, Json body, bool silent) {
    s->calls.append({path, body, silent, false});
    if (s->readFails) co_return Result::fromMap(Json{{"state", -1}, {"key", "shop.x"}, {"message", "gone"}});
    co_return Result::fromMap(Json{{"state", 1}, {"value", s->reply}});
}

QCoro::Task<WriteOutcome<Json>> stepUp(std::shared_ptr<Script> s, QString path, Json body) {
    s->calls.append({path, body, false, true});
    if (!s->written) co_return WriteOutcome<Json>::refused(Result::fromMap(Json{{"state", -1}, {"key", "shop.conflict"}}));
    co_return WriteOutcome<Json>::done(*s->written);
}

// Both lambdas share the script with the test, so fields changed after this call steer later
// answers. They only forward to the coroutines above, which hold their own copies.
ShopLibraryAdminApi apiOf(const std::shared_ptr<Script>& s) {
    return ShopLibraryAdminApi(
        [s](QString path, Json body, bool silent) { return post(s, std::move(path), std::move(body), silent); },
        [s](QString path, Json body) { return stepUp(s, std::move(path), std::move(body)); });
}

TEST(ShopLibraryAdminApi, ListsSendTheirFiltersAndReadPagesOfAnyShape) {
    auto s = std::make_shared<Script>();
    ShopLibraryAdminApi api = apiOf(s);
    // The second item is no map, yet it is kept as an entry with defaults, so the page has two
    // items and the odd one reads as state 2.
    s->reply = Json::parse(R"({"items": [{"catalogid": "4", "state": 3}, 7], "next": "c2"})");
    // The filter is filled by position: 1 goes out as state, both 2s as tier and source, and "9"
    // as category. The unset barcode is still sent as an empty string, and the limit of 50 is
    // added by the API.
    const auto page = test::await(api.catalogList(AdminCatalogFilter{1, 2, 2, QStringLiteral("9")}, QStringLiteral("c1"),
                                                  QStringLiteral("tea")));
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0].state, 3);
    EXPECT_EQ(page.items[1].state, 2);
    EXPECT_EQ(page.next, "c2");
    ASSERT_EQ(s->calls.size(), 1);
    EXPECT_TRUE(s->calls[0].silent);
    EXPECT_EQ(s->calls[0].path, "/admin/shop/catalog/list");
    EXPECT_EQ(s->calls[0].body.dump(), R"({"keyword":"tea","category":"9","barcode":"","state":1,"tier":2,)"
                                       R"("source":2,"after":"c1","limit":50})");

    // An empty cursor asks for the first page and is sent as "after":"" rather than left out.
    test::await(api.cloneList(AdminCloneFilter{5, QStringLiteral("u1"), QStringLiteral("m2"), true}, QString()));
    EXPECT_EQ(s->calls.last().path, "/admin/shop/clone/list");
    EXPECT_EQ(s->calls.last().body.dump(), R"({"state":5,"user_sn":"u1","merchantid":"m2","stuck":true,"after":"","limit":50})");

    // A map in place of the items, a bare list and a plain string must each read as an empty
    // result without throwing.
    for (const char* odd : {R"({"items": {"a": 1}, "next": null})", R"([{"catalogid": "4"}])", R"("x")"}) {
        s->reply = Json::parse(odd);
        const auto empty = test::await(api.catalogList({}, QString()));
        EXPECT_TRUE(empty.items.isEmpty()) << odd;
        EXPECT_TRUE(empty.next.isEmpty()) << odd;
        EXPECT_TRUE(test::await(api.cloneList({}, QString())).items.isEmpty()) << odd;
        EXPECT_TRUE(test::await(api.industryList()).isEmpty()) << odd;
    }
    // The last call of the loop was industryList, which without a filter asks for state 0.
    EXPECT_EQ(s->calls.last().body.dump(), R"({"state":0})");

    s->readFails = true;
    try {
        test::await(api.cloneGet(QStringLiteral("8")));
        ADD_FAILURE() << "no throw";
    } catch (const ShopAdminError& e) {
        EXPECT_EQ(e.key(), "shop.x");
        EXPECT_EQ(e.text(), "gone");
    }
    // The failed read was recorded before it threw, so its body can still be checked.
    EXPECT_EQ(s->calls.last().body.dump(), R"({"jobid":"8"})");
}

TEST(ShopLibraryAdminApi, CatalogWritesSendTheDocumentPreparedAndOnlyTheFlagsTheirOpCarries) {
    auto s = std::make_shared<Script>();
    ShopLibraryAdminApi api = apiOf(s);
    s->written = Json{{"catalogid", "31"}};
    // Chosen to show what preparing does: the "url" of a media entry is dropped, its width 3 and
    // the plain x become the strings "3" and "2", and the number inside attrs is left alone.
    const Json doc = Json::parse(R"({"media": [{"k": "m", "url": "u", "w": 3}], "attrs": {"n": 1}, "x": 2})");
    // The empty id and the empty version both go out as "0", which stands for an entry that does
    // not exist yet.
    const auto saved = test::await(api.catalogSave(QString(), doc, QStringLiteral("zh"), Json{{"MYR", "100"}}, QString()));
    ASSERT_TRUE(saved.isDone());
    EXPECT_EQ(saved.value()["catalogid"], "31");
    ASSERT_TRUE(s->calls.last().stepUp);
    EXPECT_EQ(s->calls.last().path, "/admin/shop/catalog/save");
    EXPECT_EQ(s->calls.last().body.dump(), R"({"catalogid":"0","version":"0","lang":"zh",)"
                                           R"("doc":{"media":[{"k":"m","w":"3"}],"attrs":{"n":1},"x":"2"},)"
                                           R"("ref_price":{"MYR":"100"}})");

    // body is the tail of the expected JSON, from the reason onwards; the part before it is the
    // same for all rows but for the op.
    struct StateCase {
        const char* op;
        bool takedown;
        const char* body;
    };
    // Each row passes the reason "dup", but only unlist sends it on. The takedown flag survives
    // for delete and unlist; list, promote and demote send false although true was passed.
    for (const StateCase& c : {StateCase{"list", true, R"("reason":"","takedown":false)"},
                               {"promote", true, R"("reason":"","takedown":false)"},
                               {"demote", true, R"("reason":"","takedown":false)"},
                               {"delete", true, R"("reason":"","takedown":true)"},
                               {"unlist", true, R"("reason":"dup","takedown":true)"},
                               {"unlist", false, R"("reason":"dup","takedown":false)"}}) {
        test::await(api.catalogState(QStringLiteral("31"), QStringLiteral("v2"), QString::fromLatin1(c.op),
                                     QStringLiteral("dup"), c.takedown));
        // Puts the expected text together around the op, so the first row gives
        // {"catalogid":"31","version":"v2","op":"list","reason":"","takedown":false}.
        EXPECT_EQ(s->calls.last().body.dump(),
                  std::string(R"({"catalogid":"31","version":"v2","op":")") + c.op + R"(",)" + c.body + "}")
            << c.op;
    }

    // A refused write answers its refusal and never throws.
    s->written.reset();
    const auto refused = test::await(api.catalogState(QStringLiteral("31"), QStringLiteral("v2"), QStringLiteral("list")));
    ASSERT_TRUE(refused.isRefused());
    EXPECT_EQ(refused.failure().key(), "shop.conflict");
}

TEST(ShopLibraryAdminApi, BooleanWritesAnswerWhetherAMapCameBack) {
    auto s = std::make_shared<Script>();
    ShopLibraryAdminApi api = apiOf(s);
    // Three answers in turn: a map, a string and a refusal.
    for (const std::optional<Json>& written : {std::optional<Json>(Json::object()), std::optional<Json>(Json("x")),
                                               std::optional<Json>()}) {
        s->written = written;
        // The string "x" counts as done as well; only the refusal makes these calls answer false.
        const bool done = written.has_value();
        EXPECT_EQ(test::await(api.cloneCancel(QStringLiteral("8"))).isDone(), done);
        EXPECT_EQ(test::await(api.cloneRetry(QStringLiteral("8"))).isDone(), done);
        // The sort calls answer a plain yes or no, where the clone calls above return an outcome
        // to be asked.
        EXPECT_EQ(test::await(api.catalogSort(QStringLiteral("9"), {QStringLiteral("3"), QStringLiteral("1")})), done);
        EXPECT_EQ(test::await(api.industrySort({QStringLiteral("2")})), done);
    }
    // Four calls in each of three rounds, the refused round included.
    EXPECT_EQ(s->calls.size(), 12);
    // Indexes 0 to 3 are the first round in calling order: cancel, retry, catalogue sort, industry
    // sort.
    EXPECT_EQ(s->calls[1].path, "/admin/shop/clone/retry");
    // The ids keep the order they were given in, "3" before "1", because that order is the thing
    // being saved.
    EXPECT_EQ(s->calls[2].body.dump(), R"({"category":"9","ids":["3","1"]})");
    EXPECT_EQ(s->calls[3].body.dump(), R"({"ids":["2"]})");
}

TEST(ShopLibraryAdminApi, ImportSendsAllThirteenPartsInOrderAndNeedsAJobId) {
    auto s = std::make_shared<Script>();
    ShopLibraryAdminApi api = apiOf(s);
    struct Case {
        const char* answer;
        const char* jobid;  // "": the reply names none
    };
    // A numeric 55 is handed back as "55". Zero, the string "0" and a missing id all become an
    // empty string, and the outcome is still done, so a caller has to check the id itself.
    for (const Case& c : {Case{R"({"jobid": 55})", "55"}, {R"({"jobid": 0})", ""}, {R"({"jobid": "0"})", ""},
                          {"{}", ""}}) {
        s->written = Json::parse(c.answer);
        // Only "products" is a part the API knows: "bogus" is dropped, and the twelve parts not
        // named are sent as false. No industry is given, so its id goes out as "0".
        const auto jobid = test::await(api.importStore(
            QStringLiteral("m7"), {{QStringLiteral("products"), true}, {QStringLiteral("bogus"), true}}));
        ASSERT_TRUE(jobid.isDone()) << c.answer;
        EXPECT_EQ(jobid.value(), c.jobid) << c.answer;
    }
    EXPECT_EQ(s->calls.last().path, "/admin/shop/industry/import_store");
    EXPECT_EQ(s->calls.last().body.dump(),
              R"({"merchantid":"m7","industryid":"0","parts":{"settings":false,"caps":false,"sections":false,)"
              R"("roles":false,"products":true,"optgroups":false,"cfields":false,"resources":false,)"
              R"("ship_tpls":false,"stocks":false,"pricelists":false,"price_rules":false,"visibility":false}})");
}

TEST(ShopLibraryAdminApi, IndustryCallsReadSilentlyAndWriteThroughTheStepUp) {
    auto s = std::make_shared<Script>();
    ShopLibraryAdminApi api = apiOf(s);
    s->reply = Json::parse(R"({"industryid": "31", "version": "v2", "code": "cafe", "doc": {"v": "s1", "x": 1}})");
    // Not const, because the detail is edited and saved again below, carrying the version it was
    // read with.
    AdminIndustryDetail d = test::await(api.industryGet(QStringLiteral("31")));
    EXPECT_EQ(d.version, "v2");
    EXPECT_EQ(s->calls.last().path, "/admin/shop/industry/get");
    EXPECT_EQ(s->calls.last().body.dump(), R"({"industryid":"31"})");
    EXPECT_TRUE(s->calls.last().silent);

    // The blanks around the code must be gone in the saved body.
    d.code = " cafe2 ";
    s->written = Json::parse(R"({"industryid": "31"})");
    const WriteOutcome<Json> saved = test::await(api.industrySave(d));
    ASSERT_TRUE(saved.isDone());
    // The caller gets the server's reply as it came.
    EXPECT_EQ(saved.value(), *s->written);
    EXPECT_TRUE(s->calls.last().stepUp);
    EXPECT_EQ(s->calls.last().path, "/admin/shop/industry/save");
    // Names and intros missing from the reply are written out as empty texts in all three
    // languages. The document goes back as it was read, with x still the number 1, unlike the
    // catalogue document, whose x became a string.
    EXPECT_EQ(s->calls.last().body.dump(),
              R"({"industryid":"31","version":"v2","code":"cafe2","name":{"zh":"","en":"","ms":""},)"
              R"("intro":{"zh":"","en":"","ms":""},"categories":[],"doc":{"v":"s1","x":1}})");

    // A refusal arrives in the outcome, and the state body names just the id, the version and the
    // op.
    s->written.reset();
    const WriteOutcome<Json> stateReply =
        test::await(api.industryState(QStringLiteral("31"), QStringLiteral("v2"), QStringLiteral("unlist")));
    EXPECT_TRUE(stateReply.isRefused());
    EXPECT_EQ(stateReply.failure().key(), "shop.conflict");
    EXPECT_EQ(s->calls.last().body.dump(), R"({"industryid":"31","version":"v2","op":"unlist"})");

    // A successful reply of the wrong shape gives a blank detail that counts as new, whereas a
    // failed read throws.
    s->reply = Json("not a map");
    EXPECT_TRUE(test::await(api.industryGet(QStringLiteral("9"))).isNew());
    s->readFails = true;
    EXPECT_THROW(test::await(api.industryGet(QStringLiteral("9"))), ShopAdminError);
}

TEST(ShopLibraryAdminApi, RolePresetsAreSentNumberedInListOrder) {
    auto s = std::make_shared<Script>();
    ShopLibraryAdminApi api = apiOf(s);
    QList<ShopTplRole> roles;
    // The old numbers 5, 2 and 9 are out of order on purpose: sorting by them would put "manager"
    // first, while numbering by position keeps "finance" at 0.
    for (const auto& [preset, seq] : {std::pair{"finance", 5}, {"manager", 2}, {"barista", 9}}) {
        ShopTplRole r;
        r.preset = preset;
        // Holds an unknown permission and puts "withdraw" before "product"; the body is expected
        // without the first and with the other two swapped.
        r.perms = {QStringLiteral("withdraw"), QStringLiteral("bogus"), QStringLiteral("product")};
        r.seq = seq;
        roles.append(r);
    }
    s->written = Json::parse(R"({"version": "v3"})");
    const auto rolesReply = test::await(api.industryRoles(QStringLiteral("31"), QStringLiteral("v2"), roles));
    ASSERT_TRUE(rolesReply.isDone());
    EXPECT_EQ(rolesReply.value(), *s->written);
    EXPECT_EQ(s->calls.last().path, "/admin/shop/industry/roles_save");
    // A reference into the recorded calls, valid because no further call is made that could make
    // the list grow.
    const Json& sent = s->calls.last().body;
    EXPECT_EQ(sent["industryid"], "31");
    EXPECT_EQ(sent["version"], "v2");
    ASSERT_EQ(sent["roles"].size(), 3u);
    // Each role's number must equal its place in the list, so 5, 2 and 9 become 0, 1 and 2.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sent["roles"][size_t(i)]["seq"], i);
    // A role without a name sends null and not an empty string.
    EXPECT_EQ(sent["roles"][0].dump(), R"({"preset":"finance","perms":["product","withdraw"],"name":null,"seq":0})");
}

TEST(ShopLibraryAdminApi, SigningSendsAtMostFiftyKeysAndReadsExpiriesLeniently) {
    auto s = std::make_shared<Script>();
    ShopLibraryAdminApi api = apiOf(s);
    QStringList keys;
    // Sixty keys, k0 to k59, ten more than one request takes.
    for (int i = 0; i < 60; ++i) keys.append(QStringLiteral("k%1").arg(i));
    // Of the eight entries, the empty key, the missing key and the bare 5 are skipped, and the two
    // for "d" share one place, which leaves four.
    s->reply = Json::parse(R"({"items": [
        {"key": "a", "url": "ua", "exp_ms": "1700000000000"}, {"key": "b", "url": "ub", "exp_ms": 12.9},
        {"key": "c", "url": null, "exp_ms": "soon"}, {"key": "", "url": "x"}, {"url": "y"}, 5,
        {"key": "d", "url": "old", "exp_ms": 1}, {"key": "d", "url": "new", "exp_ms": 2}]})");
    const ShopLibraryAdminApi::Signed got = test::await(api.catalogSign(QStringLiteral("31"), keys));
    // One call only: the keys past the fiftieth are dropped and not sent in a second request.
    ASSERT_EQ(s->calls.size(), 1);
    EXPECT_TRUE(s->calls[0].silent);
    EXPECT_EQ(s->calls[0].path, "/admin/shop/catalog/sign");
    ASSERT_EQ(s->calls[0].body["keys"].size(), 50u);
    // The first fifty are kept in order, so the last one sent is k49.
    EXPECT_EQ(s->calls[0].body["keys"][49], "k49");
    EXPECT_EQ(s->calls[0].body["catalogid"], "31");
    EXPECT_EQ(got.size(), 4);
    EXPECT_EQ(got.value("a"), (QPair<QString, qint64>{"ua", 1700000000000}));
    // The fraction is cut off and not rounded: 12.9 gives 12.
    EXPECT_EQ(got.value("b").second, 12);
    // A null link reads as empty and an expiry that is no number as 0, but the entry itself stays.
    EXPECT_EQ(got.value("c"), (QPair<QString, qint64>{"", 0}));
    // When a key comes twice, the later entry wins.
    EXPECT_EQ(got.value("d").first, "new");
    // signedOf is static, so the reading of a reply can be tested without a call; items that are
    // no list give an empty result.
    EXPECT_TRUE(ShopLibraryAdminApi::signedOf(Json::parse(R"({"items": {"key": "a"}})")).isEmpty());
}

}  // namespace shop_library_admin_api_test
}  // namespace zk
