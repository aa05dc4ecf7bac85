// The pay methods page's sheets: adding a method and editing an offline note,
// each an AppFormSheet over its model, and the card of the public-address
// question a crypto method asks before it is saved.
//
// Object names: add sheet "shoppay_add_sheet": "shoppay_add_method" (options
// "shoppay-method-<kind>"), "shoppay_method_detail", "shoppay_add_fiat",
// "shoppay_currency_hint", "shoppay_points_off", "shoppay_crypto_loading",
// "shoppay_crypto_retry", "shoppay_no_token", "shoppay_add_pair" (options
// "shoppay-pair-<value>"), "shoppay_no_addr", "shoppay_go_wallet",
// "shoppay_addr_opt_<src>_<address>", "shoppay_add_crypto_note",
// "shoppay_qr_loading", "shoppay_qr_retry", "shoppay_qr_empty",
// "shoppay_qr_go_balance", "shoppay_qr_opt_<bal_pmid>" with
// "shoppay_qr_opt_mismatch_", "shoppay_qr_opt_bound_" and "shoppay_qr_opt_cool_"
// and the bal_pmid, "shoppay_qr_warn", note inputs "shoppay_note_<lang>",
// "shoppay_add_submit". Note sheet "shoppay_note_sheet": "shoppay_note_<lang>",
// "shoppay_note_save". Public question: "shoppay_public_addr".
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace zk {

class AppFormSheet;
class ShopLangControllers;
class ShopPayAddSheet;
class ShopPayNoteSheet;

struct ShopPaySheetParts {
    // The round icon of a payment QR code of that kind.
    std::function<QWidget*(qint64 qrKind, QWidget* parent)> qrIcon;
    // Epoch ms as local date and time.
    std::function<QString(qint64 ms)> time;
};

// The sheet owns model; a finished model closes the sheet with its result (bool).
AppFormSheet* shopPayAddSheetView(ShopPayAddSheet* model, ShopPaySheetParts parts);
AppFormSheet* shopPayNoteSheetView(ShopPayNoteSheet* model);
// The body of the public-address question: the text over a card with the address.
QWidget* shopPayPublicBody(const QString& address);

}  // namespace zk
