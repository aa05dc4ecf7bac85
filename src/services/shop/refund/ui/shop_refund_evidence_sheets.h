// The buyer's payout address sheet, the dispute evidence sheet and the chat
// message picker page the evidence sheet opens, over their forms
// (shop_refund_evidence_forms.h). The sheets take their form and close with
// true when it is done; the picker is a plain page above the shells.
//
// Object names. Address: "shopr_addr_sheet", "shopr_addr_no_net",
// "shopr_addr_change_desc", "shopr_addr_failed", "shopr_addr_none", a tile
// "shopr_addr_" + address, "shopr_addr_wait_ext", "shopr_addr_bad",
// "shopr_addr_ok". Evidence: "shopd_ev_sheet", "shopd_ev_text", "shopd_ev_im",
// "shopd_ev_im_off", "shopd_ev_err", "shopd_ev_bad", "shopd_ev_ok". Picker:
// "shopd_im_page", "shopd_im_back", "shopd_im_error", "shopd_im_notice",
// "shopd_im_older", a row "shopd_im_msg_" + message id, "shopd_im_empty",
// "shopd_im_ok".
#pragma once

#include "models/shop/refund/shop_im_records.h"
#include "services/shop/refund/shop_refund_api.h"
#include "services/shop/refund/shop_refund_units.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace zk {

class AppFormSheet;
class OverlayHost;
class ShopDisputeEvidenceForm;
class ShopImEvidence;
class ShopImEvidencePickerState;
class ShopRefundAddrForm;
class ShopRefundProofs;
struct ShopDispute;
struct ShopRefund;
struct ShopRefundLeg;

// Both start their loads when shown. pictures: the proof picture picker shown
// under the statement (the sheet takes it), none for no pictures.
AppFormSheet* shopRefundAddrSheet(ShopRefundAddrForm* form);
AppFormSheet* shopDisputeEvidenceSheet(ShopDisputeEvidenceForm* form, QWidget* pictures = nullptr);
// The same bound to the records and the client (which outlive the sheets).
// The address sheet of a leg; info: its network, none when the wallet has none.
AppFormSheet* shopRefundAddrSheet(ShopRefundApi& api, ShopRefundProofs& proofs, const ShopRefund& refund,
                                  const ShopRefundLeg& leg, std::optional<ShopCryptoInfo> info);
// The evidence sheet of a dispute: serial numbers that do not pass shopImSnOk
// count as unknown. shots: the pictures a picture picker (pictures) fills,
// uploaded with the dispute's merchant and order and zero-filled when the sheet goes.
AppFormSheet* shopDisputeEvidenceSheet(ShopRefundApi& api, ShopImEvidence& evidence, const ShopDispute& dispute,
                                       bool merchant, QString mySn, QString peerSn, QString peerName,
                                       std::shared_ptr<QList<ShopRefundShot>> shots = {}, QWidget* pictures = nullptr);
// Shows a sheet; true when it closed done, false when dismissed or without a window.
QCoro::Task<bool> shopRefundSheetDone(AppFormSheet* sheet, OverlayHost* host = nullptr);

class ShopImEvidencePicker : public QWidget {
    Q_OBJECT
public:
    // Takes the state; onDone gets the chosen messages, none for going back.
    ShopImEvidencePicker(ShopImEvidencePickerState* state, std::function<void(std::optional<QList<ShopImMsg>>)> onDone,
                         QWidget* parent = nullptr);
    ~ShopImEvidencePicker() override;
    ShopImEvidencePickerState& state() { return *m_state; }

private:
    void rebuild();

    ShopImEvidencePickerState* m_state;
    std::function<void(std::optional<QList<ShopImMsg>>)> m_onDone;
    QVBoxLayout* m_body = nullptr;
};

// Pushes the picker over the window and completes with the chosen messages,
// none when the user went back (or there is no window).
QCoro::Task<std::optional<QList<ShopImMsg>>> openShopImEvidencePicker(ShopImEvidence* evidence, QString mySn,
                                                                     QString peerName, QString peerSn);

}  // namespace zk
