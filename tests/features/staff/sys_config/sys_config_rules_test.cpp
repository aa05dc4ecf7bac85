/*
 * Checks the pure rules behind the configuration pages, with no peer or controller involved. Items
 * go through grouping and searching, typed text through the check of its format, and field text
 * through the functions that give a picker its starting day or time. The rest maps read-only
 * names, formats and secrets to the labels and states shown. Nearly all of it is tables of inputs
 * and expected results, so a new case is usually one more row.
 */
#include "features/staff/sys_config/sys_config_rules.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

SysConfigItem item(const char* name, const char* sort, const char* remarks = "") {
    SysConfigItem i;
    i.name = QString::fromLatin1(name);
    i.sort = QString::fromLatin1(sort);
    i.remarks = QString::fromLatin1(remarks);
    return i;
}

// Flattens the groups into lines such as "b:B1,B2", so one comparison covers the order of the
// groups, the order within them and their members.
QStringList shape(const QList<SysConfigGroup>& groups) {
    QStringList out;
    for (const auto& [sort, items] : groups) {
        QStringList names;
        for (const SysConfigItem& i : items) names << i.name;
        out << sort + QLatin1Char(':') + names.join(QLatin1Char(','));
    }
    return out;
}

TEST(SysConfigRulesTest, GroupsKeepTheServersOrderAndSearchNamesAndRemarks) {
    // B1 and B2 stand apart here but join one group, placed where its first item stood; nothing is
    // sorted by name. The remarks of A hold "key" while its name does not, and C has it in the
    // category alone, which sets up the search below.
    const QList<SysConfigItem> items = {item("B1", "b"), item("E", ""), item("A", "a", "the key ring"),
                                        item("B2", "b"), item("TokenKeyRing", "x"), item("C", "KEYS")};
    EXPECT_EQ(shape(groupSysConfigs(items, "")), (QStringList{"b:B1,B2", ":E", "a:A", "x:TokenKeyRing", "KEYS:C"}));
    // Trimmed and case-insensitive; the category alone does not match.
    EXPECT_EQ(shape(groupSysConfigs(items, "  KEY ")), (QStringList{"a:A", "x:TokenKeyRing"}));
    // A search without a match gives no groups at all, not groups left empty.
    EXPECT_TRUE(groupSysConfigs(items, "nothing").isEmpty());
    EXPECT_TRUE(groupSysConfigs({}, "").isEmpty());
}

TEST(SysConfigRulesTest, ValueChecksOfEachFormat) {
    struct Case {
        bool (*check)(const QString&);
        QStringList pass;
        QStringList fail;
    };
    // The rows sit on the limits: 2000 was a leap year and 1900 was not, and 9223372036854775807
    // is the largest signed 64-bit number, which the refused 0x8000000000000000 exceeds by one.
    // The whole text must match, so a trailing blank or line break fails too.
    const QList<Case> cases = {
        {isValidConfigDate,
         {"2024-02-29", "0000-01-01", "2000-02-29", "2031-12-31"},
         {"2023-02-29", "2024-13-01", "2024-00-10", "2024-1-01", "24-01-01", "1900-02-29", "", "2024-01-01 ",
          "2024-01-32"}},
        {isValidConfigTime,
         {"23:59", "23:59:59", "00:00:00"},
         {"24:00", "12:60", "12:30:60", "9:30", "12:30:", "", "12:30\n"}},
        {isValidConfigInt,
         {"42", "-7", "+3", "0x1F", "-0X10", "9223372036854775807", "-9223372036854775808"},
         {"", "a", "1.0", "0x", "9223372036854775808", "0x8000000000000000", " 42"}},
        {isValidConfigFloat,
         {".5", "5.", "-1.5e+3", "Infinity", "-Infinity", "NaN", "7", "2E9"},
         {"", ".", "e5", "1e", "inf", "nan", "1.2.3", "0x1p3"}},
    };
    for (const Case& c : cases) {
        for (const QString& t : c.pass) EXPECT_TRUE(c.check(t)) << t.toStdString();
        for (const QString& t : c.fail) EXPECT_FALSE(c.check(t)) << t.toStdString();
    }
}

TEST(SysConfigRulesTest, PickersStartFromTheFieldAndWriteItsForm) {
    // The starting day when the field holds no usable date: the impossible 2023-02-29, another
    // notation and empty text all lead here.
    const QDate today(2026, 12, 31);
    const QList<std::pair<const char*, QDate>> days = {
        {" 2031-04-07 ", QDate(2031, 4, 7)},
        {"2031-04-07T23:30:00", QDate(2031, 4, 7)},
        {"2031-04-07T23:30:00Z", QDate(2031, 4, 7)},  // the day as written, not moved into this zone
        {"2023-02-29", today},
        {"07/04/2031", today},
        {"", today},
    };
    for (const auto& [text, day] : days) EXPECT_EQ(configPickStartDay(QString::fromLatin1(text), today), day) << text;
    // From the start of 2000 to the first of January twenty years on: 2026 gives 2046, whatever
    // the day in the year.
    EXPECT_EQ(configPickDayRange(today), std::pair(QDate(2000, 1, 1), QDate(2046, 1, 1)));
    EXPECT_EQ(configDayText(QDate(2031, 4, 7)), "2031-04-07");

    const QList<std::pair<const char*, QTime>> times = {
        {"09:05", QTime(9, 5)}, {" 23:59:58 ", QTime(23, 59)}, {"7", QTime(7, 0)}, {"24:30", QTime(0, 30)},
        {"12:75", QTime(12, 0)}, {"ab:cd", QTime(0, 0)},        {"", QTime(0, 0)},
    };
    // Each part stands on its own: 24:30 loses its hour and keeps the minutes as 00:30, 12:75
    // keeps the hour as 12:00, and a lone 7 is an hour. Seconds are dropped, so 23:59:58 starts at
    // 23:59.
    for (const auto& [text, time] : times) EXPECT_EQ(configPickStartTime(QString::fromLatin1(text)), time) << text;
    EXPECT_EQ(configTimeText(QTime(7, 5, 42)), "07:05");
}

TEST(SysConfigRulesTest, ReadOnlyReasonsFormatLabelsAndSecretStates) {
    const QList<std::pair<const char*, const char*>> reasons = {
        {"KMSServerConfig", "sys_ro_kms"},          {"ServerSecurity", "sys_ro_security"},
        {"TokenKeyRing", "sys_ro_keyring"},         {"BalanceLedgerKeyRing", "sys_ro_mac_keyring"},
        {"ShopOrderKeyRing", "sys_ro_shop_keyring"}, {"PgDomainsConfig", "sys_ro_shards"},
        {"ShopCreditConfig", "sys_ro_flow_only"},   {"tokenkeyring", "sys_ro_other"},
        {"Anything", "sys_ro_other"},
    };
    // Names are compared with their case: TokenKeyRing has its own reason, while tokenkeyring gets
    // the general one.
    for (const auto& [name, key] : reasons) EXPECT_EQ(readOnlyReason(name), key) << name;
    EXPECT_EQ(configFormatLabel(ConfigFormat::json), "JSON");
    EXPECT_EQ(configFormatLabel(ConfigFormat::float_), "sys_fmt_float");

    // Stands in the document in place of a stored secret. A secret still equal to its marker is
    // untouched.
    const QString marker = QStringLiteral("\u00abkeep:1\u00bb");
    struct Case {
        QString secret;
        QString stored;
        ConfigSecretState state;
    };
    for (const Case& c : QList<Case>{{marker, marker, ConfigSecretState::kept},
                                     {"new", marker, ConfigSecretState::replaced},
                                     {"new", "", ConfigSecretState::replaced},
                                     {"", marker, ConfigSecretState::cleared},
                                     {"", "", ConfigSecretState::unset}}) {
        // An empty secret depends on what was stored: over a marker it is a deliberate clearing,
        // over nothing it is merely unset.
        EXPECT_EQ(configSecretState(c.secret, c.stored), c.state) << c.secret.toStdString();
    }
}

}  // namespace
}  // namespace zk
