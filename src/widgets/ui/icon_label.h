// An icon with a one-line label, as wide as its content; the label shrinks
// (with an ellipsis) before the icon does.
//
// Object names: "icon_label_icon", "icon_label_text".
#pragma once

#include "widgets/ui/app_icons.h"

#include <QWidget>

namespace zk {

class ElidedLabel;

class IconLabel : public QWidget {
    Q_OBJECT
public:
    IconLabel(AppIcon icon, const QString& label, QWidget* parent = nullptr);
    ElidedLabel* label() const { return m_label; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintIcon();

    AppIcon m_icon;
    class QLabel* m_iconLabel;
    ElidedLabel* m_label;
};

}  // namespace zk
