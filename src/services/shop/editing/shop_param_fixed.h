// A parameter's fixed-point text as the scaled big integer it is compared as.
// Apart from the parameter check only its tests need the integer itself, so
// this stays out of shop_cap_params.h and Boost out of the form's units.
#pragma once

#include "core/text/big_int.h"

#include <QString>

#include <optional>

namespace zk {

// The decimal text as an integer scaled by 10^scale; none unless it reads
// -?digits(.digits)? (after trimming) with at most scale fraction digits.
std::optional<BigInt> shopParamFixed(const QString& text, int scale);

}  // namespace zk
