// The staff balance console of the window phase: its client over the staff
// transport and step-up, and its pages.
#pragma once

#include "features/balance_admin/qr_kind_attr_controller.h"

namespace zk {

class Registry;
struct BalancePoints;

// The console's pages without a route, for the consoles that open them.
struct BalanceAdminOpeners {
    QrKindAttrOpener qrKind;  // the dictionary editor's (not built yet)
};

// Before the route tree is first read; the step-up dialog is found when a page
// opens. Answers the QR kind page's opener for the dictionary editor.
QrKindAttrOpener registerBalanceAdminUi(Registry& reg, const BalancePoints* points);

}  // namespace zk
