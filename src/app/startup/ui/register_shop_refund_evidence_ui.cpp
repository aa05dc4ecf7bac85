/*
 * Makes the openers of the payout address sheet and the dispute evidence sheet, binding each to
 * the refund API and its evidence part. Both capture by reference and turn the sheet into a task
 * of bool.
 */
#include "app/startup/ui/register_shop_refund_evidence_ui.h"

#include "app/startup/register_shop_refund_evidence.h"
#include "services/shop/refund/shop_im_evidence.h"
#include "services/shop/refund/shop_refund_payout_proof.h"
#include "services/shop/refund/ui/shop_refund_evidence_sheets.h"

namespace zk {

ShopRefundAddrSheetOpener shopRefundAddrSheetOpener(ShopRefundEvidenceParts& parts, ShopRefundApi& api) {
    return [&parts, &api](ShopRefund refund, ShopRefundLeg leg, std::optional<ShopCryptoInfo> info) {
        return shopRefundSheetDone(shopRefundAddrSheet(api, *parts.proofs, refund, leg, std::move(info)));
    };
}

ShopDisputeEvidenceSheetOpener shopDisputeEvidenceSheetOpener(ShopRefundEvidenceParts& parts, ShopRefundApi& api,
                                                              ShopEvidencePicturesPart pictures) {
    return [&parts, &api, pictures](ShopDispute dispute, bool store, QString mySn, QString peerSn, QString peerName) {
        // A fresh list for each opening, shared by the picker that fills it and the sheet that
        // receives it. Without a pictures part the picker is null and the list starts empty.
        auto shots = std::make_shared<QList<ShopRefundShot>>();
        QWidget* picker = pictures ? pictures(shots) : nullptr;
        return shopRefundSheetDone(shopDisputeEvidenceSheet(api, *parts.evidence, dispute, store, std::move(mySn),
                                                            std::move(peerSn), std::move(peerName), shots, picker));
    };
}

}  // namespace zk
