// Rules that rewrite what the user types or pastes into a text input before it
// lands: a length limit, an allow filter and a deny filter. Each takes the
// text before the edit and the text the edit would give, with its caret, and
// answers the text to keep. Programmatic texts are not filtered.
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <functional>

namespace zk {

struct TextEditValue {
    QString text;
    int cursor = 0;  // caret position in UTF-16 units
    bool operator==(const TextEditValue&) const = default;
};

using TextInputFormatter = std::function<TextEditValue(const TextEditValue& before, const TextEditValue& after)>;

// How a length limit counts: UTF-16 units (what QLineEdit counts), Unicode
// code points, or the bytes of the UTF-8 encoding.
enum class TextUnit { utf16, codePoints, utf8Bytes };

int textLength(const QString& text, TextUnit unit);

// Keeps at most maxLength units (never splitting a surrogate pair); an edit of
// a text that is already full leaves it as it was.
TextInputFormatter lengthLimitFormatter(int maxLength, TextUnit unit = TextUnit::utf16);
// Keeps only the spans that pattern matches in the text.
TextInputFormatter allowFormatter(const QRegularExpression& pattern);
// Drops every span that pattern matches.
TextInputFormatter denyFormatter(const QRegularExpression& pattern);

// Runs the formatters in order.
TextEditValue applyFormatters(const QList<TextInputFormatter>& formatters, const TextEditValue& before,
                              TextEditValue after);

}  // namespace zk
