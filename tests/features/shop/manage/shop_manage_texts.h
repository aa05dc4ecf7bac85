// The English pack as the console's tests read their texts.
#pragma once

#include "core/json.h"
#include "core/registry.h"
#include "core/translator.h"
#include "locales/locales.h"
#include "support/test_util.h"

#include <QFile>

namespace zk::test {

// Answers translations from the app's English pack read from disk, with a missing or non-text key
// returned as itself; the scope below puts it in the Registry for tests.
class ShopManageTexts : public Translator {
public:
    ShopManageTexts() {
        QFile f(dataPath(QStringLiteral("../../assets/langs/en_US.json")));
        // A pack that cannot be opened or parsed stays an empty object, so texts show as their
        // keys.
        if (f.open(QIODevice::ReadOnly)) m_pack = parseJson(f.readAll()).value_or(Json::object());
    }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        const auto it = m_pack.find(toStd(key));
        if (it == m_pack.end() || !it->is_string()) return key;
        return fillTextParams(toQString(it->get<std::string>()), params);
    }

private:
    Json m_pack = Json::object();
};

// Binds the pack for the life of a test.
struct ShopManageTextsScope {
    ShopManageTexts texts;
    ShopManageTextsScope() { Registry::instance().bind<Translator>(&texts); }
    // Unbinds before texts is destroyed; it leaves no translator, not the one bound earlier.
    ~ShopManageTextsScope() { Registry::instance().bind<Translator>(nullptr); }
};

}  // namespace zk::test
