/*
 * Turns the server's payment description into a TxSummary and decides whether it may be signed.
 * Reading is lenient: fromJson takes what arrives and leaves unusable values as empty texts or a
 * decimals of -1. The strict part is valid(), which splits the signed text at "|" and compares its
 * fields with the display fields. blocks and textOf both rest on valid(), so a summary that fails
 * it stops the confirmation and yields no text to sign.
 */
#include "models/account/approval/tx_summary.h"

#include "core/json.h"
#include "models/common/json_read.h"

#include <QRegularExpression>

#include <limits>

namespace zk {

namespace tx_summary_detail {

bool fullMatch(const char* pattern, const QString& s) {
    // anchoredPattern: "$" alone would also accept a trailing line break.
    const QRegularExpression rx(QRegularExpression::anchoredPattern(QLatin1String(pattern)));
    return rx.match(s).hasMatch();
}

// Gives -1 for anything unusable, a value valid() refuses later. The texts "6" and " 6 " both give
// 6, while "6.5" gives -1 because toLongLong takes whole numbers only.
int decimalsOf(const Json& v) {
    std::optional<qint64> n;
    if (v.is_number()) {
        n = json_read::truncatedNumber(v);
    } else if (v.is_string()) {
        bool ok = false;
        const qint64 parsed = toQString(v.get<std::string>()).trimmed().toLongLong(&ok, 10);
        if (ok) n = parsed;
    }
    // The range is checked on the 64-bit value before the cast; 4294967302 would otherwise
    // typically wrap to 6 in a 32-bit int.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return -1;
    return int(*n);
}

const QStringList& knownOps() {
    static const QStringList kOps = {QStringLiteral("transfer"), QStringLiteral("scanpay"), QStringLiteral("paycode"),
                                     QStringLiteral("shoppay")};
    return kOps;
}

}  // namespace tx_summary_detail

TxSummary TxSummary::fromJson(const Json& map) {
    using json_read::anyText;
    using json_read::at;
    TxSummary s;
    s.text = anyText(at(map, "text"));
    s.op = anyText(at(map, "op"));
    s.asset = anyText(at(map, "asset"));
    s.amount = anyText(at(map, "amount"));
    s.decimals = tx_summary_detail::decimalsOf(at(map, "decimals"));
    s.payee = anyText(at(map, "payee"));
    s.payeeName = anyText(at(map, "payee_name"));
    s.payeeSn = anyText(at(map, "payee_sn"));
    s.payeeNick = anyText(at(map, "payee_nick"));
    s.payeeAvatar = anyText(at(map, "payee_avatar"));
    s.symbol = anyText(at(map, "symbol"));
    return s;
}

// An empty map still gives a summary, one that valid() refuses; a value that is not a map counts
// as no summary at all.
std::optional<TxSummary> TxSummary::maybeFromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return fromJson(value);
}

// The keys must stay the same as those fromJson reads, or a stored summary loses fields when it is
// read back.
Json TxSummary::toJson() const {
    return Json{{"text", toStd(text)},
                {"op", toStd(op)},
                {"asset", toStd(asset)},
                {"amount", toStd(amount)},
                {"decimals", decimals},
                {"payee", toStd(payee)},
                {"payee_name", toStd(payeeName)},
                {"payee_sn", toStd(payeeSn)},
                {"payee_nick", toStd(payeeNick)},
                {"payee_avatar", toStd(payeeAvatar)},
                {"symbol", toStd(symbol)}};
}

// An example that passes: text "tx2|transfer|abc|1500|12****89|0123456789abcdef" with op
// "transfer", asset "abc", amount "1500", payee "12****89", payeeSn "12345689" and decimals 6.
bool TxSummary::valid() const {
    using tx_summary_detail::fullMatch;
    const QStringList f = text.split(QLatin1Char('|'));
    // Must come before the indexing below. split keeps empty parts, so an empty field still counts
    // and is refused by its own check.
    if (f.size() != 6) return false;
    if (f[0] != QLatin1String("tx2")) return false;
    if (!fullMatch("[a-z]{1,16}", f[1]) || !tx_summary_detail::knownOps().contains(f[1]) || f[1] != op) return false;
    if (f[2].isEmpty() || f[2] != asset) return false;
    if (f[3] != amount || !fullMatch("[0-9]{1,38}", f[3])) return false;
    if (f[4].isEmpty() || f[4] != payee) return false;
    if (!fullMatch("[0-9a-f]{16}", f[5])) return false;
    // A shop payment names the fixed payee "shop" and carries no payeeSn. Every other operation
    // needs a payeeSn of 1 to 20 digits without a leading zero, whose masked form is the payee in
    // the text.
    if (op == QLatin1String("shoppay")) {
        if (f[4] != QLatin1String("shop") || !payeeSn.isEmpty()) return false;
    } else {
        if (!fullMatch("[1-9][0-9]{0,19}", payeeSn) || maskSn(payeeSn) != f[4]) return false;
    }
    return decimals >= 0 && decimals <= 30;
}

// index must be 0 to 5. Only the field count is checked here, so the result can be non-empty
// although valid() is false.
QString TxSummary::signedField(int index) const {
    const QStringList f = text.split(QLatin1Char('|'));
    return f.size() == 6 ? f[index] : QString();
}

bool TxSummary::blocks(const std::optional<TxSummary>& summary) { return summary && !summary->valid(); }

// Both an absent and an invalid summary give ""; blocks() tells the two apart.
QString TxSummary::textOf(const std::optional<TxSummary>& summary) {
    return summary && summary->valid() ? summary->text : QString();
}

// The length is kept: "12345" becomes "12*45" and "1234" becomes "****".
QString TxSummary::maskSn(const QString& sn) {
    if (sn.size() < 5) return QString(sn.size(), QLatin1Char('*'));
    return sn.left(2) + QString(sn.size() - 4, QLatin1Char('*')) + sn.right(2);
}

}  // namespace zk
