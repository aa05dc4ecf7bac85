// The three ways buyer listings draw their cards, cycled text, thumb, large,
// and the device-wide choice under "shop_view_mode" that the search, store and
// category pages share (not per account).
#pragma once

#include "models/shop/common/shop_local_store.h"

#include <QString>

#include <optional>

namespace zk {

enum class ShopViewMode { text, thumb, large };

// "text", "thumb", "large".
QString shopViewModeName(ShopViewMode mode);
// The translation key: "shop_view_text", "shop_view_thumb", "shop_view_large".
QString shopViewModeKey(ShopViewMode mode);
// The mode named by a stored value; none for anything else.
std::optional<ShopViewMode> shopViewModeOf(const Json& stored);
// The next in the cycle, large back to text.
ShopViewMode shopViewModeNext(ShopViewMode mode);
// 1 text, 2 thumb, 3 large (a category's or a store's "view_mode"); else none.
std::optional<ShopViewMode> shopViewModeOfNumber(qint64 n);

class ShopViewModePrefs {
public:
    static constexpr const char* kKey = "shop_view_mode";

    explicit ShopViewModePrefs(ShopLocalStore store = ShopLocalStore::device(QString::fromLatin1(kKey)))
        : m_store(std::move(store)) {}

    std::optional<ShopViewMode> read() const { return shopViewModeOf(m_store.read ? m_store.read() : Json()); }
    void write(ShopViewMode mode) {
        if (m_store.write) m_store.write(Json(toStd(shopViewModeName(mode))));
    }

private:
    ShopLocalStore m_store;
};

}  // namespace zk
