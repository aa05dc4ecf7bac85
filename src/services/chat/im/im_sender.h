// The sending side of the IM engine: seals a message (for every device of the
// peer and of the own account, or with the group's key), sends it as one data
// frame, posts a direct one over "/im/send" when the socket did not take it,
// and turns the server's "ack" and "error" events into acknowledgements and
// refusals.
//
// Every own message it sends with a client id is watched until the server
// answers: an ack replaces the stored local copy by the acknowledged one (in
// the store, whether or not a chat room shows it), a refusal marks the stored
// copy failed, and so does a socket that goes down first or a server that
// stays silent for kAckWaitMs. So no own message stays pending for ever; a
// failed one can be sent again (ImOutbox::resend).
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "core/one_shot_timer.h"
#include "core/rx.h"
#include "models/chat/im/chat_message.h"
#include "services/chat/im/im_e2e.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ImOpen;
class ImSendHttp;
class ImSocket;
class ImStore;

enum class SendResult { sent, failed, notEncrypted, serverError };
enum class SendOutcome { sent, queued, failed };

// One acknowledgement of a sent message.
struct ImAck {
    QString messageId;  // the server id, "" when the event lacked one
    QString cid;        // the client id, "" when the event lacked one
    qint64 seq = 0;     // 0 when unknown

    // "message_id" and "cid" from the event's "params", "seq" from its top level.
    static ImAck fromFrame(const Json& frame);
    bool operator==(const ImAck&) const = default;
};

// One refusal of a sent message.
struct SendReject {
    QString cid;
    QString code;  // the server's dotted code, "" when none

    // None unless the event's "params" carry a non-empty "cid".
    static std::optional<SendReject> fromFrame(const Json& frame);
    bool operator==(const SendReject&) const = default;
};

// What one send carries.
struct ImOutgoing {
    int convType = 1;
    QString id;       // the peer's sn or the group id
    QString content;  // the plaintext to seal
    QString cid;      // the local id of the stored copy, or ""
    int kind = MsgKind::text;
    QStringList at;
    bool atAll = false;
    QString extra;
    QString replyTo;
};

// The list with the ack applied: the local copy (id = cid) takes the server
// id and seq and is neither pending nor failed; else the server copy (id =
// message id) takes the seq; else the very list given (shared, unchanged).
QList<ChatMessage> applyAck(const QList<ChatMessage>& messages, const ImAck& ack);
// The list without the local copies that own server messages replace (by
// cid; without one, by the same content and reply target); the very list
// given when none goes.
QList<ChatMessage> dropLocalDuplicates(const QList<ChatMessage>& messages, const QList<ChatMessage>& server,
                                       const QString& mySn);
// The author's sn: mySn for "me", else the sender as stored.
QString authorKeyOf(const ChatMessage& message, const QString& mySn);

struct ImSenderDeps {
    ImSocket* socket = nullptr;
    ImStore* store = nullptr;
    ImSendHttp* http = nullptr;
    // None while the E2E layer is not filled: keys are never ready, nothing is sent.
    ImE2EPorts e2e;
    // The device keys of accounts (sealing for a direct chat).
    ImOpen* keys = nullptr;
    TimeSource time;
    std::function<QString()> mySn;
    // The extra to send, stamped for burn after reading (ImBurn::stampBurn); none: unchanged.
    std::function<QString(int convType, const QString& id, const QString& extra)> stampBurn;
    std::function<void(const QString&)> log;
};

class ImSender : public QObject {
    Q_OBJECT
public:
    // How long a sent message waits for the server's ack or refusal.
    static constexpr qint64 kAckWaitMs = 30'000;

    explicit ImSender(ImSenderDeps deps, QObject* parent = nullptr);
    ~ImSender() override;

    // Makes sure the own keys are ready; e2eReady follows the answer.
    QCoro::Task<bool> ensureKeys();
    // False until ensureKeys succeeded for the signed-in account.
    const Rx<bool>& e2eReady() const { return m_e2eReady; }

    // The data frame's map of a sealed message, keys in the order the server reads them.
    static Json chatFrame(const ImOutgoing& message, const QString& extra, const QByteArray& sealed);

    // Seals and sends; never throws for an ordinary failure.
    QCoro::Task<SendResult> sendText(ImOutgoing message);
    // Tells a direct peer that the user is typing (online only).
    void sendTyping(const QString& to);
    QString stampBurn(int convType, const QString& id, const QString& extra) const;

    // Takes the "ack" and "error" events of the socket (the dispatcher hands
    // every event); true when the event was one of them.
    bool handleEvent(const Json& event);
    // Applies an ack to the stored copy and announces it.
    void takeAck(const ImAck& ack);
    // Starts watching a message the socket took.
    void watch(const QString& convKey, const QString& cid);
    // Client ids still waiting for the server's answer.
    QStringList watching() const { return m_waiting.keys(); }

    // The engine stopped: keys not ready, nothing watched.
    void stop();

Q_SIGNALS:
    void acked(const zk::ImAck& ack);
    // The same ack, when the conversation it belongs to is known.
    void ackedIn(const QString& convKey, const zk::ImAck& ack);
    void rejected(const zk::SendReject& reject);
    // An own message that got no answer (socket down, or silence) and is now failed.
    void sendFailed(const QString& convKey, const QString& cid);

private:
    struct Waiting {
        QString convKey;
        std::shared_ptr<OneShotTimer> timer;
    };
    QCoro::Task<std::optional<QByteArray>> sealFor(QString peer, QString content);
    QCoro::Task<std::optional<QByteArray>> sealGroup(QString groupId, QString content);
    QCoro::Task<> applyAckToStore(QString convKey, ImAck ack);
    void failWaiting(const QString& cid);
    // The stored copy turns failed (resendable); a late ack still reaches it.
    void markUnanswered(const QString& convKey, const QString& cid, const QString& why);
    void log(const QString& line) const;
    QString mySn() const { return m_deps.mySn ? m_deps.mySn() : QString(); }

    ImSenderDeps m_deps;
    Rx<bool> m_e2eReady{false};
    // By client id: messages sent and not yet answered.
    QHash<QString, Waiting> m_waiting;
    // By client id, the conversation of messages that turned failed without
    // an answer: a late ack still reaches the stored copy.
    QHash<QString, QString> m_unanswered;
    quint64 m_generation = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace zk
