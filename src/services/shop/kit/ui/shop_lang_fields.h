// A shop text in its three languages as a form edits it: one field per
// language, the page's main language first and the others marked optional.
//
// Object names: each field's input is key + "_" + the language code.
#pragma once

#include "models/shop/common/shop_values.h"
#include "services/shop/kit/shop_lang_controllers.h"

#include <QIcon>
#include <QMap>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace zk {

class AppTextField;

struct ShopLangFieldsArgs {
    ShopLangControllers* controllers = nullptr;  // the page's, outliving the fields
    QString mainLang = QStringLiteral("zh");
    QString label{};  // translated
    QIcon icon{};
    std::optional<int> maxLength{};  // per language, in code points
    int lines = 1;                 // above 1 the field shows at least 2
    QString error{};  // the main language's, when its own is missing
    QMap<QString, QString> errors{};  // by language code
    QString key{};
    bool enabled = true;
    std::function<void()> onTyped{};
};

class ShopLangFields : public QWidget {
    Q_OBJECT
public:
    explicit ShopLangFields(ShopLangFieldsArgs args, QWidget* parent = nullptr);
    // Main language first, then the other shop languages in their order.
    static QStringList order(const QString& mainLang);
    AppTextField* field(const QString& lang) const { return m_fields.value(lang); }

private:
    QMap<QString, AppTextField*> m_fields;
};

// A text's machine translation under its inputs ("shopm_tr_line", object name lineKey) and, when
// fillLang is a shop language, a button that copies it into that language's input ("shopm_tr_fill",
// object name fillKey) by calling onFill.
QWidget* shopTranslatedLine(const QString& text, const QString& lineKey, const QString& fillLang, const QString& fillKey,
                            std::function<void()> onFill);

}  // namespace zk
