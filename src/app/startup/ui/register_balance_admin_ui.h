// The staff balance console of the window phase: its client over the staff
// transport and step-up, and its pages.
#pragma once

#include "features/staff/balance_admin/qr_kind_attr_controller.h"

namespace zk {

class FileService;
class HttpProvider;
class Registry;
class SysadminRepository;
struct BalancePoints;
struct StepUpParts;

// The console's pages without a route, for the consoles that open them.
struct BalanceAdminOpeners {
    QrKindAttrOpener qrKind;  // the dictionary editor's
};

struct BalanceAdminUiDeps {
    HttpProvider* http = nullptr;                // required: the staff transport
    SysadminRepository* sysadmin = nullptr;      // the staff step-up's posts
    const StepUpParts* stepUp = nullptr;         // its verifier, read when a page opens (it comes later)
    FileService* files = nullptr;                // the bank logos' upload; none: not uploaded
    const BalancePoints* points = nullptr;
};

// Before the route tree is first read. Answers the QR kind page's opener for
// the dictionary editor.
QrKindAttrOpener registerBalanceAdminUi(Registry& reg, BalanceAdminUiDeps deps);

}  // namespace zk
