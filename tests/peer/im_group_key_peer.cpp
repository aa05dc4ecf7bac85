/*
 * Answers the group key calls from an in-memory record per group and lets the scripted friend act
 * on the same record. A call goes through answer(), which logs it, applies a scripted failure,
 * checks membership and then hands over to devices(), rotate() or state(). Both rotate() and
 * rotateAsFriend() can make a key current, and membersChanged() marks it stale and moves the epoch
 * that rotate() compares. The friend's reading and writing go through friendKey(), which opens the
 * friend's own stored copy.
 */
#include "peer/im_group_key_peer.h"

#include "peer/im_friend.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "platform/keys/key_bytes.h"

#include <QTimer>

namespace zk::peer {

namespace im_group_key_peer_detail {

// A body that is no object, a missing field and a null all read as "", so callers need a single
// emptiness check.
QString textAt(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return {};
    return jsonText(*it);
}

SealedReply refuse(const QString& key) { return SealedReply::failure(ResponseCode::customError, key, key); }

}  // namespace im_group_key_peer_detail

namespace gkd = im_group_key_peer_detail;

QStringList ImGroupKeyPeer::paths() {
    return {QStringLiteral("/api/v1/im/group/key"), QStringLiteral("/api/v1/im/group/key/devices"),
            QStringLiteral("/api/v1/im/group/key/rotate")};
}

void ImGroupKeyPeer::install(TestPeer& api) {
    for (const QString& path : paths()) {
        // "/api/v1/im/group/key/rotate" becomes "key/rotate". The handler keeps this object's
        // address, so the object has to live as long as api can take calls.
        const QString below = path.mid(int(qstrlen("/api/v1/im/group/")));
        api.onSealedCall(path, [this, below](const SealedCall& call) { return answer(below, call); });
    }
}

QList<ImGroupKeyPeer::Call> ImGroupKeyPeer::callsOf(const QString& path) const {
    QList<Call> out;
    for (const Call& c : m_calls)
        if (c.path == path) out << c;
    return out;
}

// value() answers a default at each level, so asking for an unknown group, key or recipient gives
// empty bytes and creates no entry.
QByteArray ImGroupKeyPeer::copyOf(const QString& groupId, const QString& keyId, const QString& recipient) const {
    return m_groups.value(groupId).keys.value(keyId).copies.value(recipient);
}

void ImGroupKeyPeer::membersChanged(const QString& groupId, qint64 holdMs) {
    Group& g = m_groups[groupId];
    // The epoch starts at 1, so a group's first change makes it 2 and a rotation prepared for
    // epoch 1 is refused.
    ++g.epoch;
    // A group without a key has nothing to go stale.
    g.stale = !g.current.isEmpty();
    g.holdMs = holdMs;
    // Waiting chunks were sealed for the former members. Were they kept, a later rotation under
    // the same key id would take their copies along.
    g.pending.clear();
}

QMap<QString, QString> ImGroupKeyPeer::memberDevices(const QString& groupId) {
    QMap<QString, QString> out;
    for (const QString& sn : m_members(groupId))
        for (const ImKeysPeer::Device& d : m_keys.listedDevices(sn)) out.insert(sn + u':' + d.id, d.pub);
    return out;
}

SealedReply ImGroupKeyPeer::answer(const QString& below, const SealedCall& call) {
    const QString sn = call.session.sn;
    // Logged before any check, so refused calls are counted too; the refused mark is set
    // afterwards on this last entry.
    m_calls.append(Call{QStringLiteral("/im/group/") + below, call.body, int(call.blobs.size()), sn, false});
    auto refused = [this](const QString& key) {
        m_calls.last().refused = true;
        return gkd::refuse(key);
    };
    const QString tail = below.mid(int(qstrlen("key/")));
    // "key/rotate" is known as "rotate" and "key/devices" as "devices". Plain "key" is shorter
    // than the prefix and would be cut to "", hence its own case.
    const QString name = below == QLatin1String("key") ? QStringLiteral("key") : tail;
    if (const auto fail = failNext.find(name); fail != failNext.end()) {
        // The text is copied before erase() ends the iterator. Erasing makes the failure count for
        // one call, and it wins over the membership check below.
        const QString key = *fail;
        failNext.erase(fail);
        return refused(key);
    }
    const QString groupId = gkd::textAt(call.body, "id");
    if (groupId.isEmpty()) return refused(QStringLiteral("verify.invalid_params"));
    if (!m_members(groupId).contains(sn)) return refused(QStringLiteral("verify.not_group_member"));
    if (name == QLatin1String("devices")) return devices(groupId, gkd::textAt(call.body, "cursor"));
    if (name == QLatin1String("rotate")) {
        SealedReply reply = rotate(groupId, call);
        // rotate() and state() do not touch the log, so their refusals are read back from the
        // reply; one without a state counts as refused.
        if (reply.map.value("state", Json(0)).get<int>() < 1) m_calls.last().refused = true;
        return reply;
    }
    // The calling device is the one its session uploaded; an account with a
    // single device and no upload on this session is that device.
    QString device = m_keys.deviceOfSession(call.session.token);
    if (device.isEmpty() && m_keys.devices(sn).size() == 1) device = m_keys.devices(sn).first().id;
    // With no known device the recipient is "", under which no copy is stored, so the reply says
    // hasmine false instead of refusing.
    SealedReply reply = state(groupId, gkd::textAt(call.body, "keyid"), device.isEmpty() ? QString() : sn + u':' + device);
    if (reply.map.value("state", Json(0)).get<int>() < 1) m_calls.last().refused = true;
    return reply;
}

SealedReply ImGroupKeyPeer::state(const QString& groupId, const QString& keyId, const QString& me) {
    // Read by value: a group not seen before answers with the defaults, epoch 1 and no key, and is
    // not created.
    const Group g = m_groups.value(groupId);
    if (!keyId.isEmpty()) {
        if (!g.keys.contains(keyId)) return gkd::refuse(QStringLiteral("verify.invalid_params"));
        const QByteArray mine = g.keys.value(keyId).copies.value(me);
        SealedReply reply = SealedReply::success(Json{{"hasmine", !mine.isEmpty()}});
        if (!mine.isEmpty()) reply.blobs = {mine};
        return reply;
    }
    const QByteArray mine = g.current.isEmpty() ? QByteArray() : g.keys.value(g.current).copies.value(me);
    // holdms is the figure given to membersChanged(), the same at each call; it is not counted
    // down here.
    SealedReply reply = SealedReply::success(Json{{"keyid", toStd(g.current)},
                                                  {"memberepoch", g.epoch},
                                                  {"hasmine", !mine.isEmpty()},
                                                  {"stale", g.stale},
                                                  {"holdms", g.stale ? g.holdMs : 0}});
    if (!mine.isEmpty()) reply.blobs = {mine};
    return reply;
}

SealedReply ImGroupKeyPeer::devices(const QString& groupId, const QString& cursor) {
    const QMap<QString, QString> all = memberDevices(groupId);
    bool ok = true;
    // The cursor is an offset into the sorted recipients. With 120 devices and pages of 50 the
    // cursors run "", "50", "100" and then "" for the end. An offset equal to the size is accepted
    // and gives an empty page.
    const int from = cursor.isEmpty() ? 0 : cursor.toInt(&ok);
    if (!ok || from < 0 || from > all.size()) return gkd::refuse(QStringLiteral("verify.invalid_params"));
    // At least one entry a page, or the next cursor would equal the current one and the listing
    // would never end.
    const int size = std::max(1, devicePageSize);
    Json list = Json::array();
    auto it = all.begin();
    std::advance(it, from);
    for (int i = 0; i < size && it != all.end(); ++i, ++it) {
        const QString recipient = it.key();
        // Split at the first colon, so a device id may contain one but an sn may not.
        const int colon = int(recipient.indexOf(u':'));
        list.push_back(Json{{"sn", toStd(recipient.left(colon))},
                            {"deviceid", toStd(recipient.mid(colon + 1))},
                            {"pubkey", toStd(it.value())}});
    }
    const int next = from + size;
    return SealedReply::success(Json{{"list", list}, {"next", next < all.size() ? toStd(QString::number(next)) : ""}});
}

SealedReply ImGroupKeyPeer::rotate(const QString& groupId, const SealedCall& call) {
    Group& g = m_groups[groupId];
    const QString keyId = gkd::textAt(call.body, "keyid");
    const Json devs = call.body.value("devs", Json());
    const Json epoch = call.body.value("epoch", Json());
    // The id is looked up among finished keys and not among pending ones, since all chunks of one
    // rotation carry the same id.
    if (keyId.isEmpty() || g.keys.contains(keyId) || !devs.is_array() || !epoch.is_number_integer())
        return gkd::refuse(QStringLiteral("verify.invalid_params"));
    // Checked for each chunk, so a member change halfway stops the rest of the rotation. The
    // separate failure key tells this from a malformed call.
    if (epoch.get<qint64>() != g.epoch) return gkd::refuse(QStringLiteral("im.group_key_stale"));
    if (devs.size() > std::size_t(kMaxCopies) || devs.size() != std::size_t(call.blobs.size()) || devs.empty())
        return gkd::refuse(QStringLiteral("verify.invalid_params"));
    const QMap<QString, QString> members = memberDevices(groupId);
    // Works on a copy of what earlier chunks brought, so a bad recipient halfway through leaves
    // the waiting chunks as they were.
    Key chunk = g.pending.value(keyId);
    for (std::size_t i = 0; i < devs.size(); ++i) {
        const QString recipient = devs[i].is_string() ? jsonText(devs[i]) : QString();
        if (!members.contains(recipient) || call.blobs[int(i)].isEmpty())
            return gkd::refuse(QStringLiteral("verify.invalid_params"));
        chunk.copies.insert(recipient, call.blobs[int(i)]);
    }
    // Anything but a JSON true, a missing field included, leaves the chunk waiting. For 700
    // devices, 512 copies wait here and the final call brings the other 188.
    if (call.body.value("final", Json(false)) != Json(true)) {
        g.pending.insert(keyId, chunk);
        return SealedReply::success(Json::object());
    }
    g.pending.remove(keyId);
    // Former keys stay beside the new one, so messages naming an older key id can still be opened.
    // A device that got no copy sees hasmine false.
    g.keys.insert(keyId, chunk);
    g.current = keyId;
    g.stale = false;
    g.holdMs = 0;
    return SealedReply::success(Json::object());
}

QString ImGroupKeyPeer::rotateAsFriend(const QString& friendSn, const QString& groupId) {
    if (!m_members(groupId).contains(friendSn) || m_keys.listedDevices(friendSn).isEmpty()) return {};
    // The copies hold the key as base64 text, which friendKey() decodes again. The id is 8 bytes
    // in hex, 16 characters, which fits the envelope's one-byte length.
    const QString key = QString::fromLatin1(keybytes::random(32).toBase64());
    const QString keyId = QString::fromLatin1(keybytes::random(8).toHex());
    Key made;
    const QMap<QString, QString> devices = memberDevices(groupId);
    for (auto it = devices.begin(); it != devices.end(); ++it)
        made.copies.insert(it.key(), m_keys.sealFromFriend(friendSn, key, {{it.key(), it.value()}}));
    // Written directly, not through rotate(): no epoch is compared, no call is logged and pending
    // chunks stay.
    Group& g = m_groups[groupId];
    g.keys.insert(keyId, made);
    g.current = keyId;
    g.stale = false;
    g.holdMs = 0;
    return keyId;
}

std::optional<QByteArray> ImGroupKeyPeer::friendKey(const QString& friendSn, const QString& groupId, const QString& keyId) {
    const QList<ImKeysPeer::Device> devices = m_keys.listedDevices(friendSn);
    if (devices.isEmpty()) return std::nullopt;
    const QByteArray copy = copyOf(groupId, keyId, friendSn + u':' + devices.first().id);
    const std::optional<QString> text = m_keys.openByFriend(friendSn, copy);
    if (!text) return std::nullopt;
    const QByteArray key = QByteArray::fromBase64(text->toLatin1());
    // fromBase64() skips characters it does not know, so the length is what shows a damaged key.
    if (key.size() != 32) return std::nullopt;
    return key;
}

QByteArray ImGroupKeyPeer::sealAsFriend(const QString& friendSn, const QString& groupId, const QString& text) {
    const QString keyId = currentKeyId(groupId);
    const std::optional<QByteArray> key = friendKey(friendSn, groupId, keyId);
    if (!key) return {};
    const QByteArray id = keyId.toUtf8();
    // Layout: two bytes of 2, the id's length, the id, the sealed text. With a 16-character id the
    // sealed text begins at byte 19.
    QByteArray out("\x02\x02", 2);
    out.append(char(id.size()));
    out.append(id);
    out.append(ImKeysPeer::sealBlob(*key, text.toUtf8()));
    return out;
}

std::optional<QString> ImGroupKeyPeer::keyIdOf(const QByteArray& envelope) {
    if (envelope.size() < 3 || envelope[0] != 2 || envelope[1] != 2) return std::nullopt;
    // char may be signed; without quint8 a length of 128 or more would turn negative and pass the
    // size check below.
    const int k = quint8(envelope[2]);
    if (envelope.size() < 3 + k) return std::nullopt;
    return QString::fromUtf8(envelope.mid(3, k));
}

std::optional<QString> ImGroupKeyPeer::openAsFriend(const QString& friendSn, const QString& groupId,
                                                    const QByteArray& envelope) {
    const std::optional<QString> keyId = keyIdOf(envelope);
    if (!keyId) return std::nullopt;
    const std::optional<QByteArray> key = friendKey(friendSn, groupId, *keyId);
    if (!key) return std::nullopt;
    const std::optional<QByteArray> text = ImKeysPeer::openBlob(*key, envelope.mid(3 + int(keyId->toUtf8().size())));
    if (!text) return std::nullopt;
    return QString::fromUtf8(*text);
}

void ImGroupKeyPeer::answerGroupTexts(ImPeer& im, const ImFriend& scripted) {
    QObject::connect(&im, &ImPeer::chatRelayed, &im, [this, &im, &scripted](const ImPeerFrame& f, const QString&, qint64) {
        // Skipping senders that are friends keeps an answer from setting off another answer.
        if (f.eventType() != QLatin1String("group_chat") || f.blobs.isEmpty() || scripted.isFriend(f.sn)) return;
        if (f.map.value("kind", Json(1)) != Json(1)) return;
        const QString friendSn = scripted.friendOf(f.sn);
        const QString groupId = jsonText(f.map.value("group_id", Json()));
        if (friendSn.isEmpty() || !m_members(groupId).contains(friendSn)) return;
        const std::optional<QString> text = openAsFriend(friendSn, groupId, f.blobs.first());
        if (!text) return;
        const QString answer = ImFriend::answerTo(*text);
        // After the sender's ack, as a person would.
        QTimer::singleShot(0, &im, [this, &im, friendSn, groupId, answer] {
            // The key is looked up when the timer fires, so a rotation made since the message
            // arrived is honoured. An empty envelope leads to one rotation and one more try; if
            // the friend cannot rotate, no answer is sent.
            QByteArray envelope = sealAsFriend(friendSn, groupId, answer);
            if (envelope.isEmpty() && !rotateAsFriend(friendSn, groupId).isEmpty())
                envelope = sealAsFriend(friendSn, groupId, answer);
            if (envelope.isEmpty()) return;
            im.sendAs(friendSn, Json{{"type", "group_chat"}, {"group_id", toStd(groupId)}, {"kind", 1}}, {envelope});
        });
    });
}

}  // namespace zk::peer
