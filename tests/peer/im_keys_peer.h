// The "/im/keys/" endpoints of the test server and the scripted friends'
// devices. Per account (the session's serial number): the identity public key
// the server keeps (the first one uploaded stays), and the devices, each with
// the id the server gave it, its public key and the identity signature over
// it. "upload" answers the device id of the uploaded key (a new device for an
// unknown key); "query" lists an account's identity key and devices; "sign"
// stores a signature for a device of the caller's account.
//
// Each scripted friend gets one device with keys of its own and an identity
// that signs it. Its texts to the account are sealed for every device the
// account and the friend list, and texts the account sealed for the friend's
// device are opened, by this file's own reading of the envelope bytes (over
// the bare primitives), so the client's codec is checked from outside.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk::peer {

class ImFriend;
class ImPeer;

class ImKeysPeer {
public:
    struct Device {
        QString id;
        QString pub;  // base64 X25519
        QString sig;  // base64 Ed25519 by the account identity; "" unsigned
    };
    struct Call {
        QString path;  // "/im/keys/upload"...
        Json body;
        QString sn;
    };

    static QStringList paths();
    void install(TestPeer& api);
    // Gives every friend of the scripted friend a device and hands the friend
    // its sealing. ImFriend must outlive this.
    void serveFriend(ImFriend& scripted);
    // An account the peer plays by itself (a store's contact): its device is
    // made on first sight, like a scripted friend's.
    void serveAccount(const QString& sn) { m_played.insert(sn); }
    // A text from a played account to another: sealed for the other's devices
    // and the played account's own; empty when from is not played.
    QByteArray sealAsPlayed(const QString& from, const QString& to, const QString& text);

    QString identityOf(const QString& sn) const { return m_accounts.value(sn).identity; }
    QList<Device> devices(const QString& sn) const { return m_accounts.value(sn).devices; }
    // The devices "query" lists for sn: a scripted friend's device is made on first sight.
    QList<Device> listedDevices(const QString& sn);
    void setIdentity(const QString& sn, const QString& identityPub) { m_accounts[sn].identity = identityPub; }
    // Adds a device of sn as another installation would upload it; answers its id.
    QString addDevice(const QString& sn, const QString& pub, const QString& sig = {});
    // Another installation of sn whose device key the peer holds, unsigned,
    // as it would show its pairing code.
    Device addHeldDevice(const QString& sn);
    // The private key of a held device; empty for any other.
    QByteArray heldKey(const QString& deviceId) const { return m_held.value(deviceId); }
    // Whether the device's stored signature verifies under sn's identity key
    // over "sn|device id|device key".
    bool isVerified(const QString& sn, const QString& deviceId) const;

    const QList<Call>& calls() const { return m_calls; }
    QList<Call> callsOf(const QString& path) const;
    // The failure key the next call of a path answers ("upload", "query", "sign").
    QHash<QString, QString> failNext;

    // The friend's sealing, usable directly by tests: a text sealed by the
    // friend of account for the account's and its own devices; the text of a
    // body the account sealed for the friend's device.
    QByteArray sealAsFriend(const QString& account, const QString& text);
    std::optional<QString> openAsFriend(const QString& account, const QByteArray& body);

    // The same by the friend's sn: a direct envelope from the friend's device
    // for the given recipients (recipient key "sn:deviceid" to base64 public
    // key); the text of an envelope with an entry for the friend's device.
    QByteArray sealFromFriend(const QString& friendSn, const QString& text, const QMap<QString, QString>& recipients);
    std::optional<QString> openByFriend(const QString& friendSn, const QByteArray& body);
    // The same from a held device (addHeldDevice); empty for any other.
    QByteArray sealFromHeld(const QString& deviceId, const QString& text, const QMap<QString, QString>& recipients);
    // The scripted friend of account gets a new device key in place of its
    // device (as after a reinstall; its identity signs the new one) and, with
    // im, tells the account's sockets to check its device list again
    // ("keys_stale"). Answers the friend's sn, "" when account has no friend.
    QString changeFriendDevice(const QString& account, ImPeer* im = nullptr);
    // GET "/dev/im/friend-key?sn=ACCOUNT" (every befriended account without
    // sn): changeFriendDevice by hand, for a user of zemko-peer.
    void installFriendKeyControl(TestPeer& api, ImPeer& im);

    // The device the session of a token uploaded last ("" none), so that other
    // endpoints know which of an account's devices calls them.
    QString deviceOfSession(const QString& token) const { return m_sessionDevice.value(token); }

    // A sealed blob (algorithm 1) of data under a 32-byte key, and its opening.
    static QByteArray sealBlob(const QByteArray& key, const QByteArray& data);
    static std::optional<QByteArray> openBlob(const QByteArray& key, const QByteArray& blob);

private:
    struct Account {
        QString identity;
        QList<Device> devices;
    };
    struct FriendKeys {
        QByteArray devicePrivate;
        QString deviceId;
        QByteArray identityPrivate;
    };
    // A device of friendSn's own, signed by its identity: its key and id.
    FriendKeys newFriendDevice(const QString& friendSn, const QByteArray& identityPrivate);
    SealedReply answer(const QString& path, const SealedCall& call);
    static QByteArray sealWith(const QByteArray& devicePrivate, const QString& text, const QMap<QString, QString>& recipients);
    // The friend sn's device, made on first use.
    const FriendKeys* friendKeys(const QString& friendSn);

    QHash<QString, Account> m_accounts;
    QHash<QString, FriendKeys> m_friends;
    QHash<QString, QByteArray> m_held;
    QHash<QString, QString> m_sessionDevice;  // session token -> device id
    QList<Call> m_calls;
    ImFriend* m_scripted = nullptr;
    QSet<QString> m_played;
    qint64 m_nextDevice = 1;
};

}  // namespace zk::peer
