// The group content keys of the test server: per group the current key id,
// the member epoch and, per key, one sealed copy for each member device. The
// server never sees a key; it hands each device its own copy.
//
// - "/im/group/key" without "keyid": the state {"keyid", "memberepoch",
//   "hasmine", "stale", "holdms"}, the caller's copy of the current key as
//   the reply's blob; with "keyid": {"hasmine"} and that key's copy. A caller
//   outside the group is refused "verify.not_group_member", an unknown key id
//   "verify.invalid_params".
// - "/im/group/key/devices": the member devices by cursor, devicePageSize a page.
// - "/im/group/key/rotate": a new key's copies in chunks of at most 512, one
//   blob per entry of "devs"; the epoch must be the group's (a member change
//   in between refuses it as stale), every recipient a member device, the key
//   id new. The "final" chunk makes the key current; copies of chunks before
//   it wait under the key id.
//
// The caller's device is the one its session uploaded at "/im/keys/upload".
// The scripted friend of a member can rotate and write under the group key
// and open what is sealed under it, by this file's own reading of the bytes.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class ImFriend;
class ImKeysPeer;
class ImPeer;

class ImGroupKeyPeer {
public:
    static constexpr int kMaxCopies = 512;

    // members: the sns of a group ("" or none for a group the server does not know).
    ImGroupKeyPeer(ImKeysPeer& keys, std::function<QStringList(const QString& groupId)> members)
        : m_keys(keys), m_members(std::move(members)) {}

    static QStringList paths();
    void install(TestPeer& api);

    struct Call {
        QString path;  // below "/api/v1", e.g. "/im/group/key/rotate"
        Json body;
        int blobs = 0;
        QString sn;
        bool refused = false;
    };
    const QList<Call>& calls() const { return m_calls; }
    QList<Call> callsOf(const QString& path) const;

    QString currentKeyId(const QString& groupId) const { return m_groups.value(groupId).current; }
    qint64 epochOf(const QString& groupId) const { return m_groups.value(groupId).epoch; }
    // The copy a recipient ("sn:deviceid") holds of a key; empty when none.
    QByteArray copyOf(const QString& groupId, const QString& keyId, const QString& recipient) const;
    // Members changed: the epoch moves on and the current key goes stale,
    // usable for holdMs more from when a device first sees it so.
    void membersChanged(const QString& groupId, qint64 holdMs = 0);
    // The failure key the next call of a path answers ("key", "devices", "rotate").
    QHash<QString, QString> failNext;
    int devicePageSize = 50;

    // The scripted friend friendSn (a member): makes a new current key with a
    // copy for every member device, answers its id ("" when friendSn is no
    // member or has no device).
    QString rotateAsFriend(const QString& friendSn, const QString& groupId);
    // A group envelope of text under the group's current key, as the friend
    // seals it after opening its own copy; empty when it has none.
    QByteArray sealAsFriend(const QString& friendSn, const QString& groupId, const QString& text);
    // The text of a group envelope, opened with the friend's copy of the key it names.
    std::optional<QString> openAsFriend(const QString& friendSn, const QString& groupId, const QByteArray& envelope);
    // The key id a group envelope names; none when the bytes are not one.
    static std::optional<QString> keyIdOf(const QByteArray& envelope);
    // The scripted friend answers group texts: a text an account sends to a
    // group its friend belongs to is opened with the friend's copy and
    // answered (ImFriend::answerTo) under the group's current key, a fresh
    // one when the friend holds none. Both must outlive the answers.
    void answerGroupTexts(ImPeer& im, const ImFriend& scripted);

private:
    struct Key {
        QHash<QString, QByteArray> copies;  // recipient key -> copy
    };
    struct Group {
        QString current;
        qint64 epoch = 1;
        bool stale = false;
        qint64 holdMs = 0;
        QHash<QString, Key> keys;     // by key id
        QHash<QString, Key> pending;  // chunks before the final one, by key id
    };
    SealedReply answer(const QString& below, const SealedCall& call);
    SealedReply state(const QString& groupId, const QString& keyId, const QString& me);
    SealedReply devices(const QString& groupId, const QString& cursor);
    SealedReply rotate(const QString& groupId, const SealedCall& call);
    // Recipient key to public key of every member device, sorted.
    QMap<QString, QString> memberDevices(const QString& groupId);
    // The key text the friend's copy of a key opens to.
    std::optional<QByteArray> friendKey(const QString& friendSn, const QString& groupId, const QString& keyId);

    ImKeysPeer& m_keys;
    std::function<QStringList(const QString&)> m_members;
    QHash<QString, Group> m_groups;
    QList<Call> m_calls;
};

}  // namespace zk::peer
