#include "gallery/gallery_section.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_status_panel.h"

#include <QPushButton>

namespace zk::gallery::state_panels_section {
QWidget* framed(QWidget* w, int height) {
    w->setFixedSize(300, height);
    return w;
}
}  // namespace zk::gallery::state_panels_section

ZK_GALLERY_SECTION(state_panels, "State panels") {
    using namespace zk::gallery::state_panels_section;
    auto* page = new SectionPage(QStringLiteral("State panels"));
    zk::AppErrorStateArgs compact;
    compact.compact = true;
    compact.onRetry = [] {};
    page->addRow(QStringLiteral("Empty; compact error with retry; compact refusal"),
                 {framed(new zk::AppEmptyState(zk::AppIcon::history, QStringLiteral("No records yet")), 160),
                  framed(new zk::AppErrorState(compact), 160),
                  framed(new zk::AppDeniedState(true, QStringLiteral("msg_perm_denied")), 160)});
    zk::AppErrorStateArgs full;
    full.onRetry = [] {};
    full.actionLabel = QStringLiteral("Go back");
    full.onAction = [] {};
    zk::AppLoadFailStateArgs flow;
    flow.result = zk::Result::fromMap(zk::Json{{"state", -1}, {"key", "flow.not_found"}});
    zk::AppScanUnavailableArgs scan;
    scan.phase = zk::ScanUnavailablePhase::denied;
    scan.deniedKey = QStringLiteral("msg_perm_denied");
    scan.onPickImage = [] {};
    scan.onRetry = [] {};
    scan.onOpenSettings = [] {};
    page->addRow(QStringLiteral("Full error with a main action; a load refused (flow.not_found); camera refused"),
                 {framed(new zk::AppErrorState(full), 340), framed(new zk::AppLoadFailState(flow), 340),
                  framed(new zk::AppScanUnavailable(scan), 340)});
    const zk::ThemeColor& tc = zk::presentThemeColor();
    zk::AppStatusPanelArgs done;
    done.icon = zk::AppIcons::icon(zk::AppIcon::check, tc.successText(), 56);
    done.iconColor = tc.successText();
    done.title = QStringLiteral("Payment sent");
    done.description = QStringLiteral("The merchant has been paid.");
    done.actions = {new QPushButton(QStringLiteral("Done")), new QPushButton(QStringLiteral("View record"))};
    zk::AppStatusPanelArgs busy;
    busy.busy = true;
    busy.title = QStringLiteral("Waiting for the bank");
    page->addRow(QStringLiteral("Status panels: an outcome with two actions; busy"),
                 {framed(new zk::AppStatusPanel(done), 340), framed(new zk::AppStatusPanel(busy), 340)});
    return page;
}
