/*
 * Reads the server's store chat rows, turns them into display entries and joins these with the
 * buyer's direct conversations. Data goes from JSON to ShopChatRow, through fromRow to
 * ShopChatEntry, and then through a merge that fills in time, preview and unread count.
 * shopChatMerge and shopChatMergeAll share one helper, which picks the shown time and the sort key
 * together so that the order matches what is displayed. Times are compared as epoch milliseconds,
 * and conversation times without a zone are read as UTC+8.
 */
#include "models/shop/common/shop_chat.h"

#include "models/shop/common/shop_values.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace zk {

namespace shop_chat_detail {

// Returns a reference into map, or to a shared null when map is no object or lacks the key.
// Lookups can therefore be nested without checks, but map must outlive the result.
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

// Strict on type: the number 1 and the text "true" both read as false.
bool isTrue(const Json& v) { return v.is_boolean() && v.get<bool>(); }

// A number cut to an integer; else the integer written in the text; else 0.
qint64 integer(const Json& v) {
    // Unsigned values are capped at the largest qint64 first, since a plain cast would turn bigger
    // ones negative.
    if (v.is_number_integer()) return v.is_number_unsigned() ? qint64(std::min<quint64>(v.get<quint64>(), quint64(std::numeric_limits<qint64>::max())))
                                                              : v.get<qint64>();
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        // Tested before the cast, because converting a double outside the qint64 range is
        // undefined. So 12.9 gives 12 and -12.9 gives -12, while infinities, NaN and sizes from
        // 9.2e18 up give 0.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
        return qint64(d);
    }
    if (!v.is_string()) return 0;
    bool ok = false;
    const qint64 n = toQString(v.get<std::string>()).trimmed().toLongLong(&ok, 10);
    return ok ? n : 0;
}

// Two to four digits at text[at..at+n), or -1.
int digits(const QString& text, qsizetype at, int n) {
    // The caller must make sure that at + n lies within the text; no length is checked here.
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(at + i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// The server's own form, "yyyy-MM-dd HH:mm:ss" with optional ".zzz" and no
// zone (UTC+8), read without a parser: the list reads one per conversation.
std::optional<qint64> serverFormMs(const QString& t) {
    // The length is tested first, which keeps every fixed index below in range. Text with a zone
    // suffix such as "Z" does not fit the form and is left to the parser in convMs.
    if ((t.size() != 19 && t.size() != 23) || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-') ||
        (t.at(10) != QLatin1Char(' ') && t.at(10) != QLatin1Char('T')) || t.at(13) != QLatin1Char(':') ||
        t.at(16) != QLatin1Char(':') || (t.size() == 23 && t.at(19) != QLatin1Char('.')))
        return std::nullopt;
    const int y = digits(t, 0, 4), mo = digits(t, 5, 2), d = digits(t, 8, 2);
    const int h = digits(t, 11, 2), mi = digits(t, 14, 2), sec = digits(t, 17, 2);
    const int ms = t.size() == 23 ? digits(t, 20, 3) : 0;
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || sec < 0 || ms < 0 || h > 23 || mi > 59 || sec > 59) return std::nullopt;
    const QDate date(y, mo, d);
    if (!date.isValid()) return std::nullopt;
    // Whole days since 1970 come from Julian day numbers, so no time zone lookup is involved. The
    // final eight hours turn UTC+8 into UTC: "1970-01-01 08:00:00" is 28,800,000 ms minus
    // 28,800,000, giving 0.
    const qint64 days = date.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    return ((days * 24 + h) * 60 + mi) * 60'000 + sec * 1000 + ms - 8LL * 3600 * 1000;
}

// A conversation's last-message time as epoch milliseconds: ISO text, a space
// allowed for the "T"; without a zone it is the server's own time (UTC+8).
std::optional<qint64> convMs(const QString& raw) {
    const QString iso0 = raw.trimmed();
    if (iso0.isEmpty()) return std::nullopt;
    if (const std::optional<qint64> fast = serverFormMs(iso0)) return fast;
    QString iso = iso0;
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' ')) iso[10] = QLatin1Char('T');
    QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!when.isValid()) when = QDateTime::fromString(iso, Qt::ISODate);
    if (!when.isValid()) return std::nullopt;
    // The zone is searched for only from index 10 on, after the date. Without one, the parsed date
    // and clock time are kept and placed in UTC+8 instead of the device's zone, so
    // "2024-01-05T10:00" means 02:00 UTC.
    static const QRegularExpression zoned(QStringLiteral("(Z|[+-]\\d\\d:?\\d\\d)$"));
    if (!zoned.match(iso.mid(10)).hasMatch()) when = QDateTime(when.date(), when.time(), QTimeZone(8 * 3600));
    return when.toMSecsSinceEpoch();
}

}  // namespace shop_chat_detail

ShopChatRow ShopChatRow::fromJson(const Json& value) {
    namespace d = shop_chat_detail;
    ShopChatRow r;
    r.merchantid = d::text(d::at(value, "merchantid"));
    r.unavailable = d::isTrue(d::at(value, "unavailable"));
    r.closed = d::isTrue(d::at(value, "closed"));
    r.lastMs = d::integer(d::at(value, "last_ms"));
    // An unavailable store keeps only its id, flags and time. Its peer stays empty, which later
    // keeps a conversation from being merged into it.
    if (!r.unavailable) {
        r.storeName = d::text(d::at(value, "store_name"));
        const Json& logo = d::at(value, "logo_media");
        if (logo.is_object()) r.logoMedia = ShopMedia::fromJson(logo);
        const QString peer = d::text(d::at(value, "peer"));
        if (shopCartIdOk(peer)) r.peer = peer;
    }
    return r;
}

ShopChatList ShopChatList::fromJson(const Json& value) {
    namespace d = shop_chat_detail;
    ShopChatList list;
    const Json& items = d::at(value, "items");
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
    // Held in UTC, which costs nothing to make or compare; shown in the viewer's zone.
    if (row.lastMs > 0) e.serverAt = QDateTime::fromMSecsSinceEpoch(row.lastMs, QTimeZone::utc());
    return e;
}

// serverAt is left as it was, and merging starts from it rather than from at, so an entry that was
// already merged can be merged again with a newer conversation.
ShopChatEntry ShopChatEntry::withConv(std::optional<QDateTime> when, QString text, qint64 count) const {
    ShopChatEntry e = *this;
    e.at = std::move(when);
    e.preview = std::move(text);
    e.unread = count;
    return e;
}

std::optional<QDateTime> shopChatLater(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    if (!a) return b;
    if (!b) return a;
    return *a > *b ? a : b;
}

namespace shop_chat_detail {

// The merged entry and its sort key (epoch milliseconds; none sorts last).
ShopChatEntry merged(const ShopChatEntry& entry, const Conversation* conversation, std::optional<qint64>& key) {
    const std::optional<qint64> server =
        entry.serverAt ? std::optional<qint64>(entry.serverAt->toMSecsSinceEpoch()) : std::nullopt;
    // Without a usable conversation the entry falls back to the server's time, and any earlier
    // preview and unread count are cleared.
    if (!conversation || entry.peer.isEmpty()) {
        key = server;
        return entry.withConv(entry.serverAt, QString(), 0);
    }
    const std::optional<qint64> last = convMs(conversation->lastmsgtime);
    // The later of the two; the server's when they are equal.
    const bool convLater = last && (!server || *last > *server);
    key = convLater ? last : server;
    std::optional<QDateTime> at = entry.serverAt;
    if (convLater) at = QDateTime::fromMSecsSinceEpoch(*last, QTimeZone::utc());
    // Preview and unread count come from the conversation even when the server's time is the one
    // shown.
    return entry.withConv(std::move(at), conversation->shownPreview(), conversation->unread);
}

}  // namespace shop_chat_detail

ShopChatEntry shopChatMerge(const ShopChatEntry& entry, const Conversation* conversation) {
    std::optional<qint64> key;
    return shop_chat_detail::merged(entry, conversation, key);
}

QList<ShopChatEntry> shopChatMergeAll(const QList<ShopChatEntry>& entries, const QList<Conversation>& conversations) {
    // Maps a contact's id to its conversation, so each entry needs one lookup instead of a scan.
    // The pointers refer to elements of conversations, which must stay unchanged during the call;
    // for a repeated id the last one wins.
    QHash<QString, const Conversation*> direct;
    direct.reserve(conversations.size());
    for (const Conversation& c : conversations)
        if (c.convtype == 1) direct.insert(c.id, &c);
    QList<ShopChatEntry> merged;
    merged.reserve(entries.size());
    std::vector<std::pair<qint64, qsizetype>> order;  // (key, index); no time sorts last
    order.reserve(size_t(entries.size()));
    for (const ShopChatEntry& e : entries) {
        std::optional<qint64> key;
        merged.append(shop_chat_detail::merged(e, e.peer.isEmpty() ? nullptr : direct.value(e.peer), key));
        // The smallest qint64 stands for no time and lands at the end of the descending sort: keys
        // 5, none, 9 give the order 9, 5, none. Equal keys keep their input order because the sort
        // is stable.
        order.emplace_back(key.value_or(std::numeric_limits<qint64>::min()), merged.size() - 1);
    }
    // Newest first; an entry without a time after every entry with one.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<ShopChatEntry> out;
    out.reserve(merged.size());
    // Each index occurs once in order, so no entry is moved from twice.
    for (const auto& o : order) out.append(std::move(merged[o.second]));
    return out;
}

// Negative counts are shown as "0", 99 as "99" and 100 as "99+".
QString shopChatCount(qint64 n) { return n >= 100 ? QStringLiteral("99+") : QString::number(std::max<qint64>(n, 0)); }

}  // namespace zk
