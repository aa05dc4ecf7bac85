#include "widgets/country_picker.h"

#include "core/translator.h"

namespace zk {

std::optional<CountryLang> countryByCode(const QString& region) {
    if (region.isEmpty()) return std::nullopt;
    for (const CountryLang& c : CountryLang::table()) {
        if (c.isoCode == region) return c;
    }
    return std::nullopt;
}

QString countryName(const CountryLang& country) {
    if (presentLanguageCode().startsWith(QStringLiteral("zh")) && !country.nameZh.isEmpty()) return country.nameZh;
    return country.nameEn;
}

std::optional<CountryLang> telCountryOf(const QString& code, const QString& region) {
    if (code.isEmpty()) return std::nullopt;
    std::optional<CountryLang> first;
    for (const CountryLang& c : CountryLang::table()) {
        if (c.phoneCode != code) continue;
        if (c.isoCode == region) return c;
        if (!first) first = c;
    }
    return first;
}

}  // namespace zk
