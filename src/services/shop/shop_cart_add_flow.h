// Putting a pick into the cart: the server cart while signed in, the device
// guest cart otherwise, each with its message; and the debounced price quote
// of a pick on the product page and the pick sheet.
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "core/snackbar_util.h"
#include "models/shop_cart/shop_cart_add.h"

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

// None when the server refused (the transport has toasted) or the shop is off.
QCoro::Task<std::optional<ShopCartAddResult>> shopCartAdd(ShopCartAddReq req, ShopCartAddTo to);

// A quote 300 ms after the latest request, only for a pick with options or a
// quantity other than one; only the newest answer is delivered (none when
// the quote failed), and nothing after dispose.
class ShopPickQuoter {
public:
    // The request's key and the reply's "price" map.
    using Deliver = std::function<void(const QString& key, const std::optional<Json>& price)>;

    ShopPickQuoter(ShopBrowseApi* api, TimeSource time, Deliver deliver);
    ~ShopPickQuoter();
    ShopPickQuoter(const ShopPickQuoter&) = delete;
    ShopPickQuoter& operator=(const ShopPickQuoter&) = delete;

    void request(const ShopCartAddReq& req);
    void dispose();

private:
    struct State;
    static QCoro::Task<> ask(std::shared_ptr<State> state, int seq, ShopCartAddReq req);

    std::shared_ptr<State> m_state;
    TimeSource m_time;
    std::unique_ptr<OneShotTimer> m_timer;
};

}  // namespace zk
