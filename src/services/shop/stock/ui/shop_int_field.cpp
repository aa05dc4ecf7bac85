#include "services/shop/stock/ui/shop_int_field.h"

#include "widgets/text_input_formatter.h"

#include <QRegularExpression>

namespace zk {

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
    static const QRegularExpression nonDigit(QStringLiteral("[^0-9]"));
    a.inputFormatters = {denyFormatter(nonDigit), lengthLimitFormatter(opts.maxLength)};
    a.onChanged = [onChanged = std::move(onChanged)](const QString& text) {
        if (!onChanged) return;
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        onChanged(ok ? n : 0);
    };
    return new AppTextField(std::move(a), parent);
}

}  // namespace zk
