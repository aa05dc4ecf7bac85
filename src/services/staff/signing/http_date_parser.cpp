/*
 * Turns an HTTP date into a UTC moment by splitting it at blanks and colons and reading the parts
 * by position. A part that does not fit throws with the field's name, so a caller such as
 * AdminKeyService::noteServerDate() gets either a valid moment or an exception.
 */
#include "services/staff/signing/http_date_parser.h"

#include <QRegularExpression>
#include <QStringList>

namespace zk {

namespace http_date_parser_detail {

// Checks only that the part is a number; toInt() also takes a sign, and the range is left to QDate
// and QTime in parse().
int number(const QString& part, const char* field) {
    bool ok = false;
    const int n = part.toInt(&ok, 10);
    if (!ok) throw HttpDateFormatError(field);
    return n;
}

// The year is exactly four digits; any other would give a moment far from now
// and a clock offset as wild.
int year(const QString& part) {
    if (part.size() != 4) throw HttpDateFormatError("year");
    // Length alone would let "-199" through, which toInt() reads as a number.
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) throw HttpDateFormatError("year");
    }
    return part.toInt();
}

}  // namespace http_date_parser_detail

QDateTime HttpDateParser::parse(const QString& text) {
    using namespace http_date_parser_detail;
    static const QRegularExpression separators(QStringLiteral("[ :]+"));
    // "Sun, 06 Nov 1994 08:49:37 GMT" gives eight parts: "Sun,", "06", "Nov", "1994", "08", "49",
    // "37", "GMT".
    const QStringList parts = text.trimmed().split(separators, Qt::SkipEmptyParts);
    // Guards the fixed indexes below; parts beyond the eighth are ignored.
    if (parts.size() < 8) throw HttpDateFormatError("date");

    static const QStringList months{QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                    QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                    QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                    QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    // "Nov" is at index 10 and gives 11; an unknown name gives -1 + 1 = 0. The match is
    // case-sensitive.
    const int month = months.indexOf(parts[2]) + 1;
    if (month == 0) throw HttpDateFormatError("month");

    const int day = number(parts[1], "day");
    const int year = http_date_parser_detail::year(parts[3]);
    const int hour = number(parts[4], "hour");
    const int minute = number(parts[5], "minute");
    const int second = number(parts[6], "second");

    // Out-of-range fields would give an invalid moment and a wild clock offset.
    const QDate date(year, month, day);
    // QTime allows seconds up to 59, so a leap second written as 60 is refused.
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) throw HttpDateFormatError("date");
    const QDateTime moment(date, time, Qt::UTC);
    if (!moment.isValid()) throw HttpDateFormatError("date");
    return moment;
}

}  // namespace zk
