/*
 * Reads loosely typed JSON into strict values and builds money units, form contexts, basis points
 * and day texts from them. The low-level readers map(), at(), text() and integer() replace a value
 * of the wrong type with a neutral one, and the field readers such as shopOpsId() and
 * shopOpsAsset() then check the form of the text. The contexts are read with these, tested by
 * their own valid(), and written back by toJson() under the same keys. Their unit() goes through
 * ShopOpsUnit::of, which decides how an amount is shown. The only shared state is a few constants
 * built on first use.
 */
#include "models/staff/shop_ops/shop_ops_read.h"

#include "core/text/big_int.h"
#include "core/text/country_lang.h"
#include "core/text/shop_money.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zk {

namespace shop_ops_read_detail {

// Static, like the empty list and the null value below, so that map(), list() and at() can return
// a reference to it that outlives the call.
const Json& emptyMap() {
    static const Json empty = Json::object();
    return empty;
}

const Json& emptyList() {
    static const Json empty = Json::array();
    return empty;
}

const Json& nullJson() {
    static const Json none;
    return none;
}

bool asciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Only 0-9: other scripts' digits never pass.
bool digitsOnly(QStringView s, qsizetype least, qsizetype most) {
    if (s.size() < least || s.size() > most) return false;
    for (QChar c : s) {
        if (!asciiDigit(c)) return false;
    }
    return true;
}

bool positiveId(QStringView s, qsizetype most) {
    // digitsOnly comes first and demands at least one digit, so front() has a character to look
    // at. "0" itself is refused too.
    return digitsOnly(s, 1, most) && s.front() != QLatin1Char('0');
}

bool upperOrDigit(QChar c, bool underscore) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || asciiDigit(c) || (underscore && c == QLatin1Char('_'));
}

bool plainAsset(QStringView s) {
    if (s.size() < 2 || s.size() > 16) return false;
    if (s.front() < QLatin1Char('A') || s.front() > QLatin1Char('Z')) return false;
    for (QChar c : s.mid(1)) {
        if (!upperOrDigit(c, true)) return false;
    }
    return true;
}

bool cryptoAsset(QStringView s) {
    // Splits at the first colon; a second one lands in the token part and fails the digit test, so
    // "1:2:3" is refused. Unlike the network, the token may be 0 or start with 0.
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    if (colon < 0) return false;
    return positiveId(s.left(colon), 19) && digitsOnly(s.mid(colon + 1), 1, 19);
}

// Accepts only JSON integers: neither 2.0 nor "2" counts. Both branches compare in the wide type
// before narrowing to int. A negative or large value is still returned, and decimalsInRange
// rejects it later.
std::optional<int> integerDecimals(const Json& value) {
    if (!value.is_number_integer()) return std::nullopt;
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<int>::max())) return std::nullopt;
        return int(u);
    }
    const auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return int(v);
}

bool decimalsInRange(std::optional<int> d) { return d && *d >= 0 && *d <= 30; }

QString pad(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

// A currency some country of the built-in table pays in; points and the
// platform's own assets are none.
bool countryCurrency(const QString& code) {
    // Built from the country table once, at the first call, then only looked up.
    static const QSet<QString> codes = [] {
        QSet<QString> out;
        for (const CountryLang& row : CountryLang::table())
            if (!row.currencyCode.isEmpty()) out.insert(row.currencyCode);
        return out;
    }();
    return codes.contains(code);
}

}  // namespace shop_ops_read_detail

namespace shop_ops_read {

// The result refers to the argument itself or to a static, so the argument must live as long as
// the result is used; the same goes for at() and list().
const Json& map(const Json& value) { return value.is_object() ? value : shop_ops_read_detail::emptyMap(); }

const Json& at(const Json& value, const char* key) {
    if (!value.is_object()) return shop_ops_read_detail::nullJson();
    const auto it = value.find(key);
    return it == value.end() ? shop_ops_read_detail::nullJson() : *it;
}

bool has(const Json& value, const char* key) { return !at(value, key).is_null(); }

QString text(const Json& value) {
    if (value.is_null()) return {};
    return jsonText(value);
}

qint64 integer(const Json& value) {
    // Must come before the is_number_integer test, which is true for unsigned numbers as well;
    // there a value above the signed range would turn negative instead of giving 0.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? 0 : qint64(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        // 2^63 is the first double beyond the range.
        if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return 0;
        return qint64(d);
    }
    if (!value.is_string()) return 0;
    const QString s = text(value).trimmed();
    QStringView digits(s);
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-'))) digits = digits.mid(1);
    // Allows one sign and then digits only: " -12 " gives -12, while "1.5" and "1e3" give 0. Up to
    // 40 digits pass here, and toLongLong reports those that do not fit, which also give 0.
    if (!shop_ops_read_detail::digitsOnly(digits, 1, 40)) return 0;
    bool ok = false;
    const qint64 v = s.toLongLong(&ok, 10);
    return ok ? v : 0;
}

qint64 pos(const Json& value) { return qMax<qint64>(0, integer(value)); }

bool flag(const Json& value) { return value.is_boolean() && value.get<bool>(); }

const Json& list(const Json& value) { return value.is_array() ? value : shop_ops_read_detail::emptyList(); }

}  // namespace shop_ops_read

// The id stays text because 19 digits can exceed a signed 64-bit integer. A JSON number 42 and the
// text "42" both give "42"; " 42" gives "", as nothing is trimmed.
QString shopOpsId(const Json& value) {
    const QString s = shop_ops_read::text(value);
    return shop_ops_read_detail::positiveId(s, 19) ? s : QString();
}

QString shopOpsAmt(const Json& value) {
    const QString s = shop_ops_read::text(value);
    QStringView digits(s);
    // Only a minus is taken off for the test, so "+5" and a lone "-" give "0". The text is
    // returned as it came, up to 40 digits, and may be too large for 64 bits.
    if (digits.startsWith(QLatin1Char('-'))) digits = digits.mid(1);
    return shop_ops_read_detail::digitsOnly(digits, 1, 40) ? s : QStringLiteral("0");
}

QString shopOpsCount(const Json& value) {
    const QString s = shop_ops_read::text(value);
    return shop_ops_read_detail::digitsOnly(s, 1, 40) ? s : QStringLiteral("0");
}

QString shopOpsAsset(const Json& value) {
    const QString s = shop_ops_read::text(value);
    return shop_ops_read_detail::plainAsset(s) || shop_ops_read_detail::cryptoAsset(s) ? s : QString();
}

bool adminShopIdOk(const QString& text) { return shop_ops_read_detail::positiveId(text, 20); }

// Every early return leaves the code set and the template empty, so the caller still has a name
// for the asset but amount() gives none.
ShopOpsUnit ShopOpsUnit::of(const QString& code, std::optional<int> decimals, bool platform, const QString& symbol) {
    namespace d = shop_ops_read_detail;
    ShopOpsUnit unit;
    unit.code = code;
    if (code.isEmpty()) return unit;
    const qsizetype colon = code.indexOf(QLatin1Char(':'));
    // A colon alone selects the crypto form; platform plays no part there, and the code is split
    // into network and token.
    if (colon >= 0) {
        if (!d::decimalsInRange(decimals) || symbol.isEmpty()) return unit;
        ShopAmount a;
        a.network = code.left(colon);
        a.token = code.mid(colon + 1);
        a.symbol = symbol;
        a.decimals = *decimals;
        unit.templ = a;
        return unit;
    }
    // Money the platform holds in a currency is still that currency, counted in its minor units.
    const bool points = code == QLatin1String("PTS") || (platform && !d::countryCurrency(code));
    // Decimals that are given but out of range leave no template; they do not fall back to the
    // defaults used when none are given.
    if (decimals && !d::decimalsInRange(decimals)) return unit;
    ShopAmount a;
    if (decimals) {
        (points ? a.asset : a.fiat) = code;
        a.decimals = *decimals;
    } else if (points) {
        a.asset = code;
    } else {
        // Only three upper-case letters are looked up with ShopCurrency::scale. Without given
        // decimals, "ABCD" or "AB1" outside the points case gets no template.
        const bool iso = code.size() == 3 && std::all_of(code.begin(), code.end(), [](QChar c) {
                             return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
                         });
        if (!iso) return unit;
        a.fiat = code;
        a.decimals = ShopCurrency::scale(code);
    }
    unit.templ = a;
    return unit;
}

std::optional<ShopAmount> ShopOpsUnit::amount(const QString& minor) const {
    if (!templ) return std::nullopt;
    const std::optional<BigInt> v = parseBigInt(minor);
    if (!v) return std::nullopt;
    return templ->withAmount(*v);
}

std::optional<ShopOpsFundCtx> ShopOpsFundCtx::maybe(const Json& value) {
    using namespace shop_ops_read;
    const Json& m = map(value);
    if (m.empty()) return std::nullopt;
    ShopOpsFundCtx c;
    c.merchantid = text(at(m, "merchantid"));
    c.fundid = text(at(m, "fundid"));
    // An asset that does not read becomes "" and does not fail the context, since valid() looks
    // only at the two ids and r; unit() then has no template.
    c.asset = shopOpsAsset(at(m, "asset"));
    c.symbol = text(at(m, "symbol"));
    c.r = text(at(m, "r"));
    c.decimals = shop_ops_read_detail::integerDecimals(at(m, "decimals"));
    const Json& escrow = at(m, "escrow");
    // True unless the reply holds the JSON false; absent, null, 0 or the text "false" all leave it
    // true, in line with the field's default.
    c.escrow = !(escrow.is_boolean() && !escrow.get<bool>());
    if (!c.valid()) return std::nullopt;
    return c;
}

bool ShopOpsFundCtx::valid() const {
    namespace d = shop_ops_read_detail;
    // r takes no sign, so a negative remainder makes the whole context invalid.
    return d::positiveId(merchantid, 19) && d::positiveId(fundid, 19) && d::digitsOnly(r, 1, 40);
}

// escrow is passed as the platform flag, so it decides whether a code that is no country's
// currency counts as points.
ShopOpsUnit ShopOpsFundCtx::unit() const { return ShopOpsUnit::of(asset, decimals, escrow, symbol); }

Json ShopOpsFundCtx::toJson() const {
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    j["fundid"] = toStd(fundid);
    j["asset"] = toStd(asset);
    j["symbol"] = toStd(symbol);
    // Left out when unknown, so that maybe() reads it back as none and not as 0.
    if (decimals) j["decimals"] = *decimals;
    j["r"] = toStd(r);
    j["escrow"] = escrow;
    return j;
}

std::optional<ShopOpsOrderCtx> ShopOpsOrderCtx::maybe(const Json& value) {
    using namespace shop_ops_read;
    const Json& m = map(value);
    if (m.empty()) return std::nullopt;
    ShopOpsOrderCtx c;
    c.merchantid = text(at(m, "merchantid"));
    c.orderid = text(at(m, "orderid"));
    c.currency = shopOpsAsset(at(m, "currency"));
    c.cap = text(at(m, "cap"));
    c.decimals = shop_ops_read_detail::integerDecimals(at(m, "decimals"));
    if (!c.valid()) return std::nullopt;
    return c;
}

bool ShopOpsOrderCtx::valid() const {
    namespace d = shop_ops_read_detail;
    return d::positiveId(merchantid, 19) && d::positiveId(orderid, 19) && d::digitsOnly(cap, 1, 40);
}

// Passes no symbol, so a "network:token" currency gives a unit with its code but no template.
ShopOpsUnit ShopOpsOrderCtx::unit() const { return ShopOpsUnit::of(currency, decimals); }

Json ShopOpsOrderCtx::toJson() const {
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    j["orderid"] = toStd(orderid);
    j["currency"] = toStd(currency);
    if (decimals) j["decimals"] = *decimals;
    j["cap"] = toStd(cap);
    return j;
}

std::optional<int> shopOpsBpsParse(const QString& text) {
    namespace d = shop_ops_read_detail;
    const QString s = text.trimmed();
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    const QStringView whole = dot < 0 ? QStringView(s) : QStringView(s).left(dot);
    const QStringView frac = dot < 0 ? QStringView() : QStringView(s).mid(dot + 1);
    if (!d::digitsOnly(whole, 1, 2)) return std::nullopt;
    if (dot >= 0 && !d::digitsOnly(frac, 1, 2)) return std::nullopt;
    // Appending "0" and keeping two characters reads the fraction as hundredths: "2.5" gives 200 +
    // 50 = 250, "2.05" gives 200 + 5 = 205. "30" gives 3000, the highest value let through;
    // "30.01" is refused.
    const int bps = whole.toInt() * 100 + (frac.isEmpty() ? 0 : (frac.toString() + QStringLiteral("0")).left(2).toInt());
    if (bps > 3000) return std::nullopt;
    return bps;
}

// Expects 0 or more, since a negative value would put its sign on the remainder too. 5 gives
// "0.05".
QString shopOpsBpsText(int bps) {
    return QString::number(bps / 100) + QLatin1Char('.') + shop_ops_read_detail::pad(bps % 100, 2);
}

QString adminShopUtcDay(const QDateTime& time) {
    namespace d = shop_ops_read_detail;
    const QDate day = time.date();
    // The fixed widths matter to adminShopParseUtcDay, which compares this text with its input:
    // the year 987 must come out as "0987".
    return d::pad(day.year(), 4) + QLatin1Char('-') + d::pad(day.month(), 2) + QLatin1Char('-') + d::pad(day.day(), 2);
}

}  // namespace zk
