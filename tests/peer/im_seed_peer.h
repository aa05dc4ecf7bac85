// A crowd of scripted contacts for trying the conversation list at scale:
// every seeded account gets one direct conversation with each of count()
// contacts, each holding one message from the contact, and, while the account
// is connected, a new message from a random one of them every pushEvery ms.
//
// The contacts are shared by every account; contact i's sn and name follow
// from i alone. They are accounts the peer plays (ImKeysPeer::serveAccount),
// so each one's device and identity keys are made the first time a client
// asks for them or a message of theirs is sealed, not at start. Their
// messages are relayed by the IM socket like a client's chats (server id,
// the conversation's seq, a "push" to the account's sockets). A message's body
// is sealed for the account's devices and the contact's own, as a client of
// the contact would seal it; the seeded messages are sealed the first time
// "/im/msg/list" hands them out (the account may have no device when it is
// seeded), a plain body while the account lists no device.
//
// The conversation and contact rows go to ImHttpPeer's lists, so the client
// learns of them through its usual sync.
#pragma once

#include "core/json.h"
#include "peer/im_friend.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class QTimer;

namespace zk::peer {

class ImHttpPeer;
class ImKeysPeer;
class ImPeer;
struct ImPeerFrame;

class ImSeedPeer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxCount = 100000;
    // clock: milliseconds since the epoch (times are written in the server's zone, UTC+8).
    ImSeedPeer(ImPeer& im, ImHttpPeer& lists, ImKeysPeer& keys, std::function<qint64()> clock = {},
               QObject* parent = nullptr);
    ~ImSeedPeer() override;

    // How many contacts each seeded account gets (clamped to 0..kMaxCount); set before seeding.
    void setCount(int count);
    int count() const { return m_count; }
    // Contact i's sn and name.
    static QString contactSn(int i);
    static QString contactName(int i);
    // The contact's number, -1 for an sn that is no seeded contact.
    int contactOf(const QString& sn) const;

    // Gives sn its conversations and contact rows (once; nothing while count() is 0).
    void seed(const QString& sn);
    bool isSeeded(const QString& sn) const { return m_accounts.contains(sn); }

    // Every ms while a seeded account is connected, a random contact writes to
    // it (0, the default: no pushes).
    void setPushEvery(int ms);
    // Contact i writes text to sn now (a random contact and line for -1 and "");
    // answers the server id, "" when sn is not seeded or the relay refused it.
    QString push(const QString& sn, int i = -1, const QString& text = {});

    // The messages of sn's conversation with a seeded contact, oldest first,
    // their bodies sealed; nullopt for any other conversation.
    std::optional<QList<ImFriend::Message>> messages(const QString& sn, const QString& contact);

Q_SIGNALS:
    void pushed(const QString& sn, const QString& contact, const QString& id);

private:
    struct Msg {
        ImFriend::Message message;
        QString text;  // sealed into the body when it is first handed out
    };
    struct Conv {
        qint64 seq = 0;
        qint64 readSeq = 0;
        QList<Msg> messages;
    };
    struct Account {
        QVector<Conv> convs;  // by contact number
    };
    void onChat(const ImPeerFrame& frame, const QString& id, qint64 seq);
    void onFrame(const ImPeerFrame& frame);
    void onConnected(const QString& sn);
    void onDisconnected(const QString& sn);
    void record(const QString& sn, int i, const QString& id, qint64 seq, const QString& from, const QString& text,
                const QByteArray& body, const Json& frameMap, const QString& time);
    void putRow(const QString& sn, int i);
    Json rowOf(const QString& sn, int i) const;
    QByteArray sealFor(const QString& sn, int i, const QString& text);
    QString timeAt(qint64 ms) const;

    ImPeer& m_im;
    ImHttpPeer& m_lists;
    ImKeysPeer& m_keys;
    std::function<qint64()> m_clock;
    int m_count = 0;
    int m_pushMs = 0;
    QHash<QString, Account> m_accounts;
    QHash<QString, QTimer*> m_timers;  // by connected seeded account
    bool m_seeding = false;
};

}  // namespace zk::peer
