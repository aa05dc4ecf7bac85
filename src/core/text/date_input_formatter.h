// Typing and checking dates in the form "YYYY-MM-DD".
#pragma once

#include <QString>
#include <QValidator>

namespace zk {

// The text of an edit field with its selection (base == extent is the cursor).
struct TextEditingValue {
    QString text;
    int selectionBase = 0;
    int selectionExtent = 0;
    bool operator==(const TextEditingValue&) const = default;
};

// Keeps the first eight digits of whatever is typed or pasted and writes them as
// YYYY-MM-DD with the cursor at the end. As a QValidator it rewrites a
// QLineEdit's text on every edit; the text is Acceptable once it is a valid date.
class DateInputFormatter : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    // The old value is not consulted: the digits of the new one decide.
    static TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue);

    State validate(QString& input, int& pos) const override;
};

// "YYYY-MM-DD" naming a real calendar day in the years 1900 to 2100.
bool isValidDate(const QString& text);

}  // namespace zk
