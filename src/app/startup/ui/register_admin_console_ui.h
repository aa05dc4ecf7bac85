// The admin console's start-up: its routes over the staff's admin repository.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class AdminRepository;
class DictService;
class FlowRegistries;
class FlowRepository;
class SysadminRepository;
struct StepUpParts;

// Before the route tree is first read.
void registerAdminConsoleUi(AdminRepository* repository);

// The dictionary pages: saves under the staff step-up, flag changes filed
// through the flow engine, the app's dictionary copy reloaded after a save.
struct AdminDictUiDeps {
    AdminRepository* repository = nullptr;
    SysadminRepository* sysadmin = nullptr;  // the step-up's posts
    const StepUpParts* stepUp = nullptr;     // its dialog, read at each save
    FlowRepository* flows = nullptr;
    const FlowRegistries* registries = nullptr;
    DictService* dicts = nullptr;
    // The staff balance console's QR kind page (BalanceAdminOpeners::qrKind).
    std::function<QCoro::Task<std::optional<bool>>(qint64 itemid, QString name)> qrKind;
};

// Before the route tree is first read.
void registerAdminDictUi(AdminDictUiDeps deps);

}  // namespace zk
