// Small readers and writers the promotion peer's files share.
#pragma once

#include "core/json.h"
#include "core/net/response_code.h"
#include "peer/test_peer.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace zk::peer::shop_promo_peer_detail {

inline bool has(const Json& map, const char* key) { return map.is_object() && map.contains(key) && !map[key].is_null(); }

inline QString text(const Json& map, const char* key) {
    if (!has(map, key)) return {};
    const Json& v = map[key];
    return v.is_string() ? toQString(v.get<std::string>()) : toQString(v.dump());
}

// A whole number as a JSON integer or a text of digits; none for anything else.
inline std::optional<qint64> whole(const Json& v) {
    if (v.is_number_integer()) return v.get<qint64>();
    static const QRegularExpression re(QStringLiteral("^-?\\d{1,18}$"));
    if (v.is_string() && re.match(toQString(v.get<std::string>())).hasMatch()) return toQString(v.get<std::string>()).toLongLong();
    return std::nullopt;
}

inline std::optional<qint64> wholeAt(const Json& map, const char* key, qint64 absent) {
    if (!has(map, key)) return absent;
    return whole(map[key]);
}

// Minor units as a text of 1 to 15 digits (a JSON integer too), without leading zeros.
inline std::optional<qint64> minor(const Json& v) {
    const QString t = v.is_number_integer() ? toQString(v.dump()) : v.is_string() ? toQString(v.get<std::string>()) : QString();
    static const QRegularExpression re(QStringLiteral("^\\d{1,15}$"));
    if (!re.match(t).hasMatch()) return std::nullopt;
    return t.toLongLong();
}

inline std::optional<qint64> minorAt(const Json& map, const char* key) { return has(map, key) ? minor(map[key]) : std::nullopt; }

inline std::string str(qint64 v) { return std::to_string(v); }

inline QStringList ids(const Json& v) {
    QStringList out;
    if (!v.is_array()) return out;
    for (const Json& e : v) {
        const QString t = e.is_string() ? toQString(e.get<std::string>()) : e.is_null() ? QString() : toQString(e.dump());
        if (!t.isEmpty()) out << t;
    }
    return out;
}

inline Json strings(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list) out.push_back(toStd(s));
    return out;
}

// An amount of a currency or an asset ("PTS"), as the app reads amounts.
inline Json money(const QString& unit, qint64 amount) {
    if (unit == QLatin1String("PTS") || unit.isEmpty())
        return Json{{"asset", "PTS"}, {"amount", str(amount)}, {"decimals", 0}};
    const int decimals = unit == QLatin1String("JPY") ? 0 : unit == QLatin1String("KWD") ? 3 : 2;
    return Json{{"fiat", toStd(unit)}, {"amount", str(amount)}, {"decimals", decimals}};
}

inline Json asset(const QString& code, qint64 amount) { return Json{{"asset", toStd(code)}, {"amount", str(amount)}, {"decimals", 0}}; }

inline SealedReply failure(const QString& key, const QString& message = {}) {
    return SealedReply::failure(ResponseCode::customError, key, message.isEmpty() ? key : message);
}

inline SealedReply bad(const char* field, const QString& message) {
    SealedReply r = failure(QStringLiteral("shop.bad_promo"), message);
    r.map["value"] = Json{{"field", field}};
    return r;
}

inline QString langOf(const SealedCall& call) {
    const QString lang = QString::fromUtf8(call.request.header("lang")).section(QLatin1Char('_'), 0, 0).toLower();
    return lang == QLatin1String("zh") || lang == QLatin1String("ms") ? lang : QStringLiteral("en");
}

// The cursor is the offset of the next item ("o20"); "" for the first page.
inline qsizetype offsetOf(const QString& cursor) { return cursor.startsWith(QLatin1Char('o')) ? std::max(0LL, cursor.mid(1).toLongLong()) : 0; }

inline Json pageOf(const QList<Json>& all, qsizetype from, qsizetype size) {
    Json items = Json::array();
    const qsizetype end = std::min(all.size(), from + size);
    for (qsizetype i = from; i < end; ++i) items.push_back(all[i]);
    return Json{{"items", items}, {"next", end < all.size() ? "o" + std::to_string(end) : std::string("0")}};
}

// Part of amount in proportion weight / total, rounded down; total > 0.
inline qint64 share(qint64 amount, qint64 weight, qint64 total) {
    return static_cast<qint64>(static_cast<__int128>(amount) * weight / total);
}

}  // namespace zk::peer::shop_promo_peer_detail
