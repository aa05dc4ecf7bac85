/*
 * Turns JSON answers for the staff balance console into plain records, in two manners. The
 * fromJson readers are strict: they fetch fields through member, which gives null for a missing
 * key, and hand them to typed checks that throw, so a half-read record never reaches the caller.
 * Pages and run details share one reader for their rows. BalanceFlowAsset::fromMap and
 * balanceIntOf are lenient instead and answer with an empty optional, so a caller can pass over
 * one bad asset and keep the rest.
 */
#include "models/money/balance/admin_balance_records.h"
#include "core/json.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace zk {

namespace admin_balance_records_fail {
// The prefix is a parameter because flags are reported under another one than maps, lists and
// integers. Being noreturn, it lets integer() end on a call to it without a return value.
[[noreturn]] void failAdmin(const QString& prefix, const QString& key) { throw BalanceFormatError(prefix + key); }
}  // namespace admin_balance_records_fail

namespace admin_balance_read {

using admin_balance_records_fail::failAdmin;

// Accepts whole numbers in either JSON form, integer or floating. A missing key arrives as null,
// matches neither branch and fails at the end, so a caller with an optional field has to test for
// the key first.
qint64 integer(const Json& value, const QString& key) {
    constexpr double kMaxSafe = 9007199254740991.0;
    if (value.is_number_integer()) {
        // Such a value would wrap to a negative number in the read below.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            failAdmin(QStringLiteral("admin_balance."), key);
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 3.0 is read as 3, while 3.5, an infinity and 1e16 go on to the failure. Beyond 2^53 - 1
        // a double can no longer tell neighbouring whole numbers apart.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) <= kMaxSafe) return qint64(d);
    }
    failAdmin(QStringLiteral("admin_balance."), key);
}

bool boolean(const Json& value, const QString& key) {
    if (!value.is_boolean()) failAdmin(QStringLiteral("admin."), key);
    return value.get<bool>();
}

// Hands back the same reference it was given, so the result lives no longer than the caller's
// document. list() works the same way.
const Json& map(const Json& value, const QString& key) {
    if (!value.is_object()) failAdmin(QStringLiteral("admin_balance."), key);
    return value;
}

const Json& list(const Json& value, const QString& key) {
    if (!value.is_array()) failAdmin(QStringLiteral("admin_balance."), key);
    return value;
}

}  // namespace admin_balance_read

namespace admin_balance_records_detail {

// The null is static so that the returned reference stays valid after the call. Callers can
// therefore treat a missing key and an explicit null alike.
const Json& member(const Json& m, const char* key) {
    static const Json none;
    const auto it = m.find(key);
    return it == m.end() ? none : *it;
}

// A missing "items" arrives as null and fails the list check, while an empty array gives an empty
// list. One bad row throws out of the loop and rejects the whole answer.
QList<AdminReconItem> items(const Json& m) {
    QList<AdminReconItem> out;
    for (const Json& item : admin_balance_read::list(member(m, "items"), QStringLiteral("items")))
        out.append(AdminReconItem::fromJson(item));
    return out;
}

}  // namespace admin_balance_records_detail

AdminReconItem AdminReconItem::fromJson(const Json& value) {
    namespace r = admin_balance_read;
    using admin_balance_records_detail::member;
    const Json& m = r::map(value, QStringLiteral("recon"));
    AdminReconItem it;
    it.runid = balanceId(member(m, "runid"), QStringLiteral("runid"));
    it.day = balance_read::str(member(m, "day"));
    it.check = balance_read::str(member(m, "check"));
    it.part = r::integer(member(m, "part"), QStringLiteral("part"));
    it.asset = balance_read::str(member(m, "asset"));
    it.owner = balanceOptId(member(m, "owner"), QStringLiteral("owner"));
    it.expected = balanceDelta(member(m, "expected"), QStringLiteral("expected"));
    it.actual = balanceDelta(member(m, "actual"), QStringLiteral("actual"));
    it.state = r::integer(member(m, "state"), QStringLiteral("state"));
    // Checked but not kept: a row may come without a creation time, yet a malformed one still
    // rejects it.
    if (m.contains("create_time")) r::integer(member(m, "create_time"), QStringLiteral("create_time"));
    const Json& detail = member(m, "detail");
    // Anything but an object is replaced by an empty one, so that skipReason(), failed() and
    // incomplete() can look up keys without testing the type again.
    it.detail = detail.is_object() ? detail : Json::object();
    // A missing key leaves the optional unset, which tells failed() to look into detail. A key
    // that is present must hold a boolean, so an explicit null is rejected.
    if (m.contains("failed")) it.failedFlag = r::boolean(member(m, "failed"), QStringLiteral("failed"));
    if (m.contains("incomplete"))
        it.incompleteFlag = r::boolean(member(m, "incomplete"), QStringLiteral("incomplete"));
    return it;
}

QString AdminReconItem::skipReason() const {
    const auto it = detail.find("skip");
    return it == detail.end() || it->is_null() ? QString() : balance_read::str(*it);
}

// The server's flag outranks the error text: with the flag false and detail.error "check_failed"
// the answer is false. The text counts when no flag was sent, and the summary row is never
// reported as failed.
bool AdminReconItem::failed() const {
    if (sum()) return false;
    if (failedFlag) return *failedFlag;
    const auto it = detail.find("error");
    return it != detail.end() && it->is_string() && it->get<std::string>() == "check_failed";
}

// Decides in the same order as failed() but on another error text, so a row that carries neither
// flag cannot be both failed and incomplete.
bool AdminReconItem::incomplete() const {
    if (sum()) return false;
    if (incompleteFlag) return *incompleteFlag;
    const auto it = detail.find("error");
    return it != detail.end() && it->is_string() && it->get<std::string>() == "incomplete";
}

// Run 7, check R1, part -1, asset USD and an empty owner give "7_R1_-1_USD_". State and amounts
// are left out, so a row keeps its identity when its state changes.
QString AdminReconItem::identity() const {
    return QStringList{runid, check, QString::number(part), asset, owner}.join(QLatin1Char('_'));
}

AdminReconPage AdminReconPage::fromJson(const Json& value) {
    namespace d = admin_balance_records_detail;
    const Json& m = admin_balance_read::map(value, QStringLiteral("recon_list"));
    AdminReconPage p;
    p.items = d::items(m);
    p.next = balanceOptId(d::member(m, "next"), QStringLiteral("next"));
    return p;
}

AdminReconDetail AdminReconDetail::fromJson(const Json& value) {
    namespace d = admin_balance_records_detail;
    namespace r = admin_balance_read;
    const Json& m = r::map(value, QStringLiteral("recon_detail"));
    AdminReconDetail out;
    out.runid = balanceId(d::member(m, "runid"), QStringLiteral("runid"));
    out.day = balance_read::str(d::member(m, "day"));
    const Json& summary = r::map(d::member(m, "summary"), QStringLiteral("summary"));
    // Both counts are taken from the nested summary as sent; they are not recomputed from the rows
    // read below.
    out.checks = r::integer(d::member(summary, "checks"), QStringLiteral("checks"));
    out.mismatches = r::integer(d::member(summary, "mismatches"), QStringLiteral("mismatches"));
    out.items = d::items(m);
    return out;
}

AdminAccountView AdminAccountView::fromJson(const Json& value) {
    namespace d = admin_balance_records_detail;
    namespace r = admin_balance_read;
    const Json& m = r::map(value, QStringLiteral("account_query"));
    AdminAccountView v;
    v.sn = balanceId(d::member(m, "sn"), QStringLiteral("sn"));
    for (const Json& a : r::list(d::member(m, "accounts"), QStringLiteral("accounts")))
        v.accounts.append(BalanceAccount::fromJson(a));
    for (const Json& e : r::list(d::member(m, "recent"), QStringLiteral("recent")))
        v.recent.append(BalanceEntry::fromJson(e));
    return v;
}

namespace admin_balance_records_detail {

// Text fields of a bank: null reads as empty.
QString bankText(const Json& m, const char* key) {
    // A missing key takes the same way as an explicit null, because member() returns null for it.
    const Json& v = member(m, key);
    return v.is_null() ? QString() : balance_read::str(v);
}

}  // namespace admin_balance_records_detail

// The texts may be null or missing, but the id, the order number and the state must be there. The
// default state of 1 in the header therefore never stands in for a missing one.
AdminBank AdminBank::fromJson(const Json& value) {
    namespace r = admin_balance_read;
    using admin_balance_records_detail::bankText;
    using admin_balance_records_detail::member;
    const Json& m = r::map(value, QStringLiteral("bank"));
    AdminBank b;
    b.bankid = balanceId(member(m, "bankid"), QStringLiteral("bankid"));
    b.country = bankText(m, "country");
    b.name = bankText(m, "name");
    b.nameEn = bankText(m, "name_en");
    b.code = bankText(m, "code");
    b.logo = bankText(m, "logo");
    b.seq = r::integer(member(m, "seq"), QStringLiteral("seq"));
    b.state = r::integer(member(m, "state"), QStringLiteral("state"));
    return b;
}

QString AdminBankLogoFile::contentType() const {
    return name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? QStringLiteral("image/png")
                                                                      : QStringLiteral("image/jpeg");
}

std::optional<qint64> balanceIntOf(const Json& value) {
    // Tested before the general integer case, which also holds for unsigned values and would skip
    // the upper bound.
    if (value.is_number_unsigned()) {
        const quint64 v = value.get<quint64>();
        if (v > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(v);
    }
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Within 2^63 so the cast is exact and defined.
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) >= 9223372036854775808.0) return std::nullopt;
        return qint64(d);
    }
    if (value.is_string()) {
        // The whole trimmed text must match: "+7" gives 7, while "7.0", "0x7" and an empty text
        // give none.
        static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
        const QString t = toQString(value.get<std::string>()).trimmed();
        if (!re.match(t).hasMatch()) return std::nullopt;
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        // The pattern sets no limit on length, so 9223372036854775808 passes it and is stopped
        // here as out of range.
        if (!ok) return std::nullopt;
        return v;
    }
    return std::nullopt;
}

std::optional<BalanceFlowAsset> BalanceFlowAsset::fromMap(const Json& map) {
    if (!map.is_object()) return std::nullopt;
    const auto text = [&map](const char* key) {
        const auto it = map.find(key);
        if (it == map.end() || it->is_null()) return QString();
        return jsonText(*it);
    };
    const auto integer = [&map](const char* key) -> std::optional<qint64> {
        const auto it = map.find(key);
        return it == map.end() ? std::nullopt : balanceIntOf(*it);
    };
    BalanceFlowAsset a;
    a.asset = text("asset").trimmed();
    // Trimmed first, so a code of blanks counts as missing.
    if (a.asset.isEmpty()) return std::nullopt;
    const std::optional<qint64> decimals = integer("decimals");
    // The range is tested on the 64-bit value before the cast; 4294967298 would otherwise be able
    // to come out of the narrowing as 2.
    if (!decimals || *decimals < 0 || *decimals > 38) return std::nullopt;
    a.decimals = int(*decimals);
    a.symbol = text("symbol");
    // An unreadable kind becomes 0, so points() is false for it. The version stays optional, which
    // keeps an unknown version apart from version 0.
    a.kind = integer("kind").value_or(0);
    a.state = integer("state").value_or(0);
    a.version = integer("ver");
    a.raw = map;
    return a;
}

}  // namespace zk
