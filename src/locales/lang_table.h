// The fixed table of languages the app can name, and the small rules that turn
// a language code ("en_US", "gl-rES") into a language and a region.
#pragma once

#include <QList>
#include <QLocale>
#include <QString>

namespace zk {

// One row of the language table: the code and the language's own name for itself.
struct LangRow {
    QString code;
    QString nativeName;
};

// The 104 rows in their fixed order (the order decides the fallback of langNativeName).
const QList<LangRow>& langTable();

// A language and a region as the app keeps them. Regions are kept as written,
// so "gl-rES" gives the region "rES", which no QLocale knows.
struct LangLocale {
    QString language;
    QString region;

    // "en_US"; the language alone when there is no region.
    QString name() const;
    // The nearest QLocale (language alone when Qt does not know the region;
    // the C locale when it does not know the language either).
    QLocale toQLocale() const;
    bool operator==(const LangLocale& o) const { return language == o.language && region == o.region; }
};

// The language and region of a code, split at every "_" or "-"; "en" and "US"
// when the code is empty or has fewer than two parts.
LangLocale getLangCountry(const QString& code);
// The same for a row of the table; an empty row falls back to code.
LangLocale getLangCountry(const LangRow& item, const QString& code = {});

// Replaces outdated language subtags by their current ones ("in" → "id", "iw" → "he").
QString normalizeLanguageCode(const QString& language);
// Replaces outdated region subtags ("BU" → "MM").
QString normalizeRegionCode(const QString& region);

// The native name to show for a code: the exact row, else the first row of the
// same language, else the code itself. shortName drops a bracketed region.
QString langNativeName(const QString& code, bool shortName = false);
// The English name of a code ("German (Austria)" for "de_AT"); "" when Qt does
// not know the language.
QString langEnglishName(const QString& code);

}  // namespace zk
