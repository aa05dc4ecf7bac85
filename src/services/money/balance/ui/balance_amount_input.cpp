/*
 * Maps the caller's args onto a one-line AppTextField, with the number of decimals going into the
 * formatter that filters typing.
 */
#include "services/money/balance/ui/balance_amount_input.h"

#include "services/money/balance/balance_amount_rules.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_text_field.h"

namespace zk {

AppTextField* makeBalanceAmountInput(BalanceAmountInputArgs args, QWidget* parent) {
    AppTextFieldArgs field;
    field.controller = args.controller;
    field.label = args.label;
    field.icon = AppIcons::themed(AppIcon::payments);
    field.errorText = args.error;
    field.maxLines = 1;
    field.inputFormatters = {BalanceAmountFormatter(args.decimals)};
    field.autovalidateMode = AutovalidateMode::onUserInteraction;
    field.onChanged = std::move(args.onChanged);
    field.enabled = args.enabled;
    field.fieldKey = args.key;
    // With a null parent the caller owns the field until a layout or another widget adopts it.
    return new AppTextField(std::move(field), parent);
}

}  // namespace zk
