/*
 * Builds the payment calls, the pay-method client, the store of sent payments and the sender so
 * that a first submission and a later flush use the same calls object and store.
 */
#include "services/shop/order/shop_pay_services.h"

namespace zk {

namespace shop_pay_services_detail {

ShopCryptoSenderDeps senderDeps(ShopPayCalls* calls, ShopCryptoSentStore* store, const ShopPayServicesDeps& deps) {
    ShopCryptoSenderDeps d;
    d.store = store;
    d.time = deps.time;
    d.lifecycle = deps.lifecycle;
    d.submit = [calls](ShopCryptoSent s) { return calls->cryptoSubmit(s.m, s.o, s.payid, s.i, s.tx); };
    return d;
}

}  // namespace shop_pay_services_detail

// The sender holds pointers to m_calls and m_sent, so both must be declared before m_sender.
ShopPayServices::ShopPayServices(ShopPayServicesDeps deps)
    : m_calls(deps.transport),
      m_payApi(deps.payApiPost, deps.payApiStepUp,
               [time = deps.time] { return time && time->clock ? time->clock->nowMs() : Clock::system().nowMs(); }),
      m_sent(deps.sent),
      m_sender(shop_pay_services_detail::senderDeps(&m_calls, &m_sent, deps)) {}

QCoro::Task<> ShopPayServices::flushSent() {
    auto held = m_sent.writeHeld();
    co_await held;
    ShopPayCalls* calls = &m_calls;
    // Unlike the sender's own submit, this one passes true as the last argument.
    auto flush = m_sent.flush([calls](ShopCryptoSent s) { return calls->cryptoSubmit(s.m, s.o, s.payid, s.i, s.tx, true); });
    co_await flush;
}

}  // namespace zk
