// A whole-number input of the stock editors: digits only, cut to maxLength;
// every change reports the number (0 for an empty field). It has no check of
// its own: the page decides the error text.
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

AppTextField* shopIntField(TextController* controller, const QIcon& icon, const QString& key, const QString& label,
                           std::function<void(qint64)> onChanged, ShopIntFieldOpts opts = {},
                           QWidget* parent = nullptr);

}  // namespace zk
