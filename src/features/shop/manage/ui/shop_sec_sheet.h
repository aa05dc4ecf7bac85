// The name sheet of a menu section: the three language inputs (the store's
// main language first and required, at most 32 code points each, no control
// characters) and the confirm button. Errors show from the first confirm on
// and follow the typing; a name without error closes the sheet with the
// trimmed texts.
//
// Object names: "shop_sec_sheet", "shop_sec_name_<lang>", "shop_sec_ok".
#pragma once

#include "models/shop/shop_values.h"
#include "services/shop/shop_lang_controllers.h"
#include "widgets/ui/app_form_sheet.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace zk {

class OverlayHost;

class ShopSecSheet : public AppFormSheet {
    Q_OBJECT
public:
    static constexpr int kNameMax = 32;

    ShopSecSheet(QString mainLang, QString title, ShopLabels name, QWidget* parent = nullptr);

    // The name checked as confirm checks it: a message key, none when fine.
    std::optional<QString> error() const;
    void confirm();

    // Shows the sheet and waits: the entered name, none when dismissed.
    static QCoro::Task<std::optional<ShopLabels>> open(QString mainLang, QString title, ShopLabels name,
                                                       OverlayHost* host = nullptr);

private:
    struct Parts {
        AppFormSheetArgs args;
        QWidget* fields = nullptr;
    };
    static Parts frame(const QString& title);
    ShopSecSheet(QString mainLang, ShopLabels name, Parts parts, QWidget* parent);
    void redraw();

    QString m_lang;
    ShopLangControllers m_names;
    QWidget* m_fields = nullptr;
    QVBoxLayout* m_column = nullptr;
    bool m_pressed = false;
    QString m_shownError;
};

}  // namespace zk
