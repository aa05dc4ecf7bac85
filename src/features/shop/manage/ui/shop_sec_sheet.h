// The name sheet of a menu section over its form: the three language inputs
// (the store's main language first) and the confirm button. Errors show from
// the first confirm on and follow the typing; a name without error closes
// the sheet with the trimmed texts.
//
// Object names: "shop_sec_sheet", "shop_sec_name_<lang>", "shop_sec_ok".
#pragma once

#include "features/shop/manage/shop_sec_controller.h"
#include "widgets/ui/app_form_sheet.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace zk {

class OverlayHost;

class ShopSecSheet : public AppFormSheet {
    Q_OBJECT
public:
    ShopSecSheet(QString mainLang, QString title, ShopLabels name, QWidget* parent = nullptr);

    const ShopSecNameForm& form() const { return m_form; }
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

    ShopSecNameForm m_form;
    QWidget* m_fields = nullptr;
    QVBoxLayout* m_column = nullptr;
    QString m_shownError;
};

}  // namespace zk
