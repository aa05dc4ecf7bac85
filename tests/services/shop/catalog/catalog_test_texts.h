// A translator for the catalogue's tests: knows the keys it is given and fills
// their "@name" parameters; any other key comes back as itself, as the packs do.
#pragma once

#include "core/registry.h"
#include "core/translator.h"

#include <QMap>
#include <QString>

namespace zk::test {

class CatalogTexts : public Translator {
public:
    explicit CatalogTexts(QMap<QString, QString> texts = {}) : m_texts(std::move(texts)) {
        Registry::instance().bind<Translator>(this);
    }
    ~CatalogTexts() override { Registry::instance().bind<Translator>(nullptr); }
    CatalogTexts(const CatalogTexts&) = delete;
    CatalogTexts& operator=(const CatalogTexts&) = delete;

    void set(const QString& key, const QString& text) { m_texts.insert(key, text); }
    QString languageCode() const override { return m_lang; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        QString out = m_texts.value(key, key);
        for (auto it = params.cbegin(); it != params.cend(); ++it) out.replace(QLatin1Char('@') + it.key(), it.value());
        return out;
    }
    QString m_lang = QStringLiteral("en_US");

private:
    QMap<QString, QString> m_texts;
};

}  // namespace zk::test
