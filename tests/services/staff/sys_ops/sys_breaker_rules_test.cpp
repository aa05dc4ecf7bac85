/*
 * Checks the breaker's snapshot reader and its rules with no model or peer involved. JSON from the
 * helpers goes through BreakerSnapshot::fromJson, which returns a sorted snapshot or throws an
 * error naming the field at fault. The rules tests pass halts, requests, reasons and times to
 * small functions that pick a resume action, an error key or a display text. Many cases come in
 * pairs, one on a limit and one just past it.
 */
#include "models/staff/admin/sys_breaker_records.h"

#include <gtest/gtest.h>

#include <limits>

namespace zk {
namespace {

// A valid halt by default, so a test that changes one field knows which field caused the failure.
Json halt(const char* scope, const char* source = "auto", const char* reason = "R2") {
    return Json{{"scope", scope}, {"source", source}, {"reason", reason}, {"at", 10}, {"operator", ""}};
}

// Every field the reader requires is present and valid here; tests erase or overwrite one to break
// it.
Json snapshotWith(Json halts, Json pending = Json::array()) {
    return Json{{"halts", std::move(halts)},
                {"pending", std::move(pending)},
                {"enable", true},
                {"halt_all", false},
                {"halt_assets", Json::array()},
                {"source", "db"},
                {"enable_info", Json{{"source", "db"}, {"reason", ""}, {"at", 0}, {"operator", ""}}},
                {"can_set", true},
                {"can_request", true}};
}

// Returning "accepted" lets good and bad values share one table. An exception of another type is
// not caught and fails the test.
std::string failureOf(const Json& value) {
    try {
        BreakerSnapshot::fromJson(value);
    } catch (const SysBreakerFormatError& e) {
        return e.what();
    }
    return "accepted";
}

TEST(SysBreakerReader, FirstBrokenFieldNamesTheFailure) {
    // A discarded value means that the key is removed; anything else replaces it. This keeps a
    // missing field apart from one of the wrong type.
    const auto withHalt = [](const char* key, Json value) {
        Json h = halt("BTC");
        if (value.is_discarded()) h.erase(key);
        else h[key] = std::move(value);
        return snapshotWith(Json::array({h}));
    };
    const auto withPending = [](const char* key, Json value) {
        // Valid as it stands: expiry 20 lies after the filing time 10. The table moves it to 9,
        // which is refused, and to 10, which is still accepted.
        Json p{{"at", 10}, {"expires_at", 20}, {"scope", "BTC"}, {"requester", "1001"}, {"mine", false}};
        if (value.is_discarded()) p.erase(key);
        else p[key] = std::move(value);
        return snapshotWith(Json::array(), Json::array({p}));
    };
    Json noEnable = snapshotWith(Json::array());
    noEnable.erase("enable");
    Json badEnableSource = snapshotWith(Json::array());
    badEnableSource["enable_info"]["source"] = "file";
    Json numericAsset = snapshotWith(Json::array());
    numericAsset["halt_assets"] = Json::array({1});
    const Json drop = Json::value_t::discarded;
    // A time may be a float if it is whole: 12.0 passes and 12.5 does not. 9007199254740992.0 is
    // 2^53, from where a double no longer holds every integer exactly, so it is refused. An
    // operator is empty or digits, and 21 digits are too many.
    const struct {
        Json value;
        std::string failure;
    } cases[] = {
        {Json::array(), "sys_breaker.get"},
        {snapshotWith(Json::object()), "sys_breaker.halts"},
        {snapshotWith(Json::array({halt("BTC"), halt("BTC")})), "sys_breaker.halts_dup"},
        {withHalt("scope", "btc"), "sys_breaker.halt_scope"},
        {withHalt("scope", "B"), "sys_breaker.halt_scope"},
        {withHalt("source", "robot"), "sys_breaker.halt_source"},
        {withHalt("reason", 5), "sys_breaker.halt_reason"},
        {withHalt("at", 12.5), "sys_breaker.halt_at"},
        {withHalt("at", -1), "sys_breaker.halt_at"},
        {withHalt("at", "12"), "sys_breaker.halt_at"},
        {withHalt("at", 9007199254740992.0), "sys_breaker.halt_at"},
        {withHalt("operator", "007x"), "sys_breaker.halt_operator"},
        {withHalt("operator", "123456789012345678901"), "sys_breaker.halt_operator"},
        {withHalt("operator_name_unavailable", 1), "sys_breaker.halt_operator_name_unavailable"},
        {withPending("expires_at", 9), "sys_breaker.pending_range"},
        {withPending("mine", drop), "sys_breaker.pending_mine"},
        {withPending("scope", "all2"), "sys_breaker.pending_scope"},
        {withPending("requester", 1001), "sys_breaker.pending_requester"},
        {noEnable, "sys_breaker.enable"},
        {numericAsset, "sys_breaker.halt_asset"},
        {badEnableSource, "sys_breaker.enable_source"},
        // Accepted edges.
        {withHalt("at", 12.0), "accepted"},
        {withHalt("operator", ""), "accepted"},
        {withHalt("operator_name_unavailable", drop), "accepted"},
        {withPending("expires_at", 10), "accepted"},
    };
    // The JSON is printed with a failure because the rows have no names.
    for (const auto& c : cases) EXPECT_EQ(failureOf(c.value), c.failure) << c.value.dump();
}

TEST(SysBreakerReader, HaltsSortAllFirstThenByCode) {
    // In plain character order the lowercase "all" would come after the uppercase codes, so its
    // first place has to come from a rule of its own.
    const BreakerSnapshot s = BreakerSnapshot::fromJson(snapshotWith(Json::array({halt("ETH"), halt("all"), halt("BTC")})));
    ASSERT_EQ(s.halts.size(), 3);
    EXPECT_EQ(s.halts[0].scope, QStringLiteral("all"));
    EXPECT_EQ(s.halts[1].scope, QStringLiteral("BTC"));
    EXPECT_EQ(s.halts[2].scope, QStringLiteral("ETH"));
    EXPECT_TRUE(s.allHalt());
    // assetHalts leaves out the halt of everything: three halts, two of them for assets.
    EXPECT_EQ(s.assetHalts().size(), 2);
    EXPECT_EQ(BreakerSnapshot::fromJson(snapshotWith(Json::array({halt("BTC", "auto", "x")}))).halts[0].at, 10);
}

TEST(SysBreakerRules, ResumeDecisionByRightsAndPendingRequest) {
    // Three kinds of halt: an automatic one with reconciliation codes needs a request and a second
    // person, an automatic one for CACHE_INVALID offers no resume at all, and a manual one needs
    // only the right to set.
    BreakerHalt recon{QStringLiteral("BTC"), BreakerHaltSource::auto_, QStringLiteral("R3/R17")};
    BreakerHalt cache{QStringLiteral("BTC"), BreakerHaltSource::auto_, QStringLiteral("CACHE_INVALID")};
    BreakerHalt manual{QStringLiteral("BTC"), BreakerHaltSource::manual, QStringLiteral("x")};
    // The two requests differ in who filed them, and mine decides between waiting for another
    // person and confirming.
    BreakerPending mine{QStringLiteral("BTC"), QStringLiteral("1"), 0, 10, true};
    BreakerPending other{QStringLiteral("BTC"), QStringLiteral("2"), 0, 10, false};
    using U = BreakerResumeUi;
    // With no request, the right to request gives apply, while the right to set alone gives
    // waitRequest. An own request gives waitOther even with both rights. For a request by someone
    // else, set gives confirm, request alone gives waitSuper, and neither gives none.
    const struct {
        BreakerHalt halt;
        std::optional<BreakerPending> pending;
        bool request, set;
        U ui;
    } cases[] = {
        {recon, std::nullopt, true, false, U::apply},   {recon, std::nullopt, false, true, U::waitRequest},
        {recon, std::nullopt, false, false, U::none},   {recon, mine, true, true, U::waitOther},
        {recon, other, true, true, U::confirm},         {recon, other, true, false, U::waitSuper},
        {recon, other, false, false, U::none},          {cache, std::nullopt, true, true, U::none},
        {cache, other, true, true, U::none},            {manual, mine, false, true, U::direct},
        {manual, std::nullopt, true, false, U::none},
    };
    int i = 0;
    for (const auto& c : cases) EXPECT_EQ(breakerResumeUi(c.halt, c.pending, c.request, c.set), c.ui) << "case " << i++;
}

TEST(SysBreakerRules, ReasonAndBackfillTimeChecks) {
    // This character is one code point but two UTF-16 units. 200 of them give a QString of size
    // 400 and still pass, so the limit of 200 counts code points.
    const QString astral = QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(breakerReasonError(astral.repeated(200)), std::nullopt);
    EXPECT_EQ(breakerReasonError(astral.repeated(201)), QStringLiteral("bal_brk_reason_required"));
    // Blanks alone count as no reason, while blanks around a text are tolerated.
    EXPECT_EQ(breakerReasonError(QStringLiteral("   ")), QStringLiteral("bal_brk_reason_required"));
    EXPECT_EQ(breakerReasonError(QStringLiteral(" ok ")), std::nullopt);
    const qint64 now = 1'800'000'000;
    EXPECT_EQ(breakerBackfillAtError(std::nullopt, now), QStringLiteral("bal_brk_bf_time_required"));
    // Both ends of the window belong to it: 60 seconds ahead and 2592000 seconds (30 days) back
    // pass, and one second more on either side fails.
    EXPECT_EQ(breakerBackfillAtError(now + 60, now), std::nullopt);
    EXPECT_EQ(breakerBackfillAtError(now - 2'592'000, now), std::nullopt);
    EXPECT_EQ(breakerBackfillAtError(now + 61, now), QStringLiteral("bal_brk_bf_time_range"));
    EXPECT_EQ(breakerBackfillAtError(now - 2'592'001, now), QStringLiteral("bal_brk_bf_time_range"));
}

TEST(SysBreakerRules, LeftHoursRoundUpAndStopAtZero) {
    // Expires at 10000. One second or 3600 seconds left both give 1 hour, 3601 seconds give 2, and
    // from the expiry on the result is 0 instead of going negative.
    BreakerPending p{QStringLiteral("BTC"), {}, 0, 10'000};
    EXPECT_EQ(p.leftHours(10'000 - 1), 1);
    EXPECT_EQ(p.leftHours(10'000 - 3600), 1);
    EXPECT_EQ(p.leftHours(10'000 - 3601), 2);
    EXPECT_EQ(p.leftHours(10'000), 0);
    EXPECT_EQ(p.leftHours(10'000 + 300), 0);
}

// The reader takes any integer of seconds; the texts and hours built from one never overflow.
TEST(SysBreakerRules, TimesUpToTheLargestIntegerStayInRange) {
    constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
    const BreakerSnapshot s = BreakerSnapshot::fromJson(snapshotWith(
        Json::array({Json{{"scope", "BTC"}, {"source", "manual"}, {"reason", "R2"}, {"at", kLargest}, {"operator", "1001"}}}),
        Json::array({Json{{"at", kLargest}, {"expires_at", kLargest}, {"scope", "BTC"}, {"requester", "1001"}, {"mine", false}}})));
    ASSERT_EQ(s.halts.size(), 1);
    ASSERT_EQ(s.pending.size(), 1);
    EXPECT_EQ(breakerTimeText(s.halts[0].at), QString());
    // Seconds are turned into milliseconds, and kLargest / 1000 is the last value whose product
    // with 1000 still fits. One more gives an empty text.
    EXPECT_EQ(breakerTimeText(kLargest / 1000 + 1), QString());
    EXPECT_FALSE(breakerTimeText(kLargest / 1000).isEmpty());
    // A time that cannot be shown is treated like 0.
    EXPECT_EQ(breakerMetaLine(s.halts[0].at, QStringLiteral("1001"), true, false, false),
              breakerMetaLine(0, QStringLiteral("1001"), true, false, false));
    // The time text comes last and is empty here, so the line ends with its separator.
    EXPECT_TRUE(breakerPendingMeta(s.pending[0]).endsWith(QStringLiteral(" · ")));
    BreakerPending far{QStringLiteral("BTC"), {}, 0, kLargest};
    // kLargest is odd and so no multiple of 3600, and rounding up adds one. Adding 3599 before
    // dividing would overflow here.
    EXPECT_EQ(far.leftHours(0), kLargest / 3600 + 1);
    EXPECT_EQ(far.leftHours(kLargest - 3600), 1);
}

TEST(SysBreakerRules, ReasonClassesAndActions) {
    EXPECT_TRUE(breakerMaintenance(QStringLiteral("MAC_INVALID")));
    EXPECT_FALSE(breakerMaintenance(QStringLiteral("SEAL")));
    // Each part between slashes has to be a code by itself, so the empty part after "R7/" fails
    // the whole reason, and so do the four digits of R1234.
    EXPECT_TRUE(breakerReconOk(QStringLiteral("R7/R12")));
    EXPECT_FALSE(breakerReconOk(QStringLiteral("R7/")));
    EXPECT_FALSE(breakerReconOk(QStringLiteral("R1234")));
    // The switch has its own pair of actions, and an asset has halt and resume. The extra
    // parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(breakerActionsOf(QStringLiteral("enable")), (QStringList{QStringLiteral("close"), QStringLiteral("open")}));
    EXPECT_EQ(breakerActionsOf(QStringLiteral("BTC")), (QStringList{QStringLiteral("halt"), QStringLiteral("resume")}));
    // Asking for a request first is a step of the resume flow, not an error; a denied permission
    // is an error.
    EXPECT_TRUE((BreakerOutcome{false, QStringLiteral("balance.breaker_need_request"), {}}.resumeFlow()));
    EXPECT_FALSE((BreakerOutcome{false, QStringLiteral("system.permission_denied"), {}}.resumeFlow()));
}

}  // namespace
}  // namespace zk
