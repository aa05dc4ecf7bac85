/*
 * Pins the staff rules to fixed input and output pairs: user names, block reasons, role
 * selections, passwords, avatar letters and the time left until a moment. Most tests walk a local
 * table and name the current row with SCOPED_TRACE, so a failed check tells which input caused it.
 * The password test draws 1000 random values instead. Only the time test touches shared state: it
 * binds a fake Translator in the Registry and unbinds it at its end.
 */
#include "models/staff/admin/staff_rules.h"

#include "core/registry.h"
#include "core/translator.h"

#include <QSet>

#include <gtest/gtest.h>

namespace zk {

namespace staff_rules_test_detail {

// The key with its parameters, so a test sees which text and which numbers.
class KeyAndParams : public Translator {
public:
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        // QMap iterates in key order, so the text does not depend on how the caller filled the
        // map. The two-argument arg() substitutes in one pass, so a value that holds %1 is not
        // expanded again.
        QString out = key;
        for (auto it = params.begin(); it != params.end(); ++it) out += QStringLiteral(" %1=%2").arg(it.key(), it.value());
        return out;
    }
};

}  // namespace staff_rules_test_detail

TEST(StaffUserName, FollowsThePattern) {
    struct Case {
        const char* uname;
        bool ok;
    } cases[] = {
        {"ab", false},
        {"_ab", false},
        {"1ab", false},
        {"a_1", true},
        {"abcdefghijklmnopqrst", true},
        {"abcdefghijklmnopqrstu", false},
        {"  ann_7  ", true},
        {"ann 7", false},
        {"änn", false},
        {"", false},
    };
    // The table fixes a length of 3 to 20 with a letter first: 20 letters pass and 21 fail. Outer
    // blanks are trimmed before the check, while an inner blank or a letter outside ASCII fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uname);
        EXPECT_EQ(staffUserNameValid(QString::fromUtf8(c.uname)), c.ok);
    }
}

TEST(BlockReasonRule, CountsCodePointsOfTheTrimmedText) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one code point, two code units
    struct Case {
        const char* name;
        QString typed;
        std::optional<QString> reason;
    } cases[] = {
        {"empty", QString(), std::nullopt},
        {"blanks only", QStringLiteral("  \n "), std::nullopt},
        {"trimmed", QStringLiteral("  spam  "), QStringLiteral("spam")},
        {"200 letters", QString(200, QLatin1Char('a')), QString(200, QLatin1Char('a'))},
        {"201 letters", QString(201, QLatin1Char('a')), std::nullopt},
        {"200 emoji", emoji.repeated(200), emoji.repeated(200)},
        {"201 emoji", emoji.repeated(201), std::nullopt},
    };
    // 200 emoji have a size() of 400 and must still pass, so a limit on size() would be wrong.
    // nullopt stands for both an empty and an overlong reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blockReason(c.typed), c.reason);
    }
}

TEST(RoleSelection, NeverEmptiesAndSeesDuplicates) {
    struct Toggle {
        const char* name;
        QList<qint64> before;
        qint64 id;
        bool on;
        QList<qint64> after;
    } toggles[] = {
        {"add", {10}, 13, true, {10, 13}},
        {"add twice", {10, 13}, 13, true, {10, 13}},
        {"remove", {10, 13}, 10, false, {13}},
        {"the last stays", {13}, 13, false, {13}},
        {"the last with a chip stays beside one without", {99, 10}, 10, false, {99, 10}},
        {"one without a chip stays beside the others", {9, 10, 13}, 13, false, {9, 10}},
        {"a duplicated last id stays", {5, 5}, 5, false, {5, 5}},
        {"a duplicated id with a chip goes while another stays", {10, 10, 13}, 10, false, {13}},
    };
    // Removing an id drops all its copies, so {10, 10, 13} without 10 is {13}. The removal is
    // refused where no id with a chip would remain: {99, 10} without 10 would keep only 99, which
    // staffRoleIds() does not list.
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(toggleRole(t.before, t.id, t.on), t.after);
    }
    struct Diff {
        const char* name;
        QList<qint64> record;
        QList<qint64> selection;
        bool differ;
    } diffs[] = {
        {"same ids in another order", {10, 13}, {13, 10}, false},
        {"one more", {10}, {10, 13}, true},
        {"one swapped", {10, 13}, {10, 14}, true},
        {"a duplicated record id", {10, 10}, {10}, true},
        {"duplicated on both sides", {10, 10}, {10, 10}, false},
    };
    // Order does not count but the number of copies does: {10, 10} and {10} differ, so a
    // comparison as sets would be wrong.
    for (const Diff& d : diffs) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(rolesDiffer(d.record, d.selection), d.differ);
    }
    EXPECT_EQ(sortedRoles({15, 2, 11}), (QList<qint64>{2, 11, 15}));
    EXPECT_EQ(staffRoleIds(), (QList<qint64>{2, 10, 11, 12, 13, 14, 15, 16}));
}

TEST(StrongPassword, AThousandHaveEveryClassAndNoLookAlikes) {
    const QString symbols = QStringLiteral("!@#$%^&*-_=+?");
    QSet<QString> seen;
    int notUpperFirst = 0;
    for (int i = 0; i < 1000; ++i) {
        const QString p = generateStrongPassword();
        // ASSERT and not EXPECT, because p.at(0) below needs a non-empty string.
        ASSERT_EQ(p.size(), 16) << p.toStdString();
        bool upper = false, lower = false, digit = false, symbol = false;
        for (QChar ch : p) {
            ASSERT_FALSE(QStringLiteral("IOl01").contains(ch)) << p.toStdString();
            upper |= ch >= QLatin1Char('A') && ch <= QLatin1Char('Z');
            lower |= ch >= QLatin1Char('a') && ch <= QLatin1Char('z');
            digit |= ch >= QLatin1Char('2') && ch <= QLatin1Char('9');
            symbol |= symbols.contains(ch);
            ASSERT_TRUE(ch.isLetterOrNumber() || symbols.contains(ch)) << p.toStdString();
        }
        EXPECT_TRUE(upper && lower && digit && symbol) << p.toStdString();
        seen.insert(p);
        if (!(p.at(0) >= QLatin1Char('A') && p.at(0) <= QLatin1Char('Z'))) ++notUpperFirst;
    }
    EXPECT_EQ(seen.size(), 1000);
    // Shuffled: the fixed upper-case draw does not lead (about 65 % start otherwise).
    EXPECT_GT(notUpperFirst, 400);
}

TEST(AvatarLetter, TakesTheWholeFirstCharacter) {
    struct Case {
        const char* name;
        QString in;
        QString out;
    } cases[] = {
        {"a name", QStringLiteral("  ann"), QStringLiteral("A")},
        {"blanks", QStringLiteral("   "), QStringLiteral("#")},
        {"empty", QString(), QStringLiteral("#")},
        {"a flag of two code points", QString::fromUtf8("\xF0\x9F\x87\xB2\xF0\x9F\x87\xBE" "x"),
         QString::fromUtf8("\xF0\x9F\x87\xB2\xF0\x9F\x87\xBE")},
        {"e with a combining accent", QString::fromUtf8("e\xCC\x81va"), QString::fromUtf8("E\xCC\x81")},
        {"a Han character", QString::fromUtf8("\xE7\x8E\x8B\xE4\xBA\x94"), QString::fromUtf8("\xE7\x8E\x8B")},
    };
    // One character may span several QChars: the flag is two code points of two units each, and
    // all four must come back. The accent stays with its letter when that becomes a capital.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(avatarLetter(c.in), c.out);
    }
}

TEST(TimeLeft, PicksDaysHoursOrMinutes) {
    staff_rules_test_detail::KeyAndParams texts;
    Registry::instance().bind<Translator>(&texts);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    struct Case {
        const char* name;
        std::optional<qint64> aheadSecs;
        QString text;
    } cases[] = {
        {"none", std::nullopt, QString()},
        {"past", -1, QString()},
        {"now itself", 0, QStringLiteral("sys_left_minutes m=1")},
        {"30 seconds", 30, QStringLiteral("sys_left_minutes m=1")},
        {"59 minutes 59", 59 * 60 + 59, QStringLiteral("sys_left_minutes m=59")},
        {"61 minutes", 61 * 60, QStringLiteral("sys_left_hours h=1 m=1")},
        {"23 hours 59", 23 * 3600 + 59 * 60, QStringLiteral("sys_left_hours h=23 m=59")},
        {"25 hours", 25 * 3600, QStringLiteral("sys_left_days d=1 h=1")},
        {"72 hours", 72 * 3600, QStringLiteral("sys_left_days d=3 h=0")},
    };
    // Units are cut, not rounded: 59 min 59 s gives m=59. Anything from 0 s up to a minute shows
    // as m=1, but one second past gives no text. The day form drops the minutes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QDateTime> at =
            c.aheadSecs ? std::optional<QDateTime>(now.addSecs(*c.aheadSecs)) : std::nullopt;
        EXPECT_EQ(fmtLeft(at, now), c.text);
    }
    // texts lives on the stack, so the registry must let go of it before the test returns. EXPECT
    // does not return early, so a failed row still reaches this line.
    Registry::instance().bind<Translator>(nullptr);
}

}  // namespace zk
