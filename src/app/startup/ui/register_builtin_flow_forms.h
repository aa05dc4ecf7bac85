// The built-in flow forms: every family's register step in its fixed place,
// and the staff balance asset list the balance forms share with the account
// query.
#pragma once

#include "features/flow/forms/balance_form_deps.h"
#include "features/flow/forms/flow_form_ports.h"

#include <QString>

#include <functional>

namespace zk {

class FlowRegistries;
class DictService;
class HttpProvider;
class Registry;
class ScreenService;
class ShopServices;
struct AppExtensions;

struct BuiltinFlowFormDeps {
    BalanceFormDeps balance;
    FlowFormPorts ports;  // the families that read from the server or keep a choice
    ShopServices* shop = nullptr;  // the signer of the catalogue and product reviews' pictures; none: placeholders
};

// The eighteen steps in their order; run twice, the registries hold the same.
void registerBuiltinFlowForms(FlowRegistries& flows, const BuiltinFlowFormDeps& deps);

// Makes the shared asset list over the staff transport, fills
// BalancePoints::flowAssets with it and registers the forms into ext.flows.
// Before the balance console reads the point.
void registerFlowFormsUi(Registry& reg, AppExtensions& ext, HttpProvider& http, DictService* dicts,
                         std::function<QString()> accountSn, ShopServices* shop = nullptr,
                         ScreenService* screen = nullptr);

}  // namespace zk
