#include "core/translator.h"

namespace zk {

namespace translator_detail {
Translator*& slot() {
    static Translator* t = nullptr;
    return t;
}
}  // namespace translator_detail

Translator* Translator::current() { return translator_detail::slot(); }
void Translator::setCurrent(Translator* translator) { translator_detail::slot() = translator; }

QString tr(const QString& key, const QMap<QString, QString>& params) {
    if (Translator* t = Translator::current()) return t->translate(key, params);
    if (params.isEmpty()) return key;
    QString out = key;
    for (auto it = params.begin(); it != params.end(); ++it) out.replace(QLatin1Char('@') + it.key(), it.value());
    return out;
}

QString presentLanguageCode() {
    if (Translator* t = Translator::current()) return t->languageCode();
    return QStringLiteral("en_US");
}

}  // namespace zk
