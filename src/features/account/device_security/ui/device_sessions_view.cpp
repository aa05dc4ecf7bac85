/*
 * Shows two lists of devices, the active sessions and the history, with the same row builder and
 * the same busy and empty handling. Each view listens to its controller's items and loading flag
 * and rebuilds its whole page from the current values on a change of either. Taps go straight to
 * the controller; no row is altered here, and the list changes when the controller's items do.
 */
#include "features/account/device_security/ui/device_sessions_view.h"

#include "core/translator.h"
#include "features/account/device_security/device_records_controller.h"
#include "features/account/device_security/device_sessions_controller.h"
#include "features/account/device_security/ui/device_page_parts.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_record_row.h"

#include <QVBoxLayout>

namespace zk {

namespace device_sessions_view_detail {
namespace parts = device_page_parts;

// A row of a device type: its icon and label (with a badge), and, when the row
// does something, the action's icon in the danger colour.
AppRecordRow* deviceRow(int devicetype, const QString& badgeText, const QString& badgeKey, BadgeTone tone,
                        AppIcon actionIcon, std::function<void()> onTap) {
    const ThemeColor& tc = presentThemeColor();
    AppRecordRowArgs args;
    args.leading = parts::glyph(parts::deviceTypeIcon(devicetype), tc.muted());
    args.leadingGap = 16;
    args.title = parts::nameWithBadge(zk::tr(parts::deviceTypeKey(devicetype)), badgeText, badgeKey, tone);
    // onTap has to be tested here, before the next line moves it away. An empty function gives a
    // row without an action icon.
    if (onTap) args.trailing = parts::glyph(actionIcon, tc.dangerAction(), 22);
    args.onTap = std::move(onTap);
    args.chevron = false;
    args.padding = QMargins(0, 14, 0, 14);
    return new AppRecordRow(std::move(args));
}
// Busy while the first load runs; the empty state when nothing is listed.
// True when the tab is done (no rows to build).
bool showBusyOrEmpty(DeviceTabPage* page, bool loading, bool empty, AppIcon icon, const QString& key) {
    // Busy needs both conditions: a reload with rows already listed keeps them visible, and only a
    // load with nothing to show yet brings up the busy view. The call also comes before the early
    // return, so the busy view is removed as soon as items arrive.
    page->setBusy(loading && empty);
    if (!empty) return false;
    auto* state = new AppEmptyState(icon, zk::tr(key));
    state->setObjectName(key);
    // While the first load runs the empty state is set too, but it sits in the hidden body. If the
    // load ends with no items, it is then what the user sees.
    page->setContent({state});
    return true;
}
}  // namespace device_sessions_view_detail

DeviceSessionsView::DeviceSessionsView(DeviceSessionsController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_page(new DeviceTabPage(1, this)) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_page);
    // Both signals lead to the same full rebuild, which reads the current values itself and so
    // doesn't depend on which of the two changes first.
    controller.items().changes(this, [this](const auto&) { rebuild(); });
    controller.loading().changes(this, [this](bool) { rebuild(); });
    // Builds the page from what the controller holds already, without waiting for a change.
    rebuild();
}

void DeviceSessionsView::rebuild() {
    namespace d = device_sessions_view_detail;
    namespace parts = device_page_parts;
    const auto& items = m_controller.items().get();
    if (d::showBusyOrEmpty(m_page, m_controller.loading().get(), items.isEmpty(), AppIcon::devices,
                           QStringLiteral("device_no_active")))
        return;
    DeviceSessionsController* ctl = &m_controller;
    QList<QWidget*> rows;
    for (const DeviceSession& s : items) {
        std::function<void()> tap;
        // The session is captured by value because the row can outlive the list it was built from.
        // For the current device tap stays empty, which removes both the tap action and the logout
        // icon.
        if (!s.iscurrent) tap = [ctl, s] { ctl->logoutDevice(s); };
        AppRecordRow* row = d::deviceRow(s.devicetype, s.iscurrent ? zk::tr(QStringLiteral("device_current")) : QString(),
                                         QStringLiteral("device_current_badge"), BadgeTone::primary, AppIcon::logout,
                                         std::move(tap));
        // The name is built from the type, so it is unique only as long as the list holds one
        // session per type.
        row->setObjectName(QStringLiteral("device_session_%1").arg(s.devicetype));
        rows << row;
    }
    m_page->setContent({parts::dividedCard(QStringLiteral("device_session_card"), rows),
                        parts::footnote(zk::tr(QStringLiteral("device_active_tip")))});
}

DeviceRecordsView::DeviceRecordsView(DeviceRecordsController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_page(new DeviceTabPage(3, this)) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_page);
    controller.items().changes(this, [this](const auto&) { rebuild(); });
    controller.loading().changes(this, [this](bool) { rebuild(); });
    rebuild();
}

void DeviceRecordsView::rebuild() {
    namespace d = device_sessions_view_detail;
    namespace parts = device_page_parts;
    const auto& items = m_controller.items().get();
    if (d::showBusyOrEmpty(m_page, m_controller.loading().get(), items.isEmpty(), AppIcon::history,
                           QStringLiteral("device_no_record")))
        return;
    DeviceRecordsController* ctl = &m_controller;
    QList<QWidget*> rows;
    for (const DeviceRecord& r : items) {
        std::function<void()> tap;
        // The primary device gets an empty tap, so its row shows the badge and no trash icon. The
        // other rows carry a copy of their record for the controller to remove.
        if (!r.isprimary) tap = [ctl, r] { ctl->remove(r); };
        AppRecordRow* row = d::deviceRow(r.devicetype, r.isprimary ? zk::tr(QStringLiteral("device_primary")) : QString(),
                                         QStringLiteral("device_primary_badge"), BadgeTone::neutral, AppIcon::trash,
                                         std::move(tap));
        // Rows are named by device id here, since the history may list several devices of one
        // type.
        row->setObjectName(QStringLiteral("device_record_") + r.deviceid);
        rows << row;
    }
    // Reached only with at least one record; the empty list has already returned above with its
    // own content.
    m_page->setContent({parts::dividedCard(QStringLiteral("device_record_card"), rows),
                        parts::footnote(zk::tr(QStringLiteral("device_history_tip")))});
}

}  // namespace zk
