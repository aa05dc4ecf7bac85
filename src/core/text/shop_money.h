// Marketplace prices: an amount text in minor units with its currency's decimals.
#pragma once

#include <QString>

#include <optional>

namespace zk {

class ShopCurrency {
public:
    // Decimals of a currency: 0 for points (PTS) and JPY, KRW, VND, CLP, ISK, UGX, PYG, XAF, XOF;
    // 3 for BHD, KWD, OMR, JOD, TND, LYD, IQD; 2 for every other code. Case does not matter.
    static int scale(const QString& currency);
};

class ShopMoney {
public:
    // The given scale, else the currency's.
    static int scale(const QString& currency, std::optional<int> scale = std::nullopt);
    // "USD 12.30", "-USD 12.30"; "" when the amount text is not an integer.
    static QString text(const QString& amount, const QString& currency, std::optional<int> scale = std::nullopt);
    // "12.30", "-0.05": the text an amount field starts editing with; "" as for text().
    static QString input(const QString& amount, const QString& currency, std::optional<int> scale = std::nullopt);
    // "USD 12.30 – 45.00" when highest is a different integer text, else text(lowest).
    static QString range(const QString& lowest, const QString& highest, const QString& currency);
    // A typed amount in minor units as decimal text: trimmed, commas as thousands
    // separators only (each after a digit, followed by exactly three digits, none in the
    // fraction) and then dropped, 1 to 23 characters of digits with an optional point,
    // fewer than 16 integer digits (leading zeros aside) and at most scale fraction
    // digits; none for anything else.
    static std::optional<QString> parse(const QString& typed, const QString& currency,
                                        std::optional<int> scale = std::nullopt);
};

}  // namespace zk
