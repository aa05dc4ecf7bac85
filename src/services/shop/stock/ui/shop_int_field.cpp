/*
 * Builds the stock editors' whole-number field and converts its text to the number reported to the
 * page.
 */
#include "services/shop/stock/ui/shop_int_field.h"

#include "widgets/ui/typed_number.h"

namespace zk {

qint64 shopIntFieldValue(const QString& text, int maxLength) {
    const TypedWhole read = readWholeNumber(text, WholeNumberRule{maxLength, false});
    // Stock numbers here are never negative, so -1 can't be mistaken for something typed.
    if (read.error) return -1;
    return read.value.value_or(0);
}

AppTextField* shopIntField(TextController* controller, const QIcon& icon, const QString& key, const QString& label,
                           std::function<void(qint64)> onChanged, ShopIntFieldOpts opts, QWidget* parent) {
    AppTextFieldArgs a;
    a.controller = controller;
    a.icon = icon;
    a.fieldKey = key;
    a.label = label;
    a.maxLines = 1;
    a.enabled = opts.enabled;
    if (opts.errorText) a.errorText = *opts.errorText;
    // Same rule as in shopIntFieldValue, so the error shown and the -1 reported agree on one text.
    const WholeNumberRule rule{opts.maxLength, false};
    keepTypedWhole(a, rule);
    // Holds its own copies, since it runs long after this call has returned.
    a.onChanged = [onChanged = std::move(onChanged), maxLength = opts.maxLength](const QString& text) {
        if (onChanged) onChanged(shopIntFieldValue(text, maxLength));
    };
    return new AppTextField(std::move(a), parent);
}

}  // namespace zk
