#include "app/main/dashboard_trim.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "platform/heap_trim.h"
#include "routing/navigation.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QCoreApplication>
#include <QTimer>

namespace zk {

namespace dashboard_trim_detail {

// What the dashboard's first loads (the feed, the counts, the pictures in
// view) are given before the trim.
constexpr int kLoadsMs = 3000;

class DashboardTrim : public QObject {
public:
    DashboardTrim() : QObject(QCoreApplication::instance()) {
        if (Router* router = routeNotifier()) connect(router, &Router::changed, this, &DashboardTrim::check);
        if (auto* overlay = tryFind<OverlayHost>())
            connect(overlay, &OverlayHost::entriesChanged, this, &DashboardTrim::check);
        check();
    }

private:
    // The lock screen and the sign-in are overlays or other routes: the
    // dashboard is the home route with nothing over it.
    void check() {
        auto* overlay = tryFind<OverlayHost>();
        if (m_armed || !overlay || overlay->hasOverlay() || !currentRouteName().startsWith(routePath(RouteId::home)))
            return;
        m_armed = true;
        QTimer::singleShot(kLoadsMs, this, [this] {
            trimWhenIdle(this, [this] {
                trimHeap();
                deleteLater();
            });
        });
    }

    bool m_armed = false;
};

}  // namespace dashboard_trim_detail

void trimAfterDashboard() { new dashboard_trim_detail::DashboardTrim; }

}  // namespace zk
