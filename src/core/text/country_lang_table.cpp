/*
 * Loads the country rows from a JSON asset compiled in as a Qt resource and answers their fields
 * by table key. The first call of table() runs loadBuiltin, which hands the parsed document to
 * parseTable, and that reads each row through readRow. Loading is all or nothing: one malformed
 * row leaves the whole table empty, with a critical log line and no exception, so look-ups over it
 * find nothing.
 */
#include "core/text/country_lang.h"
#include "core/json.h"

#include <QDebug>
#include <QFile>
#include <QLocale>

namespace zk {

namespace country_lang_detail {

std::optional<QString> textAt(const Json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end() || !it->is_string()) return std::nullopt;
    return toQString(it->get<std::string>());
}

std::optional<CountryLang> readRow(const Json& row) {
    if (!row.is_object()) return std::nullopt;
    CountryLang c;
    // The pointers aim into c, so the loop below fills it in place. Each column listed here is
    // required and must be a string, though an empty string passes.
    const std::pair<const char*, QString*> texts[] = {
        {"tel", &c.phoneCode}, {"cn", &c.nameZh},   {"name", &c.nameEn},
        {"cny", &c.currencyCode}, {"code", &c.isoCode}, {"lang", &c.locale}, {"phonePattern", &c.phonePattern}};
    for (const auto& [key, field] : texts) {
        std::optional<QString> v = textAt(row, key);
        if (!v) return std::nullopt;
        *field = *v;
    }
    // The own-language name is there only where it differs from the English one.
    if (row.contains("native")) {
        // An absent "native" is fine, but one that is present and not a string fails the row, and
        // with it the table.
        std::optional<QString> v = textAt(row, "native");
        if (!v) return std::nullopt;
        c.nameNative = *v;
    }
    auto utc = row.find("utc");
    if (utc == row.end() || !utc->is_number()) return std::nullopt;
    c.utcOffsetHours = utc->get<double>();
    return c;
}

QList<CountryLang> loadBuiltin() {
    QFile file(QStringLiteral(":/assets/data/country_table.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical("country table: the built-in asset is missing");
        return {};
    }
    const std::optional<Json> doc = parseJson(file.readAll());
    std::optional<QList<CountryLang>> rows = doc ? CountryLang::parseTable(*doc) : std::nullopt;
    if (!rows) {
        qCritical("country table: the built-in asset is malformed");
        return {};
    }
    return *rows;
}

}  // namespace country_lang_detail

QString CountryLang::getField(const QString& key) const {
    if (key == QLatin1String("tel")) return phoneCode;
    if (key == QLatin1String("cn")) return nameZh;
    if (key == QLatin1String("name")) return nameEn;
    if (key == QLatin1String("code")) return isoCode;
    if (key == QLatin1String("cny")) return currencyCode;
    if (key == QLatin1String("lang")) return locale;
    if (key == QLatin1String("native")) return nameNative;
    if (key == QLatin1String("utc")) {
        // The shortest text that reads back to the same double: 5.5 gives "5.5", while -5 gives
        // "-5" and needs the ".0" added.
        QString s = QString::number(utcOffsetHours, 'f', QLocale::FloatingPointShortest);
        if (!s.contains(QLatin1Char('.'))) s += QStringLiteral(".0");
        return s;
    }
    return {};
}

// An empty list is a valid table with no rows; none is kept for a document that is not a list or
// has a bad row.
std::optional<QList<CountryLang>> CountryLang::parseTable(const Json& doc) {
    if (!doc.is_array()) return std::nullopt;
    QList<CountryLang> rows;
    rows.reserve(static_cast<qsizetype>(doc.size()));
    for (const Json& row : doc) {
        std::optional<CountryLang> c = country_lang_detail::readRow(row);
        if (!c) return std::nullopt;
        rows.append(std::move(*c));
    }
    return rows;
}

// Read once from the built-in asset; the rows never change while the app runs.
const QList<CountryLang>& CountryLang::table() {
    // A function-local static is initialised once, on the first call, even with several threads. A
    // failed load is kept as the empty list and not tried again.
    static const QList<CountryLang> rows = country_lang_detail::loadBuiltin();
    return rows;
}

}  // namespace zk
