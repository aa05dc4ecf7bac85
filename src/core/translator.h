// Text lookup for layers below the UI. The composition root registers the
// language packs as the Translator; without one, keys stand for themselves.
#pragma once

#include <QMap>
#include <QString>

namespace zk {

class Translator {
public:
    virtual ~Translator() = default;
    // The present language code, e.g. "en_US".
    virtual QString languageCode() const = 0;
    // The text of key in the present language with "@name" parameters filled.
    virtual QString translate(const QString& key, const QMap<QString, QString>& params) const = 0;
};

// Translated text of key; the key itself when no translator is registered.
QString tr(const QString& key, const QMap<QString, QString>& params = {});
// The present language code; "en_US" when no translator is registered.
QString presentLanguageCode();

}  // namespace zk
