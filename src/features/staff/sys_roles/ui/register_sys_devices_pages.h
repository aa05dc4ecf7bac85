// The route "/admin/sys/devices" with its page state per visit, and a device's detail
// pushed above it.
#pragma once

#include "features/staff/sys_roles/account_setup_controller.h"
#include "features/staff/sys_roles/staff_key_controller.h"
#include "features/staff/sys_roles/sys_devices_controller.h"

#include <functional>
#include <memory>

namespace zk {

struct SysDevicesPagesDeps {
    // A silent plain post.
    std::function<QCoro::Task<Result>(QString path, Json body)> post;
    // Read per page: the step-up dialog joins after the registration.
    std::function<StaffStepUpWrite()> write;
    std::function<QString()> authSn;
    std::function<QCoro::Task<>(QString instId)> openFlow;
    std::function<void(QString text)> toastSuccess;
};

void registerSysDevicesPages(std::shared_ptr<SysDevicesPagesDeps> deps);

// The route "/staff/device_key" with its page state per visit; deps read when it opens.
void registerStaffKeyPage(std::function<StaffKeyDeps()> deps);

// The route "/account_setup" with one controller per visit; deps read when it opens.
void registerAccountSetupPage(std::function<AccountSetupDeps()> deps);

// Pushes a device's detail; true when the device was removed there.
QCoro::Task<bool> openSysDevice(SysDevice device, SysDeviceDetailDeps deps);

}  // namespace zk
