#include "core/text/search_query.h"

#include "core/text/count_text.h"
#include "core/translator.h"

#include <algorithm>

namespace zk {

std::optional<QString> idSearchError(const QString& typed, int maxDigits) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const bool digits = text.size() <= maxDigits &&
                        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // An id is a positive 64-bit number written plainly: "0" and "0123" name
    // no record (read as a number, they would search everything), and past
    // 2^63 - 1 none can be. Same length and no leading zero: the text order is
    // the numeric order.
    const bool id = digits && text.front() != u'0' &&
                    (text.size() < 19 || (text.size() == 19 && text.compare(QLatin1String("9223372036854775807")) <= 0));
    if (id) return std::nullopt;
    return zk::tr(QStringLiteral("search_id_bad"), {{QStringLiteral("n"), QString::number(maxDigits)}});
}

std::optional<QString> textSearchError(const QString& typed, int maxLength) {
    if (typed.trimmed().size() <= maxLength) return std::nullopt;
    return zk::trCount(QStringLiteral("search_text_long"), maxLength);
}

}  // namespace zk
