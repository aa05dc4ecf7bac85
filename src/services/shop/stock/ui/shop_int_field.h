// A whole-number input of the stock editors: ASCII digits only, at most
// maxLength of them. What is typed or pasted stays as it is; a text the rule
// refuses shows the field's error and reports -1, a blank one 0, so no other
// number than the one typed reaches the page. The page's own error text shows
// while the text itself reads.
#pragma once

#include "widgets/ui/app_text_field.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

class TextController;

struct ShopIntFieldOpts {
    bool enabled = true;
    std::optional<QString> errorText;
    int maxLength = 6;
};

// The number a stock field's text reports: its value, 0 when blank, -1 when refused.
qint64 shopIntFieldValue(const QString& text, int maxLength);

AppTextField* shopIntField(TextController* controller, const QIcon& icon, const QString& key, const QString& label,
                           std::function<void(qint64)> onChanged, ShopIntFieldOpts opts = {},
                           QWidget* parent = nullptr);

}  // namespace zk
