/*
 * Plays many contacts against a seeded account and keeps its own copy of each conversation,
 * indexed by contact number. setCount() comes first, then seed(), then the client's connection.
 * seed() writes its messages into that copy itself, while later ones, whether from push() or from
 * a client, go through ImPeer and come back by way of chatRelayed to onChat(), which records them.
 * Each change of a conversation rebuilds its row from the copy and hands it to the HTTP lists. One
 * timer for each connected account drives the random pushes.
 */
#include "peer/im_seed_peer.h"

#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>

namespace zk::peer {

namespace im_seed_peer_detail {

constexpr qint64 kFirstContact = 60000001;

const char* const kNames[] = {"Ada",  "Bram", "Chen", "Dalia", "Emeka", "Farah", "Goran", "Hana",
                              "Ines", "Jun",  "Kofi", "Lena",  "Mateo", "Nadia", "Omar",  "Priya"};
constexpr int kNameCount = int(std::size(kNames));

const char* const kLines[] = {
    "Are we still on for tomorrow?", "Sent you the photos.",  "Thanks, that helps a lot!", "Call me when you are free.",
    "Running ten minutes late.",     "Did you see the news?", "Happy birthday!",           "Let's catch up this week.",
};
constexpr int kLineCount = int(std::size(kLines));

// A map that is no object, a missing key and a null value all come out as the empty string, so
// callers need not tell them apart.
QString textOf(const Json& map, const char* key) {
    if (!map.is_object()) return {};
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? QString() : jsonText(*it);
}

}  // namespace im_seed_peer_detail

namespace sd = im_seed_peer_detail;

ImSeedPeer::ImSeedPeer(ImPeer& im, ImHttpPeer& lists, ImKeysPeer& keys, std::function<qint64()> clock, QObject* parent)
    : QObject(parent), m_im(im), m_lists(lists), m_keys(keys), m_clock(std::move(clock)) {
    if (!m_clock) m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    connect(&m_im, &ImPeer::chatRelayed, this, &ImSeedPeer::onChat);
    connect(&m_im, &ImPeer::frameReceived, this, &ImSeedPeer::onFrame);
    connect(&m_im, &ImPeer::connected, this, &ImSeedPeer::onConnected);
    connect(&m_im, &ImPeer::disconnected, this, &ImSeedPeer::onDisconnected);
}

ImSeedPeer::~ImSeedPeer() = default;

// Each account's convs is sized to m_count when seeded, and contactOf() checks numbers against the
// current m_count. Changing the count afterwards could let a valid contact number index past the
// end of convs.
void ImSeedPeer::setCount(int count) {
    // Seeded accounts keep the conversations they were given.
    if (!m_accounts.isEmpty()) return;
    const int next = std::clamp(count, 0, kMaxCount);
    // Each contact's keys are made when first asked for.
    for (int i = m_count; i < next; ++i) m_keys.serveAccount(contactSn(i));
    m_count = next;
}

QString ImSeedPeer::contactSn(int i) {
    return QString::number(sd::kFirstContact + i);
}

// The number keeps names distinct once the 16 first names repeat: contact 1 is "Bram 2", contact
// 17 is "Bram 18".
QString ImSeedPeer::contactName(int i) {
    return QString::fromLatin1(sd::kNames[i % sd::kNameCount]) + QLatin1Char(' ') + QString::number(i + 1);
}

// Turning the number back into text and comparing rejects other spellings of it, such as
// "060000001". With a count of 10, "60000010" gives 9 and "60000011" gives -1.
int ImSeedPeer::contactOf(const QString& sn) const {
    bool ok = false;
    const qint64 n = sn.toLongLong(&ok) - sd::kFirstContact;
    return ok && n >= 0 && n < m_count && contactSn(int(n)) == sn ? int(n) : -1;
}

QString ImSeedPeer::timeAt(qint64 ms) const {
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone(8 * 3600)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

void ImSeedPeer::seed(const QString& sn) {
    if (sn.isEmpty() || m_count == 0 || m_accounts.contains(sn) || contactOf(sn) >= 0) return;
    // This reference is held across the whole loop, so nothing in there may add another account:
    // an insertion can move the entries of a QHash. record() looks up this same key, which already
    // exists.
    Account& account = m_accounts[sn];
    account.convs.resize(m_count);
    const qint64 now = m_clock();
    // Contact 0 wrote last: its message gets the newest server id and time,
    // the others a minute apart back in time. Nobody is connected yet, so the
    // relay reaches no socket; the bodies are sealed when first listed.
    QList<Json> convRows, friendRows;
    convRows.reserve(m_count);
    friendRows.reserve(m_count);
    // Makes onChat() ignore the relays of the loop below. Without it each message would be
    // recorded twice, and a row put for each one.
    m_seeding = true;
    for (int i = m_count - 1; i >= 0; --i) {
        const QString contact = contactSn(i);
        const QString id = m_im.sendAs(contact, Json{{"type", "chat"}, {"to", toStd(sn)}, {"kind", 1}});
        // A scripted rejection can take the message. The contact then keeps an empty conversation
        // and gets neither row.
        if (id.isEmpty()) continue;
        // Read right after the send, while the conversation's last seq is still the one this
        // message was given.
        const qint64 seq = m_im.seqOf(ImPeer::directKey(contact, sn));
        const QString time = timeAt(now - qint64(i + 1) * 60000);
        record(sn, i, id, seq, contact, QString::fromLatin1(sd::kLines[i % sd::kLineCount]), {}, Json::object(), time);
        // One in seven is unread.
        Conv& conv = account.convs[i];
        // Contacts 3, 10, 17 and so on keep a readSeq of 0, which leaves their message unread.
        // This has to be settled before rowOf() counts below.
        if (i % 7 != 3) conv.readSeq = conv.seq;
        convRows.append(rowOf(sn, i));
        friendRows.append(Json{{"sn", toStd(contact)},
                               {"name", toStd(contactName(i))},
                               {"avatar", ""},
                               {"remark", ""},
                               {"description", ""},
                               {"groupid", 0},
                               {"flags", 0},
                               {"source", 0},
                               {"state", 1},
                               {"peerstate", 1},
                               {"createtime", toStd(time)},
                               {"updatetime", toStd(time)}});
    }
    m_seeding = false;
    m_lists.putConversations(sn, std::move(convRows));
    m_lists.putFriends(sn, std::move(friendRows));
}

// Appends one message to a conversation; the account must be seeded and i within its convs.
// Seeding passes a text with an empty body and an empty frameMap, so the kind falls back to 1 and
// the other frame fields to "". A relayed chat passes its body and its own map.
void ImSeedPeer::record(const QString& sn, int i, const QString& id, qint64 seq, const QString& from,
                        const QString& text, const QByteArray& body, const Json& frameMap, const QString& time) {
    Conv& conv = m_accounts[sn].convs[i];
    Msg m;
    m.message.map = Json{{"id", toStd(id)},
                         {"fromsn", toStd(from)},
                         {"kind", frameMap.value("kind", Json(1))},
                         {"extra", toStd(sd::textOf(frameMap, "extra"))},
                         {"replyto", toStd(sd::textOf(frameMap, "replyto"))},
                         {"state", 1},
                         {"createtime", toStd(time)},
                         {"cid", toStd(sd::textOf(frameMap, "cid"))}};
    m.message.body = body;
    m.message.seq = seq;
    // A message waiting to be sealed is recognised by an empty body with a text beside it, so the
    // text is dropped when a body came along.
    m.text = body.isEmpty() ? text : QString();
    conv.messages.append(std::move(m));
    conv.seq = std::max(conv.seq, seq);
}

void ImSeedPeer::putRow(const QString& sn, int i) {
    m_lists.putConversation(sn, rowOf(sn, i));
}

// Works the row out afresh from the recorded messages, so it can't drift from them. Only the
// contact's messages above readSeq are unread: with readSeq 5 and contact messages at 5 and 6, the
// count is 1. The updatetime is that of the first message and stays put as others are appended.
// The account must exist, since the lookup is not checked.
Json ImSeedPeer::rowOf(const QString& sn, int i) const {
    const Conv& conv = m_accounts.constFind(sn)->convs.at(i);
    const QString contact = contactSn(i);
    int unread = 0;
    for (const Msg& m : conv.messages)
        if (m.message.seq > conv.readSeq && sd::textOf(m.message.map, "fromsn") == contact) ++unread;
    const Json* last = conv.messages.isEmpty() ? nullptr : &conv.messages.last().message.map;
    const Json first =
        conv.messages.isEmpty() ? Json("") : conv.messages.first().message.map.value("createtime", Json(""));
    return Json{{"convtype", 1},
                {"id", toStd(contact)},
                {"name", toStd(contactName(i))},
                {"avatar", ""},
                {"unread", unread},
                {"seq", conv.seq},
                {"readseq", conv.readSeq},
                {"lastmsgid", last ? last->value("id", Json("")) : Json("")},
                {"lastmsgtime", last ? last->value("createtime", Json("")) : Json("")},
                {"flags", 0},
                {"updatetime", first}};
}

QByteArray ImSeedPeer::sealFor(const QString& sn, int i, const QString& text) {
    // A plain body while the account lists no device, as a client would send it.
    if (m_keys.devices(sn).isEmpty()) return text.toUtf8();
    return m_keys.sealAsPlayed(contactSn(i), sn, text);
}

// Any i outside the contacts, not just -1, picks a random one. Nothing is stored here: the relay's
// signal leads to onChat(), which records the message and updates the row.
QString ImSeedPeer::push(const QString& sn, int i, const QString& text) {
    if (!m_accounts.contains(sn) || m_count == 0) return {};
    if (i < 0 || i >= m_count) i = int(QRandomGenerator::global()->bounded(m_count));
    const QString line =
        !text.isEmpty() ? text : QString::fromLatin1(sd::kLines[QRandomGenerator::global()->bounded(sd::kLineCount)]);
    const QString contact = contactSn(i);
    const QString id =
        m_im.sendAs(contact, Json{{"type", "chat"}, {"to", toStd(sn)}, {"kind", 1}}, {sealFor(sn, i, line)});
    if (!id.isEmpty()) Q_EMIT pushed(sn, contact, id);
    return id;
}

void ImSeedPeer::onChat(const ImPeerFrame& f, const QString& id, qint64 seq) {
    if (m_seeding || f.eventType() != QLatin1String("chat")) return;
    const QString to = sd::textOf(f.map, "to");
    // A contact's message to a seeded account, or the account's to a contact.
    int i = contactOf(f.sn);
    QString account = to;
    if (i < 0) {
        i = contactOf(to);
        account = f.sn;
    }
    if (i < 0 || !m_accounts.contains(account)) return;
    // Only the first blob is kept as the body; value(0) gives an empty one when the frame has
    // none.
    record(account, i, id, seq, f.sn, {}, f.blobs.value(0), f.map, timeAt(m_clock()));
    // The account's own message reads everything before it.
    if (account == f.sn) m_accounts[account].convs[i].readSeq = seq;
    putRow(account, i);
}

void ImSeedPeer::onFrame(const ImPeerFrame& f) {
    if (f.type != 0 || f.eventType() != QLatin1String("read") || !m_accounts.contains(f.sn)) return;
    const Json params = f.map.is_object() ? f.map.value("params", Json::object()) : Json::object();
    const int i = contactOf(sd::textOf(params, "id"));
    if (i < 0) return;
    Conv& conv = m_accounts[f.sn].convs[i];
    const qint64 seq = sd::textOf(params, "seq").toLongLong();
    // The read mark only moves forward. After a read of 8, a late read of 5 changes nothing, nor
    // does a missing or unreadable seq, which parses as 0.
    if (seq <= conv.readSeq) return;
    conv.readSeq = seq;
    putRow(f.sn, i);
}

// Besides listing, this finishes the sealing that seeding put off, which is why it changes the
// stored messages. The sealed body replaces the text, so later calls hand out the same bytes
// instead of sealing again.
std::optional<QList<ImFriend::Message>> ImSeedPeer::messages(const QString& sn, const QString& contact) {
    const int i = contactOf(contact);
    const auto account = m_accounts.find(sn);
    if (i < 0 || account == m_accounts.end()) return std::nullopt;
    const bool sealing = !m_keys.devices(sn).isEmpty();
    QList<ImFriend::Message> out;
    for (Msg& m : account->convs[i].messages) {
        if (m.message.body.isEmpty() && !m.text.isEmpty()) {
            // Sealed once the account has devices to seal for; kept as sealed then.
            if (!sealing) {
                // The plain body goes into a copy only. The stored message keeps its text and
                // empty body, so a later call can still seal it once a device is listed.
                ImFriend::Message plain = m.message;
                plain.body = m.text.toUtf8();
                out.append(std::move(plain));
                continue;
            }
            m.message.body = m_keys.sealAsPlayed(contact, sn, m.text);
            m.text.clear();
        }
        out.append(m.message);
    }
    return out;
}

// Applies to timers already there as well as later ones; start() also restarts a running
// countdown. At 0 they are stopped but kept, so a later positive interval revives them without a
// new connection.
void ImSeedPeer::setPushEvery(int ms) {
    m_pushMs = std::max(0, ms);
    for (QTimer* timer : std::as_const(m_timers)) {
        if (m_pushMs > 0) {
            timer->start(m_pushMs);
        } else {
            timer->stop();
        }
    }
}

// A second socket of the same account finds the timer and adds none, so the push rate does not
// grow with the number of sockets. An account has to be seeded before it connects for that
// connection to get a timer.
void ImSeedPeer::onConnected(const QString& sn) {
    if (!m_accounts.contains(sn) || m_timers.contains(sn)) return;
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, sn] { push(sn); });
    m_timers.insert(sn, timer);
    if (m_pushMs > 0) timer->start(m_pushMs);
}

// The timer goes only with the account's last socket. For an account without one, take() gives
// null and nothing happens.
void ImSeedPeer::onDisconnected(const QString& sn) {
    if (m_im.openConnections(sn) > 0) return;
    if (QTimer* timer = m_timers.take(sn)) timer->deleteLater();
}

}  // namespace zk::peer
