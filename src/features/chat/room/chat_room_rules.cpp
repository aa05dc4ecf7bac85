#include "features/chat/room/chat_room_rules.h"

#include "core/json.h"
#include "core/translator.h"
#include "models/chat/im/conv_key.h"
#include "models/chat/im/local_ids.h"

#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTimeZone>

#include <algorithm>

namespace zk {

namespace MessagePaging {

bool isLocal(const QString& id) { return LocalIds::isLocal(id); }

QList<ChatMessage> merge(const QList<ChatMessage>& a, const QList<ChatMessage>& b) {
    QHash<QString, qsizetype> at;
    QList<ChatMessage> out;
    out.reserve(a.size() + b.size());
    for (const QList<ChatMessage>* part : {&a, &b}) {
        for (const ChatMessage& m : *part) {
            const auto it = at.constFind(m.id);
            if (it != at.constEnd()) {
                out[*it] = m;
            } else {
                at.insert(m.id, out.size());
                out << m;
            }
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const ChatMessage& x, const ChatMessage& y) {
        const bool lx = isLocal(x.id);
        const bool ly = isLocal(y.id);
        if (lx != ly) return ly;
        return compareMsgId(x.id, y.id) < 0;
    });
    return out;
}

QString cursorBefore(const QList<ChatMessage>& messages) {
    for (const ChatMessage& m : messages)
        if (!m.pending && !m.failed && !isLocal(m.id)) return m.id;
    return {};
}

QList<ChatMessage> without(const QList<ChatMessage>& messages, const QSet<QString>& ids) {
    if (ids.isEmpty()) return messages;
    QList<ChatMessage> out;
    out.reserve(messages.size());
    for (const ChatMessage& m : messages)
        if (!ids.contains(m.id)) out << m;
    return out;
}

QCoro::Task<QList<ChatMessage>> pullAll(QString start, Fetch fetch) {
    QList<ChatMessage> all;
    QString cursor = start;
    for (int i = 0; i < kPullPages; ++i) {
        const auto [page, next] = co_await fetch(cursor);
        if (page.isEmpty()) break;
        all << page;
        if (next.isEmpty() || next == cursor) break;
        cursor = next;
    }
    co_return all;
}

}  // namespace MessagePaging

QString sendStateMark(const ChatMessage& m) {
    if (m.pending) return QStringLiteral("…");
    if (m.failed) return QStringLiteral("!");
    if (m.readByPeer || m.deliveredToPeer) return QStringLiteral("✓✓");
    return QStringLiteral("✓");
}

namespace InputLimit {

namespace {
// Where the character after the first max ones begins; text.size() when it has no more.
qsizetype cutAt(const QString& text, int max) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++seen == max) return finder.position();
    }
    return text.size();
}
}  // namespace

int charCount(const QString& text) {
    if (text.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() >= 0) ++n;
    return n;
}

QString clipped(const QString& text, int max) {
    if (text.size() <= max) return text;  // never more characters than UTF-16 units
    return text.left(cutAt(text, max));
}

QString counterText(int count) {
    if (count < kCounterFrom) return {};
    const QLocale locale;
    return locale.toString(count) + QStringLiteral(" / ") + locale.toString(kMaxChars);
}

}  // namespace InputLimit

bool MentionRegistry::add(const QString& sn, const QString& name) {
    if (sn.isEmpty() || m_picked.get().contains(sn)) return false;
    m_names << qMakePair(sn, name);
    m_picked.update([&](QSet<QString>& s) { s.insert(sn); });
    m_pickedAll.set(false);
    return true;
}

bool MentionRegistry::remove(const QString& sn) {
    if (!m_picked.get().contains(sn)) return false;
    m_names.removeIf([&](const QPair<QString, QString>& p) { return p.first == sn; });
    m_picked.update([&](QSet<QString>& s) { s.remove(sn); });
    return true;
}

QString MentionRegistry::nameOf(const QString& sn) const {
    for (const auto& [picked, name] : m_names)
        if (picked == sn) return name;
    return {};
}

QStringList MentionRegistry::addAll() {
    if (m_pickedAll.get()) return {};
    QStringList names;
    for (const auto& [sn, name] : m_names) names << name;
    m_names.clear();
    m_picked.set({});
    m_pickedAll.set(true);
    return names;
}

bool MentionRegistry::removeAll() {
    if (!m_pickedAll.get()) return false;
    m_pickedAll.set(false);
    return true;
}

QStringList MentionRegistry::take(const QString& text) {
    QStringList out;
    for (const auto& [sn, name] : m_names)
        if (text.contains(QLatin1Char('@') + name)) out << sn;
    m_names.clear();
    m_picked.set({});
    return out;
}

bool MentionRegistry::takeAll(const QString& text, const QString& label) {
    const bool all = m_pickedAll.get() && text.contains(QLatin1Char('@') + label);
    m_pickedAll.set(false);
    return all;
}

SenderInfo SenderInfo::of(const QString& sn, const std::optional<Friend>& f, const std::optional<GroupMember>& member) {
    if (sn.isEmpty()) return {trOf(QStringLiteral("chat_user_gone")), {}};
    QString name;
    for (const QString& c : {member ? member->nickname : QString(), f ? f->remark : QString(), f ? f->name : QString(),
                             member ? member->name : QString()}) {
        if (!c.isEmpty()) {
            name = c;
            break;
        }
    }
    QString avatar = f && !f->avatar.isEmpty() ? f->avatar : (member ? member->avatar : QString());
    return {name.isEmpty() ? sn : name + QStringLiteral(" · ") + sn, avatar};
}

QString rejectKey(const QString& code) {
    static const QHash<QString, QString> keys{
        {QStringLiteral("verify.group_muted_all"), QStringLiteral("chat_muted_all")},
        {QStringLiteral("verify.group_muted_self"), QStringLiteral("chat_muted_self")},
        {QStringLiteral("verify.group_disbanded"), QStringLiteral("group_disbanded")},
        {QStringLiteral("verify.not_group_member"), QStringLiteral("chat_not_member")},
    };
    return keys.value(code, QStringLiteral("chat_send_failed"));
}

QString presenceTitle(const QString& name, const std::optional<Presence>& presence, qint64 nowMs) {
    if (!presence) return name;
    const QString sep = QStringLiteral(" · ");
    if (!presence->online) {
        if (presence->lastseen <= 0) return name;
        const qint64 minutes = (nowMs - presence->lastseen) / 60'000;
        if (minutes >= 1) {
            const auto n = [](qint64 v) { return QMap<QString, QString>{{QStringLiteral("n"), QString::number(v)}}; };
            if (minutes < 60) return name + sep + zk::tr(QStringLiteral("im_last_seen_min"), n(minutes));
            if (minutes / 60 < 24) return name + sep + zk::tr(QStringLiteral("im_last_seen_hour"), n(minutes / 60));
            return name + sep + zk::tr(QStringLiteral("im_last_seen_day"), n(minutes / 1440));
        }
    }
    return name + sep + zk::tr(QStringLiteral("im_online"));
}

std::optional<QDateTime> imCreateTimeOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    static const QRegularExpression zoned(QStringLiteral("(Z|[+-]\\d{2}:?\\d{2})$"));
    QDateTime at;
    if (zoned.match(t).hasMatch()) {
        at = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!at.isValid()) at = QDateTime::fromString(t, Qt::ISODate);
    } else {
        QString iso = t;
        const qsizetype blank = iso.indexOf(QLatin1Char(' '));
        if (blank >= 0) iso[blank] = QLatin1Char('T');
        at = QDateTime::fromString(iso + QLatin1Char('Z'), Qt::ISODateWithMs);
        if (at.isValid()) at = at.addSecs(-28800);
    }
    if (!at.isValid()) return std::nullopt;
    return at.toLocalTime();
}

std::optional<QDateTime> bubbleTimeOf(const ChatMessage& message) {
    if (message.fromsn != QLatin1String(ChatMessage::kMe)) return imCreateTimeOf(message.createtime);
    QString t = message.createtime.trimmed();
    if (t.size() > 23) t.truncate(23);  // the microseconds Qt does not read
    QDateTime at = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!at.isValid()) at = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!at.isValid()) return std::nullopt;
    return at;
}

QString localCreateTime(const QDateTime& now) {
    return now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

bool historyHintDue(const QList<ChatMessage>& messages) {
    if (messages.size() <= 5) return false;
    const auto locked = std::count_if(messages.begin(), messages.end(), [](const ChatMessage& m) { return m.undecryptable; });
    return locked * 5 >= messages.size() * 4;
}

std::optional<ChatMessage> lastOwnSent(const QList<ChatMessage>& messages, const QString& mySn) {
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        const ChatMessage& m = messages[i];
        if (m.state == MsgState::recalled || m.seq <= 0 || MessagePaging::isLocal(m.id)) continue;
        if (m.isOwn(mySn)) return m;
    }
    return std::nullopt;
}

QString mapTextOf(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return {};
    if (it->is_string()) return toQString(it->get<std::string>());
    if (it->is_number_integer()) return QString::number(it->get<qint64>());
    return {};
}

}  // namespace zk
