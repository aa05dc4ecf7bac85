/*
 * Parses and checks what is typed into the balance forms, and gives the texts for their states and
 * failures. Each parser matches a strict pattern or goes through WalletAmount before it compares
 * ranges, and returns nothing on bad input. The two item parsers build on the serial number and
 * amount parsers, stop at the first error, and pass their items to finishBalanceItems for the
 * checks of the list as a whole. Numbers are held as BigInt until their range is known, so no
 * input overflows on the way.
 */
#include "features/flow/forms/balance_rules.h"

#include "core/json.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "models/money/balance/admin_balance_records.h"
#include "models/wallet/common/wallet_amount.h"
#include "widgets/text_input_formatter.h"

#include <QRegularExpression>
#include <QSet>

namespace zk {

namespace balance_rules_detail {

// Leaves items empty, so a failed result never carries the part that was parsed before the error.
BalanceItemsResult failure(const QString& field, const QString& key, QMap<QString, QString> params = {}) {
    BalanceItemsResult r;
    r.field = field;
    r.errorKey = key;
    r.params = std::move(params);
    return r;
}

// At most n characters, then "…".
QString cut(const QString& text, int n) { return text.size() > n ? text.left(n) + QStringLiteral("…") : text; }

}  // namespace balance_rules_detail

const BigInt& balanceMaxSn() {
    // 9007199254740991, which has 16 digits.
    static const BigInt max = (BigInt(1) << 53) - 1;
    return max;
}

const BigInt& balanceTxnIdMax() {
    // 18446744073709551615, which has 20 digits. The shift needs BigInt, as 1 << 64 does not fit a
    // 64-bit integer.
    static const BigInt max = (BigInt(1) << 64) - 1;
    return max;
}

std::optional<qint64> parseBalanceSn(const QString& text) {
    const QString t = text.trimmed();
    // The first digit cannot be 0, so "0" and "007" are refused and a serial number has one
    // spelling. That matters to the duplicate check only through its value, but it also keeps the
    // digits within 16.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,15}")));
    if (!re.match(t).hasMatch()) return std::nullopt;
    const BigInt v = *parseBigInt(t);
    // The pattern alone lets 9999999999999999 through, so the range is checked as well. What
    // passes fits the qint64 below.
    if (v > balanceMaxSn()) return std::nullopt;
    return v.convert_to<qint64>();
}

std::optional<BigInt> parseBalanceAmount(const QString& text, int decimals, bool positive) {
    const std::optional<QString> units = WalletAmount::parse(text.trimmed(), decimals);
    if (!units || units->size() > 38) return std::nullopt;
    const std::optional<BigInt> v = parseBigInt(*units);
    // Zero is refused only with positive set, which is the default and what both item parsers use.
    if (!v || (positive && *v == 0)) return std::nullopt;
    return v;
}

std::optional<BigInt> parseBalanceInt(const QString& text, const BigInt& max) {
    const QString t = text.trimmed();
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,30}")));
    // The pattern comes before parseBigInt, whose result is dereferenced unchecked: only 1 to 30
    // plain digits get there, so a sign, a point or an empty text ends here.
    if (!re.match(t).hasMatch()) return std::nullopt;
    // Read as decimal: "0100" is one hundred, never an octal 64.
    const BigInt v = *parseBigInt(t);
    if (v > max) return std::nullopt;
    return v;
}

std::optional<QString> parseBalanceTxnId(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,19}")));
    // 18446744073709551616 has the allowed 20 digits but is one above the maximum, so it is
    // refused by the comparison.
    if (!re.match(t).hasMatch() || *parseBigInt(t) > balanceTxnIdMax()) return std::nullopt;
    // Returned as text, because the upper half of the range does not fit a qint64.
    return t;
}

std::optional<BigInt> balanceRawAmount(const Json& value) {
    QString t;
    if (value.is_string()) {
        t = toQString(value.get<std::string>());
    } else if (value.is_number_integer()) {
        // Integers go through the same pattern as texts, so -5 is refused by its sign. A
        // floating-point value such as 5.0 never gets this far.
        t = jsonText(value);
    } else {
        return std::nullopt;
    }
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("(0|[1-9][0-9]{0,37})")));
    // The text is not trimmed: " 5" and "05" are refused.
    if (!re.match(t).hasMatch()) return std::nullopt;
    return parseBigInt(t);
}

// The count a text's noun follows: the decimals where it names them (a line's "@n" is its number), else "@n".
QString BalanceItemsResult::message() const {
    if (errorKey.isEmpty()) return QString();
    return zk::trCountOf(errorKey, params, params.contains(QStringLiteral("d")) ? QStringLiteral("d") : QStringLiteral("n"));
}

BalanceItemsResult parseBalanceUniform(const QString& amountText, const QString& sns, int decimals) {
    namespace d = balance_rules_detail;
    const std::optional<BigInt> amount = parseBalanceAmount(amountText, decimals);
    // The amount is checked before the serial numbers, so when both are wrong only the amount is
    // reported.
    if (!amount) return d::failure(QStringLiteral("amount"), QStringLiteral("flow_bal_err_amount"),
                                   {{QStringLiteral("d"), QString::number(decimals)}});
    // The Unicode option makes \s match full-width blanks too. A run of separators counts as one,
    // and empty pieces at the ends are skipped: "1, 2;;3" gives three numbers.
    static const QRegularExpression split(QStringLiteral("[\\s,，、;；]+"), QRegularExpression::UseUnicodePropertiesOption);
    QList<BalanceItem> items;
    for (const QString& piece : sns.split(split, Qt::SkipEmptyParts)) {
        const std::optional<qint64> sn = parseBalanceSn(piece);
        if (!sn) return d::failure(QStringLiteral("sns"), QStringLiteral("flow_bal_err_sn"),
                                   {{QStringLiteral("sn"), d::cut(piece, 20)}});
        items.append({*sn, *amount});
    }
    return finishBalanceItems(std::move(items), QStringLiteral("sns"));
}

BalanceItemsResult parseBalanceLines(const QString& text, int decimals) {
    namespace d = balance_rules_detail;
    // The comma branch must come first: it takes the blanks around the comma with it, so "12 , 5"
    // gives two parts. With the blank branch first, the blank and the comma would split separately
    // and give three.
    static const QRegularExpression parts(QStringLiteral("\\s*[,，]\\s*|\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QString field = QStringLiteral("lines");
    QList<BalanceItem> items;
    // "\r\n" ends a line as "\n" does: the "\r" is trimmed with the line.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        // Counts blank lines too, so the number matches the line in the input: after "5 1" and an
        // empty line, a bad third line is reported as 3.
        const QMap<QString, QString> n{{QStringLiteral("n"), QString::number(i + 1)}};
        const QStringList two = line.split(parts);
        // Empty parts are kept here, so "12,,5" has three parts and is refused, as is "12,1,000"
        // with its grouped digits.
        if (two.size() != 2) return d::failure(field, QStringLiteral("flow_bal_err_line"), n);
        const std::optional<qint64> sn = parseBalanceSn(two[0]);
        if (!sn) return d::failure(field, QStringLiteral("flow_bal_err_line_sn"), n);
        const std::optional<BigInt> amount = parseBalanceAmount(two[1], decimals);
        if (!amount) {
            QMap<QString, QString> p = n;
            p.insert(QStringLiteral("d"), QString::number(decimals));
            return d::failure(field, QStringLiteral("flow_bal_err_line_amount"), p);
        }
        items.append({*sn, *amount});
    }
    return finishBalanceItems(std::move(items), field);
}

BalanceItemsResult finishBalanceItems(QList<BalanceItem> items, const QString& field) {
    namespace d = balance_rules_detail;
    if (items.isEmpty()) return d::failure(field, QStringLiteral("flow_bal_err_items_empty"));
    // 1000 items pass and 1001 fail. This comes before the search for duplicates, so repeated
    // numbers count towards the limit.
    if (items.size() > 1000) {
        return d::failure(field, QStringLiteral("flow_bal_err_too_many"),
                          {{QStringLiteral("n"), QStringLiteral("1000")},
                           {QStringLiteral("count"), QString::number(items.size())}});
    }
    // seen holds the numbers met so far, listed those already reported. For 7, 7, 7, 9, 9 the
    // third 7 adds nothing, and dups is 7, 9.
    QSet<qint64> seen;
    QSet<qint64> listed;
    QStringList dups;
    for (const BalanceItem& it : items) {
        if (!seen.contains(it.sn)) {
            seen.insert(it.sn);
        } else if (!listed.contains(it.sn)) {
            listed.insert(it.sn);
            dups.append(QString::number(it.sn));
        }
    }
    if (!dups.isEmpty()) {
        QString sns = QStringList(dups.mid(0, 20)).join(QStringLiteral(", "));
        // Only the first 20 are named; the mark shows that there are more.
        if (dups.size() > 20) sns += QStringLiteral("…");
        return d::failure(field, QStringLiteral("flow_bal_err_dup"), {{QStringLiteral("sns"), sns}});
    }
    BalanceItemsResult r;
    r.items = std::move(items);
    return r;
}

std::optional<QString> balanceReasonError(const QString& trimmed) {
    // The caller must trim first: blanks are counted here, so a text of blanks alone would pass.
    const int n = textLength(trimmed, TextUnit::codePoints);
    if (n >= 1 && n <= 200) return std::nullopt;
    return zk::tr(QStringLiteral("flow_bal_err_reason"));
}

QString balanceFailReason(const QString& code) {
    if (code == QLatin1String("sn_not_found")) return zk::tr(QStringLiteral("flow_bal_fail_sn_not_found"));
    if (code == QLatin1String("user_unavailable")) return zk::tr(QStringLiteral("flow_bal_fail_user_unavailable"));
    if (code == QLatin1String("insufficient")) return zk::tr(QStringLiteral("flow_bal_fail_insufficient"));
    if (code == QLatin1String("asset_paused")) return zk::tr(QStringLiteral("flow_bal_fail_asset_paused"));
    // A code without its own text is shown inside the general one, so it is not lost.
    return zk::tr(QStringLiteral("flow_bal_fail_unknown"), {{QStringLiteral("code"), code}});
}

QString balanceRefundResultLabel(const Json& state) {
    // A state that is not readable as an integer equals neither number below and ends in the last
    // text, which shows the raw value.
    const std::optional<qint64> s = balanceIntOf(state);
    if (s == 30) return zk::tr(QStringLiteral("flow_bal_refund_state_30"));
    if (s == 20) return zk::tr(QStringLiteral("flow_bal_refund_state_20"));
    return zk::tr(QStringLiteral("flow_bal_refund_state_other"), {{QStringLiteral("state"), jsonText(state)}});
}

QString balanceAssetStateLabel(qint64 state) {
    switch (state) {
    case 0: return zk::tr(QStringLiteral("flow_bal_state_0"));
    case 1: return zk::tr(QStringLiteral("flow_bal_state_1"));
    case 2: return zk::tr(QStringLiteral("flow_bal_state_2"));
    // Other states show as their bare number.
    default: return QString::number(state);
    }
}

QString balanceKycLabel(qint64 level) {
    // Only level 0 has its own text; other levels are named by their number.
    if (level == 0) return zk::tr(QStringLiteral("flow_bal_kyc_0"));
    return zk::tr(QStringLiteral("flow_bal_kyc_n"), {{QStringLiteral("n"), QString::number(level)}});
}

}  // namespace zk
