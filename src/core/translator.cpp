/*
 * Looks the Translator up on every call, so one registered later takes effect at once.
 */
#include "core/translator.h"

#include "core/registry.h"

namespace zk {

QString tr(const QString& key, const QMap<QString, QString>& params) {
    if (Translator* t = tryFind<Translator>()) return t->translate(key, params);
    if (params.isEmpty()) return key;
    // Parameters are filled even without a translator: "@n left" with n=3 gives "3 left".
    QString out = key;
    for (auto it = params.begin(); it != params.end(); ++it) out.replace(QLatin1Char('@') + it.key(), it.value());
    return out;
}

QString presentLanguageCode() {
    if (Translator* t = tryFind<Translator>()) return t->languageCode();
    return QStringLiteral("en_US");
}

}  // namespace zk
