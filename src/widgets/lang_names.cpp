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

QString pickLangName(const LangNames& names, const LangPick& pick) {
    for (const QString& k : {pick.key, pick.base}) {
        const QString v = langNameOf(names, k).value_or(QString()).trimmed();
        if (!v.isEmpty()) return v;
    }
    for (const auto& [k, value] : names) {
        if (lang_names_detail::baseOf(k) == pick.base && !value.trimmed().isEmpty()) return value.trimmed();
    }
    if (const QString zh = langNameOf(names, QStringLiteral("zh")).value_or(QString()).trimmed(); !zh.isEmpty()) {
        return zh;
    }
    for (const auto& entry : names) {
        if (!entry.second.trimmed().isEmpty()) return entry.second.trimmed();
    }
    return {};
}

}  // namespace zk
