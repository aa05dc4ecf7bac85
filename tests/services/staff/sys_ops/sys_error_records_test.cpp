/*
 * Feeds hand-built JSON and plain values to the system error records and to the API over them, and
 * pins what is read, refused or sent. The reader test starts from one valid list page, breaks a
 * single part of it per case, and compares the failure text that failureOf hands back. The rules
 * tests call free functions directly and look at their results or at the request bodies they
 * build. The last test gives the API two fake calls, one for reads and one for writes, so the two
 * ways of failing can be told apart.
 */
#include "core/ready_task.h"
#include "models/staff/admin/sys_error_records.h"
#include "repositories/staff/admin/sys_errors_api.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

namespace zk {
namespace sys_error_records_test {

// A valid list issue with no note. Cases change one key of it, so a new required field must be
// added here or the accepted cases start to fail.
Json issue() {
    return Json{{"fingerprint", "fp1"}, {"state", 0},     {"message", "boom"}, {"area", "chat"},    {"code", "E1"},
                {"platforms", Json::array({"linux"})},     {"reports", 3},      {"hits", 5},         {"devices", 2},
                {"first_at", 10},       {"last_at", 20},  {"fixed_build", 0},  {"fixed_builds", Json::object()},
                {"regressed", false}};
}

Json listWith(Json item) {
    return Json{{"items", Json::array({std::move(item)})}, {"cursor", ""}, {"facets", Json::object()}};
}

// Turns a read into a comparable string: the format error's text, or "accepted" when nothing is
// thrown. An exception of another type passes through and fails the test.
template <typename F>
std::string failureOf(F read) {
    try {
        read();
    } catch (const SysErrorFormatError& e) {
        return e.what();
    }
    return "accepted";
}

TEST(SysErrorReader, FirstBrokenFieldNamesTheFailure) {
    // Builds a page whose only issue differs in one key. A discarded value removes the key, while
    // a null stays in as a present null, so absent and null are separate cases.
    const auto with = [](const char* key, Json v) {
        Json i = issue();
        if (v.is_discarded()) i.erase(key);
        else i[key] = std::move(v);
        return listWith(std::move(i));
    };
    const Json drop = Json::value_t::discarded;
    Json noCursor = listWith(issue());
    noCursor.erase("cursor");
    Json noFacets = listWith(issue());
    noFacets.erase("facets");
    // Eleven entries, linux0 to linux10, each with build 1.
    Json eleven = Json::object();
    for (int i = 0; i < 11; ++i) eleven["linux" + std::to_string(i)] = 1;
    const struct {
        Json value;
        std::string failure;
    } cases[] = {
        {Json::array(), "sys_errors.list"},
        {noCursor, "sys_errors.cursor"},
        {noFacets, "sys_errors.facets"},
        {with("reports", 3.5), "sys_errors.reports"},
        {with("reports", "3"), "sys_errors.reports"},
        {with("reports", nullptr), "sys_errors.reports"},
        {with("reports", -1), "sys_errors.reports"},
        {with("fingerprint", ""), "sys_errors.fingerprint"},
        {with("state", 4), "sys_errors.state"},
        {with("fixed_builds", eleven), "sys_errors.fixed_builds"},
        {with("fixed_builds", Json{{"linux", 0}}), "sys_errors.fixed_builds"},
        {with("fixed_builds", Json{{"beos", 5}}), "sys_errors.fixed_builds"},
        {with("fixed_builds", drop), "sys_errors.fixed_builds"},
        {with("regressed", 1), "sys_errors.regressed"},
        {with("code", 7), "sys_errors.code"},
        {with("reports", 3.0), "accepted"},
        {with("note", drop), "accepted"},
        {with("platforms", drop), "accepted"},
    };
    // Whole numbers pass in floating form, so 3.0 is accepted while 3.5 fails. The dumped input
    // identifies the case when a comparison fails.
    for (const auto& c : cases) EXPECT_EQ(failureOf([&] { SysErrorPage::fromJson(c.value); }), c.failure) << c.value.dump();
    Json noItems = listWith(issue());
    noItems.erase("items");
    // Missing items read as an empty page, unlike a missing cursor or missing facets, which fail.
    EXPECT_TRUE(SysErrorPage::fromJson(noItems).items.isEmpty());
    EXPECT_EQ(SysErrorPage::fromJson(with("reports", 3.0)).items[0].reports, 3);
    // A detail's issue needs its note.
    const Json detail{{"issue", issue()}};
    EXPECT_EQ(failureOf([&] { SysErrorDetail::fromJson(detail); }), "sys_errors.note");
    Json noted = issue();
    noted["note"] = "seen";
    EXPECT_EQ(SysErrorDetail::fromJson(Json{{"issue", noted}}).issue.note, QStringLiteral("seen"));
}

TEST(SysErrorRules, BuildsDevicesAndFixPlatforms) {
    // A build is a plain decimal from 1 to 2147483647. The list covers empty, zero, a leading
    // zero, one past the top and a trailing letter.
    for (const char* bad : {"", "0", "01", "2147483648", "12a"}) EXPECT_EQ(sysErrorBuild(QString::fromLatin1(bad)), std::nullopt) << bad;
    EXPECT_EQ(sysErrorBuild(QStringLiteral("2147483647")), 2147483647);
    const auto device = [](const char* brand, const char* model) {
        SysErrorLog l;
        l.brand = QString::fromLatin1(brand);
        l.model = QString::fromLatin1(model);
        return l.device();
    };
    EXPECT_EQ(device("Google", "Pixel 8"), QStringLiteral("Google Pixel 8"));
    // The model already starts with the brand in other letter case, so the brand is not put in
    // front again.
    EXPECT_EQ(device("Apple", "APPLE iPhone"), QStringLiteral("APPLE iPhone"));
    EXPECT_EQ(device("Acme", ""), QStringLiteral("Acme"));
    EXPECT_EQ(device("", "X1"), QStringLiteral("X1"));
    SysErrorDetail d;
    d.platforms = {{3, QStringLiteral("ios")}, {5, QStringLiteral("android")}, {2, QStringLiteral("web")}, {9, QStringLiteral("beos")}};
    d.issue.fixedBuilds = {{QStringLiteral("linux"), 7}, {QStringLiteral("ios"), 9}};
    // The reported platforms come out as 5, 3, 2. beos is dropped despite its 9, and linux, known
    // only from the fixed builds, goes last; ios is in both and appears once.
    EXPECT_EQ(sysErrorFixPlatforms(d),
              (QStringList{QStringLiteral("android"), QStringLiteral("ios"), QStringLiteral("web"), QStringLiteral("linux")}));
    EXPECT_TRUE(sysErrorTime(0).isEmpty());
    EXPECT_EQ(sysErrorPlatformLabel(QStringLiteral("ios")), QStringLiteral("iOS"));
    EXPECT_EQ(sysErrorPlatformLabel(QStringLiteral("beos")), QStringLiteral("beos"));
}

TEST(SysErrorRules, RequestBodiesKeepTheirKeysAndOrder) {
    SysErrorQuery f;
    f.platforms = {QStringLiteral("linux")};
    f.states = {2};
    const Json list = sysErrorListBody(QStringLiteral("c1"), f, 100, QStringLiteral("  npe "), 200);
    std::vector<std::string> keys;
    for (auto it = list.begin(); it != list.end(); ++it) keys.push_back(it.key());
    // The expected order is not alphabetical, so this holds only while Json keeps its keys in
    // insertion order.
    EXPECT_EQ(keys, (std::vector<std::string>{"from", "to", "q", "platforms", "versions", "areas", "states", "regressed", "sort", "cursor"}));
    EXPECT_EQ(list["q"], "npe");
    // Only a fixed state sends its builds.
    const Json working = sysErrorStateBody(QStringLiteral("fp"), 1, 42, {{QStringLiteral("linux"), 42}}, QStringLiteral(" n "));
    // State 1 was given build 42 and a linux build of 42, yet 0 and an empty object are sent.
    EXPECT_EQ(working["fixed_build"], 0);
    EXPECT_TRUE(working["fixed_builds"].empty());
    EXPECT_EQ(working["note"], "n");
    const Json fixed = sysErrorStateBody(QStringLiteral("fp"), 2, 42, {{QStringLiteral("linux"), 43}}, {});
    EXPECT_EQ(fixed["fixed_build"], 42);
    // The per-platform build stays apart from the overall one: 43 for linux beside 42.
    EXPECT_EQ(fixed["fixed_builds"]["linux"], 43);
}

// A refused read surfaces as an exception carrying the reply's key, and its text is filled
// although the reply's message is blank. A write that did not go through is an ordinary return
// value whose isDone is false.
TEST(SysErrorApi, ReadFailuresThrowWithTheResultAndWritesAnswerFalse) {
    SysErrorsApi api([](QString, Json) { return readyTask(Result::fromMap(Json{{"state", -1}, {"code", 1000}, {"key", "system.permission_denied"}, {"message", ""}})); },
                     [](QString, Json) { return readyTask(WriteOutcome<Json>::left()); });
    try {
        zk::test::await(api.list({}, {}, 0, {}, 1));
        // Without this line a list call that returns normally would let the test pass unchecked.
        ADD_FAILURE() << "no throw";
    } catch (const SysErrorLoadError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("system.permission_denied"));
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_FALSE(zk::test::await(api.setState(QStringLiteral("fp"), 2, 1, {}, {})).isDone());
}

}  // namespace sys_error_records_test
}  // namespace zk
