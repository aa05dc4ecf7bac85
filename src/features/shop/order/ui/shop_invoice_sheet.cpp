/*
 * Builds the invoice request sheet over a form that holds all the state. Typing goes from the
 * fields into the form, the button asks the form to submit, and the form's state comes back
 * through one subscription that sets errors, locks the inputs and closes the sheet. The widgets
 * keep no rules of their own.
 */
#include "features/shop/order/ui/shop_invoice_sheet.h"

#include "core/translator.h"
#include "features/shop/order/shop_invoice_form.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace zk {

namespace shop_invoice_sheet_detail {

AppTextField* field(const QString& label, AppIcon icon, bool withIcon, int max, const QString& key,
                    std::function<void(const QString&)> onChanged) {
    AppTextFieldArgs a;
    a.label = label;
    if (withIcon) a.icon = AppIcons::themed(icon);
    a.maxLength = max;
    a.fieldKey = key;
    // The field does not validate itself; its error text is set from the form's state, so the two
    // cannot disagree.
    a.autovalidateMode = AutovalidateMode::disabled;
    a.onChanged = std::move(onChanged);
    return new AppTextField(std::move(a));
}

}  // namespace shop_invoice_sheet_detail

AppFormSheet* shopInvoiceSheet(ShopInvoiceForm& form) {
    namespace d = shop_invoice_sheet_detail;
    // The callbacks keep this raw pointer, so the form must outlive the sheet.
    ShopInvoiceForm* f = &form;
    AppTextField* title = d::field(zk::tr(QStringLiteral("shopo_invoice_title")), AppIcon::business, true,
                                   ShopInvoiceForm::kTitleMax, QStringLiteral("shop_invoice_title"),
                                   [f](const QString& t) { f->setTitle(t); });
    AppTextField* tax = d::field(zk::tr(QStringLiteral("shopo_invoice_tax")), AppIcon::localOffer, true,
                                 ShopInvoiceForm::kTaxMax, QStringLiteral("shop_invoice_tax"),
                                 [f](const QString& t) { f->setTax(t); });
    AppTextField* email = d::field(zk::tr(QStringLiteral("shopo_invoice_email")), AppIcon::mail, true,
                                   ShopInvoiceForm::kEmailMax, QStringLiteral("shop_invoice_email"),
                                   [f](const QString& t) { f->setEmail(t); });
    auto* submit = new QPushButton(zk::tr(QStringLiteral("shopo_claim_submit")));
    submit->setObjectName(QStringLiteral("shop_invoice_submit"));
    submit->setProperty("variant", QStringLiteral("filled"));
    // The spinner sits in a layout inside the button, so it can take the label's place without
    // changing the footer's widgets.
    auto* spinnerRow = new QHBoxLayout(submit);
    spinnerRow->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new AppInlineSpinner({}, submit);
    spinner->hide();
    spinnerRow->addWidget(spinner, 0, Qt::AlignCenter);
    QObject::connect(submit, &QPushButton::clicked, submit, [f] { f->submit(); });
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("shopo_invoice_apply"));
    args.children = {title, tax, email};
    args.footer = submit;
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("shop_invoice_sheet"));
    QPointer<AppFormSheet> guard(sheet);
    // The subscription is tied to the sheet, and the guard covers a state that arrives once the
    // sheet is gone, when the captured fields would be gone too.
    form.state().subscribe(sheet, [f, guard, title, tax, email, submit, spinner = spinner](const ShopInvoiceFormState& s) {
        if (!guard) return;
        // An empty string clears an earlier error as soon as the form no longer reports it. The
        // tax field has no error of its own.
        title->setErrorText(f->titleBad() ? zk::tr(QStringLiteral("shopo_invoice_title_need")) : QString());
        email->setErrorText(f->emailBad() ? zk::tr(QStringLiteral("shopo_invoice_email_bad")) : QString());
        // Locking the fields and the button while sending keeps the input from changing under the
        // request and stops a second submit.
        for (QWidget* w : {static_cast<QWidget*>(title), static_cast<QWidget*>(tax), static_cast<QWidget*>(email)})
            w->setEnabled(!s.sending);
        submit->setEnabled(!s.sending);
        submit->setText(s.sending ? QString() : zk::tr(QStringLiteral("shopo_claim_submit")));
        spinner->setVisible(s.sending);
        // Only a finished request closes the sheet from here, answering with a bool true, which
        // showShopInvoiceSheet waits for.
        if (s.done) guard->finish(std::any(true));
    });
    return sheet;
}

QCoro::Task<bool> showShopInvoiceSheet(ShopInvoiceForm& form) {
    return overlayAnsweredTrue(AppFormSheet::open(shopInvoiceSheet(form)));
}

}  // namespace zk
