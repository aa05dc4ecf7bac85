/*
 * Registers the chat backup page at its route, as a binding that builds the controller and a
 * function that builds the view on it. A missing busy dialog or toast is filled in first, because
 * the binding copies the dependencies.
 */
#include "features/chat/backup/ui/register_backup_page.h"

#include "core/controller/base_binding.h"
#include "core/result.h"
#include "core/snackbar_util.h"
#include "features/chat/backup/ui/backup_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

namespace zk {

void registerBackupPage(BackupDeps deps) {
    if (!deps.busy)
        deps.busy = [](const Rx<QString>& text) -> std::function<void()> {
            BusyOptions options;
            options.hint = zk::tr(QStringLiteral("backup_busy_hint"));
            return showBusy(text, std::move(options));
        };
    if (!deps.toast) deps.toast = [](const Result& r) { SnackbarUtil::show(r); };
    PageSpec entry;
    // The copy outlives this call, so the objects behind its raw pointers must live as long as the
    // route can be opened.
    entry.bindings.push_back(bindController<BackupController>(
        [deps] { return std::make_unique<BackupController>(deps); }, DepMode::create));
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new BackupView(find<BackupController>(), parent);
    };
    AppPages::setPage(RouteId::imBackup, std::move(entry));
}

}  // namespace zk
