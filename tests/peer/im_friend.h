// The scripted friend of the peer: every account the peer knows gets a second
// account of the peer's own as a friend, with one direct conversation between
// them, so that a signed-in client has somebody who talks back.
//
// The friend:
// - writes: when the account's IM socket first opens, it shows itself typing
//   and then writes its greeting; write() sends any text at once, and
//   setRepeat() has it write its next scripted line at an interval while the
//   account is connected. Its messages are relayed by the IM socket like a
//   client's chats (server id, the conversation's seq, a "push" to every
//   socket of the account); the body is sealed once setSealing() hands in
//   the sealing (a plain body, the text's UTF-8 bytes, until then or while
//   the account lists no device).
// - receipts: every chat the account sends it is reported "delivered" (with
//   its server id) and then "read" (with its seq).
// - types: before each message it writes, a "typing" mark.
// - answers texts once it can open them: the account seals what it sends for
//   the friend's devices, so answering needs the opening and sealing that
//   come with end-to-end keys. Until setSealing() hands them in, texts are only
//   receipted.
//
// Its profile, the conversation and the messages of both sides are kept in
// the server's JSON forms for the peer's "/im/" endpoints to list.
#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTimer;

namespace zk::peer {

class ImPeer;
struct ImPeerFrame;

class ImFriend : public QObject {
    Q_OBJECT
public:
    // The friend's name as the server shows it.
    static constexpr const char* kName = "Echo";

    // clock: milliseconds since the epoch (the server writes times in its own
    // zone, UTC+8, without a zone mark).
    explicit ImFriend(ImPeer& im, std::function<qint64()> clock = {}, QObject* parent = nullptr);
    ~ImFriend() override;

    // Gives the account sn its friend (once; later calls answer the same one).
    // Answers the friend's sn; "" for an empty sn or one of the friends.
    QString befriend(const QString& sn);
    // The friend of sn, "" when it has none; whether sn is one of the friends.
    QString friendOf(const QString& sn) const { return m_friendOf.value(sn); }
    bool isFriend(const QString& sn) const { return m_accountOf.contains(sn); }
    QStringList accounts() const { return m_accounts; }

    // --- Scripted steps, each at once.
    // The friend writes text to sn; answers the server id ("" when sn has no
    // friend or a scripted rejection took it).
    QString write(const QString& sn, const QString& text);
    // A message of another kind (a location, a card, a media record), its content as given.
    QString writeKind(const QString& sn, int kind, const QString& content);
    // A typing mark to sn; answers how many of sn's sockets it reached.
    int type(const QString& sn);
    // sn recalls its own message msgid: its copy here turns recalled (state 2,
    // no body) and, with push, sn's sockets get the "recall" event. False when
    // sn has no such message of its own.
    bool recall(const QString& sn, const QString& msgid, bool push = true);

    // The wait before each scripted step (the typing mark, the message after
    // it, each receipt); 0 runs a step on the next turn of the event loop.
    void setPace(int ms) { m_paceMs = ms; }
    // Every ms while sn is connected, the friend writes its next scripted line
    // (0, the default: only the greeting).
    void setRepeat(int ms);
    // Whether the friend greets an account when its socket first opens (the default).
    void setGreets(bool greets) { m_greets = greets; }

    // Answering texts: open a body the account sealed for the friend, seal the
    // answer for the account. Either unset: texts are receipted, not answered.
    struct Sealing {
        std::function<std::optional<QString>(const QString& sn, const QByteArray& body)> open;
        std::function<QByteArray(const QString& sn, const QString& text)> seal;
    };
    void setSealing(Sealing sealing) { m_sealing = std::move(sealing); }
    // The answer to a text the friend could open.
    static QString answerTo(const QString& text);

    // --- What the "/im/" endpoints list, in the server's JSON forms.
    // The friend as a contact of sn (null when sn has none).
    Json friendJson(const QString& sn) const;
    // The conversation of sn with its friend (null when sn has none).
    Json conversationJson(const QString& sn) const;
    // The messages of that conversation, oldest first, each with its body.
    struct Message {
        Json map;  // "id", "fromsn", "kind", "extra", "replyto", "state", "createtime", "cid"
        QByteArray body;
        qint64 seq = 0;
    };
    QList<Message> messages(const QString& sn) const { return m_convs.value(sn).messages; }

Q_SIGNALS:
    // After the friend wrote to sn (its server id).
    void wrote(const QString& sn, const QString& id);

private:
    struct Conv {
        qint64 seq = 0;
        qint64 readSeq = 0;  // as the account reported it
        QString createtime;
        QList<Message> messages;
        int nextLine = 0;
        bool greeted = false;
    };
    void onConnected(const QString& sn);
    void onDisconnected(const QString& sn);
    void onChat(const ImPeerFrame& frame, const QString& id, qint64 seq);
    QString writeBody(const QString& sn, const QByteArray& body, int kind = 1);
    void later(std::function<void()> step, int steps = 1);
    QString now() const;

    ImPeer& m_im;
    std::function<qint64()> m_clock;
    QStringList m_accounts;               // in the order they were befriended
    QHash<QString, QString> m_friendOf;   // account -> friend
    QHash<QString, QString> m_accountOf;  // friend -> account
    QHash<QString, Conv> m_convs;         // by account
    QHash<QString, QTimer*> m_repeat;     // by connected account
    int m_paceMs = 1500;
    int m_repeatMs = 0;
    bool m_greets = true;
    qint64 m_nextSn = 900001;
    Sealing m_sealing;
};

}  // namespace zk::peer
