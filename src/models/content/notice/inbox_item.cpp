/*
 * Turns the server's inbox messages into InboxItem values and chooses the headline each row shows.
 * inboxItemsOf picks the objects out of a reply's array and passes them to fromMap, which reads
 * them with the news_read readers. inboxHeadline then derives a translation key from kind,
 * targettype and refid, using codeOf where the outcome code counts as a number. The functions
 * share no state, so they can be called in any order.
 */
#include "models/content/notice/inbox_item.h"

namespace zk {

namespace inbox_item_detail {

// Number of an outcome code: 0 when it is not a number.
qint64 codeOf(const QString& refid) {
    // The integer parse comes first so that large codes keep their exact digits. A text such as
    // "2.0" fails it and goes through double, giving 2; "2.7" also gives 2.
    bool ok = false;
    const qint64 n = refid.trimmed().toLongLong(&ok);
    if (ok) return n;
    const double d = refid.trimmed().toDouble(&ok);
    return ok ? qint64(d) : 0;
}

}  // namespace inbox_item_detail

InboxItem InboxItem::fromMap(const Json& map) {
    InboxItem i;
    if (!map.is_object()) return i;
    i.msgid = news_read::text(map, "msgid");
    i.kind = news_read::integer(map, "kind");
    i.actorcount = news_read::integer(map, "actorcount");
    i.actors = news_read::texts(map, "actors");
    i.targettype = news_read::integer(map, "targettype");
    i.targetid = news_read::text(map, "targetid");
    i.refid = news_read::text(map, "refid");
    i.preview = news_read::text(map, "preview");
    i.unread = news_read::flag(map, "unread");
    i.updatetime = news_read::time(map, "updatetime");
    const auto it = map.find("actorinfo");
    // A list entry that is no object still adds an author, read from an empty object, so actorinfo
    // keeps the array's length and positions.
    if (it != map.end() && it->is_array()) {
        for (const Json& e : *it) i.actorinfo << NewsAuthor::fromMap(e.is_object() ? e : Json::object());
    }
    return i;
}

// The item itself stays unread; the caller has to put the returned copy in its place.
InboxItem InboxItem::read() const {
    InboxItem c = *this;
    c.unread = false;
    return c;
}

QList<InboxItem> inboxItemsOf(const Json& value) {
    QList<InboxItem> out;
    if (!value.is_array()) return out;
    for (const Json& e : value) {
        // Unlike actorinfo above, other entries are dropped here, so the result can be shorter
        // than the array: [{}, 3, {}] gives two items.
        if (e.is_object()) out << InboxItem::fromMap(e);
    }
    return out;
}

InboxHeadline inboxHeadline(const InboxItem& item) {
    using inbox_item_detail::codeOf;
    InboxHeadline h;
    const auto withWho = [&](const char* key) {
        h.key = QString::fromLatin1(key);
        // Set even without an actor: usesWho with an empty who is how the row knows to fill in
        // "inbox_someone".
        h.usesWho = true;
        if (!item.actorinfo.isEmpty()) {
            const NewsAuthor& a = item.actorinfo.first();
            h.who = a.name.isEmpty() ? a.sn : a.name;
        }
    };
    switch (item.kind) {
        case 1:
            withWho("inbox_reply");
            break;
        case 2:
            // A missing actorcount reads 0 and takes the singular form too. For 3 actors, n is
            // "3", the full count and not the number besides who.
            if (item.actorcount <= 1) {
                withWho("inbox_like");
            } else {
                withWho("inbox_like_many");
                h.n = QString::number(item.actorcount);
            }
            break;
        // The braces are needed: without them the later case labels would jump past the
        // initialization of code, which does not compile.
        case 3: {
            const qint64 code = codeOf(item.refid);
            // This target type has two outcomes only: code 2 is ok, and any other code, also the 0
            // of an unreadable refid, shows as rejected. The other types fall back to the neutral
            // "inbox_audit".
            if (item.targettype == 8) {
                h.key = code == 2 ? QStringLiteral("inbox_app_ok") : QStringLiteral("inbox_app_rejected");
            } else {
                switch (code) {
                    case 2:
                        h.key = QStringLiteral("inbox_audit_ok");
                        break;
                    case 3:
                        h.key = QStringLiteral("inbox_audit_rejected");
                        break;
                    case 4:
                        h.key = QStringLiteral("inbox_audit_hidden");
                        break;
                    case 6:
                        h.key = QStringLiteral("inbox_audit_deleted");
                        break;
                    default:
                        h.key = QStringLiteral("inbox_audit");
                        break;
                }
            }
            break;
        }
        case 4:
            // Compared as text, without codeOf: just "2" is upheld, and an empty refid shows as
            // dismissed.
            h.key = item.refid == QLatin1String("2") ? QStringLiteral("inbox_report_upheld")
                                                     : QStringLiteral("inbox_report_dismissed");
            break;
        case 5:
            h.key = QStringLiteral("inbox_note_ok");
            break;
        case 6:
            h.key = QStringLiteral("inbox_tip");
            break;
        case 8:
            // Kind 8 numbers its outcomes differently from kind 3: here 1 is ok and 7 rejected,
            // there 2 and 3. The two branches cannot share one table.
            if (item.refid == QLatin1String("1"))
                h.key = QStringLiteral("inbox_ugc_audit_ok");
            else if (item.refid == QLatin1String("6"))
                h.key = QStringLiteral("inbox_ugc_audit_deleted");
            else if (item.refid == QLatin1String("7"))
                h.key = QStringLiteral("inbox_ugc_audit_rejected");
            else
                h.key = QStringLiteral("inbox_audit");
            break;
        default:
            h.key = QStringLiteral("inbox_other");
            break;
    }
    return h;
}

bool inboxLeadsWithIcon(const InboxItem& item) {
    // The emptiness test also guards the caller: when this returns false, actorinfo has a first
    // entry to take the avatar from.
    return item.kind == 3 || item.kind == 4 || item.kind == 8 || item.actorinfo.isEmpty();
}

}  // namespace zk
