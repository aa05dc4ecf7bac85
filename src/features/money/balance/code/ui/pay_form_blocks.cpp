/*
 * Makes plain widgets for the payment pages and wires the two inputs to their page. The widgets
 * created here have no parent, so the caller has to put them in a layout or card that takes them
 * over. For an input, the error travels down from the page's Rx value through followError, and an
 * edit travels up through Inputs::edited; the error value itself is not written here.
 */
#include "features/money/balance/code/ui/pay_form_blocks.h"

#include "core/translator.h"
#include "models/money/balance/balance_values.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QPushButton>

namespace zk::pay_form {

namespace {

// The error line follows the page's value in place: the page does not rebuild
// a field the user is typing in.
QWidget* followError(QWidget* field, const Rx<std::optional<QString>>* error) {
    // The cast gives null for a null field and for a widget that is not an AppTextField; such a
    // field comes back as it is, without following later errors.
    auto* text = qobject_cast<AppTextField*>(field);
    if (text && error)
        error->changes(text, [text](const std::optional<QString>& e) { text->setErrorText(e.value_or(QString())); });
    return field;
}

}  // namespace

QLabel* sectionLabel(const QString& text, const QString& key) {
    auto* l = new QLabel(text);
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    l->setProperty("textRole", QStringLiteral("secondary"));
    l->setFont(KitTextScale::sized(l->font(), 13));
    return l;
}

QWidget* amount(const BalanceAsset& asset, const BigInt& value, const QString& key, int size) {
    AmountTextStyle style;
    style.fontSize = size;
    style.fontWeight = QFont::Bold;
    style.key = key;
    return new AppAmountText(balanceAssetText(value, asset), style);
}

QWidget* summaryCard(const QList<QWidget*>& rows, const QString& key) {
    auto* card = new AppFormCard(rows, QMargins(16, 12, 16, 12));
    card->setObjectName(key);
    return card;
}

QWidget* amountField(const PayViewParts& parts, const Inputs& in, int decimals) {
    // Without the part there is nothing to build, so a caller has to be ready for null before
    // adding the result to a layout.
    if (!parts.balance.amountField) return nullptr;
    const Rx<std::optional<QString>>* error = in.error;
    BalanceAmountFieldArgs a;
    a.controller = in.input;
    a.decimals = decimals;
    a.label = zk::tr(QStringLiteral("balance_transfer_amount"));
    // The error present at build time is read here; followError then takes care of later changes.
    a.error = error ? error->get().value_or(QString()) : QString();
    a.enabled = in.enabled;
    // Tells the page of an edit just while an error is set; once the page has cleared it, further
    // typing calls nothing. The error pointer is captured as it is and must outlive the field,
    // while edited is copied.
    a.onChanged = [error, edited = in.edited](const QString&) {
        if (error && error->get() && edited) edited();
    };
    a.key = in.key;
    return followError(parts.balance.amountField(std::move(a)), error);
}

QWidget* remarkField(const Inputs& in, int maxLength) {
    const Rx<std::optional<QString>>* error = in.error;
    AppTextFieldArgs remark;
    remark.controller = in.input;
    remark.label = zk::tr(QStringLiteral("balance_remark"));
    remark.icon = AppIcons::themed(AppIcon::note);
    remark.hint = zk::tr(QStringLiteral("balance_remark_hint"));
    remark.errorText = error ? error->get().value_or(QString()) : QString();
    remark.maxLength = maxLength;
    remark.enabled = in.enabled;
    remark.onChanged = [error, edited = in.edited](const QString&) {
        if (error && error->get() && edited) edited();
    };
    remark.fieldKey = in.key;
    return followError(new AppTextField(std::move(remark)), error);
}

QPushButton* payFilledButton(const QString& textKey, const QString& key) {
    auto* b = new QPushButton(zk::tr(textKey));
    b->setObjectName(key);
    b->setProperty("variant", QStringLiteral("filled"));
    b->setMinimumHeight(46);
    return b;
}

}  // namespace zk::pay_form
