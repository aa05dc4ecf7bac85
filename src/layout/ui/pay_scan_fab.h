// The pay area's centre scan button: the kit's AppNavCenterButton while the
// tab bar is split (an even number of visible tabs and the scan entry wanted),
// otherwise nothing (hidden, no size). Selected while the scanner is open.
//
// Object names: the button "pay_tab_scan".
#pragma once

#include "layout/ui/pay_bottom_bar_widget.h"

#include <QPointer>
#include <QWidget>

namespace zk {

class AppNavCenterButton;

class PayScanFab : public QWidget {
    Q_OBJECT
public:
    explicit PayScanFab(PayBottomBarWidget::ScanShown scanShown, QWidget* parent = nullptr);

    AppNavCenterButton* button() const;
    void rebuild();
    QSize sizeHint() const override;

private:
    PayBottomBarWidget::ScanShown m_scanShown;
    QPointer<AppNavCenterButton> m_button;
};

}  // namespace zk
