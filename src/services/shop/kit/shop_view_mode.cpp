/*
 * Converts the listing mode to its stored name, its translation key and its successor, and back
 * from stored JSON or a number. The two readers give none for what they don't recognise, so their
 * callers choose the default.
 */
#include "services/shop/kit/shop_view_mode.h"

namespace zk {

QString shopViewModeName(ShopViewMode mode) {
    switch (mode) {
        case ShopViewMode::text: return QStringLiteral("text");
        case ShopViewMode::thumb: return QStringLiteral("thumb");
        case ShopViewMode::large: return QStringLiteral("large");
    }
    // Reached only by an enum value outside the three, say from a cast; thumb is the fallback here
    // and for the key.
    return QStringLiteral("thumb");
}

QString shopViewModeKey(ShopViewMode mode) {
    switch (mode) {
        case ShopViewMode::text: return QStringLiteral("shop_view_text");
        case ShopViewMode::thumb: return QStringLiteral("shop_view_thumb");
        case ShopViewMode::large: return QStringLiteral("shop_view_large");
    }
    return QStringLiteral("shop_view_thumb");
}

std::optional<ShopViewMode> shopViewModeOf(const Json& stored) {
    // The type is tested first because get_ref throws on a JSON value that is not a string, such
    // as the null read() passes when the store has no reader.
    if (!stored.is_string()) return std::nullopt;
    const std::string& s = stored.get_ref<const std::string&>();
    if (s == "text") return ShopViewMode::text;
    if (s == "thumb") return ShopViewMode::thumb;
    if (s == "large") return ShopViewMode::large;
    return std::nullopt;
}

ShopViewMode shopViewModeNext(ShopViewMode mode) {
    switch (mode) {
        case ShopViewMode::text: return ShopViewMode::thumb;
        case ShopViewMode::thumb: return ShopViewMode::large;
        case ShopViewMode::large: return ShopViewMode::text;
    }
    return ShopViewMode::text;
}

std::optional<ShopViewMode> shopViewModeOfNumber(qint64 n) {
    switch (n) {
        case 1: return ShopViewMode::text;
        case 2: return ShopViewMode::thumb;
        case 3: return ShopViewMode::large;
        default: return std::nullopt;
    }
}

}  // namespace zk
