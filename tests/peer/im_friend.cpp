/*
 * Runs a scripted chat friend for each account that connects to the test server. A connection
 * creates the friend and starts the greeting and the repeat timer, while each relayed chat between
 * the two is recorded and, if the account wrote it, answered with receipts and perhaps a reply.
 * Both sides' messages, the highest sequence number and the read position sit in one Conv per
 * account, from which the friend and conversation rows are built. Everything the friend does by
 * itself is spaced out by later, so clients see the events in order.
 */
#include "peer/im_friend.h"

#include "peer/im_peer.h"

#include <QDateTime>
#include <QTimeZone>
#include <QTimer>

namespace zk::peer {

namespace im_friend_detail {

// The greeting first, then the lines of setRepeat in turn.
const char* const kLines[] = {
    "Hi, I'm Echo, your test friend on this server. Write to me any time.",
    "Still here. How is the day going?",
    "Just checking in.",
    "Anything new on your side?",
};
constexpr int kLineCount = int(std::size(kLines));

QString textOf(const Json& map, const char* key) {
    if (!map.is_object()) return {};
    const auto it = map.find(key);
    return it == map.end() ? QString() : jsonText(*it);
}

}  // namespace im_friend_detail

using namespace im_friend_detail;

ImFriend::ImFriend(ImPeer& im, std::function<qint64()> clock, QObject* parent)
    : QObject(parent), m_im(im), m_clock(std::move(clock)) {
    // Without a clock from the caller, the system time is used.
    if (!m_clock) m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    connect(&m_im, &ImPeer::connected, this, &ImFriend::onConnected);
    connect(&m_im, &ImPeer::disconnected, this, &ImFriend::onDisconnected);
    connect(&m_im, &ImPeer::chatRelayed, this, &ImFriend::onChat);
    connect(&m_im, &ImPeer::frameReceived, this, [this](const ImPeerFrame& f) {
        // The account's read position in the friend's conversation.
        if (f.type != 0 || f.eventType() != QLatin1String("read")) return;
        const Json params = f.map.is_object() ? f.map.value("params", Json::object()) : Json::object();
        // Only a read of the friend's own conversation counts; reads of other chats pass by.
        if (!params.is_object() || textOf(params, "id") != friendOf(f.sn)) return;
        const auto it = m_convs.find(f.sn);
        if (it == m_convs.end()) return;
        const qint64 seq = textOf(params, "seq").toLongLong();
        // The position never moves back: after a read of 5, a late read of 3 leaves it at 5.
        it->readSeq = std::max(it->readSeq, seq);
    });
}

ImFriend::~ImFriend() = default;

QString ImFriend::befriend(const QString& sn) {
    // A friend gets no friend of its own.
    if (sn.isEmpty() || isFriend(sn)) return {};
    // Repeated calls return the same number and keep the conversation.
    if (const QString known = friendOf(sn); !known.isEmpty()) return known;
    QString friendSn;
    do {
        friendSn = QString::number(m_nextSn++);
    } while (m_friendOf.contains(friendSn));
    m_friendOf.insert(sn, friendSn);
    m_accountOf.insert(friendSn, sn);
    m_accounts << sn;
    Conv conv;
    conv.createtime = now();
    m_convs.insert(sn, conv);
    return friendSn;
}

QString ImFriend::now() const {
    // The server's own form: its local time (UTC+8), no zone mark.
    return QDateTime::fromMSecsSinceEpoch(m_clock(), QTimeZone(8 * 3600)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

void ImFriend::later(std::function<void()> step, int steps) {
    // With this as the context object, steps still waiting are dropped when the friend is
    // destroyed, so the captured this stays valid in them.
    QTimer::singleShot(m_paceMs * steps, this, std::move(step));
}

QString ImFriend::write(const QString& sn, const QString& text) {
    // Sealed once the keys side serves the friend; a plain body while the account lists no device.
    QByteArray body = m_sealing.seal ? m_sealing.seal(sn, text) : QByteArray();
    if (body.isEmpty()) body = text.toUtf8();
    return writeBody(sn, body);
}

QString ImFriend::writeKind(const QString& sn, int kind, const QString& content) {
    QByteArray body = m_sealing.seal ? m_sealing.seal(sn, content) : QByteArray();
    // Falls back to plain bytes as write does, when there is no seal or it yields nothing.
    if (body.isEmpty()) body = content.toUtf8();
    return writeBody(sn, body, kind);
}

QString ImFriend::writeBody(const QString& sn, const QByteArray& body, int kind) {
    const QString friendSn = friendOf(sn);
    if (friendSn.isEmpty()) return {};
    // The body travels as the single blob, where onChat looks for it. Nothing is recorded here;
    // the conversation grows only in onChat.
    const QString id = m_im.sendAs(friendSn, Json{{"type", "chat"}, {"to", toStd(sn)}, {"kind", kind}}, {body});
    // An empty id means nothing was sent, so wrote stays silent.
    if (!id.isEmpty()) Q_EMIT wrote(sn, id);
    return id;
}

int ImFriend::type(const QString& sn) {
    const QString friendSn = friendOf(sn);
    if (friendSn.isEmpty()) return 0;
    return m_im.push(sn, Json{{"type", "typing"}, {"from", toStd(friendSn)}});
}

bool ImFriend::recall(const QString& sn, const QString& msgid, bool push) {
    const auto conv = m_convs.find(sn);
    if (msgid.isEmpty() || conv == m_convs.end()) return false;
    for (Message& m : conv->messages) {
        if (textOf(m.map, "id") != msgid) continue;
        // Only messages the account wrote can be recalled this way; one from the friend gives
        // false.
        if (textOf(m.map, "fromsn") != sn) return false;
        // The message stays in the list, emptied and marked, so it can still be the last message
        // of the conversation. Without push the record changes but the client is not told.
        m.map["state"] = 2;
        m.body.clear();
        if (push)
            m_im.push(sn, Json{{"type", "recall"}, {"from", toStd(sn)},
                               {"params", {{"convtype", 1}, {"msgid", toStd(msgid)}, {"peer", toStd(friendOf(sn))}}}});
        return true;
    }
    return false;
}

void ImFriend::setRepeat(int ms) {
    m_repeatMs = std::max(0, ms);
    // Running timers take the new interval at once, and 0 or less stops them without removing
    // them, so a later positive value starts them again.
    for (QTimer* timer : std::as_const(m_repeat)) {
        if (m_repeatMs > 0) {
            timer->start(m_repeatMs);
        } else {
            timer->stop();
        }
    }
}

QString ImFriend::answerTo(const QString& text) { return QStringLiteral("You wrote: ") + text; }

void ImFriend::onConnected(const QString& sn) {
    // Leaves an empty sn and the friends themselves without a friend.
    if (sn.isEmpty() || isFriend(sn)) return;
    befriend(sn);
    Conv& conv = m_convs[sn];
    if (!conv.greeted && m_greets) {
        // Set before the delayed steps run, so a second connection in the meantime, or a later
        // reconnect, brings no second greeting.
        conv.greeted = true;
        conv.nextLine = 1;
        // Typing first, then the greeting.
        later([this, sn] {
            type(sn);
            later([this, sn] { write(sn, QString::fromUtf8(kLines[0])); });
        });
    }
    // One timer per account, however many connections it opens.
    if (!m_repeat.contains(sn)) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, sn] {
            // The account may have gone since the timer was started.
            if (m_im.openConnections(sn) == 0) return;
            Conv& c = m_convs[sn];
            const QString line = QString::fromUtf8(kLines[c.nextLine]);
            // With four lines the order is 1, 2, 3, then 1 again; it never wraps back to the
            // greeting at 0.
            c.nextLine = c.nextLine + 1 < kLineCount ? c.nextLine + 1 : 1;
            type(sn);
            later([this, sn, line] { write(sn, line); });
        });
        m_repeat.insert(sn, timer);
        if (m_repeatMs > 0) timer->start(m_repeatMs);
    }
}

void ImFriend::onDisconnected(const QString& sn) {
    // Other connections of the account may still be open, and the timer lives until the last one
    // closes.
    if (m_im.openConnections(sn) > 0) return;
    // take also removes the entry, so the next connection builds a new timer.
    if (QTimer* timer = m_repeat.take(sn)) timer->deleteLater();
}

void ImFriend::onChat(const ImPeerFrame& f, const QString& id, qint64 seq) {
    if (f.eventType() != QLatin1String("chat")) return;
    const QString to = textOf(f.map, "to");
    const bool fromFriend = isFriend(f.sn);
    // The account can be on either end: the receiver when the friend writes, the sender otherwise.
    const QString account = fromFriend ? m_accountOf.value(f.sn) : (isFriend(to) ? m_accountOf.value(to) : QString());
    // Lets through only frames between a friend and its own account. A stranger writing to someone
    // else's friend is neither recorded nor answered.
    if (account.isEmpty() || (fromFriend && to != account) || (!fromFriend && (f.sn != account))) return;
    const QString friendSn = friendOf(account);

    Conv& conv = m_convs[account];
    Message m;
    m.map = Json{{"id", toStd(id)},          {"fromsn", toStd(f.sn)},
                 {"kind", f.map.value("kind", Json(1))},
                 {"extra", toStd(textOf(f.map, "extra"))},
                 {"replyto", toStd(textOf(f.map, "replyto"))},
                 {"state", 1},
                 {"createtime", toStd(now())},
                 {"cid", toStd(textOf(f.map, "cid"))}};
    m.body = f.blobs.value(0);
    m.seq = seq;
    conv.messages << m;
    // The highest number wins, even if frames come in out of order.
    conv.seq = std::max(conv.seq, seq);
    // The friend's own messages are recorded but not answered, or it would keep replying to
    // itself.
    if (fromFriend) return;

    // The account wrote to the friend: delivered, then read, then (a text it
    // can open) typing and the answer. Answering needs the body opened and
    // the answer sealed for the account.
    std::optional<QString> answer;
    const bool text = f.map.value("kind", Json(1)) == Json(1);
    // Without both callbacks, or if the body does not open, answer stays empty and the account
    // still gets the two receipts.
    if (text && m_sealing.open && m_sealing.seal) {
        if (const std::optional<QString> opened = m_sealing.open(account, m.body)) answer = answerTo(*opened);
    }
    // Each step schedules the next, which fixes the order. At a pace of 10 ms, delivered goes out
    // after 10, read after 20, typing after 30 and the answer after 40. The values are captured by
    // copy because this call has long returned by then.
    later([this, account, friendSn, id, seq, answer] {
        m_im.push(account, Json{{"type", "delivered"}, {"from", toStd(friendSn)},
                                {"params", {{"convtype", 1}, {"msgid", toStd(id)}}}});
        later([this, account, friendSn, seq, answer] {
            m_im.push(account, Json{{"type", "read"}, {"from", toStd(friendSn)}, {"seq", seq},
                                    {"params", {{"convtype", 1}}}});
            if (!answer) return;
            later([this, account, answer] {
                type(account);
                later([this, account, answer] {
                    // Checked again, since sealing may have been taken away during the wait.
                    if (m_sealing.seal) writeBody(account, m_sealing.seal(account, *answer));
                });
            });
        });
    });
}

Json ImFriend::friendJson(const QString& sn) const {
    const QString friendSn = friendOf(sn);
    // An account without a friend gives a null Json, not an empty object.
    if (friendSn.isEmpty()) return Json();
    const Conv conv = m_convs.value(sn);
    return Json{{"sn", toStd(friendSn)}, {"name", kName},     {"avatar", ""},    {"remark", ""},
                {"description", ""},     {"groupid", 0},      {"flags", 0},      {"source", 0},
                {"state", 1},            {"peerstate", 1},    {"createtime", toStd(conv.createtime)},
                {"updatetime", toStd(conv.createtime)}};
}

Json ImFriend::conversationJson(const QString& sn) const {
    const QString friendSn = friendOf(sn);
    if (friendSn.isEmpty()) return Json();
    const Conv conv = m_convs.value(sn);
    // Points into the local copy conv, so it is valid only within this call.
    const Message* last = conv.messages.isEmpty() ? nullptr : &conv.messages.last();
    int unread = 0;
    for (const Message& m : conv.messages)
        if (textOf(m.map, "fromsn") == friendSn && m.seq > conv.readSeq) ++unread;
    return Json{{"convtype", 1},
                {"id", toStd(friendSn)},
                {"name", kName},
                {"avatar", ""},
                {"unread", unread},
                {"seq", conv.seq},
                {"readseq", conv.readSeq},
                {"lastmsgid", last ? last->map.value("id", Json("")) : Json("")},
                {"lastmsgtime", last ? last->map.value("createtime", Json("")) : Json(toStd(conv.createtime))},
                {"flags", 0},
                {"updatetime", toStd(conv.createtime)}};
}

}  // namespace zk::peer
