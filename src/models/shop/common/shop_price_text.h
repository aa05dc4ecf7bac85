// The rules of the one-line price display: the money text split into prefix,
// whole part and decimals, the size ladder, and the styled pieces in order.
// The widget only draws these pieces.
#pragma once

#include "models/shop/common/shop_amount.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct ShopPriceParts {
    QString prefix;    // "-MYR " with its blank; may be empty
    QString whole;     // "12"
    QString decimals;  // ".50"; empty without a point
};

struct ShopPriceSpan {
    enum class Tone { Text, Faded };
    QString text;
    int size = 14;
    int weight = 400;
    Tone tone = Tone::Text;
    bool struck = false;
    bool operator==(const ShopPriceSpan&) const = default;
};

struct ShopPriceLook {
    // The fixed size ladder: 10, 11, 12, 13, 14, 16, 20, 28.
    static int levelAtMost(double x);
    // Size of the currency and the decimals.
    static int minorOf(int size);
    // Size of the wording around the price.
    static int tinyOf(int size);
    static std::optional<ShopPriceParts> parts(const QString& amount, const QString& currency);
    // None when there is nothing to show.
    static std::optional<QList<ShopPriceSpan>> spans(const QString& amount, const QString& currency, bool each,
                                                     bool ranged, int size, const QString& list, int weight);
};

// The amount display's text: an unreadable amount reads as zero.
QString shopAmountDisplay(const ShopAmount& amount);

}  // namespace zk
