/*
 * Reads a merchant's fund replies (summary, statements, settlements, exports) into typed records,
 * and works out the display units, dates and periods that go with them. ShopFundRead is the gate
 * for single values: ids, amounts and assets stay text and are checked character by character, and
 * one that fails becomes "" or "0" instead of an error. The record readers rely on this, so an
 * empty asset serves as their sign to skip an entry. Amounts are whole numbers in minor units;
 * shopFundUnit or shopFundHeldUnit supplies the unit, and shopFundAmount joins the two. Period
 * texts are "D" plus a day or "M" plus a month, and the window and range functions count in
 * calendar dates.
 */
#include "models/shop/common/shop_fund.h"

#include "core/text/big_int.h"
#include "core/text/country_lang.h"
#include "core/text/shop_money.h"
#include "models/shop/common/shop_read.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <limits>

namespace zk {

namespace shop_fund_model_detail {

bool matches(const QString& text, const QRegularExpression& re) { return re.match(text).hasMatch(); }

// The text form of a value without a copy for a text: a number's decimal text
// goes into buf. Replies read thousands of these, so no pattern engine here.
std::string_view textOf(const Json& v, std::string& buf) {
    // The view points into v's own string here and into buf below, so both must outlive it and buf
    // must not be reused while the view is read.
    if (v.is_string()) return v.get_ref<const std::string&>();
    if (v.is_null()) return {};
    // Booleans, lists and maps are dumped too; their text then fails the digit and code checks of
    // the callers.
    buf = v.dump();
    return buf;
}

// An empty text passes, so each caller tests for emptiness itself.
bool allDigits(std::string_view t) {
    for (const char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

// 1 to 19 digits, the first not 0.
bool isId(std::string_view t) { return !t.empty() && t.size() <= 19 && t.front() != '0' && allDigits(t); }

// Above zero, as a big integer; an unreadable amount is not.
bool positive(const QString& amount) {
    // Amounts may have up to 40 digits, far beyond 64 bits, so the comparison needs the big
    // integer.
    const std::optional<BigInt> v = parseBigInt(amount);
    return v && *v > 0;
}

QString amountAt(const Json& map, const char* key) { return ShopFundRead::amount(ShopFundRead::at(map, key)); }
QString assetAt(const Json& map, const char* key) { return ShopFundRead::asset(ShopFundRead::at(map, key)); }

// The codes of the country table's currencies, made once.
const QSet<QString>& fiatCodes() {
    // The initialiser runs at the first call, and later calls share the same set.
    static const QSet<QString> codes = [] {
        QSet<QString> out;
        for (const CountryLang& c : CountryLang::table())
            if (!c.currencyCode.isEmpty()) out.insert(c.currencyCode.toUpper());
        return out;
    }();
    return codes;
}

}  // namespace shop_fund_model_detail

const Json& ShopFundRead::map(const Json& v) { return shop_read::map(v); }

const Json& ShopFundRead::at(const Json& map, const char* key) { return shop_read::at(map, key); }

QString ShopFundRead::text(const Json& v) { return shop_read::str(v); }

QString ShopFundRead::id(const Json& v) {
    namespace d = shop_fund_model_detail;
    std::string buf;
    const std::string_view t = d::textOf(v, buf);
    return d::isId(t) ? QString::fromLatin1(t.data(), qsizetype(t.size())) : QString();
}

// Accepts up to 40 digits with an optional minus and gives "0" for the rest. "-150" stays as it is
// and the number 1500 becomes "1500", while "+5", "1.5" and the float 1500.0, dumped as "1500.0",
// become "0".
QString ShopFundRead::amount(const Json& v) {
    namespace d = shop_fund_model_detail;
    std::string buf;
    const std::string_view t = d::textOf(v, buf);
    const std::string_view digits = !t.empty() && t.front() == '-' ? t.substr(1) : t;
    if (digits.empty() || digits.size() > 40 || !d::allDigits(digits) || t == "0") return QStringLiteral("0");
    return QString::fromLatin1(t.data(), qsizetype(t.size()));
}

QString ShopFundRead::asset(const Json& v) {
    namespace d = shop_fund_model_detail;
    std::string buf;
    const std::string_view t = d::textOf(v, buf);
    bool ok = false;
    // A colon separates a network id from a token number. The token may be 0 or start with 0,
    // which the id on the left may not: "1:0" is accepted and "0:1" is refused.
    if (const size_t colon = t.find(':'); colon != std::string_view::npos) {
        const std::string_view token = t.substr(colon + 1);
        ok = d::isId(t.substr(0, colon)) && !token.empty() && token.size() <= 19 && d::allDigits(token);
    } else if (t.size() >= 2 && t.size() <= 16 && t.front() >= 'A' && t.front() <= 'Z') {
        // Codes without a colon are 2 to 16 characters, start with a capital and go on with
        // capitals, digits or underscores. "USD" passes and "usd" gives "".
        ok = true;
        for (const char c : t) ok = ok && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    }
    return ok ? QString::fromLatin1(t.data(), qsizetype(t.size())) : QString();
}

qint64 ShopFundRead::integer(const Json& v) {
    // An unsigned value above the signed maximum is held at that maximum; a plain conversion would
    // turn it negative.
    if (v.is_number_integer()) return v.is_number_unsigned() ? qint64(std::min<quint64>(v.get<quint64>(), quint64(std::numeric_limits<qint64>::max())))
                                                             : v.get<qint64>();
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        // Converting a double outside the range of qint64 is undefined, so the limit sits just
        // below 2^63, about 9.22e18. Fractions are cut towards zero: -2.7 gives -2.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
        return qint64(d);
    }
    // Eighteen digits fit in qint64 whatever they are, so toLongLong cannot overflow. Longer texts
    // give 0.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[-+]?\\d{1,18}")));
    const QString t = text(v);
    return shop_fund_model_detail::matches(t, re) ? t.toLongLong() : 0;
}

int ShopFundRead::decimals(const Json& v) {
    // -1 means unknown, which must stay apart from a real 0: shopFundUnit refuses a token with
    // unknown decimals. A number sent as text counts as unknown too.
    if (!v.is_number()) return -1;
    const double d = std::trunc(v.get<double>());
    // The range is tested on the double, before the cast; NaN fails both comparisons and also ends
    // as -1.
    return d >= 0 && d <= 30 ? int(d) : -1;
}

bool ShopFundRead::flag(const Json& v) { return shop_read::flag(v); }

bool ShopFundAsset::hasInFlight() const { return shop_fund_model_detail::positive(inFlight); }
bool ShopFundAsset::hasDebt() const { return shop_fund_model_detail::positive(outstanding); }
bool ShopFundAsset::hasOverdue() const { return shop_fund_model_detail::positive(overdue); }

ShopFundHold ShopFundHold::fromJson(const Json& value) {
    using R = ShopFundRead;
    const Json& m = R::map(value);
    ShopFundHold h;
    h.sinceMs = R::integer(R::at(m, "since_ms"));
    h.asset = shop_fund_model_detail::assetAt(m, "asset");
    h.causeKey = R::text(R::at(m, "cause_key"));
    return h;
}

ShopFundOffplat ShopFundOffplat::fromJson(const Json& value) {
    using R = ShopFundRead;
    namespace d = shop_fund_model_detail;
    const Json& m = R::map(value);
    ShopFundOffplat o;
    o.method = R::integer(R::at(m, "method"));
    o.asset = d::assetAt(m, "asset");
    o.received30d = d::amountAt(m, "received_30d");
    o.refunded30d = d::amountAt(m, "refunded_30d");
    o.symbol = R::text(R::at(m, "symbol"));
    o.decimals = R::decimals(R::at(m, "decimals"));
    return o;
}

// Joins two lists by asset. Bills are gathered first, each escrow entry then takes the debt of its
// asset, and debts left over become entries of their own, so a debt in an asset without escrow
// still shows.
ShopFundSummary ShopFundSummary::fromJson(const Json& value) {
    using R = ShopFundRead;
    namespace d = shop_fund_model_detail;
    const Json& m = R::map(value);
    ShopFundSummary s;
    // Bills first: the pair of each asset, the last one winning at the first one's place.
    QList<QString> billOrder;
    QHash<QString, std::pair<QString, QString>> bills;
    for (const Json& e : shop_read::list(R::at(m, "bills"))) {
        const Json& b = R::map(e);
        const QString asset = d::assetAt(b, "asset");
        if (asset.isEmpty()) continue;
        // The order is kept in a list of its own because a QHash iterates in no defined order.
        if (!bills.contains(asset)) billOrder.append(asset);
        bills.insert(asset, {d::amountAt(b, "outstanding"), d::amountAt(b, "overdue")});
    }
    for (const Json& e : shop_read::list(R::at(m, "escrow"))) {
        const Json& x = R::map(e);
        ShopFundAsset a;
        a.asset = d::assetAt(x, "asset");
        if (a.asset.isEmpty()) continue;
        a.pending = d::amountAt(x, "pending");
        a.reserve = d::amountAt(x, "reserve");
        a.settled = d::amountAt(x, "settled_total");
        a.inFlight = d::amountAt(x, "in_flight");
        if (const auto it = bills.constFind(a.asset); it != bills.cend()) {
            a.outstanding = it->first;
            a.overdue = it->second;
            // Taking the bill out marks it as used. Without this the loop below would list the
            // asset a second time, and a second escrow entry of the same asset would repeat the
            // debt.
            bills.erase(it);
        }
        s.assets.append(a);
    }
    for (const QString& asset : billOrder) {
        const auto it = bills.constFind(asset);
        // An escrow entry has already taken this bill.
        if (it == bills.cend()) continue;
        ShopFundAsset a;
        a.asset = asset;
        a.outstanding = it->first;
        a.overdue = it->second;
        s.assets.append(a);
    }
    s.holds = shop_read::listOf<ShopFundHold>(R::at(m, "holds"), &ShopFundHold::fromJson);
    for (const Json& e : shop_read::list(R::at(m, "off_platform"))) {
        ShopFundOffplat o = ShopFundOffplat::fromJson(e);
        // An entry without a readable asset has no unit to show its amounts in, so it is left out.
        if (!o.asset.isEmpty()) s.offPlatform.append(std::move(o));
    }
    s.today = shopFundDate(R::text(R::at(m, "today")));
    // Lets through names such as "Asia/Tokyo", at most 64 characters starting with a letter. An
    // offset such as "+08:00" does not match and leaves the zone empty.
    static const QRegularExpression tz(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z][A-Za-z0-9_+\\-/]{0,63}")));
    const QString zone = R::text(R::at(m, "tz"));
    s.tz = d::matches(zone, tz) ? zone : QString();
    return s;
}

// A hold without an asset applies to the whole account, so it is returned for whichever asset is
// asked about.
QList<ShopFundHold> ShopFundSummary::holdsOf(const QString& asset) const {
    QList<ShopFundHold> out;
    for (const ShopFundHold& h : holds)
        if (h.asset.isEmpty() || h.asset == asset) out.append(h);
    return out;
}

// Members the reply leaves out keep their initial values, and keys not named below are ignored.
ShopFundStatement ShopFundStatement::fromJson(const Json& value) {
    using R = ShopFundRead;
    const Json& m = R::map(value);
    ShopFundStatement s;
    // One pass over the line's members: a reply holds thousands of lines, and
    // looking each key up in an ordered map is a walk of its own.
    for (auto it = m.begin(); it != m.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        // Told apart by length and one letter, then checked whole.
        const auto is = [&k](const char* name) { return k == name; };
        // The length is settled before a letter is looked at, so k[0] and k[1] exist in the cases
        // that read them.
        switch (k.size()) {
        case 3:
            if (is("fee")) s.fee = R::amount(v);
            break;
        case 4:
            if (is("paid")) s.paid = R::amount(v);
            break;
        case 5:
            if (is("asset")) s.asset = R::asset(v);
            break;
        case 6:
            if (k[0] == 'p' && is("period")) s.period = R::text(v);
            else if (k[0] == 'm' && is("method")) s.method = R::integer(v);
            else if (k[0] == 'o' && is("orders")) s.orders = R::integer(v);
            else if (k[0] == 's' && is("symbol")) s.symbol = R::text(v);
            break;
        case 7:
            // "subsidy" and "settled" share their first letter, so the second one tells them
            // apart.
            if (k[1] == 'u' && is("subsidy")) s.subsidy = R::amount(v);
            else if (k[1] == 'e' && is("settled")) s.settled = R::amount(v);
            break;
        case 8:
            if (k[0] == 'r' && is("refunded")) s.refunded = R::amount(v);
            else if (k[0] == 'a' && is("adjusted")) s.adjusted = R::amount(v);
            else if (k[0] == 'd' && is("decimals")) s.decimals = R::decimals(v);
            break;
        case 10:
            if (is("reserve_in")) s.reserveIn = R::amount(v);
            break;
        case 11:
            if (is("reserve_out")) s.reserveOut = R::amount(v);
            break;
        case 12:
            if (is("off_platform")) s.offPlatform = R::flag(v);
            break;
        default:
            break;
        }
    }
    return s;
}

// Drops the kind letter: "D2024-05-01" gives "2024-05-01" and "M2024-05" gives "2024-05". Other
// texts come back unchanged.
QString ShopFundStatement::periodText() const {
    if (period.size() >= 2 && (period.startsWith(QLatin1Char('D')) || period.startsWith(QLatin1Char('M'))))
        return period.mid(1);
    return period;
}

ShopFundStatements ShopFundStatements::fromJson(const Json& value) {
    using R = ShopFundRead;
    const Json& m = R::map(value);
    ShopFundStatements s;
    s.items = shopFundItems<ShopFundStatement>(value, &ShopFundStatement::fromJson);
    s.hasMore = R::flag(R::at(m, "has_more"));
    s.truncated = R::flag(R::at(m, "truncated"));
    return s;
}

ShopFundSettle ShopFundSettle::fromJson(const Json& value) {
    using R = ShopFundRead;
    namespace d = shop_fund_model_detail;
    const Json& m = R::map(value);
    ShopFundSettle s;
    s.settleid = R::id(R::at(m, "settleid"));
    s.asset = d::assetAt(m, "asset");
    s.gross = d::amountAt(m, "gross");
    s.fee = d::amountAt(m, "fee");
    s.reserve = d::amountAt(m, "reserve");
    s.net = d::amountAt(m, "net");
    s.deduct = d::amountAt(m, "deduct");
    s.kind = R::integer(R::at(m, "kind"));
    s.state = R::integer(R::at(m, "state"));
    s.dueMs = R::integer(R::at(m, "due_ms"));
    s.doneMs = R::integer(R::at(m, "done_ms"));
    static const QRegularExpression code(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9_]{1,32}")));
    const QString fail = R::text(R::at(m, "fail_code"));
    // A code with other characters, or longer than 32, is dropped whole, so failCode is either a
    // well-formed key or empty.
    s.failCode = d::matches(fail, code) ? fail : QString();
    return s;
}

ShopFundExport ShopFundExport::fromJson(const Json& value) {
    using R = ShopFundRead;
    const Json& m = R::map(value);
    ShopFundExport e;
    e.exportid = R::id(R::at(m, "exportid"));
    e.kind = R::integer(R::at(m, "kind"));
    e.fromMs = R::integer(R::at(m, "from_ms"));
    e.toMs = R::integer(R::at(m, "to_ms"));
    e.state = R::integer(R::at(m, "state"));
    e.expireMs = R::integer(R::at(m, "expire_ms"));
    e.requesterSn = R::id(R::at(m, "requester_sn"));
    e.requesterName = R::text(R::at(m, "requester_name")).trimmed();
    e.from = shopFundDate(R::text(R::at(m, "from")));
    e.to = shopFundDate(R::text(R::at(m, "to")));
    return e;
}

// All three conditions are needed. An export that expires exactly at nowMs no longer counts, and
// one without a readable id could not be asked for.
bool ShopFundExport::downloadable(qint64 nowMs) const { return state == 3 && !exportid.isEmpty() && expireMs > nowMs; }

bool shopFundCrypto(const QString& asset) { return asset.contains(QLatin1Char(':')); }

// Picks one of three unit kinds by the form of the asset: a code counted in whole units, a
// currency with its own scale, or a network token. decimals and symbol matter just for the token,
// since a code brings its own scale.
std::optional<ShopAmount> shopFundUnit(const QString& asset, int decimals, bool platform, const QString& symbol) {
    if (asset.isEmpty()) return std::nullopt;
    ShopAmount u;
    const qsizetype colon = asset.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        // Platform assets and "PTS" have no fraction, so the minor amount is the shown number.
        if (platform || asset == QLatin1String("PTS")) {
            u.asset = asset;
            u.decimals = 0;
        } else {
            u.fiat = asset;
            u.decimals = ShopCurrency::scale(asset);
        }
        return u;
    }
    // A token's scale and name cannot be worked out from its ids, so without both there is no
    // unit, rather than an amount off by powers of ten.
    if (decimals < 0 || symbol.isEmpty()) return std::nullopt;
    u.network = asset.left(colon);
    u.token = asset.mid(colon + 1);
    u.symbol = symbol;
    u.decimals = decimals;
    return u;
}

// For callers that have nothing but the asset text. A token gives no unit, as its decimals and
// symbol are not known here; a code in the country table is a currency, and other codes are taken
// as platform assets.
std::optional<ShopAmount> shopFundHeldUnit(const QString& asset) {
    if (shopFundCrypto(asset)) return std::nullopt;
    const bool fiat = asset != QLatin1String("PTS") && shop_fund_model_detail::fiatCodes().contains(asset);
    return shopFundUnit(asset, -1, !fiat);
}

// Gives nothing when the unit is missing or the amount is unreadable, so a caller can tell that
// apart from a zero amount.
std::optional<ShopAmount> shopFundAmount(const std::optional<ShopAmount>& unit, const QString& minor) {
    if (!unit) return std::nullopt;
    const std::optional<BigInt> v = parseBigInt(minor);
    if (!v) return std::nullopt;
    return unit->withAmount(*v);
}

std::optional<QDate> shopFundDate(const QString& text) {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2})")));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const int y = m.captured(1).toInt(), mo = m.captured(2).toInt(), d = m.captured(3).toInt();
    const QDate date(y, mo, d);
    // The digits alone do not make a date: "2024-02-30" matches the pattern and is refused here.
    if (!date.isValid() || date.year() != y || date.month() != mo || date.day() != d) return std::nullopt;
    return date;
}

// The date is the first day of the period: "M2024-05" gives 2024-05-01 and "D2024-05-17" gives
// that day. A text with another first letter gives none.
std::optional<QDate> shopFundPeriodDate(const QString& period) {
    if (period.size() < 2) return std::nullopt;
    if (period.startsWith(QLatin1Char('D'))) return shopFundDate(period.mid(1));
    if (period.startsWith(QLatin1Char('M'))) return shopFundDate(period.mid(1) + QStringLiteral("-01"));
    return std::nullopt;
}

// Pads with zeros to the form that shopFundDate reads back, so 7 May 2024 becomes "2024-05-07".
QString shopFundDay(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString shopFundPeriod(const QDate& date, bool monthly) {
    const QString day = shopFundDay(date);
    // The first seven characters are year and month, so 2024-05-17 gives "M2024-05" or
    // "D2024-05-17".
    return monthly ? QLatin1Char('M') + day.left(7) : QLatin1Char('D') + day;
}

// One page of statements, ending with the anchor's period: 12 months or 31 days, both ends
// included. next is the date just before the window, to be used as the anchor of the following
// older page.
ShopFundWindow shopFundStmtWindow(const QDate& anchor, bool monthly) {
    ShopFundWindow w;
    if (monthly) {
        const QDate end(anchor.year(), anchor.month(), 1);
        // With the anchor 2024-05-17 the window runs from "M2023-06" to "M2024-05", and next is
        // 2023-05-01.
        const QDate start = end.addMonths(-11);
        w.from = shopFundPeriod(start, true);
        w.to = shopFundPeriod(end, true);
        w.next = start.addMonths(-1);
    } else {
        // With the anchor 2024-05-31 the window runs from "D2024-05-01" to "D2024-05-31", and next
        // is 2024-04-30, so pages neither overlap nor leave a gap.
        const QDate start = anchor.addDays(-30);
        w.from = shopFundPeriod(start, false);
        w.to = shopFundPeriod(anchor, false);
        w.next = start.addDays(-1);
    }
    return w;
}

std::optional<QDate> shopFundPeriodBefore(const QString& period) {
    const std::optional<QDate> first = shopFundPeriodDate(period);
    if (!first) return std::nullopt;
    // Only "D" and "M" texts get past the check above, so whatever is not monthly is a day:
    // "M2024-01" gives 2023-12-01 and "D2024-03-01" gives 2024-02-29.
    return period.startsWith(QLatin1Char('M')) ? first->addMonths(-1) : first->addDays(-1);
}

// Both ends belong to the range. An unknown kind gives the current month up to today.
std::pair<QDate, QDate> shopFundRange(const QString& kind, const QDate& today) {
    const QDate monthStart(today.year(), today.month(), 1);
    // The day before the first of this month is the last of the previous one, whatever its length:
    // for 2024-03-15 the range is 2024-02-01 to 2024-02-29.
    if (kind == QLatin1String("last_month")) return {monthStart.addMonths(-1), monthStart.addDays(-1)};
    // Today is one of the 30 days, so the start lies 29 days back.
    if (kind == QLatin1String("last_30")) return {today.addDays(-29), today};
    return {monthStart, today};
}

QString shopFundRangeText(const std::pair<QDate, QDate>& range) {
    return shopFundDay(range.first) + QStringLiteral(" ~ ") + shopFundDay(range.second);
}

}  // namespace zk
