#include "services/address/address_pick.h"

#include "routing/app_pages.h"
#include "core/router/router.h"
#include "routing/navigation.h"

namespace zk {

bool addressPickMode(const std::any& arguments) { return std::any_cast<AddressPickArgs>(&arguments) != nullptr; }

QCoro::Task<std::optional<AddrBrief>> pickAddress() {
    std::any result;
    try {
        result = co_await pushRoute(RouteId::address, {}, std::any(AddressPickArgs{}));
    } catch (const RouterError&) {
        co_return std::nullopt;
    }
    if (const auto* row = std::any_cast<AddrBrief>(&result)) co_return *row;
    co_return std::nullopt;
}

}  // namespace zk
