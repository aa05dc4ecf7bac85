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

TextInputFormatter lengthLimitFormatter(int maxLength) {
    return [maxLength](const TextEditValue& before, const TextEditValue& after) {
        if (maxLength < 0 || after.text.size() <= maxLength) return after;
        if (before.text.size() == maxLength) return before;
        int cut = maxLength;
        if (cut > 0 && after.text.at(cut - 1).isHighSurrogate()) --cut;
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
