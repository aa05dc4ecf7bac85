// Typed texts that could not go out wait here: an ordered list kept in memory
// and mirrored into the account's local store (ImStore's "outbox" row, in the
// same database as the messages), so they survive a restart. It is flushed
// whenever the connection comes back or the own keys become ready, and
// retried on a short timer (3 s, 10 s, then 30 s) while items remain; each
// item is tried by at most three flushes, then given up and its stored copy
// marked failed. An item that went out keeps its stored local copy: the
// server's ack (ImSender) or its server copy replaces it.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/one_shot_timer.h"
#include "services/chat/im/im_sender.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

class ImSocket;
class ImStore;

struct OutboxItem {
    QString localId;  // also the client id
    int convType = 1;
    QString id;
    QString content;  // the plaintext; each attempt seals it afresh
    int kind = MsgKind::text;
    QString extra;    // already stamped for burn after reading
    QString replyTo;
    QStringList at;
    bool atAll = false;
    int attempts = 0;  // failed flushes so far

    // All ten keys, under the field names.
    Json toJson() const;
    // Lenient: missing texts "", integers by the integer rule (0 when
    // unreadable), "at" only from a list, "atAll" only from true.
    static OutboxItem fromJson(const Json& map);
    bool operator==(const OutboxItem&) const = default;
};

// The list and its flush pass.
class Outbox {
public:
    static constexpr int kMaxAttempts = 3;
    using Send = std::function<QCoro::Task<bool>(OutboxItem)>;
    using Settled = std::function<void(const OutboxItem&, bool sent)>;

    Outbox() = default;
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;
    ~Outbox() { m_live.kill(); }

    // Told the items after every change; a failure is only logged.
    std::function<QCoro::Task<>(QList<OutboxItem>)> onChanged;
    std::function<void(const QString&)> log;

    void add(OutboxItem item);
    // Appends without telling onChanged (restoring).
    void addAll(const QList<OutboxItem>& items);
    bool isEmpty() const { return m_items.isEmpty(); }
    QList<OutboxItem> items() const;
    bool flushing() const { return m_state->flushing; }
    void clear();

    // One pass over the items present now, in order; a second call while one
    // runs returns at once. Items added meanwhile wait for the next pass.
    QCoro::Task<> flush(Send send, Settled settled);

private:
    struct State {
        bool flushing = false;
    };
    // Clears the flushing mark however a pass ends.
    struct FlushMark {
        std::shared_ptr<State> state;
        ~FlushMark() { state->flushing = false; }
    };
    void changed();
    QList<std::shared_ptr<OutboxItem>> m_items;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    // A pass outlives its outbox when the engine goes while a send is out.
    Liveness m_live;
};

struct ImOutboxDeps {
    ImSender* sender = nullptr;
    ImSocket* socket = nullptr;
    ImStore* store = nullptr;
    TimeSource time;
    std::function<void(const QString&)> log;
};

class ImOutbox : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRetryMs[] = {3'000, 10'000, 30'000};

    explicit ImOutbox(ImOutboxDeps deps, QObject* parent = nullptr);
    ~ImOutbox() override;

    // Sends a typed text now, or queues it when it cannot go.
    QCoro::Task<SendOutcome> sendOrQueue(QString localId, int convType, QString id, QString content,
                                         QStringList at = {}, bool atAll = false, QString replyTo = {});
    // Sends a failed own text again from its stored copy: pending again, then
    // sendOrQueue. False when there is no such failed text.
    QCoro::Task<bool> resend(QString convKey, QString localId);
    // Appends the stored items (at start, before the socket connects) and
    // marks failed the stored local copies that are pending but not queued.
    QCoro::Task<> restore();
    // One flush pass, then the retry decision.
    QCoro::Task<> flush();
    void scheduleRetry();
    // The engine stopped: the items of this account are dropped from memory
    // (the stored copy stays with the account), no retry is pending.
    void stop();

    const Outbox& outbox() const { return m_outbox; }
    int retryCount() const { return m_retryCount; }
    bool retryPending() const { return static_cast<bool>(m_retry); }

Q_SIGNALS:
    // An item left the outbox: sent, or given up.
    void settled(const QString& localId, bool sent);

private:
    bool isOnline() const;
    void log(const QString& line) const;

    ImOutboxDeps m_deps;
    Outbox m_outbox;
    std::unique_ptr<OneShotTimer> m_retry;
    int m_retryCount = 0;
    quint64 m_generation = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace zk
