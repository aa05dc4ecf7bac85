// The percentage, points and money-field texts every pricing and promotion
// page shares. Percentages are integer basis points (10000 is 100 %), points
// digit texts; nothing here goes through a double.
#pragma once

#include <QString>

#include <optional>

namespace zk {

// 250 -> "2.5%", 300 -> "3%", 5 -> "0.05%"; a negative value keeps its sign.
QString shopBpText(qint64 bp);
// Up to 4 whole digits and up to 2 decimals, blanks around allowed: "2.5" -> 250.
std::optional<qint64> shopBpParse(const QString& text);
// 1 to 15 digits, blanks around allowed, as a number text without leading zeros: "007" -> "7".
std::optional<QString> shopPointsParse(const QString& text);
// The longest text a money field of currency takes: its decimals plus 16.
int shopAmountMaxLen(const QString& currency);

struct ShopPctInput {
    // The text a percentage field starts editing with: 10000 -> "100", 5050 -> "50.5".
    static QString of(qint64 bp);
};

}  // namespace zk
