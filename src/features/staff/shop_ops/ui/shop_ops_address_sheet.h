// The address sheet and the invoice sheet: bottom form sheets over their
// controllers, which they own (the controller goes with the sheet and gives
// the window's secure mode back then).
//
// Object names, address: "admin_shopaddr_sheet", "admin_shopaddr_logged",
// "admin_shopaddr_reason" (options "admin_shopaddr_reason_<code>"),
// "admin_shopaddr_fail_<key>", "admin_shopaddr_card", "admin_shopaddr_masked",
// "admin_shopaddr_hint", "admin_shopaddr_<line>", "admin_shopaddr_copy_<line>",
// "admin_shopaddr_copy_hint", "admin_shopaddr_view", "admin_shopaddr_close".
// Invoice: the same with "admin_shopinv_" ("admin_shopinv_sheet", "admin_shopinv_state",
// "admin_shopinv_card", "admin_shopinv_no_info", "admin_shopinv_pdf", "admin_shopinv_pdf_busy",
// "admin_shopinv_pdf_hint", "admin_shopinv_pdf_nosave", "admin_shopinv_view", "admin_shopinv_close").
#pragma once

class QWidget;

namespace zk {

class AppFormSheet;
class ShopOpsAddressController;
class ShopOpsInvoiceController;

// The sheet takes the controller over.
AppFormSheet* shopOpsAddressSheet(ShopOpsAddressController* controller);
AppFormSheet* shopOpsInvoiceSheet(ShopOpsInvoiceController* controller);

}  // namespace zk
