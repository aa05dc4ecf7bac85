#include "gallery/gallery_section.h"
#include "widgets/ui/bottom_bar_widget.h"

#include <QVBoxLayout>

ZK_GALLERY_SECTION(bottom_bar, "Bottom bar and centre scan button") {
    auto* page = new SectionPage(QStringLiteral("Bottom bar and centre scan button"));
    auto holder = [](QWidget* framed) {
        auto* box = new QWidget;
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(framed);
        box->setFixedWidth(480);
        return box;
    };
    page->add(QStringLiteral("Shop bar, one row, cart selected"),
              holder(zk::BottomBarWidget::frame(zk::BottomBarWidget::shop(false, nullptr, 2))));
    auto* scan = zk::AppNavCenterButton::scan(QStringLiteral("shop_tab_scan"), nullptr, false);
    page->add(QStringLiteral("Shop bar split around the scan button (notch), store selected"),
              holder(zk::BottomBarWidget::frame(zk::BottomBarWidget::shop(true, nullptr, 0), nullptr, scan)));
    auto* selected = zk::AppNavCenterButton::scan(QStringLiteral("pay_tab_scan"), nullptr, true);
    auto* dotted = new zk::AppNavCenterButton(zk::AppIcon::scan, nullptr, QStringLiteral("Scan"), true, false);
    page->addRow(QStringLiteral("Centre buttons: selected, with a dot"), {selected, dotted});
    return page;
}
