/*
 * Reads typed numbers in two steps: a text is checked completely, and a value is made once no rule
 * refuses it. readWholeNumber gives a qint64, readDecimal a digit string in minor units, and both
 * return an empty result for blank text. The error functions wrap these reads for form validators,
 * and the keepTyped functions install those validators on a text field. A field and the code that
 * later reads its text therefore agree as long as both use the same rule.
 */
#include "widgets/ui/typed_number.h"

#include "core/text/count_text.h"
#include "core/translator.h"

#include <algorithm>

namespace zk {

namespace typed_number_detail {

// Compares with ASCII on purpose of the rule: QChar::isDigit would also accept digits of other
// scripts.
bool digit(QChar c) { return c >= u'0' && c <= u'9'; }

// The empty check is needed because all_of is true for an empty range; without it a lone "-" would
// pass as a number.
bool allDigits(QStringView text) { return !text.isEmpty() && std::all_of(text.begin(), text.end(), digit); }

TypedNumberError fault(TypedNumberFault f, int limit = 0) { return {f, limit}; }

// "1,500,000" -> "1500000"; none unless every comma follows a digit and is followed by exactly three.
std::optional<QString> ungrouped(QStringView whole) {
    // Text without a comma is returned unchecked, and the part before the first comma is not
    // checked for digits either. The caller must run allDigits on the result, as readDecimal does.
    const qsizetype first = whole.indexOf(u',');
    if (first < 0) return whole.toString();
    if (first == 0 || first > 3) return std::nullopt;
    QString out = whole.left(first).toString();
    qsizetype at = first;
    while (at < whole.size()) {
        // Each round needs a comma and three more characters, four in all. For "1,50" at is 1 and
        // 1 + 4 = 5 exceeds the size 4, so it is refused; "1,500" fits exactly.
        if (whole.at(at) != u',' || at + 4 > whole.size()) return std::nullopt;
        const QStringView group = whole.mid(at + 1, 3);
        if (!allDigits(group)) return std::nullopt;
        out += group;
        at += 4;
    }
    return out;
}

}  // namespace typed_number_detail

QString TypedNumberError::key() const {
    switch (fault) {
    case TypedNumberFault::notDigits: return QStringLiteral("typed_num_digits");
    case TypedNumberFault::negative: return QStringLiteral("typed_num_negative");
    case TypedNumberFault::tooLong: return QStringLiteral("typed_num_long");
    case TypedNumberFault::notDecimal: return QStringLiteral("typed_dec_bad");
    case TypedNumberFault::places: return QStringLiteral("typed_dec_places");
    case TypedNumberFault::wholeTooLong: return QStringLiteral("typed_dec_long");
    }
    return QStringLiteral("typed_num_digits");
}

// The three faults that carry a limit go through trCount with that number; the others have a fixed
// text. A new fault needs a case here and in key(), or it reads as "typed_num_digits".
QString TypedNumberError::text() const {
    switch (fault) {
    case TypedNumberFault::tooLong: return zk::trCount(QStringLiteral("typed_num_long"), limit);
    case TypedNumberFault::places: return zk::trCount(QStringLiteral("typed_dec_places"), limit);
    case TypedNumberFault::wholeTooLong: return zk::trCount(QStringLiteral("typed_dec_long"), limit);
    case TypedNumberFault::negative: return zk::tr(QStringLiteral("typed_num_negative"));
    case TypedNumberFault::notDecimal: return zk::tr(QStringLiteral("typed_dec_bad"));
    case TypedNumberFault::notDigits: break;
    }
    return zk::tr(QStringLiteral("typed_num_digits"));
}

TypedWhole readWholeNumber(const QString& typed, WholeNumberRule rule) {
    namespace d = typed_number_detail;
    const QString text = typed.trimmed();
    if (text.isEmpty()) return {};
    // Eighteen digits always fit a qint64, whose largest value has nineteen, so the conversion and
    // the negation below cannot overflow.
    const int maxDigits = std::clamp(rule.maxDigits, 1, 18);
    const bool minus = text.startsWith(u'-');
    const QStringView digits = QStringView(text).mid(minus ? 1 : 0);
    // The order decides which error shows: "-5x" is reported as not digits, and "-5" as negative
    // where the rule takes no minus sign.
    if (!d::allDigits(digits)) return {std::nullopt, d::fault(TypedNumberFault::notDigits)};
    if (minus && !rule.negative) return {std::nullopt, d::fault(TypedNumberFault::negative)};
    if (digits.size() > maxDigits) return {std::nullopt, d::fault(TypedNumberFault::tooLong, maxDigits)};
    const qint64 magnitude = digits.toLongLong();
    return {minus ? -magnitude : magnitude, std::nullopt};
}

TypedDecimal readDecimal(const QString& typed, DecimalRule rule) {
    namespace d = typed_number_detail;
    const QString text = typed.trimmed();
    if (text.isEmpty()) return {};
    const int scale = std::max(0, rule.scale);
    const bool minus = text.startsWith(u'-');
    const QStringView body = QStringView(text).mid(minus ? 1 : 0);
    // Splits at the first point, so "1.2.3" leaves "2.3" as the fraction, which fails the digit
    // check.
    const qsizetype point = body.indexOf(u'.');
    const QStringView wholeTyped = point < 0 ? body : body.left(point);
    const QStringView fraction = point < 0 ? QStringView() : body.mid(point + 1);
    std::optional<QString> whole =
        rule.grouping ? d::ungrouped(wholeTyped) : std::optional<QString>(wholeTyped.toString());
    // "12." is 12, as the amount fields read it; ".5" and "1.2.3" are no number.
    if (!whole || !d::allDigits(*whole) || (!fraction.isEmpty() && !d::allDigits(fraction)))
        return {std::nullopt, d::fault(scale > 0 ? TypedNumberFault::notDecimal : TypedNumberFault::notDigits)};
    if (minus && !rule.negative) return {std::nullopt, d::fault(TypedNumberFault::negative)};
    // At scale 0 a fraction is reported as not digits, since a message about zero places would not
    // help. "1.5" is refused there rather than rounded.
    if (fraction.size() > scale)
        return {std::nullopt, scale > 0 ? d::fault(TypedNumberFault::places, scale) : d::fault(TypedNumberFault::notDigits)};
    // Stops before the last digit so that "000" keeps one zero. "007" has lead 2 and counts as one
    // whole digit against the limit.
    qsizetype lead = 0;
    while (lead + 1 < whole->size() && whole->at(lead) == u'0') ++lead;
    if (whole->size() - lead > rule.maxWholeDigits) return {std::nullopt, d::fault(TypedNumberFault::wholeTooLong, rule.maxWholeDigits)};
    // Plain digit texts joined: the minor units without any arithmetic that could round.
    QString minor = whole->mid(lead) + fraction.toString().leftJustified(scale, u'0');
    // Joining can leave zeros in front: "0.05" at scale 2 becomes "005" and then "5". One digit is
    // kept, so zero is "0".
    qsizetype zeros = 0;
    while (zeros + 1 < minor.size() && minor.at(zeros) == u'0') ++zeros;
    minor.remove(0, zeros);
    // Zero gets no sign: "-0.00" yields "0", not "-0".
    if (minus && minor != QLatin1String("0")) minor.prepend(u'-');
    return {std::move(minor), std::nullopt};
}

// Replaces any formatters, length limit and validator already in args, so call it after filling
// those in; whatever is set later wins. The rule is captured by value, so the validator does not
// depend on the caller's copy.
void keepTypedWhole(AppTextFieldArgs& args, WholeNumberRule rule) {
    args.inputFormatters.clear();
    args.maxLength.reset();
    args.validator = [rule](const QString& text) { return wholeNumberError(text, rule); };
    args.autovalidateMode = AutovalidateMode::always;
}

void keepTypedDecimal(AppTextFieldArgs& args, DecimalRule rule) {
    args.inputFormatters.clear();
    args.maxLength.reset();
    args.validator = [rule](const QString& text) { return decimalError(text, rule); };
    args.autovalidateMode = AutovalidateMode::always;
}

// Blank text gives no error here, so a required field needs its own check for emptiness.
std::optional<QString> wholeNumberError(const QString& typed, WholeNumberRule rule) {
    const TypedWhole read = readWholeNumber(typed, rule);
    if (!read.error) return std::nullopt;
    return read.error->text();
}

std::optional<QString> decimalError(const QString& typed, DecimalRule rule) {
    const TypedDecimal read = readDecimal(typed, rule);
    if (!read.error) return std::nullopt;
    return read.error->text();
}

}  // namespace zk
