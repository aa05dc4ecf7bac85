/*
 * Checks how loosely typed JSON becomes configuration items, details and history entries. Each
 * test parses literals, hands them to the fromMap of a record type and compares the fields. Odd
 * scalars are converted or fall back to a default, while a secret list of the wrong shape refuses
 * the whole detail.
 */
#include "models/staff/admin/sys_config_records.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

Json parsed(const char* text) { return Json::parse(text); }

TEST(SysConfigRecordsTest, FormatNamesAreExactAndAnythingElseIsText) {
    const QList<std::pair<const char*, ConfigFormat>> cases = {
        {R"({"format":"json"})", ConfigFormat::json},     {R"({"format":"int"})", ConfigFormat::int_},
        {R"({"format":"float"})", ConfigFormat::float_},  {R"({"format":"bool"})", ConfigFormat::bool_},
        {R"({"format":"date"})", ConfigFormat::date},     {R"({"format":"time"})", ConfigFormat::time},
        {R"({"format":"secret"})", ConfigFormat::secret}, {R"({"format":"JSON"})", ConfigFormat::text},
        {R"({"format":"string"})", ConfigFormat::text},   {R"({})", ConfigFormat::text},
        {R"({"format":" json"})", ConfigFormat::text},    {R"({"format":null})", ConfigFormat::text},
    };
    // The match is exact in case and blanks: "JSON" and " json" both end as text, as do null and a
    // missing format.
    for (const auto& [map, format] : cases) EXPECT_EQ(SysConfigItem::fromMap(parsed(map)).format, format) << map;
}

TEST(SysConfigRecordsTest, StateSizeAndFlagsFollowTheTextAndNumberRules) {
    struct Case {
        const char* map;
        bool on;
        bool sealed;
        qint64 size;
    };
    const QList<Case> cases = {
        {R"({"state":1,"sealed":true,"size":12})", true, true, 12},
        {R"({"state":"1","sealed":"true","size":"12"})", true, false, 12},
        {R"({"state":1.0,"sealed":1,"size":3.9})", true, false, 3},
        {R"({"state":"1.0","size":"-4"})", false, false, -4},
        {R"({"state":0,"size":"x"})", false, false, 0},
        {R"({"state":2,"size":null})", false, false, 0},
        {R"({"state":true,"size":1e300})", false, false, 0},
        {R"({})", false, false, 0},
    };
    // The rules differ by field. on() takes 1, "1" and 1.0 but not "1.0" or true. sealed takes
    // only a JSON true, so "true" and 1 leave it false. size cuts 3.9 to 3, reads "-4" as -4 and
    // gives 0 for 1e300, which no qint64 can hold.
    for (const Case& c : cases) {
        const SysConfigItem item = SysConfigItem::fromMap(parsed(c.map));
        EXPECT_EQ(item.on(), c.on) << c.map;
        EXPECT_EQ(item.sealed, c.sealed) << c.map;
        EXPECT_EQ(item.size, c.size) << c.map;
    }
    const SysConfigItem item = SysConfigItem::fromMap(parsed(R"({"name":3,"sort":true,"remarks":null,"readonly":true})"));
    // Text fields turn a number or a boolean into its text, and null into an empty string.
    EXPECT_EQ(item.name, "3");
    EXPECT_EQ(item.sort, "true");
    EXPECT_EQ(item.remarks, "");
    EXPECT_TRUE(item.readonly);
}

TEST(SysConfigRecordsTest, DetailReadsSecretsAndRefusesAnUnreadableSecretList) {
    const auto d = SysConfigDetail::fromMap(parsed(
        R"({"name":"A","format":"json","value":"{}","version":7,"secrets":[{"path":"/a"},3,{"path":null},{}],"suspect":true})"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->item.name, "A");
    EXPECT_EQ(d->item.format, ConfigFormat::json);
    EXPECT_EQ(d->version, "7");
    // The bare 3 is no object and is dropped, but objects without a usable path stay as empty
    // strings, so four entries give three paths.
    EXPECT_EQ(d->secretPaths(), (QStringList{"/a", "", ""}));
    EXPECT_TRUE(d->suspect);
    for (const char* map : {R"({"secrets":null})", R"({})"}) {
        const auto empty = SysConfigDetail::fromMap(parsed(map));
        ASSERT_TRUE(empty) << map;
        EXPECT_TRUE(empty->secrets.isEmpty());
        EXPECT_FALSE(empty->suspect);
    }
    // Null or a missing key means no secrets; an object, a text or a number is refused rather than
    // read as an empty list.
    for (const char* map : {R"({"secrets":{}})", R"({"secrets":"x"})", R"({"secrets":1})"}) {
        EXPECT_FALSE(SysConfigDetail::fromMap(parsed(map))) << map;
    }
    // A JSON true marks a detail as suspect; the text "true" does not.
    EXPECT_FALSE(SysConfigDetail::fromMap(parsed(R"({"suspect":"true"})"))->suspect);
}

TEST(SysConfigRecordsTest, HistoryEntriesReadActionPathsAndTime) {
    struct Case {
        const char* map;
        bool rollback;
        int paths;
        bool timed;
    };
    const QList<Case> cases = {
        {R"({"action":2,"paths":["/a",1,null],"created":1700000000000})", true, 3, true},
        {R"({"action":"2","paths":null,"created":1})", true, 0, true},
        {R"({"action":1,"created":0})", false, 0, false},
        {R"({"action":0,"paths":{},"created":-5})", false, 0, false},
        {R"({})", false, 0, false},
    };
    // Action 2 means a rollback, as a number or as text. paths given as null or an object count as
    // empty, and a created of 0 or below gives no time.
    for (const Case& c : cases) {
        const ConfigHistory h = ConfigHistory::fromMap(parsed(c.map));
        EXPECT_EQ(h.isRollback, c.rollback) << c.map;
        EXPECT_EQ(h.paths.size(), c.paths) << c.map;
        EXPECT_EQ(h.created.has_value(), c.timed) << c.map;
    }
    const ConfigHistory h = ConfigHistory::fromMap(parsed(R"({"id":9,"operator":"42","paths":["/a",1,null],"created":1700000000000})"));
    EXPECT_EQ(h.id, "9");
    EXPECT_EQ(h.operatorSn, 42);
    // Unlike in the secrets list, a bare number is kept: 1 becomes "1" and null an empty string,
    // so the count stays 3.
    EXPECT_EQ(h.paths, (QStringList{"/a", "1", ""}));
    EXPECT_EQ(h.created->toMSecsSinceEpoch(), 1700000000000);
}

}  // namespace
}  // namespace zk
