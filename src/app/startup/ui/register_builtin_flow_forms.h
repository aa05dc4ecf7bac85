// The built-in flow forms: every family's register step in its fixed place,
// and the staff balance asset list the balance forms share with the account
// query.
#pragma once

#include "features/flow_forms/balance_form_deps.h"

namespace zk {

class FlowRegistries;
class HttpProvider;
class Registry;
struct AppExtensions;

struct BuiltinFlowFormDeps {
    BalanceFormDeps balance;
};

// The eighteen steps in their order; run twice, the registries hold the same.
void registerBuiltinFlowForms(FlowRegistries& flows, const BuiltinFlowFormDeps& deps);

// Makes the shared asset list over the staff transport, fills
// BalancePoints::flowAssets with it and registers the forms into ext.flows.
// Before the balance console reads the point.
void registerFlowFormsUi(Registry& reg, AppExtensions& ext, HttpProvider& http);

}  // namespace zk
