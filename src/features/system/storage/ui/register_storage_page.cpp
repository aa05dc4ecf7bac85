/*
 * Registers the storage route with a binding that assembles the controller's dependencies and a
 * factory that builds the view on that controller.
 */
#include "features/system/storage/ui/register_storage_page.h"

#include "core/controller/base_binding.h"
#include "features/system/storage/storage_controller.h"
#include "features/system/storage/ui/storage_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

namespace zk {

// The lambdas run on later visits, after this function has returned, so they keep pointers to
// usage and shell and a copy of mediaCap.
void registerStoragePage(StorageUsageService& usage, const ShellSlot* shell, StorageMediaCap mediaCap) {
    PageSpec entry;
    // One controller per visit, released with the route.
    entry.bindings.push_back(bindController<StorageController>(
        [usage = &usage, shell, mediaCap] {
            StorageDeps deps;
            deps.shell = shell;
            deps.mediaCap = mediaCap;
            deps.actions = storageActionsOf(*usage);
            deps.confirm = [](ConfirmDialogArgs args) { return confirmDialog(std::move(args)); };
            return std::make_unique<StorageController>(std::move(deps));
        },
        DepMode::create));
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        // Looks the controller up, so the binding must be in force before the page is built.
        return new StorageView(find<StorageController>(), parent);
    };
    AppPages::setPage(RouteId::mainStorage, std::move(entry));
}

}  // namespace zk
