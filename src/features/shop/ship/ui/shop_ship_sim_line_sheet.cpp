/*
 * Lets one basket line be edited in a sheet with a quantity and an amount. The sheet function
 * moves the line into a form shared by the handlers, binds two decimal fields to the form's text
 * controllers and has every text change refresh both error lines. Confirm asks the form for a
 * finished line and closes the sheet with it, or leaves the sheet open with the errors shown. The
 * open function presents the sheet and turns its answer into an optional line.
 */
#include "features/shop/ship/ui/shop_ship_sim_line_sheet.h"

#include "core/text/shop_money.h"
#include "core/translator.h"
#include "features/shop/ship/shop_ship_sim_line_form.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/typed_number.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace zk {

namespace shop_ship_sim_line_sheet_detail {

// Unlike the number field of the other sheets, this one takes no error function: the sheet sets
// the error text from outside, for both fields together.
AppTextField* decimalField(TextController& text, const QString& key, const QString& label, const QString& hint,
                           AppIcon icon, DecimalRule rule) {
    AppTextFieldArgs a;
    a.controller = &text;
    a.label = label;
    a.hint = hint;
    a.icon = AppIcons::themed(icon);
    // Kept as typed and refused with the field's error, never filtered or cut into another number.
    keepTypedDecimal(a, rule);
    a.fieldKey = key + QStringLiteral("_input");
    auto* f = new AppTextField(std::move(a));
    f->setObjectName(key);
    if (QLineEdit* edit = f->lineEdit()) edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return f;
}

}  // namespace shop_ship_sim_line_sheet_detail

AppFormSheet* shopShipSimLineSheet(ShopShipSimLine line, QString currency) {
    namespace d = shop_ship_sim_line_sheet_detail;
    // Line and currency are moved away here, so everything below reads them back through the form.
    // The handlers hold copies of the shared pointer, which keeps the form alive while they can
    // still run.
    auto form = std::make_shared<ShopShipSimLineForm>(std::move(line), std::move(currency));
    // The rules shopShipSimQty and ShopMoney::parse read by.
    AppTextField* qty =
        d::decimalField(form->qty(), QStringLiteral("shopship_sim_qty"), zk::tr(QStringLiteral("shopship_sim_qty")),
                        QString(), AppIcon::numbers, DecimalRule{3, 9, false, false});
    // The number of decimals comes from the currency, unlike the quantity's fixed three.
    AppTextField* amount = d::decimalField(
        form->amount(), QStringLiteral("shopship_sim_amount"), form->amountLabel(),
        zk::tr(QStringLiteral("shopship_sim_amount_hint")), AppIcon::payments,
        DecimalRule{ShopMoney::scale(form->currency()), 15, false, true});
    QPushButton* ok = shopFormConfirm(QStringLiteral("shopship_sim_line_ok"));
    AppFormSheet* sheet = shopFormSheet(QStringLiteral("shopship_sim_line_sheet"), form->line().productTitle,
                                        {qty, amount}, ok, form->line().specText);
    // The handlers can outlast a widget during teardown, so they hold guarded pointers that turn
    // null when it is deleted.
    QPointer<AppFormSheet> guard = sheet;
    QPointer<AppTextField> qtyShown = qty;
    QPointer<AppTextField> amountShown = amount;
    // Once tried, each field's error follows what is typed.
    auto refresh = [form, qtyShown, amountShown] {
        if (qtyShown) qtyShown->setErrorText(form->qtyError().value_or(QString()));
        if (amountShown) amountShown->setErrorText(form->amountError().value_or(QString()));
    };
    form->qty().text().changes(sheet, [refresh](const QString&) { refresh(); });
    form->amount().text().changes(sheet, [refresh](const QString&) { refresh(); });
    QObject::connect(ok, &QPushButton::clicked, sheet, [guard, form, refresh] {
        // Confirm has to come before refresh: a click changes no text, so without the refresh
        // after it the errors of this attempt would not appear until the next keystroke.
        const std::optional<ShopShipSimLine> done = form->confirm();
        refresh();
        // The std::any must hold a plain ShopShipSimLine, the type the open function asks for.
        if (done && guard) guard->finish(std::any(*done));
    });
    return sheet;
}

QCoro::Task<std::optional<ShopShipSimLine>> openShopShipSimLineSheet(ShopShipSimLine line, QString currency) {
    return overlayAnswerAs<ShopShipSimLine>(
        AppFormSheet::open(shopShipSimLineSheet(std::move(line), std::move(currency))));
}

}  // namespace zk
