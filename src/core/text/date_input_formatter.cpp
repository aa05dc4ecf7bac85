/*
 * Turns typed text into a date by keeping its ASCII digits and placing the hyphens by position.
 * validate runs formatEditUpdate first and gives its result to isValidDate, so the field's text
 * and cursor are already rewritten when the verdict is made.
 */
#include "core/text/date_input_formatter.h"

#include <QDate>
#include <QRegularExpression>

namespace zk {

TextEditingValue DateInputFormatter::formatEditUpdate(const TextEditingValue& /*oldValue*/,
                                                      const TextEditingValue& newValue) {
    QString digits;
    for (QChar c : newValue.text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
            if (digits.size() == 8) break;
        }
    }
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // The hyphen comes with the digit after it, so "2024" has no trailing hyphen that would
        // return on every backspace; "202405" becomes "2024-05".
        if (i == 4 || i == 6) out += QLatin1Char('-');
        out += digits[i];
    }
    const int end = int(out.size());
    return {out, end, end};
}

QValidator::State DateInputFormatter::validate(QString& input, int& pos) const {
    const TextEditingValue v = formatEditUpdate({}, {input, pos, pos});
    input = v.text;
    pos = v.selectionExtent;
    // Invalid is never answered, because QLineEdit would then refuse the keystroke; half-typed
    // dates and "2024-02-31" stay editable as Intermediate.
    return isValidDate(input) ? Acceptable : Intermediate;
}

bool isValidDate(const QString& text) {
    static const QRegularExpression rx(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    if (!rx.match(text).hasMatch()) return false;
    const int year = text.mid(0, 4).toInt();
    const int month = text.mid(5, 2).toInt();
    const int day = text.mid(8, 2).toInt();
    if (year < 1900 || year > 2100 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    // QDate refuses days that would overflow into the next month.
    return QDate(year, month, day).isValid();
}

}  // namespace zk
