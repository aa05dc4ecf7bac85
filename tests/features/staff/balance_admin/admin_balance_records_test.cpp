// The staff console's readers and client: the integer, flag, id and amount
// rules with their error names, the derived failed/incomplete/open states, the
// cursor's end, the masked counterpart, the error text and the run's body.
#include "models/money/balance/admin_balance_records.h"
#include "core/net/not_known.h"
#include "services/money/balance/admin_balance_api.h"
#include "services/money/balance/balance_api.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace admin_balance_records_test_detail {

// Feeds hand-made JSON to the reconciliation readers, the peer mask, the error text and the run
// call, and compares what comes out. This row is a valid item that each case alters through extra,
// whose keys replace or add to the defaults. A null value stays in the row as null and does not
// remove the key. Most reader cases wrap the row with pageOf, and errorOf turns the thrown format
// error into a comparable name.
Json row(Json extra = Json::object()) {
    Json r{{"runid", "77"}, {"day", "2026-12-01"}, {"check", "R3"}, {"part", 2},      {"asset", "MYR"},
           {"owner", "1001"}, {"expected", "100"},  {"actual", "-5"}, {"state", 1}};
    for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
    return r;
}

// Gives the name carried by the format error, or an empty string when the page is accepted. An
// exception of another type is not caught here and fails the test.
QString errorOf(const Json& page) {
    try {
        AdminReconPage::fromJson(page);
    } catch (const BalanceFormatError& e) {
        return e.message();
    }
    return {};
}

Json pageOf(const Json& item) { return Json{{"items", Json::array({item})}}; }

}  // namespace admin_balance_records_test_detail

TEST(AdminBalanceRecordsTest, FieldRulesNameTheFirstBadField) {
    namespace d = admin_balance_records_test_detail;
    struct Case {
        const char* name;
        Json extra;
        const char* error;  // "" accepted
    };
    // Each case changes one field of the valid row, so the error can come from that field alone.
    // The prefix of the name differs by field: "balance." for ids and amounts, "admin." for flags,
    // "admin_balance." for integers. 9007199254740992 is 2^53, the first whole number past the
    // accepted range.
    const Case cases[] = {
        {"a whole float in the \"part\" field reads as 2", Json{{"part", 2.0}}, ""},
        {"part with a fraction", Json{{"part", 2.5}}, "admin_balance.part"},
        {"part as text", Json{{"part", "2"}}, "admin_balance.part"},
        {"part beyond 2^53 - 1", Json{{"part", 9007199254740992.0}}, "admin_balance.part"},
        {"failed as text", Json{{"failed", "true"}}, "admin.failed"},
        {"incomplete as number", Json{{"incomplete", 1}}, "admin.incomplete"},
        {"create_time not an integer", Json{{"create_time", "x"}}, "admin_balance.create_time"},
        {"create_time integer", Json{{"create_time", 1700000000}}, ""},
        {"runid with a leading zero", Json{{"runid", "077"}}, "balance.runid"},
        {"owner 0 is none", Json{{"owner", "0"}}, ""},
        {"expected as number", Json{{"expected", 100}}, "balance.expected"},
        {"state missing", Json{{"state", nullptr}}, "admin_balance.state"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d::errorOf(d::pageOf(d::row(c.extra))), QString::fromLatin1(c.error)) << c.name;
    }
    // The table shows only that 2.0 is accepted; this shows the value it is read as.
    EXPECT_EQ(AdminReconPage::fromJson(d::pageOf(d::row(Json{{"part", 2.0}})))
                  .items[0]
                  .part,
              2);
    // Three wrong shapes, from the outside in, have their own names: items that is no list, a page
    // that is no map, and an item that is no map.
    EXPECT_EQ(d::errorOf(Json{{"items", "x"}}), QStringLiteral("admin_balance.items"));
    EXPECT_EQ(d::errorOf(Json::array()), QStringLiteral("admin_balance.recon_list"));
    EXPECT_EQ(d::errorOf(Json{{"items", Json::array({"x"})}}), QStringLiteral("admin_balance.recon"));
}

TEST(AdminBalanceRecordsTest, DerivedStatesAndCursor) {
    namespace d = admin_balance_records_test_detail;
    auto item = [](Json extra) { return AdminReconItem::fromJson(d::row(std::move(extra))); };
    // With no "failed" key the state is derived from the error in detail. An explicit "failed":
    // false wins over the same detail, as the check below shows.
    const AdminReconItem byDetail = item(Json{{"detail", {{"error", "check_failed"}}}});
    EXPECT_TRUE(byDetail.failed());
    EXPECT_FALSE(byDetail.incomplete());
    EXPECT_FALSE(item(Json{{"failed", false}, {"detail", {{"error", "check_failed"}}}}).failed());
    EXPECT_TRUE(item(Json{{"detail", {{"error", "incomplete"}}}}).incomplete());
    // A SUM row is a total, so neither its flags nor state 1 make it failed, incomplete or open.
    // The plain R3 row with the same state 1 is open.
    const AdminReconItem sum = item(Json{{"check", "SUM"}, {"failed", true}, {"incomplete", true}, {"state", 1}});
    EXPECT_FALSE(sum.failed());
    EXPECT_FALSE(sum.incomplete());
    EXPECT_FALSE(sum.open());
    EXPECT_TRUE(item(Json::object()).open());
    EXPECT_EQ(item(Json{{"state", 3}, {"detail", {{"skip", "no data"}}}}).skipReason(), QStringLiteral("no data"));
    // A detail that is not a map reads as an empty one and does not reject the item.
    EXPECT_EQ(item(Json{{"detail", "not a map"}}).detail, Json::object());
    // The identity joins runid, check, part, asset and owner, in that order; the day is not part
    // of it.
    EXPECT_EQ(item(Json::object()).identity(), QStringLiteral("77_R3_2_MYR_1001"));

    // Json() stands for a page without a "next" key, since the null is not copied into the page.
    // An absent, empty or "0" cursor all mean there is no further page.
    for (const Json& next : {Json(), Json(""), Json("0")}) {
        Json page{{"items", Json::array()}};
        if (!next.is_null()) page["next"] = next;
        EXPECT_TRUE(AdminReconPage::fromJson(page).next.isEmpty()) << next.dump();
    }
    EXPECT_EQ(AdminReconPage::fromJson(Json{{"items", Json::array()}, {"next", "40"}}).next, QStringLiteral("40"));

    const AdminReconDetail detail = AdminReconDetail::fromJson(
        Json{{"runid", "9"}, {"day", "2026-12-02"}, {"summary", {{"checks", 9}, {"mismatches", 3}}}, {"items", Json::array()}});
    // The count comes from the summary map, not from the items, which are empty here. Unlike an
    // item's detail, a summary that is no map is refused.
    EXPECT_EQ(detail.mismatches, 3);
    EXPECT_THROW(AdminReconDetail::fromJson(Json{{"runid", "9"}, {"summary", 1}, {"items", Json::array()}}),
                 BalanceFormatError);
}

TEST(AdminBalanceRecordsTest, MaskedPeerAndErrorText) {
    // Four characters are too few to show any of them, so the whole number is starred. With no
    // name or real name given, the masked number also serves as the name.
    const BalancePeer four = adminMaskedPeer(BalancePeer{QStringLiteral("1234"), {}, {}, {}});
    EXPECT_EQ(four.sn, QStringLiteral("****"));
    EXPECT_EQ(four.name, QStringLiteral("****"));
    // Eight characters keep the first two and the last two. The real name "Mei Tan" takes the
    // place of the name "mei", and the realname field itself comes back empty; without a real
    // name, "mei" stays.
    const BalancePeer eight = adminMaskedPeer(BalancePeer{QStringLiteral("12345678"), QStringLiteral("mei"),
                                                          QStringLiteral("a.png"), QStringLiteral("Mei Tan")});
    EXPECT_EQ(eight.sn, QStringLiteral("12****78"));
    EXPECT_EQ(eight.name, QStringLiteral("Mei Tan"));
    EXPECT_EQ(eight.avatar, QStringLiteral("a.png"));
    EXPECT_TRUE(eight.realname.isEmpty());
    EXPECT_EQ(adminMaskedPeer(BalancePeer{QStringLiteral("12345678"), QStringLiteral("mei"), {}, {}}).name,
              QStringLiteral("mei"));

    const BalanceApiError withMessage(Result::fromMap(Json{{"state", -1}, {"key", "x.y"}, {"message", "no such user"}}));
    EXPECT_EQ(adminErrorText(withMessage), QStringLiteral("no such user"));
    // An empty message falls back to the same general text as a format error, so neither the key
    // nor the field name reaches the screen.
    const BalanceApiError bare(Result::fromMap(Json{{"state", -1}, {"key", "x.y"}, {"message", ""}}));
    const QString loadFailed = adminErrorText(BalanceFormatError(QStringLiteral("admin_balance.part")));
    EXPECT_EQ(adminErrorText(bare), loadFailed);
    EXPECT_FALSE(loadFailed.isEmpty());
}

TEST(AdminBalanceRecordsTest, RunWithoutDaySendsAnEmptyBodyAndReadsTheRunId) {
    QList<Json> bodies;
    // The answers are taken in order: a run id, no id at all, and "0". The last two both read as
    // an empty id on a write that is still done.
    QList<Json> answers{Json{{"runid", "88"}}, Json::object(), Json{{"runid", "0"}}};
    AdminBalanceApi api({}, [&](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
        EXPECT_EQ(path, QStringLiteral("/admin/balance/recon/run"));
        bodies << body;
        co_return WriteOutcome<Json>::done(answers.takeFirst());
    });
    // Maps an outcome that is not done to nullopt, which keeps it apart from a done write with an
    // empty run id.
    const auto runid = [](const WriteOutcome<QString>& o) {
        return o.isDone() ? std::optional(o.value()) : std::nullopt;
    };
    EXPECT_EQ(runid(await(api.reconRun({}))), std::optional<QString>(QStringLiteral("88")));
    EXPECT_EQ(runid(await(api.reconRun(QStringLiteral("2026-12-01")))), std::optional<QString>(QString()));
    EXPECT_EQ(runid(await(api.reconRun({}))), std::optional<QString>(QString()));
    // An empty day leaves the "day" key out of the body instead of sending it empty.
    EXPECT_EQ(bodies[0], Json::object());
    EXPECT_EQ(bodies[1], Json({{"day", "2026-12-01"}}));
    // Every other end comes through as it was, with what the step-up said.
    for (const WriteOutcome<Json>& end :
         {WriteOutcome<Json>::left(),
          WriteOutcome<Json>::refused(Result::fromMap(Json{{"state", -1}, {"key", "balance.busy"}})),
          WriteOutcome<Json>::unknown(notKnownOutcome())}) {
        // end is captured by value, so the answer does not depend on the loop variable while the
        // task runs.
        AdminBalanceApi other({}, [end](QString, Json) -> QCoro::Task<WriteOutcome<Json>> { co_return end; });
        const WriteOutcome<QString> got = await(other.reconRun({}));
        // The outcome's value type changes from Json to QString on the way, so both its kind and
        // its failure key are checked.
        EXPECT_EQ(got.end(), end.end());
        EXPECT_EQ(got.failure().key(), end.failure().key());
    }
}

}  // namespace zk::test
