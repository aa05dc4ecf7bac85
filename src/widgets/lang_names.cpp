#include "widgets/lang_names.h"

#include "widgets/kit_ports.h"

#include "core/translator.h"
#include "locales/lang_table.h"

#include <QRegularExpression>

namespace zk {

namespace lang_names_detail {

QString baseOf(const QString& key) { return key.section(QLatin1Char('_'), 0, 0); }

// The present locale as "language_REGION" with outdated subtags replaced; "zh"
// when no language is known.
QString presentLocaleKey() {
    Translator* translator = kitPort(kitPorts().translator);
    if (!translator) return QStringLiteral("zh");
    return translator->languageCode();
}

}  // namespace lang_names_detail

QString pickLangName(const LangNames& names) { return pickLangName(names, presentLangPick()); }

QString pickLangName(const LangNames& names, const QString& localeKey) { return pickLangName(names, langPickOf(localeKey)); }

LangPick langPickOf(const QString& localeKey) {
    QString key = QStringLiteral("zh");
    if (!localeKey.isEmpty()) {
        static const QRegularExpression separator(QStringLiteral("[_-]"));
        const QStringList parts = localeKey.split(separator);
        key = normalizeLanguageCode(parts.at(0));
        if (parts.size() > 1 && !parts.at(1).isEmpty()) key += QLatin1Char('_') + normalizeRegionCode(parts.at(1));
    }
    return LangPick{key, lang_names_detail::baseOf(key)};
}

LangPick presentLangPick() { return langPickOf(lang_names_detail::presentLocaleKey()); }

QList<qsizetype> langPickOrder(const QStringList& codes, const LangPick& pick) {
    // The locale's own name, its language's, another region's of that language, Chinese, then any.
    QList<qsizetype> order;
    for (const QString& k : {pick.key, pick.base, QStringLiteral("zh")}) {
        if (const qsizetype i = codes.indexOf(k); i >= 0) order.append(i);
        if (k == pick.base)
            for (qsizetype i = 0; i < codes.size(); ++i)
                if (lang_names_detail::baseOf(codes.at(i)) == pick.base) order.append(i);
    }
    for (qsizetype i = 0; i < codes.size(); ++i) order.append(i);
    return order;
}

QString pickLangName(const LangNames& names, const LangPick& pick) {
    QStringList codes;
    codes.reserve(names.size());
    for (const auto& entry : names) codes.append(entry.first);
    for (const qsizetype i : langPickOrder(codes, pick)) {
        const QString v = names.at(i).second.trimmed();
        if (!v.isEmpty()) return v;
    }
    return {};
}

}  // namespace zk
