/*
 * Turns the shop chat list reply into rows and joins them with the device's own conversations.
 * Control runs from ShopChatList::fromJson to one ShopChatEntry per row, then through
 * shopChatMergeAll, which finds each entry's conversation by peer and sorts the result. Reading is
 * tolerant: a value of the wrong type becomes an empty text, false or 0 instead of failing the
 * list. An empty peer means that no conversation can be joined, so such an entry shows only the
 * server's time.
 */
#include "models/shop/shop_chat.h"

#include "models/shop/shop_values.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zk {

namespace shop_chat_detail {

// Returns a reference to one shared null for a non-map or a missing key, so lookups can be nested
// without checks. A found value is a reference into map, which must outlive it.
const Json& at(const Json& map, const char* key) {
    static const Json none;
    if (!map.is_object()) return none;
    const auto it = map.find(key);
    return it == map.end() ? none : *it;
}

// Missing and null give ""; other values their text form (a number 12 gives "12").
QString text(const Json& v) {
    if (v.is_null()) return {};
    if (v.is_string()) return toQString(v.get<std::string>());
    return toQString(v.dump());
}

bool isTrue(const Json& v) { return v.is_boolean() && v.get<bool>(); }

// A number cut to an integer; else the integer written in the text; else 0.
qint64 integer(const Json& v) {
    // An unsigned number above the qint64 maximum is held at that maximum, since a plain cast
    // would turn it negative.
    if (v.is_number_integer()) return v.is_number_unsigned() ? qint64(std::min<quint64>(v.get<quint64>(), quint64(std::numeric_limits<qint64>::max())))
                                                              : v.get<qint64>();
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        // The bound lies just under 2^63 (about 9.22e18), because casting a double outside the
        // qint64 range is undefined. NaN and infinity also give 0.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
        return qint64(d);
    }
    if (!v.is_string()) return 0;
    bool ok = false;
    // The whole text must be an integer: " 12 " gives 12, but "12.7" gives 0, although the number
    // 12.7 gives 12.
    const qint64 n = toQString(v.get<std::string>()).trimmed().toLongLong(&ok, 10);
    return ok ? n : 0;
}

// A conversation's last-message time: ISO text, a space allowed for the "T";
// without a zone it is the server's own time (UTC+8).
std::optional<QDateTime> convTime(const QString& raw) {
    QString iso = raw.trimmed();
    if (iso.isEmpty()) return std::nullopt;
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' ')) iso[10] = QLatin1Char('T');
    QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!when.isValid()) when = QDateTime::fromString(iso, Qt::ISODate);
    if (!when.isValid()) return std::nullopt;
    static const QRegularExpression zoned(QStringLiteral("(Z|[+-]\\d\\d:?\\d\\d)$"));
    // The clock reading is kept and only its zone is replaced: "2024-05-01 08:00:00" becomes 08:00
    // at UTC+8, which is 00:00 UTC. Without this step Qt would take it as the device's local time.
    if (!zoned.match(iso.mid(10)).hasMatch()) when = QDateTime(when.date(), when.time(), QTimeZone(8 * 3600));
    return when.toLocalTime();
}

}  // namespace shop_chat_detail

ShopChatRow ShopChatRow::fromJson(const Json& value) {
    namespace d = shop_chat_detail;
    ShopChatRow r;
    r.merchantid = d::text(d::at(value, "merchantid"));
    r.unavailable = d::isTrue(d::at(value, "unavailable"));
    r.closed = d::isTrue(d::at(value, "closed"));
    r.lastMs = d::integer(d::at(value, "last_ms"));
    // An unavailable row keeps only its merchant id, flags and time; name, logo and peer stay at
    // their defaults even if sent.
    if (!r.unavailable) {
        r.storeName = d::text(d::at(value, "store_name"));
        const Json& logo = d::at(value, "logo_media");
        if (logo.is_object()) r.logoMedia = ShopMedia::fromJson(logo);
        const QString peer = d::text(d::at(value, "peer"));
        // A peer that fails the id check is left empty, which later keeps the row from matching a
        // conversation.
        if (shopCartIdOk(peer)) r.peer = peer;
    }
    return r;
}

ShopChatList ShopChatList::fromJson(const Json& value) {
    namespace d = shop_chat_detail;
    ShopChatList list;
    const Json& items = d::at(value, "items");
    // Items that are not maps are skipped, and a missing or non-array "items" gives an empty list.
    if (items.is_array())
        for (const Json& item : items)
            if (item.is_object()) list.items.append(ShopChatRow::fromJson(item));
    list.degraded = d::isTrue(d::at(value, "degraded"));
    return list;
}

ShopChatEntry ShopChatEntry::fromRow(const ShopChatRow& row) {
    ShopChatEntry e;
    e.merchantid = row.merchantid;
    e.name = row.storeName;
    e.peer = row.peer;
    e.logo = row.logoMedia;
    e.closed = row.closed;
    e.unavailable = row.unavailable;
    // A time of 0 or less means none was given; without the check such a row would show a date
    // around 1970.
    if (row.lastMs > 0) e.serverAt = QDateTime::fromMSecsSinceEpoch(row.lastMs).toLocalTime();
    return e;
}

// Works on a copy, so the same server entry can be merged again whenever the conversations change.
ShopChatEntry ShopChatEntry::withConv(std::optional<QDateTime> when, QString text, qint64 count) const {
    ShopChatEntry e = *this;
    e.at = std::move(when);
    e.preview = std::move(text);
    e.unread = count;
    return e;
}

// An absent time loses to a present one, and the result is absent only when both are.
std::optional<QDateTime> shopChatLater(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    if (!a) return b;
    if (!b) return a;
    return *a > *b ? a : b;
}

ShopChatEntry shopChatMerge(const ShopChatEntry& entry, const Conversation* conversation) {
    // Without a conversation the server's time stands alone, and preview and unread are cleared
    // rather than carried over from an earlier merge.
    if (!conversation || entry.peer.isEmpty()) return entry.withConv(entry.serverAt, QString(), 0);
    const std::optional<QDateTime> last = shop_chat_detail::convTime(conversation->lastmsgtime);
    return entry.withConv(shopChatLater(last, entry.serverAt), conversation->shownPreview(), conversation->unread);
}

QList<ShopChatEntry> shopChatMergeAll(const QList<ShopChatEntry>& entries, const QList<Conversation>& conversations) {
    // The map holds pointers into conversations, so it must not outlive this call. If an id occurs
    // twice, the later conversation replaces the earlier.
    QHash<QString, const Conversation*> direct;
    direct.reserve(conversations.size());
    for (const Conversation& c : conversations)
        if (c.convtype == 1) direct.insert(c.id, &c);
    QList<ShopChatEntry> out;
    out.reserve(entries.size());
    for (const ShopChatEntry& e : entries) out.append(shopChatMerge(e, e.peer.isEmpty() ? nullptr : direct.value(e.peer)));
    // Entries with a time come first, newest on top; those without one follow. Equal entries keep
    // the server's order because the sort is stable.
    std::stable_sort(out.begin(), out.end(), [](const ShopChatEntry& a, const ShopChatEntry& b) {
        if (a.at.has_value() != b.at.has_value()) return a.at.has_value();
        return a.at && *a.at > *b.at;
    });
    return out;
}

// 99 gives "99", 100 gives "99+" and a negative count gives "0".
QString shopChatCount(qint64 n) { return n >= 100 ? QStringLiteral("99+") : QString::number(std::max<qint64>(n, 0)); }

}  // namespace zk
