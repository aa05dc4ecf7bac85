/*
 * Turns the client pointers of ShopRefundClients into the bundles of calls that the refund detail,
 * list, dispute and credit controllers use. Each builder copies the pointers it needs into
 * lambdas, so the struct itself may go away afterwards, but the client objects must outlive the
 * bundles. The api pointer is used unchecked and has to be set. A missing order client gives an
 * error on use, and a missing pay client leaves its call unset.
 */
#include "features/shop/refund/shop_refund_detail_deps.h"

#include "core/keep_captures.h"
#include "services/shop/morder/shop_morder_api.h"
#include "services/shop/order/shop_order_api.h"
#include "services/shop/pay/shop_pay_api.h"
#include "services/shop/refund/shop_refund_api.h"

#include <stdexcept>

namespace zk {

namespace shop_refund_detail_deps_detail {

// Shared by the detail and the dispute bundle, so both choose the order client alike: store true
// reads morders, false reads orders. The null check runs per call, so a setup without morders
// works until a store order is asked for.
std::function<QCoro::Task<ShopOrderDetail>(QString, QString, bool)> orderCall(const ShopRefundClients& clients) {
    ShopOrderApi* orders = clients.orders;
    ShopMOrderApi* morders = clients.morders;
    // This lambda is itself a coroutine, and a coroutine reaches its captures through the closure
    // object, which must still exist when it resumes; hence keepCaptures. Lambdas that just return
    // the client's task have no coroutine frame of their own and go unwrapped.
    return keepCaptures([orders, morders](QString mid, QString oid, bool store) -> QCoro::Task<ShopOrderDetail> {
        if (store) {
            // Thrown inside the coroutine, so the error arrives where the task is awaited, like
            // that of a failed request.
            if (!morders) throw std::runtime_error("no store order client");
            co_return co_await morders->detail(mid, oid, QStringLiteral("0"));
        }
        if (!orders) throw std::runtime_error("no order client");
        co_return co_await orders->detail(mid, oid);
    });
}

}  // namespace shop_refund_detail_deps_detail

ShopRefundDetailDeps shopRefundDetailCalls(const ShopRefundClients& clients) {
    ShopRefundApi* api = clients.api;
    ShopRefundDetailDeps d;
    d.detail = [api](QString mid, QString rid, bool store) { return store ? api->mDetail(mid, rid) : api->detail(mid, rid); };
    d.order = shop_refund_detail_deps_detail::orderCall(clients);
    // Without a pay client cryptoNets stays unset, so its user has to test it before calling.
    if (ShopPayApi* pay = clients.pay) d.cryptoNets = [pay](QString net) { return pay->cryptoNets(net); };
    d.returnAddr = [api](QString mid) { return api->returnAddr(mid); };
    d.cancel = keepCaptures([api](ShopRefund r) -> QCoro::Task<> { co_await api->cancel(r.merchantid, r.refundid); });
    d.reshipAck = keepCaptures([api](ShopRefund r) -> QCoro::Task<> { co_await api->reshipAck(r.merchantid, r.refundid); });
    d.agree = keepCaptures([api](ShopRefund r) -> QCoro::Task<> { co_await api->mAgree(r.merchantid, r.refundid); });
    d.ack = keepCaptures([api](ShopRefund r, QString execid) -> QCoro::Task<> { co_await api->ack(r.merchantid, r.refundid, execid); });
    // The reload brings the dispute's id.
    d.nack = keepCaptures([api](ShopRefund r, QString note) -> QCoro::Task<> { co_await api->nack(r.merchantid, r.refundid, note); });
    d.reject = keepCaptures([api](ShopRefund r, QString note) -> QCoro::Task<> { co_await api->mReject(r.merchantid, r.refundid, note); });
    // The refund id goes last, after an empty QString; both are strings, so swapping them would
    // still compile.
    d.disputeOpen = keepCaptures([api](ShopRefund r, QString note, QStringList proofs) -> QCoro::Task<> {
        co_await api->disputeOpen(r.merchantid, note, proofs, QString(), r.refundid);
    });
    d.receive = keepCaptures([api](ShopRefund r, QString objection, bool restock) -> QCoro::Task<> {
        co_await api->mReceive(r.merchantid, r.refundid, objection, restock);
    });
    d.shipBack = keepCaptures([api](ShopRefund r, int carrier, QString trackNo) -> QCoro::Task<> {
        co_await api->shipBack(r.merchantid, r.refundid, carrier, trackNo);
    });
    d.reship = keepCaptures([api](ShopRefund r, int carrier, QString trackNo) -> QCoro::Task<> {
        co_await api->mReship(r.merchantid, r.refundid, carrier, trackNo);
    });
    // The two orders differ: this call takes execid, txhash, refNo, filekey, while mProof takes
    // execid, filekey, refNo, txhash. All are QString, so a straight pass-through would compile
    // and send the hash as the file key.
    d.proof = keepCaptures([api](ShopRefund r, QString execid, QString txhash, QString refNo, QString filekey) -> QCoro::Task<> {
        co_await api->mProof(r.merchantid, r.refundid, execid, filekey, refNo, txhash);
    });
    return d;
}

ShopRefundListDeps shopRefundListCalls(const ShopRefundClients& clients) {
    ShopRefundApi* api = clients.api;
    // The controller picks list or mList by its store flag. open and openReturnAddr stay empty
    // here, and the controller ignores a request whose call is empty.
    ShopRefundListDeps l;
    l.list = [api](QString cursor) { return api->list(cursor); };
    l.mList = [api](QString mid, QString cursor, QString tab) { return api->mList(mid, cursor, tab); };
    return l;
}

ShopDisputeDeps shopDisputeCalls(const ShopRefundClients& clients) {
    ShopRefundApi* api = clients.api;
    ShopDisputeDeps s;
    s.dispute = [api](QString mid, QString did, bool store) { return api->dispute(mid, did, store); };
    s.order = shop_refund_detail_deps_detail::orderCall(clients);
    // With no order client contact stays unset, unlike order, which is set regardless and throws
    // when used.
    if (ShopOrderApi* orders = clients.orders)
        s.contact = [orders](QString mid, QString oid) { return orders->contact(mid, oid); };
    return s;
}

ShopCreditDeps shopCreditCalls(const ShopRefundClients& clients) {
    ShopRefundApi* api = clients.api;
    ShopCreditDeps s;
    s.credit = [api](QString mid) { return api->mCredit(mid); };
    return s;
}

}  // namespace zk
