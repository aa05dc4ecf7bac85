// The after-sale pages' two sheets of this part, ready for their seams: the
// payout address sheet of a leg and the evidence sheet of a dispute, each
// completing with true once its call succeeded.
#pragma once

#include "models/shop/refund/shop_dispute.h"
#include "models/shop/refund/shop_refund.h"
#include "services/shop/refund/shop_refund_api.h"
#include "services/shop/refund/shop_refund_units.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zk {

struct ShopRefundEvidenceParts;

using ShopRefundAddrSheetOpener =
    std::function<QCoro::Task<bool>(ShopRefund refund, ShopRefundLeg leg, std::optional<ShopCryptoInfo> info)>;
using ShopDisputeEvidenceSheetOpener = std::function<QCoro::Task<bool>(
    ShopDispute dispute, bool store, QString mySn, QString peerSn, QString peerName)>;
// The picture picker of the evidence sheet over the shots it fills; none: no pictures.
using ShopEvidencePicturesPart = std::function<QWidget*(std::shared_ptr<QList<ShopRefundShot>> shots)>;

// parts and api outlive the openers.
ShopRefundAddrSheetOpener shopRefundAddrSheetOpener(ShopRefundEvidenceParts& parts, ShopRefundApi& api);
ShopDisputeEvidenceSheetOpener shopDisputeEvidenceSheetOpener(ShopRefundEvidenceParts& parts, ShopRefundApi& api,
                                                              ShopEvidencePicturesPart pictures = {});

}  // namespace zk
