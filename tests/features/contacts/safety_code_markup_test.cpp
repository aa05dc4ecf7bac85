// The friend page's safety code: the first, middle and last groups marked.
#include "features/contacts/ui/friend_view.h"

#include <gtest/gtest.h>

namespace zk::safety_code_markup_test {

TEST(SafetyCodeMarkupTest, MarksTheFirstMiddleAndLastGroups) {
    const QString b = QStringLiteral("<b style=\"color:#123456\">%1</b>");
    const struct {
        const char* code;
        QString markup;
    } cases[] = {
        {"", QString()},
        {"11111", b.arg("11111")},
        {"11111 22222 33333", b.arg("11111") + " " + b.arg("22222") + " " + b.arg("33333")},
        {"10000 20000 30000 40000 50000 60000 70000 80000 90000 10001 10002 10003",
         b.arg("10000") + " 20000 30000 40000 50000 60000 " + b.arg("70000") + " 80000 90000 10001 10002 " +
             b.arg("10003")},
        {"1<2 3&4", b.arg("1&lt;2") + " " + b.arg("3&amp;4")},  // never markup from the text itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(safetyCodeMarkup(QString::fromLatin1(c.code), QStringLiteral("#123456")), c.markup) << c.code;
}

}  // namespace zk::safety_code_markup_test
