/*
 * Builds a pay method's translation key; method 9 gives "shoppay_kind_5".
 */
#include "features/shop/morder/shop_morder_page_texts.h"

#include "core/text/code_key.h"

#include <algorithm>

namespace zk {

QString shopMPayMethodKey(qint64 method) {
    return codeKey(QLatin1String("shoppay_kind_"), method, 1, 5);
}

}  // namespace zk
