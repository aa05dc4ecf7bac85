// Putting a pick into the cart: the server cart while signed in, the device
// guest cart otherwise, each with its message; and the debounced price quote
// of a pick on the product page and the pick sheet.
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "core/snackbar_util.h"
#include "core/async_util.h"
#include "models/shop/cart/shop_cart_add.h"
#include "models/shop/cart/shop_price_breakdown.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ShopBrowseApi;
class ShopCartApi;
class ShopCartCount;
class ShopGuestCart;

struct ShopCartAddTo {
    std::function<bool()> signedIn;
    ShopCartApi* api = nullptr;
    ShopGuestCart* guest = nullptr;
    ShopCartCount* count = nullptr;
    // A translated text and its kind; SnackbarUtil when not given.
    std::function<void(const QString& text, MessageType type)> say;
};

// Never throws: failed when the server refused (the transport has toasted),
// the shop is off or nothing to add to was given.
QCoro::Task<ShopCartAddResult> shopCartAdd(ShopCartAddReq req, ShopCartAddTo to);

// A quote 300 ms after the latest request, only for a pick with options or a
// quantity other than one; only the newest answer is delivered (none when
// the quote failed), and nothing after dispose.
class ShopPickQuoter {
public:
    // The request's key and the server's price of it; none when it gave none or the call failed.
    using Deliver = std::function<void(const QString& key, const std::optional<ShopPriceBreakdown>& price)>;

    ShopPickQuoter(ShopBrowseApi* api, TimeSource time, Deliver deliver);
    ~ShopPickQuoter();
    ShopPickQuoter(const ShopPickQuoter&) = delete;
    ShopPickQuoter& operator=(const ShopPickQuoter&) = delete;

    // Every call makes older answers stale, also one that needs no quote.
    void request(const ShopCartAddReq& req);
    void dispose();
    // Picks or a quantity other than "1": a plain SKU of one is priced by its own unit price.
    static bool needed(const ShopCartAddReq& req) { return req.needsQuote(); }

private:
    struct State;
    static QCoro::Task<> ask(std::shared_ptr<State> state, quint64 ticket, ShopCartAddReq req);

    std::shared_ptr<State> m_state;
    TimeSource m_time;
    std::unique_ptr<OneShotTimer> m_timer;
};

}  // namespace zk
