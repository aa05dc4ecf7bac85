// Texts of counts. A pack holds a count's plural under its key and the singular
// under key + "_one"; the present language decides which one a count takes.
#pragma once

#include <QMap>
#include <QString>

namespace zk {

// Whether the language of code ("en_US", "zh") says n with its singular form:
// n == 1 in most, 0 and 1 in French, never in languages without plural forms.
bool pluralIsOne(const QString& languageCode, qint64 n);

// The text of key for n ("@n" is n unless params give it): key + "_one" when
// the present language says n in the singular and a pack has that key, else key.
QString trCount(const QString& key, qint64 n, QMap<QString, QString> params = {});
// As trCount, the count read from the parameter named count ("n" unless said):
// a count written as other text ("1.2K", "1,024") takes the plain key's text.
QString trCountOf(const QString& key, const QMap<QString, QString>& params, const QString& count = QStringLiteral("n"));

}  // namespace zk
