// The register functions of the staff request families other than balance,
// each writing its business types into the flow engine's registries (a
// second run writes the same entries). ports reach the families that read
// from the server or keep a choice; the others ignore it.
#pragma once

#include "features/flow/forms/flow_form_ports.h"
#include "services/flow/engine/flow_registries.h"

namespace zk {

class FlowRegistries;

// The pages' gates until a review has shown every document.
FlowApproveGate kycApproveGateWait();
FlowApproveGate entityApproveGateWait();
FlowApproveGate shopLicenseApproveGateWait();

void registerAppReleaseForms(FlowRegistries& registries, const FlowFormPorts& ports = {});
void registerAppUnpublishForms(FlowRegistries& registries, const FlowFormPorts& ports = {});
void registerLoginUnlockForms(FlowRegistries& registries, const FlowFormPorts& ports = {});
void registerAccountUnfreezeForms(FlowRegistries& registries, const FlowFormPorts& ports = {});
void registerKycReviewForms(FlowRegistries& registries, const FlowFormPorts& ports = {});
void registerEntityForms(FlowRegistries& registries, const FlowFormPorts& ports = {});
void registerAdminDevicePolicyForms(FlowRegistries& registries, const FlowFormPorts& ports = {});
void registerAdminDeviceRegForms(FlowRegistries& registries, const FlowFormPorts& ports = {});
void registerDictFlagsForms(FlowRegistries& registries, const FlowFormPorts& ports = {});
void registerShopBcastForms(FlowRegistries& registries, const FlowFormPorts& ports = {});

}  // namespace zk
