// Display texts of the merchant order pages that read the buyer's order records.
#pragma once

#include <QString>

namespace zk {

// "shoppay_kind_" and the pay method code clamped to 1..5.
QString shopMPayMethodKey(qint64 method);

}  // namespace zk
