/*
 * These tests pin the texts and lists that the staff screens build from flow data: reject-code
 * labels, step comments, role names, times, zones, and definitions grouped by business type.
 * Records come from small JSON strings or are filled in by hand, go through the reading and
 * grouping functions, and are compared with literal results. No translator is set up, so an
 * expected text such as flow_sys_void is the key itself. The tests share no state and can run in
 * whatever order.
 */
#include "models/staff/admin/sys_role.h"
#include "models/flow/common/flow_reject_codes.h"
#include "models/flow/common/flow_zone.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk::test {

// Without a translator a key stands for itself, so these read as keys.
TEST(FlowTexts, RejectCodeLabels) {
    // The lookup knows code 7 alone. Code 3 gets nullopt, which sends the label to its numbered
    // fallback; the other three members stay empty.
    const FlowRejectCodes codes{[](int c) -> std::optional<QString> {
                                    if (c == 7) return QStringLiteral("Blurry photo");
                                    return std::nullopt;
                                },
                                {}, {}, {}};
    EXPECT_EQ(flowRejectCodeLabel(&codes, 7), QStringLiteral("Blurry photo"));
    EXPECT_EQ(flowRejectCodeLabel(&codes, 3), QStringLiteral("flow_reject_code_n"));  // falls back
    // A null codes pointer is allowed and gives the same fallback as an unknown code.
    EXPECT_EQ(flowRejectCodeLabel(nullptr, 3), QStringLiteral("flow_reject_code_n"));
}

TEST(FlowTexts, StepComments) {
    const FlowRejectCodes codes{[](int c) -> std::optional<QString> {
                                    return c == 7 ? std::optional(QStringLiteral("seven")) : std::nullopt;
                                },
                                {}, {}, {}};
    struct Case {
        const char* name;
        QString comment;
        qint64 sn;
        bool hasCodes;
        QString shown;
    };
    // The prefix decides first. "declined:code:7" becomes the system text for sn 0, yet stays raw
    // for -1 and 42. "system:" comments are translated whatever the sn, but "Gone" in capitals
    // leaves the text as it came. "code:3" needs hasCodes, and its number may have neither a
    // leading zero nor ten digits; nine digits fit a 32-bit int whatever they are, ten may not.
    const QList<Case> cases = {
        {"declined by the system", "declined:code:7", 0, false, "flow_exec_declined"},
        {"declined without sn", "declined:code:7", -1, true, "declined:code:7"},
        {"declined by a person", "declined:code:7", 42, true, "declined:code:7"},
        {"subject gone", "system:subject_gone", 42, false, "flow_sys_void_subject_gone"},
        {"stale", "system:stale", -1, false, "flow_sys_void_stale"},
        {"other reason", "system:other_1", 0, false, "flow_sys_void"},
        {"upper-case reason", "system:Gone", 0, false, "system:Gone"},
        {"code with codes", "code:7", 42, true, "seven"},
        {"unlabelled code", "code:3", 42, true, "flow_reject_code_n"},
        {"code without codes", "code:3", 42, false, "code:3"},
        {"leading zero", "code:03", 42, true, "code:03"},
        {"ten digits", "code:1234567890", 42, true, "code:1234567890"},
        {"nine digits", "code:123456789", 42, true, "flow_reject_code_n"},
        {"plain", "looks fine", 42, true, "looks fine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(flowStepComment(&codes, c.comment, c.sn, c.hasCodes), c.shown);
    }
}

TEST(FlowTexts, RoleNamesAndTimes) {
    // The name is trimmed before it is tested, so a name of blanks counts as empty and shows the
    // id as "#7". Id 0 with no name gives an empty text, not "#0".
    EXPECT_EQ(roleDisplayName(7, QStringLiteral("  Auditor ")), QStringLiteral("Auditor"));
    EXPECT_EQ(roleDisplayName(7, QStringLiteral("  ")), QStringLiteral("#7"));
    EXPECT_EQ(roleDisplayName(0, QString()), QString());
    EXPECT_EQ(fmtTime(std::nullopt), QStringLiteral("-"));
    // The time is built in local time and expected back with the same clock reading, so the test
    // needs no fixed zone.
    const QDateTime t(QDate(2026, 3, 4), QTime(5, 6), Qt::LocalTime);
    EXPECT_EQ(fmtTime(t), QStringLiteral("2026-03-04 05:06"));
    const QDateTime early(QDate(987, 1, 2), QTime(0, 0), Qt::LocalTime);
    EXPECT_EQ(fmtTime(early), QStringLiteral("987-01-02 00:00"));  // the year is not padded
}

TEST(FlowTexts, RolesZonesAndStartItems) {
    // The id arrives as the text "10" and reads as the number 10. The label holds just blanks, so
    // displayText passes over it and takes the name, "Staff".
    const SysRole role = *SysRole::fromMap(
        Json::parse(R"({"id":"10","code":"staff","name":"Staff","label":"  ","state":1,"ips":["1.2.3.4"]})"));
    // An allow-list that is not a list builds no role; an absent one is empty.
    for (const char* ips : {R"("1.2.3.4")", "{}", "7", "true"}) {
        SCOPED_TRACE(ips);
        // The fragment is spliced into the JSON as it stands, which is why the first one carries
        // its own quotes.
        EXPECT_FALSE(SysRole::fromMap(Json::parse(std::string(R"({"id":3,"ips":)") + ips + "}")));
    }
    EXPECT_TRUE(SysRole::fromMap(Json::parse(R"({"id":3})"))->ips.isEmpty());
    EXPECT_TRUE(SysRole::fromMap(Json::parse(R"({"id":3,"ips":null})"))->ips.isEmpty());
    EXPECT_EQ(role.id, 10);
    EXPECT_EQ(role.displayText(), QStringLiteral("Staff"));
    EXPECT_EQ(role.ips, QStringList{"1.2.3.4"});

    const auto r = [](qint64 id, int state) {
        SysRole x;
        x.id = id;
        x.state = state;
        return x;
    };
    QList<qint64> ids;
    // Ids 9 and 50 drop out although their state is 1, the same as for the kept 1 and 11, so the
    // id counts as well as the state.
    for (const SysRole& p : pickableRoles({r(1, 1), r(9, 1), r(10, 2), r(50, 1), r(11, 1)})) ids.append(p.id);
    EXPECT_EQ(ids, (QList<qint64>{1, 11}));

    const QList<FlowZone> zones = FlowZone::listFrom(Json::parse(
        R"([{"zone":"a","name":"A","todo":2.9},{"zone":"b","todo":"7"},{"zone":"c","todo":"x"},{"zone":"d","todo":null},"skip"])"));
    ASSERT_EQ(zones.size(), 4);
    EXPECT_EQ(zones[0].todo, 2);
    EXPECT_EQ(zones[1].todo, 7);
    EXPECT_EQ(zones[2].todo, 0);
    EXPECT_EQ(zones[3].todo, 0);
    EXPECT_TRUE(FlowZone::listFrom(Json::parse(R"({"zone":"a"})")).isEmpty());

    // A numeric form becomes the text "1". stepup needs a real JSON true, so the text "true" reads
    // as false.
    const FlowStartItem item = FlowStartItem::fromMap(
        Json::parse(R"({"biztype":"kyc","nodename":"Start","formname":"F","form":1,"stepup":"true"})"));
    EXPECT_EQ(item.form, QStringLiteral("1"));
    EXPECT_EQ(item.nodeName, QStringLiteral("Start"));
    EXPECT_FALSE(item.stepup);
    EXPECT_TRUE(FlowStartItem::fromMap(Json::parse(R"({"stepup":true})")).stepup);
}

TEST(FlowTexts, DefinitionsByBusinessTypeAndZone) {
    const auto b = [](const char* type, const char* zone) {
        FlowBiz x;
        x.type = QString::fromLatin1(type);
        x.zone = QString::fromLatin1(zone);
        return x;
    };
    const auto d = [](const char* type, qint64 version, int state) {
        FlowDef x;
        x.biztype = QString::fromLatin1(type);
        x.version = version;
        x.state = state;
        return x;
    };
    const QList<FlowBiz> bizs = {b("kyc", "id"), b("grant", "money"), b("old", "id"), b("lone", "extra")};
    // List order matters here: kyc has versions 1, 3 and 2 in that order, with state 3 meaning
    // superseded. Version 3 comes first among the others and becomes current; version 2 is then
    // neither current nor in the history.
    const QList<FlowDef> defs = {d("kyc", 1, 3), d("kyc", 3, 2), d("kyc", 2, 1), d("old", 1, 3), d("grant", 5, 1)};
    const QList<FlowBizDefs> grouped = flowGrouped(bizs, defs);
    ASSERT_EQ(grouped.size(), 4);
    EXPECT_EQ(grouped[0].current->version, 3);  // the first not superseded, whatever its state
    ASSERT_EQ(grouped[0].history.size(), 1);
    EXPECT_EQ(grouped[0].history[0].version, 1);
    EXPECT_FALSE(grouped[2].current);  // superseded versions only
    EXPECT_FALSE(grouped[3].current);  // no definition

    // Groups follow the order of this zone list, and their titles come from the last argument:
    // "id" is named "ID" here but shows as "Identity". Within a group the business types keep
    // their own order, so kyc precedes old.
    const QList<FlowZone> zones = {{"money", "Money", 0}, {"empty", "Empty", 0}, {"id", "ID", 1}};
    const auto groups = flowZoneGroups(zones, bizs, defs, {{"money", "Money"}, {"id", "Identity"}});
    ASSERT_EQ(groups.size(), 3);  // the zone without business types is left out
    EXPECT_EQ(groups[0].first, QStringLiteral("Money"));
    EXPECT_EQ(groups[1].first, QStringLiteral("Identity"));
    ASSERT_EQ(groups[1].second.size(), 2);
    EXPECT_EQ(groups[1].second[1].biz.type, QStringLiteral("old"));
    EXPECT_EQ(groups[2].first, QStringLiteral("extra"));  // unlisted zone, named by its code
    EXPECT_TRUE(flowZoneGroups(zones, {}, defs, {}).isEmpty());
}

}  // namespace zk::test
