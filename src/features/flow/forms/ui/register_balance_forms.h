// The balance business types in the flow engine's registries: their forms
// (editor and view) and the final confirmations of grant, revoke, custodian
// switch and forced refund.
#pragma once

#include "core/json.h"
#include "features/flow/forms/balance_form_deps.h"

#include <QList>

namespace zk {

class FlowRegistries;
struct FlowField;

void registerBalanceForms(FlowRegistries& flows, const BalanceFormDeps& deps);

// The rows approvers see; amounts drawn in their asset's units.
QList<FlowField> balanceOrderView(const BalanceFormDeps& deps, const Json& data);
QList<FlowField> balanceAssetView(const BalanceFormDeps& deps, const Json& data);
QList<FlowField> balanceUnfreezeView(const Json& data);
QList<FlowField> balanceSwitchView(const Json& data);
QList<FlowField> balanceRefundView(const BalanceFormDeps& deps, const Json& data);

}  // namespace zk
