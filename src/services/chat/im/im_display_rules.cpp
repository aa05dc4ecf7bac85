/*
 * Turns conversations, friends, messages and raw numbers into what the chat pages show: filtered
 * lists, short labels and yes-or-no answers. No state is kept between calls beyond a few constants
 * built on first use. The conversation filter and the forward picker both trim and lower-case the
 * query, then leave the test to matchesQuery. Presence texts are recognised by undoing the current
 * language's templates, and imSplitPresence cuts a title only after that test. Callbacks may be
 * empty and are tested before use.
 */
#include "services/chat/im/im_display_rules.h"

#include "core/translator.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace zk {

namespace display_rules_detail {

bool matchesQuery(const Conversation& c, const QString& q) {
    return q.isEmpty() || c.display().toLower().contains(q) || c.id.contains(q);
}

}  // namespace display_rules_detail

ConvFilter filterConversations(const ConvList& all, const QString& query, bool showArchived) {
    const QString q = query.trimmed().toLower();
    ConvFilter out;
    // Nothing to leave out: the very list, shared rather than copied.
    if (q.isEmpty() && !showArchived &&
        std::none_of(all.begin(), all.end(), [](const Conversation& c) { return c.hasFlag(ConvFlag::archived); })) {
        out.visible = all;
        out.whole = true;
        return out;
    }
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Conversation& c = all.at(i);
        const bool archived = c.hasFlag(ConvFlag::archived);
        // Set before the view and query tests, so an archived chat that is itself left out still
        // counts.
        if (archived) out.hasArchived = true;
        if (archived != showArchived) continue;
        if (!display_rules_detail::matchesQuery(c, q)) continue;
        out.visible.append(all.ptrAt(i));
    }
    return out;
}

int archivedUnread(const ConvList& all) {
    return static_cast<int>(std::count_if(all.begin(), all.end(), [](const Conversation& c) {
        return c.hasFlag(ConvFlag::archived) && c.unread > 0;
    }));
}

QString convTileTime(const QString& text, const TimeBasis& basis) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    QString iso = t;
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' ')) iso[10] = QLatin1Char('T');
    QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!when.isValid()) when = QDateTime::fromString(iso, Qt::ISODate);
    if (!when.isValid()) return {};
    // A text without a zone is the server's own time (UTC+8), as the server
    // writes it and as the engine stamps a conversation's newest message.
    static const QRegularExpression zoned(QStringLiteral("(Z|[+-]\\d\\d:?\\d\\d)$"));
    // The search starts after the ten characters of the date, so the date's hyphens cannot pass
    // for an offset sign. Without a zone the clock reading is kept and only labelled:
    // "2024-05-01T08:00:00" becomes 08:00 at +8, which is 00:00 UTC.
    if (!zoned.match(iso.mid(10)).hasMatch()) when = QDateTime(when.date(), when.time(), QTimeZone(8 * 3600));
    return chatListTime(when, basis);
}

QString unreadBadgeText(qint64 unread) {
    if (unread <= 0) return {};
    return unread >= 100 ? QStringLiteral("99+") : QString::number(unread);
}

bool mentionsMe(const Conversation& c) { return c.mentionseq > c.readSeq; }

QList<Conversation> forwardTargets(const QList<Conversation>& conversations, const QList<Friend>& friends,
                                   const QString& query) {
    QList<Conversation> targets;
    QSet<QString> keys;
    for (const Conversation& c : conversations) {
        // Skipped before its key is noted, so an active friend whose direct chat is archived comes
        // back below as a new entry without the archived flag.
        if (c.hasFlag(ConvFlag::archived)) continue;
        targets.append(c);
        keys.insert(c.key());
    }
    for (const Friend& f : friends) {
        if (f.state != Friend::kActive) continue;
        Conversation c;
        c.convtype = 1;
        c.id = f.sn;
        if (keys.contains(c.key())) continue;
        c.name = !f.remark.isEmpty() ? f.remark : !f.name.isEmpty() ? f.name : f.sn;
        targets.append(c);
    }
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return targets;
    QList<Conversation> hits;
    for (const Conversation& c : targets)
        if (display_rules_detail::matchesQuery(c, q)) hits.append(c);
    return hits;
}

bool imIsSupportSn(const ImSupportSource* source, const QString& sn) {
    return source && source->isSupport && !sn.isEmpty() && source->isSupport(sn);
}

bool imSupportOnlyPeer(const ImSupportSource* source, const QString& sn, const QString& mySn,
                       const std::function<bool(const QString&)>& isFriend) {
    if (sn.isEmpty() || !isFriend) return false;
    if (!imIsSupportSn(source, sn) && !imIsSupportSn(source, mySn)) return false;
    return !isFriend(sn);
}

bool imIsPresenceText(const QString& text) {
    if (text.isEmpty()) return false;
    if (text == tr(QStringLiteral("im_online"))) return true;
    static const QChar marker(0x0001);
    for (const char* key : {"im_last_seen_min", "im_last_seen_hour", "im_last_seen_day"}) {
        QString form = tr(QString::fromLatin1(key));
        // The placeholder becomes a single control character, so one index splits the template
        // into its fixed beginning and end. With a template such as "seen @n min ago", the text
        // "seen 12 min ago" leaves "12" between the two.
        form.replace(QStringLiteral("@n"), QString(marker));
        const qsizetype at = form.indexOf(marker);
        if (at < 0) continue;
        const QString prefix = form.left(at);
        const QString suffix = form.mid(at + 1);
        // At least one character must remain for the count; this also keeps the prefix and the
        // suffix from claiming the same characters in a short text.
        if (prefix.size() + suffix.size() >= text.size()) continue;
        if (!text.startsWith(prefix) || !text.endsWith(suffix)) continue;
        const QString count = text.mid(prefix.size(), text.size() - prefix.size() - suffix.size());
        if (!count.isEmpty() && std::all_of(count.begin(), count.end(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
            }))
            return true;
    }
    return false;
}

std::pair<QString, std::optional<QString>> imSplitPresence(const QString& title) {
    static const QString sep = QStringLiteral(" \u00B7 ");
    // The last separator is used because a name may hold one itself: in "A · B · " plus a presence
    // text, the name stays "A · B".
    const qsizetype at = title.lastIndexOf(sep);
    if (at < 0) return {title, std::nullopt};
    const QString tail = title.mid(at + sep.size());
    if (!imIsPresenceText(tail)) return {title, std::nullopt};
    return {title.left(at), tail};
}

QString mmss(qint64 seconds) {
    if (seconds < 0) seconds = 0;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QString> videoSendPercentText(bool failed, std::optional<double> progress, bool transcodingOrUploading) {
    // NaN is turned away here because clamp lets it through and converting it to int is undefined.
    if (failed || !progress || !transcodingOrUploading || std::isnan(*progress)) return std::nullopt;
    const double p = std::clamp(*progress, 0.0, 1.0);
    return QString::number(static_cast<int>(std::floor(p * 100.0))) + QLatin1Char('%');
}

QString voiceClock(qint64 ms) {
    const qint64 secs = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2").arg(secs / 60).arg(secs % 60, 2, 10, QLatin1Char('0'));
}

int voiceBubbleWidth(qint64 secs, bool current, bool expiredShown) {
    // Worked in 64 bits and clamped before narrowing to int. 10 seconds give 110, the cap of 200
    // is reached at 40 seconds, and a 10-second message that is playing takes 160.
    const qint64 raw = 80 + 3 * std::max<qint64>(0, secs);
    int width = static_cast<int>(std::clamp<qint64>(raw, 80, 200));
    if (current || expiredShown) width = std::max(width, 160);
    return width;
}

QString locationCoordsText(double lat, double lng, qint64 accuracy) {
    QString text = QString::number(lat, 'f', 5) + QStringLiteral(", ") + QString::number(lng, 'f', 5);
    if (accuracy >= 1) text += QStringLiteral("  \u00B1") + QString::number(accuracy) + QLatin1Char('m');
    return text;
}

bool historyShouldOffer(const QList<ChatMessage>& messages) {
    if (messages.size() < 6) return false;
    const auto locked =
        std::count_if(messages.begin(), messages.end(), [](const ChatMessage& m) { return m.undecryptable; });
    // Compared as doubles, so the limit is not rounded: 6 messages need 5 locked ones (the limit
    // is 4.8), and 10 need 8.
    return static_cast<double>(locked) >= 0.8 * static_cast<double>(messages.size());
}

bool convBurnOnFrom(const ChatMessage& message, const ConvFlagLookup& lookup) {
    const QStringList parts = message.convkey.split(QLatin1Char(':'));
    // Exactly one colon is accepted: "1:abc" asks the lookup about "abc", while a group key such
    // as "2:abc" ends at the type test below.
    if (parts.size() != 2 || !lookup) return false;
    bool ok = false;
    const int convtype = parts[0].toInt(&ok);
    if (!ok || convtype != 1) return false;
    return lookup(1, parts[1], kBurnFlag);
}

bool imageSaveAllowed(const ChatMessage& message, const std::function<bool(const ChatMessage&)>& convBurnOn) {
    // Burn seconds block saving only while the message is in the normal state; in another state
    // the conversation's own switch decides alone.
    if (message.burnSecs() > 0 && message.state == MsgState::normal) return false;
    return !(convBurnOn && convBurnOn(message));
}

std::optional<QString> fileTextPreview(const QByteArray& bytes, const QString& name, const QString& mime) {
    if (bytes.size() > kTextPreviewMax) return std::nullopt;
    const QString m = mime.toLower();
    const QString n = name.toLower();
    bool texty = m.startsWith(QStringLiteral("text/")) || m.contains(QStringLiteral("json")) ||
                 m.contains(QStringLiteral("xml"));
    for (const char* ext : {".txt", ".md", ".json", ".csv", ".log", ".xml", ".yaml", ".yml"})
        texty = texty || n.endsWith(QLatin1String(ext));
    if (!texty) return std::nullopt;
    // Stateless makes a sequence cut off at the end an error instead of input held for a next
    // call, so a file ending inside a character gets no preview.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on the conversion to QString, not in decode itself, so the result must be a
    // QString before hasError is asked.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

}  // namespace zk
