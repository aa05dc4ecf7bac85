// Texts of counts. A pack holds a count's text for each plural form its
// language has: "other" under the key itself, the rest under the key with the
// form's suffix ("_zero", "_one", "_two", "_few", "_many"). The forms and the
// counts each takes follow the CLDR cardinal rules for whole numbers.
#pragma once

#include <QMap>
#include <QString>

namespace zk {

enum class PluralForm { zero, one, two, few, many, other };

// The form the language of code ("en_US", "pt-PT", "in_ID") says n with; a
// negative count takes the form of its magnitude.
PluralForm pluralForm(const QString& languageCode, qint64 n);
// The key suffix of form: "_one" and the like, "" for other.
QString pluralSuffix(PluralForm form);

// The text of key for n ("@n" is n unless params give it, "@<count>" when
// count names another parameter): the key of the form the present language
// says n with when a pack has it, else key.
QString trCount(const QString& key, qint64 n, QMap<QString, QString> params = {},
                const QString& count = QStringLiteral("n"));
// As trCount, the count read from the parameter named count ("n" unless said):
// a count written as other text ("1.2K", "1,024") takes the plain key's text.
QString trCountOf(const QString& key, const QMap<QString, QString>& params, const QString& count = QStringLiteral("n"));

}  // namespace zk
