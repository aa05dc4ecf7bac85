/*
 * Trims and checks a typed user number, warning the user when it is refused.
 */
#include "features/staff/sysadmin/sys_search_sn.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/text/search_query.h"

namespace zk {

std::optional<qint64> sysSearchSn(const QString& typed, int maxDigits) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (const std::optional<QString> error = idSearchError(text, maxDigits)) {
        SnackbarUtil::say(*error, MessageType::warn);
        return std::nullopt;
    }
    // The conversion's own failure result, 0, is not checked, so this relies on idSearchError
    // having refused such text.
    return text.toLongLong();
}

}  // namespace zk
