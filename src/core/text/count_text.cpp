#include "core/text/count_text.h"

#include "core/translator.h"

#include <QStringList>

namespace zk {

bool pluralIsOne(const QString& languageCode, qint64 n) {
    const QString lang = languageCode.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    static const QStringList noPlural = {QStringLiteral("zh"), QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("ms"),
                                         QStringLiteral("id"), QStringLiteral("th"), QStringLiteral("vi"), QStringLiteral("lo"),
                                         QStringLiteral("km"), QStringLiteral("my")};
    if (noPlural.contains(lang)) return false;
    if (lang == QLatin1String("fr")) return n == 0 || n == 1;
    return n == 1;
}

namespace {

// The form of key the present language says n with, filled with params.
QString formOf(const QString& key, qint64 n, const QMap<QString, QString>& params) {
    if (pluralIsOne(presentLanguageCode(), n)) {
        // A key no pack holds comes back as itself.
        const QString oneKey = key + QStringLiteral("_one");
        const QString one = tr(oneKey, params);
        if (one != oneKey) return one;
    }
    return tr(key, params);
}

}  // namespace

QString trCount(const QString& key, qint64 n, QMap<QString, QString> params) {
    if (!params.contains(QStringLiteral("n"))) params.insert(QStringLiteral("n"), QString::number(n));
    return formOf(key, n, params);
}

QString trCountOf(const QString& key, const QMap<QString, QString>& params, const QString& count) {
    bool whole = false;
    const qint64 n = params.value(count).toLongLong(&whole);
    return whole ? formOf(key, n, params) : tr(key, params);
}

}  // namespace zk
