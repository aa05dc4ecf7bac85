#include "widgets/country_picker.h"

#include "core/translator.h"
#include "widgets/kit_ports.h"

#include <QSet>

#include <algorithm>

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

QString countryFieldText(const QString& code) {
    const auto country = countryByCode(code);
    if (!country) return code;
    return countryName(*country) + QStringLiteral("  (") + country->isoCode + QLatin1Char(')');
}

QString countryNameWithCode(const QString& code) {
    if (const auto country = countryByCode(code)) return countryName(*country) + QStringLiteral(" (") + code + QLatin1Char(')');
    return code;
}

AppSelectOptions<QString> countryPickOptions() {
    QList<const CountryLang*> unique;
    QSet<QString> seen;
    for (const CountryLang& c : CountryLang::table()) {
        if (c.isoCode.isEmpty() || seen.contains(c.isoCode)) continue;
        seen.insert(c.isoCode);
        unique.append(&c);
    }
    QList<std::pair<QString, const CountryLang*>> named;
    named.reserve(unique.size());
    for (const CountryLang* c : unique) named.append({countryName(*c), c});
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    AppSelectOptions<QString> out;
    out.reserve(std::size_t(named.size()));
    for (const auto& [name, c] : named) {
        // The names the display name is not, so a search finds any of them.
        QStringList sub{c->isoCode};
        for (const QString& other : {c->nameEn, c->nameNative})
            if (!other.isEmpty() && other != name && !sub.contains(other)) sub.append(other);
        out.push_back({c->isoCode, name, sub.join(QStringLiteral(" · ")), {}, {}});
    }
    return out;
}

QCoro::Task<std::optional<QString>> pickCountryCode(QString title, QString selected) {
    CountryPicker* picker = kitPort(kitPorts().countryPicker);
    if (!picker) co_return std::nullopt;
    CountryPickArgs args;
    args.title = std::move(title);
    args.selected = std::move(selected);
    const std::optional<CountryLang> picked = co_await picker->pickCountry(std::move(args));
    if (!picked) co_return std::nullopt;
    co_return QString(picked->isoCode);
}

}  // namespace zk
