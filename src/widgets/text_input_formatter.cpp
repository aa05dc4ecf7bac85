#include "widgets/text_input_formatter.h"

#include <algorithm>

namespace zk {

namespace text_input_formatter_detail {

// Keeps (keepMatches) or drops the spans the pattern matches over the whole
// text; the caret keeps its place among the kept characters.
TextEditValue filterMatches(const TextEditValue& v, const QRegularExpression& re, bool keepMatches) {
    const QString& t = v.text;
    const int caret = std::clamp(v.cursor, 0, int(t.size()));
    QList<std::pair<int, int>> kept;  // [start, end) spans
    int pos = 0;
    auto it = re.globalMatch(t);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.capturedLength() == 0) continue;
        if (keepMatches) {
            kept.append({int(m.capturedStart()), int(m.capturedEnd())});
        } else {
            if (m.capturedStart() > pos) kept.append({pos, int(m.capturedStart())});
            pos = int(m.capturedEnd());
        }
    }
    if (!keepMatches && pos < t.size()) kept.append({pos, int(t.size())});
    TextEditValue out;
    for (const auto& [a, b] : kept) {
        out.text += t.mid(a, b - a);
        out.cursor += std::max(0, std::min(b, caret) - a);
    }
    return out;
}

}  // namespace text_input_formatter_detail

int textLength(const QString& text, TextUnit unit) {
    switch (unit) {
    case TextUnit::utf16: return int(text.size());
    case TextUnit::codePoints: {
        int n = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())) ++n;
        }
        return n;
    }
    case TextUnit::utf8Bytes: return int(text.toUtf8().size());
    }
    return int(text.size());
}

TextInputFormatter lengthLimitFormatter(int maxLength, TextUnit unit) {
    return [maxLength, unit](const TextEditValue& before, const TextEditValue& after) {
        if (maxLength < 0 || textLength(after.text, unit) <= maxLength) return after;
        if (textLength(before.text, unit) == maxLength) return before;
        // The longest head within the limit that ends on a whole code point.
        int cut = 0;
        int used = 0;
        const QString& t = after.text;
        while (cut < t.size()) {
            const bool pair = t.at(cut).isHighSurrogate() && cut + 1 < t.size() && t.at(cut + 1).isLowSurrogate();
            const int step = pair ? 2 : 1;
            used += unit == TextUnit::codePoints ? 1 : textLength(t.mid(cut, step), unit);
            if (used > maxLength) break;
            cut += step;
        }
        return TextEditValue{after.text.left(cut), std::min(after.cursor, cut)};
    };
}

TextInputFormatter allowFormatter(const QRegularExpression& pattern) {
    return [pattern](const TextEditValue&, const TextEditValue& after) {
        return text_input_formatter_detail::filterMatches(after, pattern, true);
    };
}

TextInputFormatter denyFormatter(const QRegularExpression& pattern) {
    return [pattern](const TextEditValue&, const TextEditValue& after) {
        return text_input_formatter_detail::filterMatches(after, pattern, false);
    };
}

TextEditValue applyFormatters(const QList<TextInputFormatter>& formatters, const TextEditValue& before,
                              TextEditValue after) {
    for (const auto& f : formatters) {
        if (f) after = f(before, after);
    }
    return after;
}

}  // namespace zk
