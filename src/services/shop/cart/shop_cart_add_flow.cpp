/*
 * Puts one pick into a cart, and prices a pick while it is still being chosen. shopCartAdd
 * branches once on signedIn: the server branch awaits the API, hands a returned count to
 * ShopCartCount and shows a message, while the guest branch writes the device cart without waiting
 * and bumps the same counter. ShopPickQuoter holds each quote back behind a one-shot timer and
 * gives every request a generation ticket, checked when the timer fires and again when the answer
 * arrives.
 */
#include "services/shop/cart/shop_cart_add_flow.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/browse/shop_browse_api.h"
#include "services/shop/cart/shop_cart_api.h"
#include "services/shop/cart/shop_cart_count.h"
#include "services/shop/cart/shop_guest_cart.h"

namespace zk {

namespace shop_cart_add_flow_detail {

std::function<void(const QString&, MessageType)> sayOf(const ShopCartAddTo& to) {
    if (to.say) return to.say;
    return [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
}

}  // namespace shop_cart_add_flow_detail

QCoro::Task<ShopCartAddResult> shopCartAdd(ShopCartAddReq req, ShopCartAddTo to) {
    const auto say = shop_cart_add_flow_detail::sayOf(to);
    // An unset signedIn counts as a guest. Signed in without an API fails here and does not fall
    // through to the device cart.
    if (to.signedIn && to.signedIn()) {
        if (!to.api) co_return ShopCartAddResult{ShopCartAddState::failed, std::nullopt, {}};
        ShopCartAddReply reply;
        try {
            auto adding = to.api->add(ShopCartAddCall::of(req));
            reply = co_await std::move(adding);
        } catch (const std::exception&) {
            // The transport has toasted a refused add; the count stays as it was.
            co_return ShopCartAddResult{ShopCartAddState::failed, std::nullopt, {}};
        }
        // Without a count from the server the kept one is still the best known.
        if (to.count && reply.count) to.count->set(reply.count);
        // Quantities are compared as text: a request for "5" answered with "3" shows the adjusted
        // message with n = 3, while an empty or equal value gives the plain one.
        const bool adjusted = !reply.adjusted.isEmpty() && reply.adjusted != req.qty;
        say(adjusted ? tr(QStringLiteral("shopc_added_adjusted"), {{QStringLiteral("n"), reply.adjusted}})
                     : tr(QStringLiteral("shopc_added")),
            MessageType::success);
        co_return ShopCartAddResult{ShopCartAddState::added, reply.count, reply.itemid};
    }
    if (!to.guest) co_return ShopCartAddResult{ShopCartAddState::failed, std::nullopt, {}};
    const ShopGuestCartAdd added = to.guest->add(req.merchantid, req.locationid, req.productid, req.skuid, req.picks,
                                                 req.qty);
    // touchGuest carries no number; ShopCartCount asks for the guest lines itself, so this has to
    // come after the add.
    if (to.count) to.count->touchGuest();
    if (added.state == ShopGuestCartAdd::State::full) {
        say(trCount(QStringLiteral("shopc_local_full"), ShopGuestCart::kMax),
            MessageType::warn);
        co_return ShopCartAddResult{ShopCartAddState::full, std::nullopt, {}};
    }
    say(tr(QStringLiteral("shopc_added_local")), MessageType::success);
    co_return ShopCartAddResult{ShopCartAddState::local, std::nullopt, added.id};
}

// Held by shared_ptr so that a timer callback or a suspended ask can still read disposed and gen
// after the quoter is gone.
struct ShopPickQuoter::State {
    ShopBrowseApi* api = nullptr;
    Deliver deliver;
    LoadGeneration gen;
    bool disposed = false;
};

ShopPickQuoter::ShopPickQuoter(ShopBrowseApi* api, TimeSource time, Deliver deliver)
    : m_state(std::make_shared<State>()), m_time(std::move(time)) {
    m_state->api = api;
    m_state->deliver = std::move(deliver);
}

ShopPickQuoter::~ShopPickQuoter() { dispose(); }

void ShopPickQuoter::request(const ShopCartAddReq& req) {
    if (m_state->disposed) return;
    // A newer pick makes every older answer stale, quoted or not.
    const quint64 ticket = m_state->gen.next();
    // Reset before the needed check, so a pick that needs no quote does not leave an earlier one
    // waiting.
    m_timer.reset();
    if (!needed(req)) return;
    std::shared_ptr<State> state = m_state;
    m_timer = m_time.oneShot(300, [state, ticket, req] {
        if (state->disposed || !state->gen.isCurrent(ticket)) return;
        runDetached(ask(state, ticket, req), QStringLiteral("shop quote"));
    });
}

void ShopPickQuoter::dispose() {
    m_state->disposed = true;
    m_state->gen.invalidate();
    m_timer.reset();
}

QCoro::Task<> ShopPickQuoter::ask(std::shared_ptr<State> state, quint64 ticket, ShopCartAddReq req) {
    std::optional<ShopPriceBreakdown> price;
    if (state->api) {
        try {
            auto quoting = state->api->productQuote(req.quoteJson());
            const std::optional<Json> answer = co_await std::move(quoting);
            if (answer && answer->is_object()) price = ShopPriceBreakdown::fromJson(*answer);
        } catch (const std::exception&) {
            price.reset();
        }
    }
    // The pick may have changed or the quoter been disposed during the await, so both are checked
    // again. A failed call or a null api still delivers, with an empty price.
    if (state->disposed || !state->gen.isCurrent(ticket) || !state->deliver) co_return;
    state->deliver(req.key(), price);
}

}  // namespace zk
