// The store-management client over a scripted poster: the four ways of
// calling (which failures throw, which are shown and by whom), the bodies it
// shapes (key order, trimmed serial numbers, what a null name or an open
// audience sends), lenient list replies; the resident layer's zones, its
// feature-off flag and invalidation; and the step-up outcome when the dialog
// closes after or before its last post.
#include "repositories/shop/manage/shop_manage_api.h"
#include "services/shop/store/shop_resident.h"
#include "services/shop/store/shop_step_up.h"

#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_manage_api_test_detail {

// One recorded request. The silent flag tells the transport not to show a failure itself, leaving
// that to the caller.
struct Posted {
    QString path;
    Json body;
    bool silent = false;
};

// Builds a server reply, a failure unless a state is given; successes here pass 1. The key doubles
// as the message, so tests can compare an error's text with its key.
Result reply(const char* key, Json value = Json::object(), int state = -1) {
    return Result::fromMapWithRawData(
        Json{{"state", state}, {"key", key}, {"message", key}, {"value", std::move(value)}}, std::nullopt);
}

// Stands in for the transport: it records what the client posts, answers from next or
// verifyAnswer, and notes which results the client asks to have shown. The functions given to api
// capture this, so an instance must not be copied or moved. api comes last because they use the
// members above it.
struct ManageScripted {
    QList<Posted> posted;
    QList<Result> shown;
    QList<Posted> verified;
    // Stays in place until replaced, so several calls in a row get the same reply.
    Result next = reply("system.success", Json::object(), 1);
    // Empty means that the step-up ended without an outcome.
    std::optional<Result> verifyAnswer;
    ShopManageApi api{ShopManageApi::Functions{[this](QString path, Json body, bool silent) -> QCoro::Task<Result> {
                                                   posted.append({path, body, silent});
                                                   Result answer = next;  // the task's return moves what it is given
                                                   co_return answer;
                                               },
                                               [this](QString path, Json body) -> QCoro::Task<std::optional<Result>> {
                                                   // The true here is the recorder's own filler; the
                                                   // step-up function isn't given a silent flag.
                                                   verified.append({path, body, true});
                                                   std::optional<Result> answer = verifyAnswer;
                                                   co_return answer;
                                               },
                                               {},
                                               {},
                                               [this](const Result& r) { shown.append(r); }}};

    void answer(const char* key, Json value = Json::object(), int state = -1) {
        next = reply(key, std::move(value), state);
    }
    void succeed(Json value) { answer("system.success", std::move(value), 1); }
    const Posted& last() const { return posted.last(); }
};

}  // namespace shop_manage_api_test_detail

TEST(ShopManageApiTest, EveryBodyInTheServersKeyOrder) {
    shop_manage_api_test_detail::ManageScripted s;
    ShopHours week;
    // One day with one segment becomes {"d":1,"s":540,"e":1080} in the body, while an exception
    // date without segments is still sent, with an empty "seg" list.
    week.week[1] = {ShopSeg{540, 1080}};
    week.exc = {ShopExc{"2025-01-01", {}}};
    // Only English is given, with spaces around it. The body must carry all three languages, the
    // text trimmed and the missing ones empty.
    const ShopLabels name(QMap<QString, QString>{{"en", " Desk "}});
    // One call with the request it must produce. The body is kept as text, so that a change in key
    // order fails as well as a change in value.
    struct Case {
        std::function<void()> call;
        const char* path;
        const char* body;
        bool silent;
    };
    // The calls only run in the loop below. In the staff list both "0" and an empty location leave
    // the key out, while updateStaff sends "0" as given. The log takes the actor before the
    // position, so ("610", "990050") puts 990050 in "before" and 610 in "actor_sn"; limit and
    // action are filled in by the client.
    const Case cases[] = {
        {[&] { await(s.api.staff("7", "0")); }, "/shop/staff/list", R"({"merchantid":"7"})", true},
        {[&] { await(s.api.staff("7", "")); }, "/shop/staff/list", R"({"merchantid":"7"})", true},
        {[&] { await(s.api.staff("7", "3")); }, "/shop/staff/list", R"({"merchantid":"7","locationid":"3"})", true},
        {[&] { await(s.api.hours("7", "3")); }, "/shop/hours/get", R"({"merchantid":"7","locationid":"3"})", true},
        {[&] { await(s.api.visibility("7", 2, "3")); }, "/shop/visibility/get",
         R"({"merchantid":"7","scope":2,"eid":"3"})", true},
        {[&] { await(s.api.oplog("7", "", "")); }, "/shop/oplog/list",
         R"({"merchantid":"7","before":"","limit":50,"actor_sn":"","action":0})", true},
        {[&] { await(s.api.oplog("7", "610", "990050")); }, "/shop/oplog/list",
         R"({"merchantid":"7","before":"990050","limit":50,"actor_sn":"610","action":0})", true},
        {[&] {
             // The serial number is sent without its spaces, while the roles go out in the order
             // given.
             await(s.api.invite("7", " 61000002 ", "3", {"11", "12"}));
         },
         "/shop/staff/invite", R"({"merchantid":"7","sn":"61000002","locationid":"3","roles":["11","12"]})", false},
        {[&] { await(s.api.updateStaff("7", "61000002", "0", {})); }, "/shop/staff/update",
         R"({"merchantid":"7","userid":"61000002","locationid":"0","roles":[]})", false},
        {[&] { await(s.api.removeStaff("7", "61000002")); }, "/shop/staff/remove",
         R"({"merchantid":"7","userid":"61000002"})", false},
        {[&] { await(s.api.deleteRole("7", "11", "4")); }, "/shop/role/delete",
         R"({"merchantid":"7","roleid":"11","version":"4"})", false},
        {[&] {
             // The order of the ids is the message itself, so it is given unsorted: a client that
             // sorted them would fail here.
             await(s.api.sortLocations("7", {"3", "1"}));
         },
         "/shop/location/sort", R"({"merchantid":"7","ids":["3","1"]})", false},
        {[&] { await(s.api.deleteLocation("7", "3", "2")); }, "/shop/location/delete",
         R"({"merchantid":"7","locationid":"3","version":"2"})", false},
        {[&] { await(s.api.saveSection("7", "0", "501", name)); }, "/shop/section/save",
         R"({"merchantid":"7","sectionid":"0","parentid":"501","name":{"zh":"","en":"Desk","ms":""},"state":1})",
         false},
        {[&] {
             await(s.api.sortSections("7", "0", {"502", "501"}));
         },
         "/shop/section/sort", R"({"merchantid":"7","parentid":"0","ids":["502","501"]})", false},
        {[&] { await(s.api.deleteSection("7", "501")); }, "/shop/section/delete",
         R"({"merchantid":"7","sectionid":"501"})", false},
        {[&] { await(s.api.rest("7", "0", 1700000000000)); }, "/shop/hours/rest",
         R"({"merchantid":"7","locationid":"0","until_ms":1700000000000,"note":""})", false},
        {[&] { await(s.api.leave("7")); }, "/shop/staff/leave", R"({"merchantid":"7"})", false},
        {[&] { await(s.api.acceptInvite("7")); }, "/shop/staff/accept", R"({"merchantid":"7"})", false},
        {[&] { await(s.api.declineInvite("7")); }, "/shop/staff/decline", R"({"merchantid":"7"})", false},
        {[&] { await(s.api.acceptTransfer("7")); }, "/shop/transfer/accept", R"({"merchantid":"7"})", false},
        {[&] { await(s.api.declineTransfer("7")); }, "/shop/transfer/decline", R"({"merchantid":"7"})", false},
        {[&] { await(s.api.cancelTransfer("7")); }, "/shop/transfer/cancel", R"({"merchantid":"7"})", false},
        {[&] { await(s.api.setState("7", "5", 2)); }, "/shop/manage/state",
         R"({"merchantid":"7","version":"5","state":2})", true},
        {[&] { await(s.api.saveHours("7", "3", "9", week, false)); }, "/shop/hours/save",
         R"({"merchantid":"7","locationid":"3","version":"9","follow":false,"week":[{"d":1,"s":540,"e":1080}],"exc":[{"date":"2025-01-01","seg":[]}]})",
         true},
        // Following the store sends no hours of its own.
        {[&] { await(s.api.saveHours("7", "3", "9", week, true)); }, "/shop/hours/save",
         R"({"merchantid":"7","locationid":"3","version":"9","follow":true,"week":[],"exc":[]})", true},
        // Codes outside the sixteen go after them in the set's own order.
        {[&] {
             // No name means that the key is left out of the body, unlike a reset, which sends it
             // as null. "product" moves ahead of "staff" although it was listed last.
             await(s.api.saveRole("7", "0", "", {"staff", "tips", "product"}, std::nullopt, false));
         },
         "/shop/role/save",
         R"({"merchantid":"7","roleid":"0","version":"","perms":["product","staff","tips"],"state":1})", true},
        // A reset sends a null name even beside a given one.
        {[&] { await(s.api.saveRole("7", "11", "3", {}, name, true)); }, "/shop/role/save",
         R"({"merchantid":"7","roleid":"11","version":"3","name":null,"perms":[],"state":1})", true},
        {[&] { await(s.api.saveRole("7", "11", "3", {"order"}, name, false)); }, "/shop/role/save",
         R"({"merchantid":"7","roleid":"11","version":"3","name":{"zh":"","en":"Desk","ms":""},"perms":["order"],"state":1})",
         true},
        // Open to everyone keeps no audience, whatever was passed.
        {[&] {
             await(s.api.saveVisibility("7", 1, "7", 0, {"610"}, {"g1"}, {ShopVisTier{1, 2, 3}}));
         },
         "/shop/visibility/save",
         R"({"merchantid":"7","scope":1,"eid":"7","vis":0,"accounts":[],"groups":[],"tiers":[]})", false},
        {[&] {
             // The same audience as in the case before, now with vis 1, is sent in full; a tier's
             // three numbers become type, rank_min and rank_max.
             await(s.api.saveVisibility("7", 1, "7", 1, {"610"}, {"g1"}, {ShopVisTier{1, 2, 3}}));
         },
         "/shop/visibility/save",
         R"({"merchantid":"7","scope":1,"eid":"7","vis":1,"accounts":["610"],"groups":["g1"],"tiers":[{"type":1,"rank_min":2,"rank_max":3}]})",
         false},
    };
    // The scripted reply is a success with an empty map, so reads don't throw and their results
    // can be ignored. Each call waits for its end, so the last recorded post belongs to it.
    for (const Case& c : cases) {
        c.call();
        // Guards last(), which must not be called on an empty list.
        ASSERT_FALSE(s.posted.isEmpty());
        EXPECT_EQ(s.last().path, c.path);
        EXPECT_EQ(s.last().body.dump(), c.body) << c.path;
        EXPECT_EQ(s.last().silent, c.silent) << c.path;
    }
}

TEST(ShopManageApiTest, StepUpCallsCarryPlatformAndTrimTheRecipient) {
    shop_manage_api_test_detail::ManageScripted s;
    // Step-up calls are answered from here, not from next, which serves the plain posts.
    s.verifyAnswer = shop_manage_api_test_detail::reply("system.success", Json{{"expire_ms", 5}}, 1);
    const std::optional<Result> started = await(s.api.startTransfer("7", "  61000009 ", true));
    ASSERT_TRUE(started);
    EXPECT_TRUE(started->isSuccess());
    await(s.api.close("7", "4"));
    await(s.api.bindEntity("7", "4", "88"));
    ASSERT_EQ(s.verified.size(), 3);
    // These three calls must go through the verifying function alone; a plain post would skip the
    // step-up.
    EXPECT_TRUE(s.posted.isEmpty());
    EXPECT_EQ(s.verified[0].path, "/shop/transfer/start");
    // The client adds the platform as the last key. The recipient's spaces are trimmed as for an
    // invitation.
    EXPECT_EQ(s.verified[0].body.dump(), R"({"merchantid":"7","to_sn":"61000009","keep_me":true,"platform":"linux"})");
    EXPECT_EQ(s.verified[1].body.dump(), R"({"merchantid":"7","version":"4","platform":"linux"})");
    EXPECT_EQ(s.verified[2].path, "/shop/manage/entity");
    EXPECT_EQ(s.verified[2].body.dump(), R"({"merchantid":"7","version":"4","lineid":"88","platform":"linux"})");
    // Without an outcome the call answers none.
    s.verifyAnswer.reset();
    // An empty result lets the caller tell a step-up that ended without an outcome from a refusal,
    // which would come as a Result.
    EXPECT_FALSE(await(s.api.close("7", "4")));
}

TEST(ShopManageApiTest, ReadsThrowVersionedSavesShowAllButConflictsAndWritesLeaveShowingToTheTransport) {
    shop_manage_api_test_detail::ManageScripted s;
    // Being switched off has its own exception type, so callers can hide the feature rather than
    // report a failed load. Other failed reads throw ShopManageError with the server's key and
    // message.
    s.answer("feature.off");
    EXPECT_THROW(await(s.api.manage("7")), ShopFeatureOffError);
    EXPECT_THROW(await(s.api.roles("7")), ShopFeatureOffError);
    s.answer("shop.no_permission");
    // Caught by hand, since EXPECT_THROW alone wouldn't show the key and the text. ADD_FAILURE
    // catches the case where nothing is thrown.
    try {
        await(s.api.hours("7", "0"));
        ADD_FAILURE() << "the read did not throw";
    } catch (const ShopManageError& e) {
        EXPECT_EQ(e.key(), "shop.no_permission");
        EXPECT_EQ(e.text(), "shop.no_permission");
    }
    // Without a message the error says the load failed.
    s.next = Result::fromMapWithRawData(Json{{"state", -1}, {"key", "shop.x"}, {"message", " "}}, std::nullopt);
    // A message of blanks counts as none, so the text falls back to the general one.
    try {
        await(s.api.mine());
        ADD_FAILURE() << "the read did not throw";
    } catch (const ShopManageError& e) {
        EXPECT_EQ(e.text(), "sys_load_failed");
    }
    s.answer("shop.conflict");
    // A conflict comes back as a result, neither thrown nor shown, so that the page which saved
    // can deal with the newer version itself.
    EXPECT_EQ(await(s.api.saveHours("7", "0", "1", ShopHours{}, false)).key(), "shop.conflict");
    EXPECT_EQ(await(s.api.saveLocation(Json{{"merchantid", "7"}})).key(), "shop.conflict");
    EXPECT_TRUE(s.shown.isEmpty());
    s.answer("shop.locked");
    // Versioned saves post silently, so the transport shows nothing and the client has to show
    // other failures itself, exactly once.
    EXPECT_EQ(await(s.api.setState("7", "1", 2)).key(), "shop.locked");
    ASSERT_EQ(s.shown.size(), 1);
    EXPECT_EQ(s.shown[0].key(), "shop.locked");
    // A write's failure is the transport's to show (posted not silent).
    EXPECT_EQ(await(s.api.leave("7")).key(), "shop.locked");
    // Still one: the client adds nothing for an ordinary write, or the user would see the same
    // failure twice, once from the transport and once from here.
    EXPECT_EQ(s.shown.size(), 1);
    EXPECT_FALSE(s.last().silent);
}

TEST(ShopManageApiTest, ListRepliesReadLeniently) {
    shop_manage_api_test_detail::ManageScripted s;
    // Three replies of the wrong shape: no lists at all, values of other types under the list
    // keys, and a value that isn't a map. Each must read as empty lists, not as an error.
    for (const Json& value :
         {Json::object(), Json{{"roles", "x"}, {"perms", 3}, {"locations", nullptr}, {"sections", Json::object()}},
          Json("not a map")}) {
        s.succeed(value);
        EXPECT_TRUE(await(s.api.roles("7")).isEmpty());
        EXPECT_TRUE(await(s.api.permCatalog("7")).isEmpty());
        EXPECT_TRUE(await(s.api.locations("7")).isEmpty());
        EXPECT_TRUE(await(s.api.sections("7")).isEmpty());
    }
    // One reply serves both calls, as each reads only its own list. The 5 isn't a map, yet it
    // still counts as a role, so two come back; a page must be ready for an entry without usable
    // fields.
    s.succeed(Json{{"roles", Json::array({Json{{"roleid", "11"}, {"perms", Json::array({"order"})}}, 5})},
                   {"perms", Json::array({Json{{"code", "order"}}})}});
    const QList<ShopRole> roles = await(s.api.roles("7"));
    ASSERT_EQ(roles.size(), 2);
    EXPECT_EQ(roles[0].roleid, "11");
    EXPECT_EQ(await(s.api.permCatalog("7")).size(), 1);
}

namespace shop_manage_api_test_detail {

// The order of the members matters: the cache points to the clock, and the resident to the cache
// and the client. Each is built after what it uses and destroyed before it.
struct Cached {
    ManualClock clock;
    ResidentCache cache{&clock};
    ManageScripted server;
    ShopResident resident{&cache, &server.api};
};

}  // namespace shop_manage_api_test_detail

TEST(ShopResidentTest, ZonesFreshnessFeatureOffAndChanges) {
    shop_manage_api_test_detail::Cached c;
    // The zone's life of 300,000 ms is the 300 s that the freshness steps below rely on.
    EXPECT_EQ(ShopResident::manageZone().name, "shop_manage");
    EXPECT_EQ(ShopResident::manageZone().ttlMs, 300'000);
    EXPECT_EQ(ShopResident::manageZone().maxEntries, 8);
    EXPECT_EQ(ShopResident::mineZone().name, "shop_mine");
    EXPECT_EQ(ShopResident::mineZone().maxEntries, 1);

    c.server.succeed(Json{{"merchantid", "7"}, {"version", "1"}});
    ASSERT_TRUE(await(c.resident.manage("7")));
    // Fresh within 300 s: no second request.
    c.clock.advance(299'000);
    // At 299 s the stored record still counts as fresh, so the number of posts stays at one.
    EXPECT_EQ(await(c.resident.manage("7"))->version, "1");
    EXPECT_EQ(c.server.posted.size(), 1);
    // A change leaves the record readable but fetches it on the next load.
    c.resident.changed("7");
    // Peeking returns what is held without asking the server, even after the change.
    EXPECT_EQ(c.resident.peekManage("7")->version, "1");
    c.server.succeed(Json{{"merchantid", "7"}, {"version", "2"}});
    // The clock hasn't moved since the last load, so it is the reported change and not age that
    // causes this second post.
    EXPECT_EQ(await(c.resident.manage("7"))->version, "2");
    EXPECT_EQ(c.server.posted.size(), 2);

    // Switched off: nothing, and the flag says why; a later success clears it.
    c.server.answer("feature.off");
    // A failed load gives an empty result instead of throwing; featureOff() is what tells being
    // switched off from other failures.
    EXPECT_FALSE(await(c.resident.mine()));
    EXPECT_TRUE(c.resident.featureOff());
    c.server.answer("shop.busy");
    // Another kind of failure says nothing about the switch, so the flag set before stays until a
    // load succeeds.
    EXPECT_FALSE(await(c.resident.mine()));
    EXPECT_TRUE(c.resident.featureOff());
    c.server.succeed(Json{{"stores", Json::array({Json{{"merchantid", "7"}}})}});
    ASSERT_TRUE(await(c.resident.mine()));
    EXPECT_FALSE(c.resident.featureOff());
    // An invalid id never reaches the server.
    const qsizetype before = c.server.posted.size();
    // Comparing the number of posts shows that "0" was turned away before any request; an empty
    // result alone could also come from a failed load.
    EXPECT_FALSE(await(c.resident.manage("0")));
    EXPECT_EQ(c.server.posted.size(), before);
}

namespace shop_manage_api_test_detail {

// A failure whose value is a map, which shopStepUp takes as the plan for the verification. The
// raw-data form is used to carry that map.
Result planReply() {
    return Result::fromMapWithRawData(Json{{"state", -1},
                                           {"key", "verify.required"},
                                           {"message", "verify"},
                                           {"value", Json{{"sn", "61000001"}, {"trusted", false}}}},
                                      std::nullopt);
}

// A dialog that posts its last step (or not) and closes without an outcome.
StepUpOpen closingDialog(bool afterLastPost, int* opened) {
    // The completion is left uncalled: that is what closing without an outcome means here. The
    // counter belongs to the test and must outlive the returned function.
    return [afterLastPost, opened](StepUpRequest request, StepUpCompletion) -> QCoro::Task<> {
        ++*opened;
        // Called just before the last post goes out. From then on a closed dialog no longer proves
        // that nothing happened.
        if (afterLastPost && request.onBeforeSubmit) request.onBeforeSubmit();
        co_return;
    };
}

}  // namespace shop_manage_api_test_detail

TEST(ShopStepUpTest, ADialogClosedAfterItsLastPostIsUncertainAndBeforeItNothing) {
    namespace d = shop_manage_api_test_detail;
    int opened = 0;
    // The same arguments serve every case below, with only the dialog or the first reply replaced
    // between them.
    ShopStepUpArgs args;
    args.begin = [](QString, Json) -> QCoro::Task<Result> { co_return d::planReply(); };
    args.open = d::closingDialog(true, &opened);
    const std::optional<Result> after = await(shopStepUp("/shop/manage/close", Json{{"merchantid", "7"}}, args));
    ASSERT_TRUE(after);
    // The last post may have been carried out although no answer came, so the caller gets a result
    // of its own that isn't a success, rather than an empty one.
    EXPECT_EQ(after->key(), "shop.uncertain");
    EXPECT_FALSE(after->isSuccess());
    args.open = d::closingDialog(false, &opened);
    // Closed before the last post, nothing was carried out, and the empty result says so.
    EXPECT_FALSE(await(shopStepUp("/shop/manage/close", Json{{"merchantid", "7"}}, args)));
    EXPECT_EQ(opened, 2);
    // A restarted plan forgets the earlier last post.
    args.open = [&opened](StepUpRequest request, StepUpCompletion) -> QCoro::Task<> {
        ++opened;
        request.onBeforeSubmit();
        // Restarting clears the mark left by onBeforeSubmit. Without that, closing now would
        // wrongly be reported as uncertain.
        request.onRestart();
        co_return;
    };
    EXPECT_FALSE(await(shopStepUp("/shop/manage/close", Json{{"merchantid", "7"}}, args)));
    // A first reply without a plan comes back as it is, without a dialog.
    // (A failure's map value would be a plan; a plain refusal carries none.)
    args.begin = [](QString, Json) -> QCoro::Task<Result> {
        co_return Result::fromMap(Json{{"state", -1}, {"key", "shop.locked"}, {"message", "locked"}});
    };
    const std::optional<Result> refused = await(shopStepUp("/shop/manage/close", Json::object(), args));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->key(), "shop.locked");
    // Still three, one for each dialog above, so the refusal came back without opening another.
    EXPECT_EQ(opened, 3);
}

}  // namespace zk::test
