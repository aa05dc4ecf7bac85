/*
 * Reads integers out of typed text and JSON, giving none where a value would not fit. formIntOf
 * handles JSON numbers itself and sends everything else through flowText to formIntOfText, so a
 * saved "12" and a typed 12 follow the same rules.
 */
#include "features/flow/forms/form_value_rules.h"

#include "features/flow/forms/flow_form_values.h"
#include "widgets/text_input_formatter.h"

#include <cmath>

namespace zk {

int codePointCount(const QString& text) { return textLength(text, TextUnit::codePoints); }

std::optional<qint64> formIntOfText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // QChar::isDigit also accepts digits of other scripts, hence the ASCII bound. A sign
        // counts only in front of something: "+7" passes, "-" does not.
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == u'-' || c == u'+') && t.size() > 1))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<qint64> formIntOf(const Json& value) {
    if (value.is_number_integer()) {
        // Checked before the signed read, which would turn such a value negative.
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        // The upper bound is 2^63, which no longer fits, so it is excluded; the lower one is -2^63
        // and fits.
        if (!std::isfinite(d) || d < -9.2233720368547748e18 || d >= 9.2233720368547748e18) return std::nullopt;
        return static_cast<qint64>(d);
    }
    return formIntOfText(flowText(value));
}

}  // namespace zk
