// The on/off row of the resource pages: a title, a hint of up to three lines
// under it and the kit's switch at the end, which carries the row's key. A
// row that may not change shows its switch disabled.
#pragma once

#include <QMargins>
#include <QString>

#include <functional>

class QWidget;

namespace zk {

struct ShopResSwitchRowArgs {
    QString key;  // the switch's object name
    QString title;
    QString hint;
    bool on = false;
    bool enabled = true;
    QMargins insets = QMargins(0, 4, 0, 4);
    std::function<void(bool)> onToggle;
};

QWidget* shopResSwitchRow(ShopResSwitchRowArgs args, QWidget* parent = nullptr);

}  // namespace zk
