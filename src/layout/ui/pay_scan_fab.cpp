#include "layout/ui/pay_scan_fab.h"

#include "routing/navigation.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"

#include <QDebug>

namespace zk {

namespace pay_scan_fab_detail {
const QString kScanRoute = QStringLiteral("/pay/scan");
}

PayScanFab::PayScanFab(bool scanShown, QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("pay_scan_fab"));
    setCheckable(true);
    setFixedSize(56, 56);
    setIconSize(QSize(28, 28));
    setToolTip(zk::tr(QStringLiteral("scan")));
    setCursor(Qt::PointingHandCursor);
    const ThemeColor& tc = presentThemeColor();
    setIcon(AppIcons::icon(AppIcon::scan, tc.onPrimary(), 28));
    setProperty("kit", QStringLiteral("fab"));
    setVisible(scanShown);
    connect(this, &QToolButton::clicked, this, [this] {
        refresh();
        Router* r = tryFind<Router>();
        if (!r || locationPath(r->currentLocation()) == pay_scan_fab_detail::kScanRoute) return;
        try {
            r->open(pay_scan_fab_detail::kScanRoute);
        } catch (const std::exception& e) {
            qWarning() << "scan button:" << e.what();
        }
    });
    if (Router* r = routeNotifier()) connect(r, &Router::changed, this, &PayScanFab::refresh);
    refresh();
}

void PayScanFab::refresh() { setChecked(locationPath(currentRouteName()) == pay_scan_fab_detail::kScanRoute); }

}  // namespace zk
