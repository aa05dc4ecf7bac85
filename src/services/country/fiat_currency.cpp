#include "services/country/fiat_currency.h"

#include "core/text/lang_marks.h"
#include "core/translator.h"
#include "locales/lang_table.h"
#include "widgets/country_picker.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace zk {

namespace fiat_currency_detail {

QList<FiatCurrency> build() {
    QStringList order;
    QHash<QString, QList<CountryLang>> byCode;
    for (const CountryLang& row : CountryLang::table()) {
        const QString code = row.currencyCode.trimmed().toUpper();
        if (code.isEmpty()) continue;
        if (!byCode.contains(code)) order.append(code);
        QList<CountryLang>& rows = byCode[code];
        const bool seen = std::any_of(rows.begin(), rows.end(),
                                      [&](const CountryLang& r) { return r.isoCode == row.isoCode; });
        if (!seen) rows.append(row);
    }
    QList<FiatCurrency> out;
    out.reserve(order.size());
    for (const QString& code : order) {
        QList<CountryLang> rows = byCode.value(code);
        const QString home = code.left(2);
        for (qsizetype i = 1; i < rows.size(); ++i) {
            if (rows[i].isoCode == home) {
                rows.move(i, 0);
                break;
            }
        }
        out.append(FiatCurrency{code, std::move(rows)});
    }
    std::sort(out.begin(), out.end(), [](const FiatCurrency& a, const FiatCurrency& b) { return a.code < b.code; });
    return out;
}

}  // namespace fiat_currency_detail

std::optional<CountryLang> FiatCurrency::flag() const {
    if (countries.isEmpty()) return std::nullopt;
    return countries.first();
}

QString FiatCurrency::subtitle() const {
    QStringList names;
    names.reserve(countries.size());
    for (const CountryLang& c : countries) names.append(countryName(c));
    return joinedList(names);
}

bool FiatCurrency::matches(const QString& query) const {
    const QString trimmed = query.trimmed();
    const QString q = trimmed.toLower();
    if (q.isEmpty()) return true;
    if (code.toLower().contains(q)) return true;
    return std::any_of(countries.begin(), countries.end(), [&](const CountryLang& c) {
        return c.nameEn.toLower().contains(q) || c.nameZh.contains(trimmed) || c.nameNative.toLower().contains(q) ||
               c.isoCode.toLower().contains(q);
    });
}

// Built once from the built-in table, which never changes.
const QList<FiatCurrency>& fiatCurrencies() {
    static const QList<FiatCurrency> all = fiat_currency_detail::build();
    return all;
}

std::optional<FiatCurrency> fiatByCode(const QString& code) {
    const QString c = code.trimmed().toUpper();
    if (c.isEmpty()) return std::nullopt;
    for (const FiatCurrency& f : fiatCurrencies()) {
        if (f.code == c) return f;
    }
    return std::nullopt;
}

QString defaultFiatForLocale(const std::optional<QString>& localeTag) {
    const QString tag = localeTag ? *localeTag : QLocale().name();
    const QStringList parts = tag.split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts);
    const QString language = parts.isEmpty() ? QString() : parts.first().toLower();
    QString region;
    // The region is the first later subtag of two letters or three digits (a script comes between).
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& p = parts[i];
        if (p.size() == 2 || (p.size() == 3 && p.front().isDigit())) {
            region = p.toUpper();
            break;
        }
    }
    if (region.isEmpty() && !language.isEmpty() && language != QLatin1String("und")) {
        const QString prefix = language + QLatin1Char('_');
        for (const LangRow& row : langTable()) {
            if (row.code.startsWith(prefix)) {
                region = row.code.mid(prefix.size());
                break;
            }
        }
    }
    const std::optional<CountryLang> row = countryByCode(region.toUpper());
    return row ? row->currencyCode.toUpper() : QStringLiteral("USD");
}

}  // namespace zk
