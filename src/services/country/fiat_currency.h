// Fiat currencies as the built-in country table knows them: each code with the
// regions that use it, the default currency of a locale, and code lists as
// callers pass them.
#pragma once

#include "widgets/fiat_picker.h"  // normalizeFiatCodes

#include "core/text/country_lang.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct FiatCurrency {
    QString code;  // ISO 4217, upper case
    // The regions using it, each once: the one named by the code's first two
    // letters first, the rest in table order. Empty for a code the table lacks.
    QList<CountryLang> countries;

    // The first country, none without countries.
    std::optional<CountryLang> flag() const;
    // The countries' display names, joined by "、" in a Chinese interface, else by ", ".
    QString subtitle() const;
    // Whether the query (trimmed) is found in the code, a country's name, its
    // Chinese name (case-sensitive) or its region code; an empty query matches.
    bool matches(const QString& query) const;

    bool operator==(const FiatCurrency&) const = default;
};

// Every currency of the table, sorted by code; built once.
const QList<FiatCurrency>& fiatCurrencies();
// The currency of the trimmed, upper-cased code; none for "" or an unknown code.
std::optional<FiatCurrency> fiatByCode(const QString& code);
// The default currency of a locale tag ("ms_MY", "zh", "und"); without a tag,
// the toolkit's current locale. A language without a region takes the region
// of its first entry in the app's language table; an unknown region gives "USD".
QString defaultFiatForLocale(const std::optional<QString>& localeTag = std::nullopt);

}  // namespace zk
