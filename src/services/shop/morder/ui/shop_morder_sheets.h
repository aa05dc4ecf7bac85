// The merchant's order sheets over their forms (shop_morder_forms.h): reject,
// deny a claim, ship and pickup, each an AppFormSheet that owns its form and
// closes with true once its call succeeded; and the carrier's name from the
// "shop_carrier" dictionary.
//
// Object names: the sheets "shopm_reject_sheet", "shopm_deny_sheet",
// "shopm_ship_sheet", "shopm_pickup_sheet". Reject: "shopm_reject_ok",
// "shopm_reject_refund", "shopm_reject_reason" (rows "shopm_reject_reason_" +
// reason), "shopm_reject_note". Deny: "shopm_deny_ok", "shopm_deny_last",
// "shopm_deny_reason" (rows "shopm_deny_reason_" + reason). Ship:
// "shopm_ship_ok", "shopm_ship_err"; per parcel i "shopm_ship_parcel_" + i,
// "shopm_ship_carrier_" + i, "shopm_ship_track_" + i, "shopm_ship_scan_" + i and
// per line "shopm_ship_qty_" + i + "_" + line id (its inner controls take that
// and "_" as prefix); "shopm_ship_add_parcel"; local "shopm_ship_courier"
// (rows "shopm_ship_courier_" + kind), "shopm_ship_phone" (its input
// "shopm_ship_phone_f"), "shopm_ship_third", "shopm_ship_eta" (rows
// "shopm_ship_eta_" + minutes). Pickup: "shopm_pickup_ok",
// "shopm_pickup_locked", "shopm_pickup_code". Address: "shopm_addr_sheet",
// "shopm_addr_copy", "shopm_addr_logged", "shopm_addr_hint", "shopm_addr_masked",
// "shopm_addr_name", "shopm_addr_detail". Submit buttons show
// "app_inline_spinner" while busy.
#pragma once

#include "core/clock.h"
#include "services/shop/morder/shop_morder_forms.h"

#include <QFont>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace zk {

class AppFormSheet;
class SecureClipboard;
class ShopMOrderApi;
struct ShopFulfil;
struct ShopOrderAddress;
struct ShopOrderCard;
class AppInlineSpinner;
class OverlayHost;
class ScanPicker;

// What the ship sheet uses besides its form: the scanner for tracking numbers
// (none: no scan button) and the device's region for the phone's dialing code.
struct ShopMShipParts {
    ScanPicker* scan = nullptr;
    QString region;
    const Clock* clock = nullptr;  // the arrival time's now; the system clock when null
};

// The sheets' full-width submit: a spinner instead of the label while busy,
// disabled then; danger takes the fixed dark red of destructive actions.
class ShopMSubmit : public QPushButton {
    Q_OBJECT
public:
    ShopMSubmit(const QString& key, const QString& label, bool danger, QWidget* parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

private:
    QString m_label;
    AppInlineSpinner* m_spinner = nullptr;
    bool m_busy = false;
};

// The frame of a sheet over its form, which it takes: the form closes it with
// true once its call succeeded; busy turns the submit into a spinner and
// disables the inputs.
AppFormSheet* shopMSheetFrame(const QString& key, const QString& title, QList<QWidget*> children, ShopMSubmit* submit,
                              ShopMSheetForm* form, QList<QWidget*> inputs);

AppFormSheet* shopMRejectSheet(ShopMRejectForm::Send send);
// claims: the buyer's claim count of the row (ShopMClaim's n).
AppFormSheet* shopMDenySheet(ShopMDenyForm::Send send, int claims);
AppFormSheet* shopMShipSheet(ShopMShipSends sends, bool express, QList<ShopMShipLine> lines, ShopMShipParts parts = {});
AppFormSheet* shopMPickupSheet(ShopMPickupForm::Send send, int codeLen, qint64 lockedUntilMs, TimeSource time);

// The sheets bound to one order through its client (which outlives them).
AppFormSheet* shopMRejectSheet(ShopMOrderApi& api, const ShopOrderCard& order);
AppFormSheet* shopMDenySheet(ShopMOrderApi& api, const ShopOrderCard& order, const QString& payid, int claims);
// lines: ShopMShipLine::of the order's detail; express when the fulfilment's kind is 1.
AppFormSheet* shopMShipSheet(ShopMOrderApi& api, const ShopOrderCard& order, const ShopFulfil& fulfil,
                             QList<ShopMShipLine> lines, ShopMShipParts parts = {});
AppFormSheet* shopMPickupSheet(ShopMOrderApi& api, const ShopOrderCard& order, const ShopFulfil& fulfil, TimeSource time);
// The buyer's full address, held only while the sheet is open; copy puts its
// text on the clipboard through the guard (the kit's when null), which clears it again.
AppFormSheet* shopMAddressSheet(const ShopOrderAddress& address, SecureClipboard* clipboard = nullptr);

// Shows a sheet; true when it closed after its call succeeded, false when it
// was dismissed (or there is no window to show it in).
QCoro::Task<bool> shopMSheetDone(AppFormSheet* sheet, OverlayHost* host = nullptr);

// The carrier's name in the "shop_carrier" dictionary, following the
// dictionary service; "shopm_ship_carrier_other" for an unknown code.
class ShopMCarrierName : public QWidget {
    Q_OBJECT
public:
    ShopMCarrierName(QString code, QFont font, QWidget* parent = nullptr);
    QString text() const;

private:
    void refresh();

    QString m_code;
    class ElidedLabel* m_label = nullptr;
};

}  // namespace zk
