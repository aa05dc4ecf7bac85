// The shipped English language pack as the translator of pictures and text
// checks, with the app's own "@name" filling; a key the pack lacks reads as
// itself, so a missing text shows in the picture.
#pragma once

#include "core/json.h"
#include "core/translator.h"
#include "locales/locales.h"
#include "support/test_util.h"

#include <QFile>

namespace zk::test {

class EnglishPack : public Translator {
public:
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        const Json& p = pack();
        const auto it = p.find(toStd(key));
        if (it == p.end() || !it->is_string()) return key;
        return fillTextParams(toQString(it->get<std::string>()), params);
    }

private:
    static const Json& pack() {
        static const Json read = [] {
            QFile f(dataPath(QStringLiteral("../../assets/langs/en_US.json")));
            if (!f.open(QIODevice::ReadOnly)) return Json::object();
            return parseJson(f.readAll()).value_or(Json::object());
        }();
        return read;
    }
};

}  // namespace zk::test
