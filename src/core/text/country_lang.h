// One entry of the built-in country table and the table itself.
#pragma once

#include <QList>
#include <QString>

namespace zk {

struct CountryLang {
    QString phoneCode;  // telephone country code with its "+", e.g. "+1", "+1340"
    QString nameZh;
    QString nameEn;
    QString currencyCode;  // e.g. "USD"
    QString isoCode;       // ISO region code in upper case, e.g. "US"
    double utcOffsetHours = 0;
    QString locale;        // e.g. "en_US"
    QString phonePattern;  // anchored ECMAScript pattern of the national number
    int phoneLength = 0;

    // The table in its fixed order. Several entries share a telephone code; where
    // a code is looked up, the first entry wins.
    static const QList<CountryLang>& table();
};

}  // namespace zk
