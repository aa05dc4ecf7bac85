/*
 * Registers the guest route's page; its factory keeps the raw parts pointer, so a non-null one
 * must outlive the registration.
 */
#include "features/home/guest/ui/register_guest_page.h"

#include "features/home/guest/ui/guest_shell_view.h"
#include "routing/app_pages.h"

namespace zk {

void registerGuestPage(const GuestShellParts* parts) {
    PageSpec entry;
    entry.page = [parts](const RoutePage&, QWidget* parent) -> QWidget* { return new GuestShellView(parts, parent); };
    AppPages::setPage(RouteId::guest, std::move(entry));
}

}  // namespace zk
