// Strict reads for number fields that keep what was typed: the text is taken
// as it stands or refused with the field's error, never filtered or cut into
// another number ("7,5" is no 75, sixteen digits are no fifteen, "-5" is no 5).
// Shared by the merchant's number fields and the identifier fields
// (readWholeNumber is their digits-only rule).
#pragma once

#include "widgets/ui/app_text_field.h"

#include <QString>

#include <optional>

namespace zk {

// Why a text was refused, with the limit its text names.
enum class TypedNumberFault {
    notDigits,    // anything but digits (a separator, '+', a letter, U+0000)
    negative,     // a '-' where the field takes none
    tooLong,      // more digits than the field's limit
    notDecimal,   // no decimal number ("2,75" where commas do not group, "1.2.3")
    places,       // more fraction digits than the scale
    wholeTooLong  // more integer digits than the limit
};

struct TypedNumberError {
    TypedNumberFault fault = TypedNumberFault::notDigits;
    int limit = 0;
    // The translation key of the field's error, and its text (limit as @n).
    QString key() const;
    QString text() const;
    bool operator==(const TypedNumberError&) const = default;
};

// ASCII digits only, after trimming white space; a leading '-' only where negative is set.
struct WholeNumberRule {
    int maxDigits = 18;  // counted as typed, leading zeros too; 1 to 18
    bool negative = false;
};

struct TypedWhole {
    std::optional<qint64> value;
    std::optional<TypedNumberError> error;
    // A blank (or all white space) text: neither a value nor an error; the field decides.
    bool blank() const { return !value && !error; }
};

TypedWhole readWholeNumber(const QString& typed, WholeNumberRule rule = {});

// Digits with an optional point and fraction digits, read exactly into minor
// units (no floating point). Commas only as thousands separators where grouping
// is set ("1,500.00"); a decimal comma ("2,75") is refused, never read as 275.
struct DecimalRule {
    int scale = 2;            // at most this many fraction digits; 0: whole numbers only
    int maxWholeDigits = 15;  // integer digits, leading zeros aside
    bool negative = false;
    bool grouping = false;
};

struct TypedDecimal {
    // The amount in minor units as decimal text ("1250" for "12.5" at scale 2; "-5" allowed
    // only with negative).
    std::optional<QString> minor;
    std::optional<TypedNumberError> error;
    bool blank() const { return !minor && !error; }
};

TypedDecimal readDecimal(const QString& typed, DecimalRule rule = {});

// The error text of a whole-number field's text, none for a value or a blank one.
std::optional<QString> wholeNumberError(const QString& typed, WholeNumberRule rule = {});
// The same for a decimal field.
std::optional<QString> decimalError(const QString& typed, DecimalRule rule = {});

// A text field of that rule: what is typed or pasted stays as it is (no filter, no
// cut at a length), and the field shows the read's error from the first edit on,
// also after the page draws it again. Blank is no error here: the form decides.
void keepTypedWhole(AppTextFieldArgs& args, WholeNumberRule rule = {});
void keepTypedDecimal(AppTextFieldArgs& args, DecimalRule rule = {});

}  // namespace zk
