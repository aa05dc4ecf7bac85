// Burn after reading. A direct chat in burn mode stamps every message it
// sends with its burn seconds ("burn" in the extra); a stamped message burns
// some seconds after it was read (on the reader's device when the user reads
// it, on the sender's when the read receipt arrives), and at the latest a day
// after its delivery or a week after its ack. Burning replaces the stored copy
// by an empty stub in the burned state; the local database zeroes what it
// deletes (secure_delete), so the text leaves no readable copy in the file.
//
// BurnQueue keeps one timer per message and the due list per account (in the
// app's key-value box, so it survives a restart) and burns one at a time.
#pragma once

#include "core/clock.h"
#include "core/one_shot_timer.h"
#include "core/serial_gate.h"
#include "models/chat/im/chat_message.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

class ImStore;
class KvBox;

class BurnQueue {
public:
    static constexpr qint64 kRetryMs = 30'000;
    using Burn = std::function<QCoro::Task<>(QString convKey, QString msgId)>;

    // box: where the due list lives ("im.burn.due." + the own sn).
    BurnQueue(Burn burn, KvBox* box, TimeSource time, std::function<QString()> mySn,
              std::function<void(const QString&)> log);
    ~BurnQueue();

    // The conversation key, "|" and the message id.
    static QString keyOf(const QString& convKey, const QString& msgId);
    // Only ever moves a due time earlier.
    QCoro::Task<> schedule(QString convKey, QString msgId, qint64 delayMs);
    void cancel(const QString& convKey, const QString& msgId);
    // Reads the account's due list: arms the future ones, burns the overdue ones in order.
    void load();
    void reset();
    void dispose();

    const QMap<QString, qint64>& due() const { return m_due; }
    bool armed(const QString& key) const { return m_timers.contains(key); }
    // Completes when every burn queued so far has run.
    QCoro::Task<> idle();

private:
    void save();
    void arm(const QString& key, qint64 dueMs);
    void enqueue(const QString& key);
    QCoro::Task<> fire(QString key);
    void log(const QString& line) const;

    Burn m_burn;
    KvBox* m_box;
    TimeSource m_time;
    std::function<QString()> m_mySn;
    std::function<void(const QString&)> m_log;
    QMap<QString, qint64> m_due;
    QHash<QString, std::shared_ptr<OneShotTimer>> m_timers;
    QSet<QString> m_firing;
    SerialGate m_chain;  // every burn waits for the one before it
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

struct ImBurnDeps {
    ImStore* store = nullptr;
    // The app's default key-value box.
    KvBox* box = nullptr;
    TimeSource time;
    std::function<QString()> mySn;
    // The flags of a conversation of the engine's list (0 when unknown).
    std::function<qint64(const QString& convKey)> convFlags;
    // Drops the cached media of a message as it was before its burn; may be empty.
    std::function<void(const ChatMessage&)> forgetMedia;
    // Drops the cached parse of a wallet transfer card's content; may be empty.
    std::function<void(const QString& content)> evictTransferCard;
    std::function<void(const QString&)> log;
};

class ImBurn : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultSecs = 30;
    static constexpr qint64 kDeliveredBurnSecs = 86'400;
    static constexpr qint64 kAckedBurnSecs = 604'800;

    explicit ImBurn(ImBurnDeps deps, QObject* parent = nullptr);
    ~ImBurn() override;

    // The extra to send: with "burn" for a direct chat in burn mode.
    QString stampBurn(int convType, const QString& id, const QString& extra);
    int burnSecsOf(const QString& sn) const;
    void setBurnSecs(const QString& sn, int secs);
    // Burns the read stamped messages (the own ones when mine) up to a seq (0: all).
    QCoro::Task<> scheduleBurns(QString convKey, qint64 uptoSeq, bool mine);
    // One message's burn after a fixed delay (delivery: a day, ack: a week).
    QCoro::Task<> armBurn(QString convKey, QString msgId, qint64 delaySecs);
    void noteBurnableIn(const QString& convKey, const QList<ChatMessage>& messages);
    void noteBurnable(const QString& convKey);
    bool isBurnable(const QString& convKey) const { return m_burnConvs.contains(convKey); }
    // At start: the burnable chats, then the due list.
    void load();
    // The engine stopped: timers cancelled, in-memory state emptied (the box keeps its lists).
    void stop();
    // Burns one message now.
    QCoro::Task<> burn(QString convKey, QString msgId);

    BurnQueue& queue() { return m_queue; }

Q_SIGNALS:
    // The stub that replaced a burned message (the engine updates the preview
    // when it was the conversation's last message).
    void burned(const zk::ChatMessage& stub);

private:
    void log(const QString& line) const;
    QString mySn() const { return m_deps.mySn ? m_deps.mySn() : QString(); }

    ImBurnDeps m_deps;
    QSet<QString> m_burnConvs;
    QStringList m_burnConvOrder;
    BurnQueue m_queue;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace zk
