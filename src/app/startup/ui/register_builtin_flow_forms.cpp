#include "app/startup/ui/register_builtin_flow_forms.h"

#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "features/flow_forms/ui/register_balance_forms.h"
#include "repositories/balance/admin_balance_repository.h"
#include "services/balance/balance_flow_assets.h"
#include "services/balance/balance_points.h"
#include "services/flow/flow_registries.h"

#include <memory>

namespace zk {

namespace register_builtin_flow_forms_detail {

// The steps whose families are not here yet keep their places.
void registerAppReleaseForms(FlowRegistries&) {}
void registerAppUnpublishForms(FlowRegistries&) {}
void registerLoginUnlockForms(FlowRegistries&) {}
void registerAccountUnfreezeForms(FlowRegistries&) {}
void registerKycReviewForms(FlowRegistries&) {}
void registerEntityForms(FlowRegistries&) {}
void registerShopLicenseForms(FlowRegistries&) {}
void registerShopProductForms(FlowRegistries&) {}
void registerShopCatalogForms(FlowRegistries&) {}
void registerAdminDevicePolicyForms(FlowRegistries&) {}
void registerAdminDeviceRegForms(FlowRegistries&) {}
void registerShopDisputeJudgeForms(FlowRegistries&) {}
void registerShopPCouponForms(FlowRegistries&) {}
void registerShopOpsForms(FlowRegistries&) {}
void registerShopOpsA2Forms(FlowRegistries&) {}
void registerDictFlagsForms(FlowRegistries&) {}
void registerShopBcastForms(FlowRegistries&) {}

// The staff repository and the one cached asset request of the process.
struct BalanceFlowAssetSource {
    explicit BalanceFlowAssetSource(HttpProvider& http)
        : repository(&http), cache([this] { return balanceAdminAssets(repository); }) {}
    AdminBalanceRepository repository;
    BalanceFlowAssetCache cache;
};

}  // namespace register_builtin_flow_forms_detail

void registerBuiltinFlowForms(FlowRegistries& flows, const BuiltinFlowFormDeps& deps) {
    namespace d = register_builtin_flow_forms_detail;
    d::registerAppReleaseForms(flows);
    d::registerAppUnpublishForms(flows);
    d::registerLoginUnlockForms(flows);
    d::registerAccountUnfreezeForms(flows);
    registerBalanceForms(flows, deps.balance);
    d::registerKycReviewForms(flows);
    d::registerEntityForms(flows);
    d::registerShopLicenseForms(flows);
    d::registerShopProductForms(flows);
    d::registerShopCatalogForms(flows);
    d::registerAdminDevicePolicyForms(flows);
    d::registerAdminDeviceRegForms(flows);
    d::registerShopDisputeJudgeForms(flows);
    d::registerShopPCouponForms(flows);
    d::registerShopOpsForms(flows);
    d::registerShopOpsA2Forms(flows);
    d::registerDictFlagsForms(flows);
    d::registerShopBcastForms(flows);
}

void registerFlowFormsUi(Registry& reg, AppExtensions& ext, HttpProvider& http) {
    namespace d = register_builtin_flow_forms_detail;
    d::BalanceFlowAssetSource* source = reg.put(std::make_unique<d::BalanceFlowAssetSource>(http), {}, true);
    ext.balance.flowAssets = [source](bool fresh) { return loadBalanceFlowAssets(source->cache, fresh); };
    BuiltinFlowFormDeps deps;
    deps.balance.assets = [source](bool fresh) { return loadBalanceFlowAssets(source->cache, fresh); };
    deps.balance.detail = [source](QString code) { return balanceAdminAsset(source->repository, std::move(code)); };
    registerBuiltinFlowForms(ext.flows, deps);
}

}  // namespace zk
