#include "services/staff_signing/http_date_parser.h"

#include <QRegularExpression>
#include <QStringList>

namespace zk {

namespace http_date_parser_detail {

int number(const QString& part, const char* field) {
    bool ok = false;
    const int n = part.toInt(&ok, 10);
    if (!ok) throw HttpDateFormatError(field);
    return n;
}

}  // namespace http_date_parser_detail

QDateTime HttpDateParser::parse(const QString& text) {
    using namespace http_date_parser_detail;
    static const QRegularExpression separators(QStringLiteral("[ :]+"));
    const QStringList parts = text.trimmed().split(separators, Qt::SkipEmptyParts);
    if (parts.size() < 8) throw HttpDateFormatError("date");

    static const QStringList months{QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                    QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                    QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                    QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    const int month = months.indexOf(parts[2]) + 1;
    if (month == 0) throw HttpDateFormatError("month");

    const int day = number(parts[1], "day");
    const int year = number(parts[3], "year");
    const int hour = number(parts[4], "hour");
    const int minute = number(parts[5], "minute");
    const int second = number(parts[6], "second");

    // Out-of-range fields would give an invalid moment and a wild clock offset.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) throw HttpDateFormatError("date");
    return QDateTime(date, time, Qt::UTC);
}

}  // namespace zk
