// What the approval and QR login pages use: the device repository's decision
// calls, this device's signing key, the active account's sn, the clock and the
// "/main" shell's bar. The window phase fills one per visit.
#pragma once

#include "core/clock.h"

#include <QString>

#include <functional>
#include <memory>

namespace zk {

class DeviceRepository;
class PageChrome;
class ShellChrome;
class ShellSlot;
class SignKeyAccess;

struct ApprovalPageDeps {
    DeviceRepository* devices = nullptr;  // required
    SignKeyAccess* signKeys = nullptr;    // none: nothing can be signed
    std::function<QString()> activeSn;    // the signed-in account's sn; none or "": nobody
    TimeSource time;
    PageChrome* chrome = nullptr;         // default: one over shell
    const ShellSlot* shell = nullptr;     // the "/main" shell
};

// The chrome a page writes its bar through: deps.chrome, else one over the
// shell kept in own.
PageChrome& approvalChrome(const ApprovalPageDeps& deps, std::unique_ptr<ShellChrome>& own);

}  // namespace zk
