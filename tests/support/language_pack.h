// A shipped language pack by its code ("zh_CN", "ms_MY") as the translator of
// text checks, with the app's own "@name" filling; a key the pack lacks reads
// as itself.
#pragma once

#include "core/json.h"
#include "core/translator.h"
#include "locales/locales.h"
#include "support/test_util.h"

#include <QFile>

namespace zk::test {

class LanguagePack : public Translator {
public:
    explicit LanguagePack(QString code) : m_code(std::move(code)), m_pack(read(m_code)) {}
    QString languageCode() const override { return m_code; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        const auto it = m_pack.find(toStd(key));
        if (it == m_pack.end() || !it->is_string()) return key;
        return fillTextParams(toQString(it->get<std::string>()), params);
    }

private:
    static Json read(const QString& code) {
        QFile f(dataPath(QStringLiteral("../../assets/langs/%1.json").arg(code)));
        if (!f.open(QIODevice::ReadOnly)) return Json::object();
        return parseJson(f.readAll()).value_or(Json::object());
    }

    QString m_code;
    Json m_pack;
};

}  // namespace zk::test
