/*
 * Checks how SbsvInfo, a plan with nested step flags and an optional transaction summary, is read,
 * compared and written. fromJson fills in missing fields and throws ModelTypeError on wrong types,
 * while planOf applies it to a failed Result and returns nothing if the value does not read. The
 * written form has a fixed key order and must read back to an equal plan, except that summaries
 * compare by identity.
 */
#include "models/account/step_up/sbsv_info.h"

#include "core/result.h"
#include "models/common/json_read.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Builds a new object on each call, so parsing it twice yields two separate summaries with the
// same content.
Json someTx() {
    return Json{{"text", "tx2|transfer|USDT|100|sn-9|"}, {"op", "transfer"}, {"asset", "USDT"}, {"amount", "100"},
                {"decimals", 2}, {"payee", "sn-9"}};
}

TEST(SbsvInfoTest, ReadsDefaultsAndFlags) {
    const SbsvInfo empty = SbsvInfo::fromJson(Json::object());
    EXPECT_EQ(empty.sn, QString());
    EXPECT_FALSE(empty.trusted);
    EXPECT_FALSE(empty.devicechannel);
    EXPECT_TRUE(empty.walletchallenge.is_null());
    EXPECT_EQ(empty.lockuntil, 0);
    EXPECT_FALSE(empty.hasTx());
    EXPECT_EQ(empty.steps, SbsvStep{});
    // This step starts out satisfied while captcha does not, so a reply that never mentions
    // walletsign does not ask for it.
    EXPECT_TRUE(empty.steps.walletsign);
    EXPECT_FALSE(empty.steps.captcha);

    struct Case {
        const char* name;
        Json steps;
        SbsvStep expected;
    };
    SbsvStep captchaOnly;
    captchaOnly.captcha = true;
    SbsvStep walletAsked;
    walletAsked.walletsign = false;
    // An explicit false is what asks for the wallet step; null reads like a missing key. Null in
    // place of the whole steps object likewise gives the defaults.
    const Case cases[] = {
        {"captcha satisfied", Json{{"captcha", true}}, captchaOnly},
        {"walletsign null reads satisfied", Json{{"walletsign", nullptr}}, SbsvStep{}},
        {"walletsign false asks", Json{{"walletsign", false}}, walletAsked},
        {"steps null", nullptr, SbsvStep{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SbsvInfo::fromJson(Json{{"steps", c.steps}}).steps, c.expected);
    }
}

TEST(SbsvInfoTest, NumbersSummariesAndTypeErrors) {
    EXPECT_EQ(SbsvInfo::fromJson(Json{{"lockuntil", 90.7}}).lockuntil, 90);
    // An unreadable summary is dropped and the plan survives, in contrast to the wrong types in
    // the table below, which fail the parse.
    EXPECT_FALSE(SbsvInfo::fromJson(Json{{"tx", "abc"}}).hasTx());
    EXPECT_FALSE(SbsvInfo::fromJson(Json{{"tx", Json::array()}}).hasTx());
    EXPECT_TRUE(SbsvInfo::fromJson(Json{{"tx", someTx()}}).hasTx());

    const Json bad[] = {Json{{"trusted", "yes"}},         Json{{"sn", 5}},
                        Json{{"walletchallenge", "x"}},   Json{{"lockuntil", "9"}},
                        Json{{"steps", Json::array()}},   Json{{"steps", {{"captcha", 1}}}},
                        Json::array()};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.dump());
        EXPECT_THROW(SbsvInfo::fromJson(b), ModelTypeError);
    }

    // A reply reads as a plan only when it failed with an object that reads.
    EXPECT_TRUE(SbsvInfo::planOf(Result::fromMap(Json{{"state", -1}, {"value", Json::object()}})));
    // The text "yes" makes fromJson throw, as shown above, but planOf turns that into an empty
    // result.
    EXPECT_FALSE(SbsvInfo::planOf(Result::fromMap(Json{{"state", -1}, {"value", {{"trusted", "yes"}}}})));
    EXPECT_FALSE(SbsvInfo::planOf(Result::fromMap(Json{{"state", -1}, {"value", "text"}})));
    EXPECT_FALSE(SbsvInfo::planOf(Result::fromMap(Json{{"state", 1}, {"value", Json::object()}})));
}

TEST(SbsvInfoTest, WritesInKeyOrderAndReadsBackEqual) {
    // The outer keys are out of order, and toJson() must put them into its own. Inside
    // walletchallenge the received order stays, b before a. Missing fields are written with their
    // defaults, tx as null.
    const Json in{{"steps", {{"totpcode", true}, {"captcha", true}}},
                  {"sn", "sn-1"},
                  {"walletchallenge", {{"b", 1}, {"a", {1, 2}}}},
                  {"lockuntil", 12},
                  {"trusted", true}};
    const SbsvInfo plan = SbsvInfo::fromJson(in);
    const Json out = plan.toJson();
    EXPECT_EQ(out.dump(),
              R"({"sn":"sn-1","challenge":"","pwdnonce":"","tradenonce":"","trusted":true,"devicechannel":false,)"
              R"("walletchallenge":{"b":1,"a":[1,2]},"walletmode":"","lockuntil":12,"tx":null,)"
              R"("steps":{"captcha":true,"devicesign":false,"loginpwd":false,"tradingpwd":false,"emailcode":false,)"
              R"("mobilecode":false,"totpcode":true,"walletsign":true}})");
    EXPECT_EQ(SbsvInfo::fromJson(out), plan);
    // Equal plans must hash alike, also when defaults were spelled out in the JSON.
    EXPECT_EQ(qHash(SbsvInfo::fromJson(out)), qHash(plan));

    // The wallet challenge compares in order; summaries by identity.
    SbsvInfo reordered = plan;
    // Same entries, other order: enough to make the plans unequal.
    reordered.walletchallenge = Json{{"a", {1, 2}}, {"b", 1}};
    EXPECT_NE(reordered, plan);
    const SbsvInfo withTx = SbsvInfo::fromJson(Json{{"tx", someTx()}});
    // A copy shares the summary and stays equal. Parsing the same JSON again, as in the next
    // check, does not, so equality cannot tell whether two replies carry the same transaction.
    EXPECT_EQ(withTx, SbsvInfo(withTx));
    EXPECT_NE(withTx, SbsvInfo::fromJson(Json{{"tx", someTx()}}));

    EXPECT_TRUE(plan.toString().startsWith(QStringLiteral("SbsvInfo(sn: sn-1, challenge: , ")));
    EXPECT_TRUE(plan.toString().contains(QStringLiteral("steps: SbsvStep(captcha: true, devicesign: false")));
}

}  // namespace
}  // namespace zk
