// The after-sale sheets over their forms (shop_refund_sheet_forms.h): goods
// on the road, one note with optional pictures, the store's receipt of
// returned goods and its payout proof; each an AppFormSheet that owns its
// form and closes with true once its call succeeded. And the picture picker
// the application page and these sheets share.
//
// Object names: ship "shopr_ship_sheet", "shopr_ship_carrier",
// "shopr_ship_track", "shopr_ship_err", "shopr_ship_ok". Note: the sheet
// keyPrefix + "_sheet", keyPrefix + "_notice", "_text", "_proof" (the
// picker), "_ok". Receive "shopmr_receive_sheet", "shopmr_receive_desc",
// "shopmr_receive_restock", "shopmr_receive_ok". Proof "shopmr_proof_sheet",
// "shopmr_proof_wait_addr", "shopmr_proof_to_addr",
// "shopmr_proof_addr_changed", "shopmr_proof_hash" or "shopmr_proof_offplat"
// and "shopmr_proof_ref", "shopmr_proof_shot" (the picker), "shopmr_proof_err",
// "shopmr_proof_bad", "shopmr_proof_ok". Picker: keyPrefix + "_" + i for
// each picture, "_del_" + i its remove button, "_add", "_err", "_count".
#pragma once

#include "services/shop/refund/shop_refund_sheet_forms.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;

namespace zk {

class AppFormSheet;
class OverlayHost;

// Asks the platform's picker for at most max pictures (none picked: empty).
using ShopRefundPickShots = std::function<QCoro::Task<QList<ShopRefundShot>>(int max)>;

struct ShopProofPickerArgs {
    QList<ShopRefundShot> shots;
    // The whole new list after an addition or a removal; the owner wipes what it drops.
    std::function<void(QList<ShopRefundShot>)> onChanged;
    bool enabled = true;
    int max = 9;
    QString error;  // "" for none
    QString keyPrefix;
    ShopRefundPickShots pick;
};

// The attached pictures as 64-point thumbnails with remove buttons, an add
// tile while fewer than max are attached, and the error line.
class ShopProofPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThumb = 64;
    static constexpr int kDecode = 96;

    explicit ShopProofPicker(ShopProofPickerArgs args, QWidget* parent = nullptr);
    ~ShopProofPicker() override;

    void setArgs(ShopProofPickerArgs args);
    const ShopProofPickerArgs& args() const { return m_args; }

private:
    void rebuild();
    QCoro::Task<> add();

    ShopProofPickerArgs m_args;
    QWidget* m_body = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

AppFormSheet* shopRefundShipSheet(ShopRefundShipForm::Send send, bool reship);
AppFormSheet* shopRefundNoteSheet(ShopRefundNoteConfig config, ShopRefundNoteForm::Send send,
                                  ShopRefundUpload upload = {}, ShopRefundPickShots pick = {});
AppFormSheet* shopMRefundReceiveSheet(ShopMRefundReceiveForm::Send send);
AppFormSheet* shopMRefundProofSheet(ShopRefundProofLeg leg, ShopMRefundProofForm::Send send,
                                    ShopRefundUpload upload = {}, ShopRefundPickShots pick = {});

// Shows a sheet; true only when it closed after its call succeeded.
QCoro::Task<bool> showShopRefundSheet(AppFormSheet* sheet, OverlayHost* host = nullptr);

}  // namespace zk
