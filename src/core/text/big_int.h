// Integers of any size (chain amounts reach 78 digits). Boost.Multiprecision is
// heavy to compile: include this header from .cpp files only.
#pragma once

#include "core/text/amount_format.h"

#include <QString>
#include <QStringView>

#include <boost/multiprecision/cpp_int.hpp>

#include <optional>

namespace zk {

using BigInt = boost::multiprecision::cpp_int;

// A decimal integer text: optional surrounding white space, an optional sign and
// ASCII digits (leading zeros allowed, never read as octal). None otherwise.
std::optional<BigInt> parseBigInt(QStringView text);
// Hexadecimal digits (either case, no prefix, no sign, nothing around). None otherwise.
std::optional<BigInt> parseBigIntHex(QStringView digits);

// AmountFormat::trimmed and fixed of an integer: 1500000 with 6 decimals
// trims to "1.5"; 5 with 2 fixes to "0.05".
QString amountTrimmed(const BigInt& amount, int decimals);
QString amountFixed(const BigInt& amount, int decimals);

}  // namespace zk
