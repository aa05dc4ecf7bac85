// The staff platform coupons: the page on its route, the editor it opens,
// and the staff client both share, its writes through the step-up dialog.
#pragma once

namespace zk {

class DictService;
class FlowRegistries;
class FlowRepository;
class SysadminRepository;
struct StepUpParts;
struct TimeSource;

struct ShopPCouponUiDeps {
    FlowRepository* flows = nullptr;  // the startable flows and the start
    const FlowRegistries* registries = nullptr;
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its dialog is read at each write
    const TimeSource* time = nullptr;
    const DictService* dicts = nullptr;
};

// Sets the page of "/admin/shop_pcoupon"; before the route tree is read.
void registerShopPCouponUi(ShopPCouponUiDeps deps);

}  // namespace zk
