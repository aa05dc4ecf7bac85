// The invoice request sheet of an order: title, tax number and e-mail over a
// ShopInvoiceForm, the submit button with its spinner while sending; it
// closes with true once the form has sent the request.
//
// Object names: "shop_invoice_sheet", "shop_invoice_title", "shop_invoice_tax",
// "shop_invoice_email" (the inputs), "shop_invoice_submit".
#pragma once

#include <qcoro/qcorotask.h>

namespace zk {

class AppFormSheet;
class ShopInvoiceForm;

AppFormSheet* shopInvoiceSheet(ShopInvoiceForm& form);
// Shows the sheet on the window; true when it closed after a sent request.
QCoro::Task<bool> showShopInvoiceSheet(ShopInvoiceForm& form);

}  // namespace zk
