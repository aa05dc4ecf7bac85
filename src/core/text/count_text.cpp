#include "core/text/count_text.h"

#include "core/translator.h"

#include <QStringList>

namespace zk {

namespace {

bool in(quint64 v, quint64 lo, quint64 hi) { return v >= lo && v <= hi; }

// East Slavic: 1, 21, 101 / 2-4, 22-24 / the rest; 11-14 take the last.
PluralForm eastSlavic(quint64 i) {
    if (i % 10 == 1 && i % 100 != 11) return PluralForm::one;
    if (in(i % 10, 2, 4) && !in(i % 100, 12, 14)) return PluralForm::few;
    return PluralForm::many;
}

}  // namespace

PluralForm pluralForm(const QString& languageCode, qint64 n) {
    QString code = languageCode;
    code.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString lang = code.section(QLatin1Char('_'), 0, 0).toLower();
    QString region = code.section(QLatin1Char('_'), 1, 1).toUpper();
    if (region.size() == 3 && region.startsWith(QLatin1Char('R'))) region.remove(0, 1);  // "gl-rES"
    // The magnitude, without overflow at the lowest count.
    const quint64 i = n < 0 ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
    const auto is = [&lang](std::initializer_list<const char*> langs) {
        for (const char* l : langs)
            if (lang == QLatin1String(l)) return true;
        return false;
    };
    using F = PluralForm;

    if (is({"zh", "ja", "ko", "ms", "id", "in", "th", "vi", "lo", "km", "my", "dz", "to", "bo", "jv", "yo", "ig"}))
        return F::other;
    if (is({"ru", "uk", "be"})) return eastSlavic(i);
    if (lang == QLatin1String("pl")) {
        if (i == 1) return F::one;
        return eastSlavic(i) == F::few ? F::few : F::many;
    }
    if (is({"cs", "sk"})) return i == 1 ? F::one : in(i, 2, 4) ? F::few : F::other;
    if (is({"hr", "bs", "sr", "sh"})) {
        const F f = eastSlavic(i);
        return f == F::many ? F::other : f;
    }
    if (lang == QLatin1String("ar")) {
        if (i <= 2) return i == 0 ? F::zero : i == 1 ? F::one : F::two;
        if (in(i % 100, 3, 10)) return F::few;
        if (in(i % 100, 11, 99)) return F::many;
        return F::other;
    }
    if (is({"he", "iw"})) return i == 1 ? F::one : i == 2 ? F::two : F::other;
    if (lang == QLatin1String("lt")) {
        if (in(i % 100, 11, 19)) return F::other;
        return i % 10 == 1 ? F::one : i % 10 >= 2 ? F::few : F::other;
    }
    if (lang == QLatin1String("lv")) {
        if (i % 10 == 0 || in(i % 100, 11, 19)) return F::zero;
        return i % 10 == 1 ? F::one : F::other;
    }
    if (lang == QLatin1String("sl")) {
        const quint64 r = i % 100;
        return r == 1 ? F::one : r == 2 ? F::two : in(r, 3, 4) ? F::few : F::other;
    }
    if (lang == QLatin1String("ro")) return i == 1 ? F::one : (i == 0 || in(i % 100, 2, 19)) ? F::few : F::other;
    if (lang == QLatin1String("mt")) {
        if (i <= 2) return i == 1 ? F::one : i == 2 ? F::two : F::few;
        return in(i % 100, 3, 10) ? F::few : in(i % 100, 11, 19) ? F::many : F::other;
    }
    if (is({"is", "mk"})) return i % 10 == 1 && i % 100 != 11 ? F::one : F::other;
    if (is({"tl", "fil"})) return (i <= 3 || (i % 10 != 4 && i % 10 != 6 && i % 10 != 9)) ? F::one : F::other;
    // Whole millions read "de" in the Romance languages ("un million de").
    const bool million = i != 0 && i % 1'000'000 == 0;
    if (lang == QLatin1String("fr") || (lang == QLatin1String("pt") && region != QLatin1String("PT")))
        return i <= 1 ? F::one : million ? F::many : F::other;
    if (is({"es", "it", "ca", "pt"})) return i == 1 ? F::one : million ? F::many : F::other;
    if (is({"hi", "bn", "fa", "am", "zu", "kn", "gu", "as", "hy", "si", "pa"})) return i <= 1 ? F::one : F::other;
    return i == 1 ? F::one : F::other;
}

QString pluralSuffix(PluralForm form) {
    switch (form) {
    case PluralForm::zero: return QStringLiteral("_zero");
    case PluralForm::one: return QStringLiteral("_one");
    case PluralForm::two: return QStringLiteral("_two");
    case PluralForm::few: return QStringLiteral("_few");
    case PluralForm::many: return QStringLiteral("_many");
    case PluralForm::other: break;
    }
    return {};
}

namespace {

// The form of key the present language says n with, filled with params.
QString formOf(const QString& key, qint64 n, const QMap<QString, QString>& params) {
    const QString suffix = pluralSuffix(pluralForm(presentLanguageCode(), n));
    if (!suffix.isEmpty()) {
        // A key no pack holds comes back as itself.
        const QString formKey = key + suffix;
        const QString text = tr(formKey, params);
        if (text != formKey) return text;
    }
    return tr(key, params);
}

}  // namespace

QString trCount(const QString& key, qint64 n, QMap<QString, QString> params, const QString& count) {
    if (!params.contains(count)) params.insert(count, QString::number(n));
    return formOf(key, n, params);
}

QString trCountOf(const QString& key, const QMap<QString, QString>& params, const QString& count) {
    bool whole = false;
    const qint64 n = params.value(count).toLongLong(&whole);
    return whole ? formOf(key, n, params) : tr(key, params);
}

}  // namespace zk
