// The field a balance amount is typed in: a banknote glyph, one line, and the
// typing rule as an input formatter, so a keystroke or a paste that would leave
// a text no amount can start with is refused as a whole.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zk {

class AppTextField;
class TextController;

struct BalanceAmountInputArgs {
    TextController* controller = nullptr;  // the page's
    int decimals = 0;
    QString label;  // translated
    QString error;  // shown under the field
    bool enabled = true;
    std::function<void(const QString&)> onChanged;
    QString key;
};

AppTextField* makeBalanceAmountInput(BalanceAmountInputArgs args, QWidget* parent = nullptr);

}  // namespace zk
