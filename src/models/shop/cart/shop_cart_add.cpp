#include "models/shop/cart/shop_cart_add.h"

#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_values.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace zk {

namespace shop_cart_add_detail {

int decimalsOf(const QString& qty) {
    const qsizetype point = qty.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(std::min<qsizetype>(3, qty.size() - point - 1));
}

// The next code point of UTF-8 text at i (a stray byte counts as itself).
char32_t nextCodePoint(const std::string& s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + size_t(extra) > s.size()) return b;
    char32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

// Orders code points as their UTF-16 code units do: U+E000..U+FFFF come after
// every code point past the Basic Multilingual Plane, whose surrogates are lower.
char32_t utf16Rank(char32_t cp) { return cp >= 0xE000 && cp <= 0xFFFF ? cp + 0x200000 : cp; }

// a < b as the keys' texts compare by UTF-16 code units, without making the texts.
bool utf16Less(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = utf16Rank(nextCodePoint(a, i)), y = utf16Rank(nextCodePoint(b, j));
        if (x != y) return x < y;
    }
    return i >= a.size() && j < b.size();
}

// Writes value as JSON without spaces, every map's entries in UTF-16 key order.
void writeCanon(const Json& value, std::string& out) {
    if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const Json& e : value) {
            if (!first) out += ',';
            first = false;
            writeCanon(e, out);
        }
        out += ']';
        return;
    }
    if (!value.is_object()) {
        out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    // By UTF-16 code units as the keys' texts compare, not by UTF-8 bytes:
    // the two differ for keys past the Basic Multilingual Plane.
    std::vector<std::pair<const std::string*, const Json*>> entries;
    entries.reserve(value.size());
    for (auto it = value.begin(); it != value.end(); ++it) entries.emplace_back(&it.key(), &it.value());
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return utf16Less(*a.first, *b.first); });
    out += '{';
    bool first = true;
    for (const auto& [key, entry] : entries) {
        if (!first) out += ',';
        first = false;
        out += Json(*key).dump(-1, ' ', false, Json::error_handler_t::replace);
        out += ':';
        writeCanon(*entry, out);
    }
    out += '}';
}

Json picksOrEmpty(const Json& picks) { return picks.is_object() ? picks : Json::object(); }

}  // namespace shop_cart_add_detail

std::optional<QString> shopQtySum(const QString& a, const QString& b) {
    namespace d = shop_cart_add_detail;
    const std::optional<qint64> x = ShopQty::milli(a);
    const std::optional<qint64> y = ShopQty::milli(b);
    if (!x || !y) return std::nullopt;
    return ShopQty::format(*x + *y, std::max(d::decimalsOf(a), d::decimalsOf(b)));
}

QString shopPicksCanon(const Json& picks) {
    if (!picks.is_object() || picks.empty()) return QStringLiteral("{}");
    std::string out;
    shop_cart_add_detail::writeCanon(picks, out);
    return toQString(out);
}

QString ShopCartAddReq::key() const {
    return QStringList{merchantid, locationid, productid, skuid, shopPicksCanon(picks), qty}.join(QLatin1Char('|'));
}

Json ShopCartAddReq::quoteJson() const {
    Json out = Json{{"merchantid", toStd(merchantid)}, {"locationid", toStd(locationid)},
                    {"productid", toStd(productid)},   {"skuid", toStd(skuid)},
                    {"qty", toStd(qty)}};
    const Json p = shop_cart_add_detail::picksOrEmpty(picks);
    for (auto it = p.begin(); it != p.end(); ++it) out[it.key()] = it.value();
    return out;
}

ShopBuyNow ShopCartAddReq::buyNow() const { return ShopBuyNow{merchantid, locationid, productid, skuid, picks, qty}; }

bool ShopCartAddReq::needsQuote() const {
    return shopPicksCanon(picks) != QLatin1String("{}") || qty != QLatin1String("1");
}

ShopCartAddReply ShopCartAddReply::fromJson(const Json& value) {
    namespace rd = shop_read;
    ShopCartAddReply out;
    out.adjusted = rd::str(rd::at(value, "adjusted"));
    const Json& count = rd::at(value, "count");
    if (!count.is_null()) out.count = rd::integer(count);
    const QString itemid = rd::str(rd::at(value, "itemid"));
    if (shopIdValid(itemid)) out.itemid = itemid;
    return out;
}

}  // namespace zk
