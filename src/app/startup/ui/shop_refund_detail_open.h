// Opening the after-sale record pages as plain pages above every shell: the
// refund detail in either role, the buyer's and the store's refund lists, the
// dispute page and the store's credit page. Each completes when its page
// closes. The pages open each other with the same deps (list to refund,
// refund to dispute and return address). Sheets and the return address page
// are other parts' and come in through the seams below. The other party acts
// elsewhere and this host gets no push: an open refund reads itself again when
// the app gets focus back.
#pragma once

#include "core/clock.h"
#include "features/shop/refund/shop_dispute_controller.h"
#include "features/shop/refund/shop_refund_detail_controller.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class AppLifecycle;
class ShopMOrderApi;
class ShopOrderApi;
class ShopPayApi;
class ShopRefundApi;

struct ShopRefundPagesDeps {
    ShopRefundApi* api = nullptr;  // the composition root's, living for the process
    ShopOrderApi* orders = nullptr;
    ShopMOrderApi* morders = nullptr;
    ShopPayApi* pay = nullptr;
    TimeSource time;
    AppLifecycle* lifecycle = nullptr;  // none: regained focus reloads nothing
    // The signed-in account's serial number, "" when none.
    std::function<QString()> mySn;
    // Copies through the clipboard guard.
    std::function<void(QString)> copy;
    // The action sheets (true once their call succeeded); none: the action does nothing.
    std::function<QCoro::Task<bool>(ShopRefundNoteAsk)> noteSheet;
    std::function<QCoro::Task<bool>(bool reship, std::function<QCoro::Task<>(int carrier, QString trackNo)>)> shipSheet;
    std::function<QCoro::Task<bool>(std::function<QCoro::Task<>(bool restock)>)> receiveSheet;
    std::function<QCoro::Task<bool>(ShopRefund, ShopRefundLeg, std::optional<ShopCryptoInfo>)> addrSheet;
    std::function<QCoro::Task<bool>(ShopRefund, ShopRefundLeg,
                                    std::function<QCoro::Task<>(QString txhash, QString refNo, QString filekey)>)>
        proofSheet;
    std::function<QCoro::Task<bool>(ShopDisputeEvidenceAsk)> evidenceSheet;
    // The store's return address page; ends when it closes.
    std::function<QCoro::Task<>(QString merchantid)> openReturnAddr;
};

QCoro::Task<> openShopRefundDetail(ShopRefundPagesDeps deps, QString merchantId, QString refundId, bool store);
QCoro::Task<> openShopRefundList(ShopRefundPagesDeps deps);
QCoro::Task<> openShopMRefundList(ShopRefundPagesDeps deps, QString merchantId, bool canEditAddr,
                                  QString initialTab = QStringLiteral("pending"));
QCoro::Task<> openShopDispute(ShopRefundPagesDeps deps, QString merchantId, QString disputeId, bool store);
QCoro::Task<> openShopCredit(ShopRefundPagesDeps deps, QString merchantId);

}  // namespace zk
