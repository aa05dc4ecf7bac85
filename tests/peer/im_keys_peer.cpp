/*
 * Answers the key upload, query and sign calls from accounts held in memory, and plays contacts
 * that own real X25519 and Ed25519 keys. Sealed calls arrive in answer, which logs each one before
 * acting on it. Contact keys are made lazily: friendKeys creates an identity and a device on first
 * need, so code that lists or seals as a contact runs it before reading the account. An envelope
 * has two layers, a random content key over the text and one wrapped copy of that key per
 * recipient device, and openByFriend walks the same layout back. Device ids come from one counter
 * shared by all accounts.
 */
#include "peer/im_keys_peer.h"

#include "crypto/crypto_primitives.h"
#include "peer/im_friend.h"
#include "peer/im_peer.h"
#include "platform/keys/key_bytes.h"

#include <QUrlQuery>

#include <algorithm>

namespace zk::peer {

namespace im_keys_peer_detail {

// A body that is no object, a missing key and a null value all give an empty string, so answer
// needs no separate check for each.
QString textAt(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return {};
    return jsonText(*it);
}

// The argument type picks the direction: a QString is decoded to bytes, a QByteArray is encoded to
// text.
QByteArray b64(const QString& text) { return QByteArray::fromBase64(text.toLatin1()); }
QString b64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

// A sealed blob: 00 01 01, a 32-byte salt, AES-256-GCM under HKDF-SHA-512 of
// the key with that salt, nonce the salt's first 16 bytes, header as AAD.
QByteArray sealBlob(const QByteArray& key, const QByteArray& data) {
    const QByteArray salt = keybytes::random(32);
    // The length is given because the literal begins with a zero byte; read as a C string it would
    // be empty.
    const QByteArray header = QByteArray("\x00\x01\x01", 3) + salt;
    const QByteArray aes = primitives::hkdfSha512(key, salt, "aesgcm-encrypt", 32);
    return header + primitives::aesGcmSeal(aes, salt.left(16), header, data);
}

std::optional<QByteArray> openBlob(const QByteArray& key, const QByteArray& blob) {
    // 51 is the 35-byte header plus a 16-byte GCM tag, so a blob of empty data is the shortest one
    // accepted.
    if (blob.size() < 51 || blob[0] != 0 || blob[1] != 1 || blob[2] != 1) return std::nullopt;
    // The whole header is authenticated, so a changed version byte or salt fails to open just as
    // changed ciphertext does.
    const QByteArray header = blob.left(35);
    const QByteArray salt = blob.mid(3, 32);
    try {
        const QByteArray aes = primitives::hkdfSha512(key, salt, "aesgcm-encrypt", 32);
        return primitives::aesGcmOpen(aes, salt.left(16), header, blob.mid(35));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// High byte first, and only the low 16 bits are kept: 300 is written as 01 2C.
void putU16(QByteArray& out, int v) {
    out.append(char((v >> 8) & 0xff));
    out.append(char(v & 0xff));
}

// The quint8 casts keep bytes from 0x80 up from turning negative where char is signed. The caller
// must have checked that at + 1 lies inside b.
int u16(const QByteArray& b, int at) { return (quint8(b[at]) << 8) | quint8(b[at + 1]); }

}  // namespace im_keys_peer_detail

namespace kd = im_keys_peer_detail;

QStringList ImKeysPeer::paths() {
    return {QStringLiteral("/api/v1/im/keys/upload"), QStringLiteral("/api/v1/im/keys/query"),
            QStringLiteral("/api/v1/im/keys/sign")};
}

void ImKeysPeer::install(TestPeer& api) {
    // The handler gets the path without "/api/v1", so calls are logged, and looked up by callsOf,
    // as "/im/keys/upload" and the like.
    for (const QString& path : paths())
        api.onSealedCall(path, [this, path](const SealedCall& call) { return answer(path.mid(int(qstrlen("/api/v1"))), call); });
}

QByteArray ImKeysPeer::sealBlob(const QByteArray& key, const QByteArray& data) { return kd::sealBlob(key, data); }

std::optional<QByteArray> ImKeysPeer::openBlob(const QByteArray& key, const QByteArray& blob) {
    return kd::openBlob(key, blob);
}

QList<ImKeysPeer::Call> ImKeysPeer::callsOf(const QString& path) const {
    QList<Call> out;
    for (const Call& c : m_calls)
        if (c.path == path) out << c;
    return out;
}

QString ImKeysPeer::addDevice(const QString& sn, const QString& pub, const QString& sig) {
    Device d{QStringLiteral("dev%1").arg(m_nextDevice++), pub, sig};
    m_accounts[sn].devices.append(d);
    return d.id;
}

// The device goes through addDevice like an uploaded one, but its private half is kept in m_held,
// where sealFromHeld finds it by device id.
ImKeysPeer::Device ImKeysPeer::addHeldDevice(const QString& sn) {
    const primitives::RawKeyPair key = primitives::x25519KeyPair();
    const QString id = addDevice(sn, kd::b64(key.publicKey));
    QByteArray priv = key.privateKey;
    // Gives the stored key a buffer of its own instead of one shared with the key pair.
    priv.detach();
    m_held.insert(id, priv);
    return m_accounts[sn].devices.last();
}

bool ImKeysPeer::isVerified(const QString& sn, const QString& deviceId) const {
    const Account account = m_accounts.value(sn);
    if (account.identity.isEmpty()) return false;
    for (const Device& d : account.devices) {
        // An unsigned device is passed over, so it ends in the same false as an unknown id.
        if (d.id != deviceId || d.sig.isEmpty()) continue;
        // Must be the exact bytes newFriendDevice signs: sn, id and base64 key joined by '|'. A
        // change here without one there makes friends' devices fail to verify.
        const QByteArray signedBytes = (sn + u'|' + d.id + u'|' + d.pub).toUtf8();
        return primitives::ed25519Verify(kd::b64(account.identity), signedBytes, kd::b64(d.sig));
    }
    return false;
}

SealedReply ImKeysPeer::answer(const QString& path, const SealedCall& call) {
    const QString sn = call.session.sn;
    // Logged before anything can fail, so callsOf also counts calls that were answered with an
    // error.
    m_calls.append(Call{path, call.body, sn});
    const QString below = path.mid(int(qstrlen("/im/keys/")));
    // A planned failure serves one call only and leaves the accounts untouched. The key is copied
    // out first, as erase ends the iterator.
    if (const auto fail = failNext.find(below); fail != failNext.end()) {
        const QString key = *fail;
        failNext.erase(fail);
        return SealedReply::failure(ResponseCode::customError, key, key);
    }
    if (below == QLatin1String("upload")) {
        const QString pub = kd::textAt(call.body, "pubkey");
        // Checked before the account is touched, so a refused key leaves no empty account or
        // identity behind.
        if (pub.isEmpty() || kd::b64(pub).size() != 32)
            return SealedReply::failure(ResponseCode::customError, QStringLiteral("im.badKey"), QStringLiteral("bad key"));
        Account& account = m_accounts[sn];
        const QString identity = kd::textAt(call.body, "identitypub");
        // The first identity stays; a later upload with another one still succeeds, and the caller
        // sees the kept key through "query".
        if (account.identity.isEmpty() && !identity.isEmpty()) account.identity = identity;
        const QString sig = kd::textAt(call.body, "sig");
        // Uploading a known key again is idempotent: same id, no second device. An upload without
        // a signature keeps the stored one, and either way the session is now tied to this device.
        for (Device& d : account.devices) {
            if (d.pub != pub) continue;
            if (!sig.isEmpty()) d.sig = sig;
            m_sessionDevice.insert(call.session.token, d.id);
            return SealedReply::success(Json{{"deviceid", toStd(d.id)}});
        }
        const QString id = addDevice(sn, pub, sig);
        m_sessionDevice.insert(call.session.token, id);
        return SealedReply::success(Json{{"deviceid", toStd(id)}});
    }
    if (below == QLatin1String("query")) {
        const QString who = kd::textAt(call.body, "sn");
        Json list = Json::array();
        for (const Device& d : listedDevices(who))
            list.push_back(Json{{"deviceid", toStd(d.id)}, {"pubkey", toStd(d.pub)}, {"sig", toStd(d.sig)}});
        Json value{{"list", list}};
        // Read after listedDevices, because that call may just have created the contact's
        // identity.
        const QString identity = m_accounts.value(who).identity;
        if (!identity.isEmpty()) value["identitypub"] = toStd(identity);
        return SealedReply::success(value);
    }
    // "sign": a signature for a device of the caller's own account.
    const QString deviceId = kd::textAt(call.body, "deviceid");
    // Only the caller's own devices are searched, so an id that belongs to another account ends in
    // im.deviceNotFound. The new signature replaces the old one, even with an empty text.
    for (Device& d : m_accounts[sn].devices) {
        if (d.id != deviceId) continue;
        d.sig = kd::textAt(call.body, "sig");
        return SealedReply::success(Json::object());
    }
    return SealedReply::failure(ResponseCode::customError, QStringLiteral("im.deviceNotFound"), QStringLiteral("no device"));
}

QList<ImKeysPeer::Device> ImKeysPeer::listedDevices(const QString& sn) {
    // Called for its side effect: it puts the contact's identity and device into m_accounts, which
    // the next line reads.
    if ((m_scripted && m_scripted->isFriend(sn)) || m_played.contains(sn)) friendKeys(sn);
    return m_accounts.value(sn).devices;
}

QByteArray ImKeysPeer::sealAsPlayed(const QString& from, const QString& to, const QString& text) {
    if (!m_played.contains(from) || to.isEmpty()) return {};
    // Must run before the recipients are gathered, or a first text would lack the sender's own
    // device.
    friendKeys(from);
    QMap<QString, QString> recipients;
    for (const QString& sn : {to, from})
        for (const Device& d : m_accounts.value(sn).devices) recipients.insert(sn + u':' + d.id, d.pub);
    return sealFromFriend(from, text, recipients);
}

// The pointer leads into m_friends and does not survive a change of that table; use it at once or
// copy what is needed. An empty sn gives null and creates nothing.
const ImKeysPeer::FriendKeys* ImKeysPeer::friendKeys(const QString& friendSn) {
    if (friendSn.isEmpty()) return nullptr;
    auto it = m_friends.find(friendSn);
    if (it != m_friends.end()) return &*it;
    const primitives::RawKeyPair identity = primitives::ed25519KeyPair();
    // The public half goes into the account, where "query" and isVerified find it; the private
    // half stays in m_friends, to sign later devices.
    m_accounts[friendSn].identity = kd::b64(identity.publicKey);
    return &*m_friends.insert(friendSn, newFriendDevice(friendSn, identity.privateKey));
}

ImKeysPeer::FriendKeys ImKeysPeer::newFriendDevice(const QString& friendSn, const QByteArray& identityPrivate) {
    const primitives::RawKeyPair device = primitives::x25519KeyPair();
    FriendKeys keys;
    keys.devicePrivate = device.privateKey;
    keys.devicePrivate.detach();
    keys.identityPrivate = identityPrivate;
    keys.identityPrivate.detach();
    const QString pub = kd::b64(device.publicKey);
    // The id is part of the signed bytes, so it is needed before the device exists. This peeks at
    // the number addDevice will take: with m_nextDevice at 4, "dev4" is signed, then addDevice
    // assigns "dev4" and moves on to 5. Nothing may take an id in between.
    keys.deviceId = QStringLiteral("dev%1").arg(m_nextDevice);
    const QByteArray signedBytes = (friendSn + u'|' + keys.deviceId + u'|' + pub).toUtf8();
    addDevice(friendSn, pub, kd::b64(primitives::ed25519Sign(identityPrivate, signedBytes)));
    return keys;
}

QString ImKeysPeer::changeFriendDevice(const QString& account, ImPeer* im) {
    const QString friendSn = m_scripted ? m_scripted->friendOf(account) : QString();
    const FriendKeys* old = friendKeys(friendSn);
    if (!old) return {};
    // Copied now, since old points at the entry that the insert below overwrites.
    const QString oldId = old->deviceId;
    const QByteArray identity = old->identityPrivate;
    QList<Device>& devices = m_accounts[friendSn].devices;
    devices.erase(std::remove_if(devices.begin(), devices.end(), [&](const Device& d) { return d.id == oldId; }),
                  devices.end());
    // Signed by the same identity, so the identity key a client already holds still verifies the
    // new device.
    m_friends.insert(friendSn, newFriendDevice(friendSn, identity));
    // Sent last, so that a client asking at once already gets the new device list.
    if (im) im->push(account, Json{{"type", "keys_stale"}, {"from", toStd(friendSn)}});
    return friendSn;
}

void ImKeysPeer::installFriendKeyControl(TestPeer& api, ImPeer& im) {
    // The handler keeps references to this object and to im, so both must exist for as long as the
    // route can be called.
    api.on(QStringLiteral("/dev/im/friend-key"), [this, &im](const PeerRequest& r) {
        const QString sn = QUrlQuery(r.query).queryItemValue(QStringLiteral("sn"));
        const QStringList accounts = !sn.isEmpty() ? QStringList{sn} : m_scripted ? m_scripted->accounts() : QStringList();
        QStringList done;
        for (const QString& account : accounts)
            if (const QString friendSn = changeFriendDevice(account, &im); !friendSn.isEmpty())
                done << QStringLiteral("friend %1 of %2: new device %3").arg(friendSn, account, m_friends.value(friendSn).deviceId);
        PeerReply reply = PeerReply::bytes((done.isEmpty() ? QStringLiteral("no account with a scripted friend")
                                                           : done.join(QLatin1Char('\n')))
                                               .toUtf8() + '\n',
                                           "text/plain; charset=utf-8");
        if (done.isEmpty()) reply.status = 404;
        return reply;
    });
}

void ImKeysPeer::serveFriend(ImFriend& scripted) {
    m_scripted = &scripted;
    ImFriend::Sealing sealing;
    // Both closures call back into this object and may run only while it exists.
    sealing.open = [this](const QString& sn, const QByteArray& body) { return openAsFriend(sn, body); };
    sealing.seal = [this](const QString& sn, const QString& text) { return sealAsFriend(sn, text); };
    scripted.setSealing(std::move(sealing));
}

QByteArray ImKeysPeer::sealAsFriend(const QString& account, const QString& text) {
    // Without a friend the sn is empty: friendKeys gives null in sealFromFriend and the result is
    // an empty array.
    const QString friendSn = m_scripted ? m_scripted->friendOf(account) : QString();
    QMap<QString, QString> recipients;
    for (const QString& sn : {account, friendSn}) {
        if (sn.isEmpty()) continue;
        // Makes the friend's device before the next line lists it, so the friend can read its own
        // text too.
        if (sn == friendSn) friendKeys(friendSn);
        for (const Device& d : m_accounts.value(sn).devices) recipients.insert(sn + u':' + d.id, d.pub);
    }
    return sealFromFriend(friendSn, text, recipients);
}

std::optional<QString> ImKeysPeer::openAsFriend(const QString& account, const QByteArray& body) {
    return openByFriend(m_scripted ? m_scripted->friendOf(account) : QString(), body);
}

QByteArray ImKeysPeer::sealFromFriend(const QString& friendSn, const QString& text, const QMap<QString, QString>& recipients) {
    const FriendKeys* keys = friendKeys(friendSn);
    return keys ? sealWith(keys->devicePrivate, text, recipients) : QByteArray();
}

QByteArray ImKeysPeer::sealFromHeld(const QString& deviceId, const QString& text, const QMap<QString, QString>& recipients) {
    const QByteArray key = m_held.value(deviceId);
    return key.isEmpty() ? QByteArray() : sealWith(key, text, recipients);
}

QByteArray ImKeysPeer::sealWith(const QByteArray& devicePrivate, const QString& text, const QMap<QString, QString>& recipients) {
    const QByteArray contentKey = keybytes::random(32);
    // Derives the sender's public key by multiplying with the X25519 base point, a 9 followed by
    // 31 zero bytes.
    const QByteArray senderPub = primitives::x25519(devicePrivate, QByteArray(1, 9) + QByteArray(31, 0));
    QByteArray entries;
    int count = 0;
    for (auto it = recipients.begin(); it != recipients.end(); ++it) {
        const QByteArray pub = kd::b64(it.value());
        const QByteArray key = it.key().toUtf8();
        // The recipient key's length has to fit one byte. Skipped recipients are not counted,
        // which is why count is kept apart from recipients.size().
        if (pub.size() != 32 || key.isEmpty() || key.size() > 255) continue;
        // The wrapping key is the shared secret of sender and recipient; the recipient gets the
        // same one from its private key and senderPub.
        const QByteArray wrapped = kd::sealBlob(primitives::x25519(devicePrivate, pub), contentKey);
        entries.append(char(key.size()));
        entries.append(key);
        kd::putU16(entries, int(wrapped.size()));
        entries.append(wrapped);
        ++count;
    }
    QByteArray out("\x02\x01", 2);
    out.append(senderPub);
    kd::putU16(out, count);
    out.append(entries);
    out.append(kd::sealBlob(contentKey, text.toUtf8()));
    return out;
}

std::optional<QString> ImKeysPeer::openByFriend(const QString& friendSn, const QByteArray& body) {
    const FriendKeys* keys = friendKeys(friendSn);
    // 36 bytes are the two version bytes, the 32-byte sender key and the 16-bit entry count.
    if (!keys || body.size() < 36 || body[0] != 2 || body[1] != 1) return std::nullopt;
    const QByteArray senderPub = body.mid(2, 32);
    const int count = kd::u16(body, 34);
    int at = 36;
    std::optional<QByteArray> wrapped;
    const QString mine = friendSn + u':' + keys->deviceId;
    for (int i = 0; i < count; ++i) {
        if (at + 1 > body.size()) return std::nullopt;
        const int len = quint8(body[at]);
        // Covers the key and the two length bytes after it, so that the u16 below stays in range.
        if (at + 1 + len + 2 > body.size()) return std::nullopt;
        const QString key = QString::fromUtf8(body.mid(at + 1, len));
        const int wlen = kd::u16(body, at + 1 + len);
        if (at + 3 + len + wlen > body.size()) return std::nullopt;
        // An entry may name the device with or without the sn; if several match, the last one
        // counts.
        if (key == mine || key == keys->deviceId) wrapped = body.mid(at + 3 + len, wlen);
        // One length byte, the key, two length bytes, the wrapped key. With a 6-byte key and 83
        // wrapped bytes, at goes from 36 to 128.
        at += 3 + len + wlen;
    }
    if (!wrapped) return std::nullopt;
    try {
        const std::optional<QByteArray> contentKey = kd::openBlob(primitives::x25519(keys->devicePrivate, senderPub), *wrapped);
        if (!contentKey) return std::nullopt;
        // After the last entry, at stands on the sealed text, which runs to the end of the body.
        const std::optional<QByteArray> text = kd::openBlob(*contentKey, body.mid(at));
        if (!text) return std::nullopt;
        return QString::fromUtf8(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace zk::peer
