#include "features/staff/sysadmin/sys_search_sn.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "widgets/search_query.h"

namespace zk {

std::optional<qint64> sysSearchSn(const QString& typed, int maxDigits) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) return std::nullopt;
    std::optional<QString> error = idSearchError(text, maxDigits);
    bool ok = false;
    const qint64 sn = text.toLongLong(&ok);
    if (!error && (!ok || sn <= 0))
        error = zk::tr(QStringLiteral("search_id_bad"), {{QStringLiteral("n"), QString::number(maxDigits)}});
    if (error) {
        SnackbarUtil::say(*error, MessageType::warn);
        return std::nullopt;
    }
    return sn;
}

}  // namespace zk
