// One row of the built-in country table and the table itself.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct CountryLang {
    QString phoneCode;  // telephone country code with its "+", e.g. "+1", "+1340"
    QString nameZh;
    QString nameEn;        // the English name
    QString currencyCode;  // e.g. "USD"
    QString isoCode;       // ISO region code in upper case, e.g. "US"
    double utcOffsetHours = 0;
    QString locale;        // e.g. "en_US"
    QString phonePattern;  // anchored ECMAScript pattern of the national number
    QString nameNative{};  // the name in the country's own language, "" when it is nameEn

    // The field under its table key: "tel", "cn", "name", "code", "cny", "utc"
    // (a decimal with at least one fraction digit, "-5.0"), "lang" and "native"; "" for any other key.
    QString getField(const QString& key) const;

    bool operator==(const CountryLang&) const = default;

    // The table in its fixed order (243 rows). Several entries share a telephone
    // code; where a code is looked up, the first entry wins.
    static const QList<CountryLang>& table();
    // The rows of a table document (a JSON list of row objects), none when any row is malformed.
    static std::optional<QList<CountryLang>> parseTable(const Json& doc);
};

}  // namespace zk
