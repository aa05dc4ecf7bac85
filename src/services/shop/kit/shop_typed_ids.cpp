#include "services/shop/kit/shop_typed_ids.h"

#include "core/translator.h"
#include "models/shop/common/shop_values.h"
#include "models/shop/morder/shop_morder.h"

namespace zk {

std::optional<QString> shopSnFieldError(const QString& typed) {
    if (typed.trimmed().isEmpty() || shopSnOk(typed)) return std::nullopt;
    return zk::tr(QStringLiteral("shopm_err_sn"));
}

bool shopTrackNoTypedOk(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return true;
    // Padded to the shortest length the rule takes: only the characters and the top limit judge here.
    return shopTrackNoOk(t.size() < 4 ? t + QStringLiteral("----").left(4 - t.size()) : t);
}

}  // namespace zk
