/*
 * Opens address pages through the router and turns the untyped value they close with into a typed
 * answer. A router failure is answered like leaving the page without a choice.
 */
#include "services/account/address/address_pick.h"

#include "routing/app_pages.h"
#include "core/router/router.h"
#include "routing/navigation.h"

#include <QVariantMap>

namespace zk {

bool addressPickMode(const std::any& arguments) { return std::any_cast<AddressPickArgs>(&arguments) != nullptr; }

QCoro::Task<std::optional<AddrBrief>> pickAddress() {
    std::any result;
    try {
        result = co_await pushRoute(RouteId::address, {}, std::any(AddressPickArgs{}));
    } catch (const RouterError&) {
        co_return std::nullopt;
    }
    std::optional<AddrBrief> picked;
    if (const auto* row = std::any_cast<AddrBrief>(&result)) picked = *row;
    co_return picked;
}

QCoro::Task<bool> openAddressEditor(QString addrid) {
    QVariantMap arguments{{QStringLiteral("addrid"), addrid}};
    std::any result;
    try {
        result = co_await pushRoute(RouteId::addressEdit, {}, std::any(arguments));
    } catch (const RouterError&) {
        co_return false;
    }
    // The pointer form of any_cast gives null instead of throwing, so a page closed with nothing
    // or with another type counts as not saved.
    const bool* saved = std::any_cast<bool>(&result);
    co_return saved && *saved;
}

}  // namespace zk
