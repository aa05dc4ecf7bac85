// Reads the IMF-fixdate form of HTTP dates ("Sun, 06 Nov 1994 08:49:37 GMT").
#pragma once

#include <QDateTime>
#include <QString>

#include <stdexcept>

namespace zk {

// A date text that cannot be read; what() names the failing field ("date", "month", ...).
class HttpDateFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HttpDateParser {
public:
    // The moment in UTC; weekday and zone are ignored. Throws HttpDateFormatError.
    static QDateTime parse(const QString& text);
};

}  // namespace zk
