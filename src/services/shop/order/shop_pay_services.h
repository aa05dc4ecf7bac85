// The buyer's checkout payment parts, one of each per app: the payment calls,
// the shop's one pay-method client (which the stores' pay methods pages share),
// the sealed store of sent crypto payments and the
// sender that records and submits them. Built once by start-up
// (registerShopPay) and handed to the payment and order pages.
#pragma once

#include "services/shop/order/shop_crypto_sender.h"
#include "services/shop/order/shop_crypto_sent.h"
#include "services/shop/pay/shop_pay_api.h"
#include "services/shop/order/shop_pay_calls.h"

#include <qcoro/qcorotask.h>

namespace zk {

class AppLifecycle;

struct ShopPayServicesDeps {
    ShopPayTransport transport;
    ShopPayApi::Post payApiPost;
    ShopPayApi::StepUp payApiStepUp;  // none: the client's default without a dialog
    ShopCryptoSentDeps sent;
    const TimeSource* time = nullptr;
    AppLifecycle* lifecycle = nullptr;
};

class ShopPayServices {
public:
    explicit ShopPayServices(ShopPayServicesDeps deps);
    ShopPayServices(const ShopPayServices&) = delete;
    ShopPayServices& operator=(const ShopPayServices&) = delete;

    ShopPayCalls& calls() { return m_calls; }
    ShopPayApi& payApi() { return m_payApi; }
    ShopCryptoSentStore& sentStore() { return m_sent; }
    ShopCryptoSender& sender() { return m_sender; }

    // Submits every stored sent payment once, quietly; what was put while the
    // app lock was closed is written first. The session start and the order
    // pages call it; a flush already running makes it return at once.
    QCoro::Task<> flushSent();

private:
    ShopPayCalls m_calls;
    ShopPayApi m_payApi;
    ShopCryptoSentStore m_sent;
    ShopCryptoSender m_sender;
};

}  // namespace zk
