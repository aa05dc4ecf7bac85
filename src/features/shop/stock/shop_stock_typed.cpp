/*
 * Reads a field's text as a whole number, settling blank texts and useless digit limits before
 * asciiWhole() parses.
 */
#include "features/shop/stock/shop_stock_typed.h"

#include "core/text/ascii_whole.h"

namespace zk {

std::optional<qint64> shopStockWhole(const QString& text, int maxDigits) {
    if (text.trimmed().isEmpty()) return 0;
    if (maxDigits < 1) return std::nullopt;
    return asciiWhole(text, maxDigits);
}

}  // namespace zk
