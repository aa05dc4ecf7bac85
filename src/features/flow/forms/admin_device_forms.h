// Staff devices: the policy that bounds them (values within fixed bounds and
// a reason) and the registration request of one device, which the server
// files and approvers confirm before approving.
#pragma once

#include "core/json.h"
#include "features/flow/forms/form_value_rules.h"
#include "services/flow/engine/flow_registries.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

namespace zk {

struct AdminDevicePolicyField {
    const char* key;
    int def;
    int lo;
    int hi;
};

// The seven policy values, in their fixed order.
const QList<AdminDevicePolicyField>& adminDevicePolicyFields();

// texts: policy key → field text. Errors are ready texts under a policy key,
// "reason" or "_" (nothing given); data holds the given keys in order, then "reason".
FormCheck checkAdminDevicePolicy(const QMap<QString, QString>& texts, const QString& reason);

QList<FlowField> adminDevicePolicyView(const Json& data);

// The gate that holds approval until the approver has checked the device.
FlowApproveGate adminDeviceRegGate();
// 1 "dev_browser" … 8 "dev_iot", else "dev_unknown".
QString adminDeviceTypeKey(qint64 type);
// The device rows; fingerprint builds the "sys_dev_fp" row's element (none: a plain text row).
QList<FlowField> adminDeviceRegFields(const Json& data,
                                      const std::function<QWidget*(const QString& fp, QWidget* parent)>& fingerprint = {});

}  // namespace zk
