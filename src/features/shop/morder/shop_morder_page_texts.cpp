#include "features/shop/morder/shop_morder_page_texts.h"

#include <algorithm>

namespace zk {

QString shopMPayMethodKey(qint64 method) {
    return QStringLiteral("shoppay_kind_") + QString::number(std::clamp<qint64>(method, 1, 5));
}

}  // namespace zk
