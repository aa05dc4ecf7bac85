/*
 * Stores the switch as true or nothing, and asks about the network only once the switch is found
 * on.
 */
#include "services/shop/media/shop_no_image_pref.h"

#include "platform/pinning/net_error_detail.h"

#include <QDebug>

namespace zk {

bool ShopNoImagePref::read() const {
    const Json v = m_store.read();
    return v.is_boolean() && v.get<bool>();
}

void ShopNoImagePref::write(bool on) { m_store.write(on ? Json(true) : Json()); }

bool shopNoImageInitial(const ShopNoImagePref& pref) { return pref.read(); }

QCoro::Task<bool> shopAutoNoImage(ShopNoImagePref pref, std::function<QCoro::Task<bool>()> metered) {
    if (!pref.read()) co_return false;
    try {
        // The call sits inside the try because it may throw before there is a task to await.
        auto check = metered ? metered() : onMeteredNetwork();
        const bool on = co_await check;
        co_return on;
    } catch (const std::exception& e) {
        // Only std::exception counts as not metered; anything else thrown reaches the caller.
        qWarning().noquote() << "shop pictures: metered check failed:" << e.what();
        co_return false;
    }
}

}  // namespace zk
