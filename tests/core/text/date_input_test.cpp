/*
 * Tests how typed text is brought into the form 2024-02-29 and how a finished date is checked. The
 * formatter is tried first as a plain function on editing values, then as the validator of a real
 * QLineEdit. isValidDate is tested apart from it with complete texts, since it also applies
 * calendar and range rules.
 */
#include "core/text/date_input_formatter.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Only ASCII digits survive, the first eight are kept, and a dash is put before the fifth and the
// seventh. "2024/02/29 10:30" gives the digits 202402291030, cut to 20240229 and shown as
// 2024-02-29. A dash appears only once a digit follows it, so "2024" has none.
TEST(DateInputFormatterTest, KeepsEightDigitsAndPutsTheCursorAtTheEnd) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("2024"), QStringLiteral("2024")},
        {QStringLiteral("20240"), QStringLiteral("2024-0")},
        {QStringLiteral("202402"), QStringLiteral("2024-02")},
        {QStringLiteral("2024022"), QStringLiteral("2024-02-2")},
        {QStringLiteral("2024/02/29 10:30"), QStringLiteral("2024-02-29")},
        {QStringLiteral("202402"), QStringLiteral("2024-02")},  // the "-" of "2024-02" deleted
        {QStringLiteral("a1b2c3"), QStringLiteral("123")},
        {QString::fromUtf8("２０２４"), QString()},  // full-width digits are not ASCII digits
        {QString(), QString()},
    };
    for (const auto& [typed, shown] : cases) {
        // The old value is the same for every row and the new one has all its text selected. The
        // expected result is a collapsed cursor at the end, whatever the selection was.
        const TextEditingValue v =
            DateInputFormatter::formatEditUpdate({QStringLiteral("old"), 1, 1}, {typed, 0, int(typed.size())});
        EXPECT_EQ(v, (TextEditingValue{shown, int(shown.size()), int(shown.size())})) << typed.toStdString();
    }
}

// QLineEdit is a widget, so a QApplication must exist when this runs. The edit does not take
// ownership of the validator, which is why the formatter can live on the stack.
TEST(DateInputFormatterTest, RewritesALineEditAsTheUserTypes) {
    QLineEdit edit;
    DateInputFormatter formatter;
    edit.setValidator(&formatter);
    edit.insert(QStringLiteral("2024/02/29 10:30"));
    EXPECT_EQ(edit.text(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(edit.cursorPosition(), 10);
    EXPECT_TRUE(edit.hasAcceptableInput());
    // Seven digits are left, so the text stays as a partial entry that can be typed on, but it no
    // longer counts as acceptable input.
    edit.backspace();
    EXPECT_EQ(edit.text(), QStringLiteral("2024-02-2"));
    EXPECT_FALSE(edit.hasAcceptableInput());
}

// The years 1900 to 2100 are accepted, both ends included. 2024 is a leap year and 2023 is not, so
// February 29th passes only in the first. Month and day need two digits each, and a trailing line
// break or other separators are refused.
TEST(IsValidDateTest, Table) {
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("2024-02-29"), true},
        {QStringLiteral("2023-02-29"), false},
        {QStringLiteral("2100-12-31"), true},
        {QStringLiteral("1900-01-01"), true},
        {QStringLiteral("1899-12-31"), false},
        {QStringLiteral("2101-01-01"), false},
        {QStringLiteral("2024-00-10"), false},
        {QStringLiteral("2024-13-10"), false},
        {QStringLiteral("2024-1-10"), false},
        {QStringLiteral("2024-04-31"), false},
        {QStringLiteral("2024-04-00"), false},
        {QStringLiteral("2024-04-30\n"), false},
        {QStringLiteral("2024/04/30"), false},
        {QString::fromUtf8("２０２４-04-30"), false},
        {QString(), false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(isValidDate(text), valid) << text.toStdString();
}

}  // namespace
}  // namespace zk
