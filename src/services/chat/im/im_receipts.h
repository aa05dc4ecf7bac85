// Delivery and read receipts. Outgoing ones are coalesced for 500 ms per
// conversation (one "delivered" with the newest id, one "read" with the highest
// seq, never a read at or below a seq already reported) and sent on the
// socket; a read report the socket does not take goes to "/im/conv/read", a
// delivery receipt is dropped. Incoming ones are announced, move the peer's
// watermarks of a direct chat in the store and start the burns they imply.
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "core/one_shot_timer.h"
#include "models/chat/im/group_records.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ImBurn;
class ImSendHttp;
class ImSocket;
class ImStore;

struct ImRead {
    QString from;
    int convType = 0;
    qint64 seq = 0;
    bool operator==(const ImRead&) const = default;
};

struct ImDelivered {
    QString from;
    int convType = 0;
    QString msgId;
    bool operator==(const ImDelivered&) const = default;
};

class DeliveredCoalescer {
public:
    static constexpr qint64 kWindowMs = 500;
    using Send = std::function<void(int convType, const QString& id, const QString& msgId)>;

    DeliveredCoalescer(Send send, TimeSource time) : m_send(std::move(send)), m_time(std::move(time)) {}
    void report(int convType, const QString& id, const QString& msgId);
    void flush();
    void clear();

private:
    struct Pending {
        QString key;
        int convType = 0;
        QString id;
        QString msgId;
    };
    Send m_send;
    TimeSource m_time;
    QList<Pending> m_pending;  // in insertion order, one per conversation
    std::unique_ptr<OneShotTimer> m_timer;
};

class ReadReportCoalescer {
public:
    static constexpr qint64 kWindowMs = 500;
    using Send = std::function<void(int convType, const QString& id, qint64 seq)>;

    ReadReportCoalescer(Send send, TimeSource time) : m_send(std::move(send)), m_time(std::move(time)) {}
    void report(int convType, const QString& id, qint64 seq);
    void flush();
    void clear();

private:
    Send m_send;
    TimeSource m_time;
    QList<QPair<QString, qint64>> m_pending;  // in insertion order
    QHash<QString, qint64> m_sent;
    std::unique_ptr<OneShotTimer> m_timer;
};

struct ImReceiptsDeps {
    ImSocket* socket = nullptr;
    ImStore* store = nullptr;
    ImSendHttp* http = nullptr;
    // Burns started by reading and by the peer's receipts; may be null.
    ImBurn* burn = nullptr;
    TimeSource time;
    std::function<QString()> mySn;
};

class ImReceipts : public QObject {
    Q_OBJECT
public:
    explicit ImReceipts(ImReceiptsDeps deps, QObject* parent = nullptr);
    ~ImReceipts() override;

    // The user read a conversation up to seq: report it and start the burns of
    // the peer's read stamped messages. (The conversation's unread count is
    // the engine's list.)
    void markRead(int convType, const QString& id, qint64 seq);
    // Queues a delivery receipt for a message just stored.
    void reportDelivered(const QString& convKey, const QString& msgId);
    // Takes the "read" and "delivered" events of the socket; true when it was one.
    bool handleEvent(const Json& event);
    QCoro::Task<std::optional<GroupReadStat>> groupReadStat(QString groupId, QString msgId, qint64 seq);
    // "1:" + from for a direct receipt with a sender, else none.
    static std::optional<QString> directReceiptKey(int convType, const QString& from);

    // The engine stops or closes: pending reads go out first (while the socket
    // still lives), pending deliveries are dropped.
    void stop();

Q_SIGNALS:
    void read(const zk::ImRead& receipt);
    void delivered(const zk::ImDelivered& receipt);

private:
    void sendDelivered(int convType, const QString& id, const QString& msgId);
    void sendRead(int convType, const QString& id, qint64 seq);
    QString mySn() const { return m_deps.mySn ? m_deps.mySn() : QString(); }

    ImReceiptsDeps m_deps;
    DeliveredCoalescer m_delivered;
    ReadReportCoalescer m_reads;
};

}  // namespace zk
