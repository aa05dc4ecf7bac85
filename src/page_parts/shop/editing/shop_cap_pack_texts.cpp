/*
 * Turns parameter values into short display texts and joins an old and a new one with an arrow.
 */
#include "page_parts/shop/editing/shop_cap_pack_texts.h"

#include "core/translator.h"

namespace zk {

QString shopPackValueText(const Json& value) {
    if (value.is_null()) return QStringLiteral("—");
    if (value.is_boolean()) return zk::tr(value.get<bool>() ? QStringLiteral("yes") : QStringLiteral("no"));
    if (value.is_string()) return toQString(value.get<std::string>());
    // Invalid UTF-8 inside a value is replaced here; the strict handler would throw.
    return toQString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString shopPackChangeText(const Json& oldValue, const Json& newValue) {
    return shopPackValueText(oldValue) + QStringLiteral(" → ") + shopPackValueText(newValue);
}

}  // namespace zk
