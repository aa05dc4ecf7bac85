#include "widgets/search_query.h"

#include "core/text/count_text.h"
#include "core/translator.h"

#include <algorithm>

namespace zk {

std::optional<QString> idSearchError(const QString& typed, int maxDigits) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const bool digits = text.size() <= maxDigits &&
                        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digits) return std::nullopt;
    return zk::tr(QStringLiteral("search_id_bad"), {{QStringLiteral("n"), QString::number(maxDigits)}});
}

std::optional<QString> textSearchError(const QString& typed, int maxLength) {
    if (typed.trimmed().size() <= maxLength) return std::nullopt;
    return zk::trCount(QStringLiteral("search_text_long"), maxLength);
}

}  // namespace zk
