/*
 * Replaces messages by an empty stub once their burn time is up. ImBurn decides which messages
 * burn: it keeps the set of chats that may hold such messages, and scheduleBurns and armBurn pass
 * a message of those chats to BurnQueue with a delay. The queue stores the due time, arms a timer
 * and, when it runs out, fire calls back into ImBurn::burn, which writes the stub and tells the
 * listeners. Due times and chats are stored per account, so mySn must already name the account
 * when load runs; stop clears the timers and what is held in memory.
 */
#include "services/chat/im/im_burn.h"

#include "core/json.h"
#include "core/kv_box.h"
#include "core/uncaught_error.h"
#include "models/chat/im/conv_key.h"
#include "models/chat/im/conversation.h"
#include "services/chat/im/im_store.h"

#include <QDebug>

namespace zk {

namespace {
const QString kDuePrefix = QStringLiteral("im.burn.due.");
const QString kConvsPrefix = QStringLiteral("im.burn.convs.");
const QString kSecsPrefix = QStringLiteral("im.burn.secs.");
}  // namespace

BurnQueue::BurnQueue(Burn burn, KvBox* box, TimeSource time, std::function<QString()> mySn,
                     std::function<void(const QString&)> log)
    : m_burn(std::move(burn)), m_box(box), m_time(std::move(time)), m_mySn(std::move(mySn)), m_log(std::move(log)) {}

BurnQueue::~BurnQueue() { dispose(); }

QString BurnQueue::keyOf(const QString& convKey, const QString& msgId) { return convKey + QLatin1Char('|') + msgId; }

void BurnQueue::log(const QString& line) const {
    if (m_log)
        m_log(line);
    else
        qInfo().noquote() << line;
}

void BurnQueue::save() {
    const QString sn = m_mySn ? m_mySn() : QString();
    if (sn.isEmpty() || !m_box) return;
    Json map = Json::object();
    // The whole map is written each time, as a string of JSON text, which is why load fetches it
    // as text and parses it.
    for (auto it = m_due.begin(); it != m_due.end(); ++it) map[toStd(it.key())] = it.value();
    if (!m_box->put(kDuePrefix + sn, Json(map.dump()))) log(QStringLiteral("IM: writing the burn list failed"));
}

QCoro::Task<> BurnQueue::schedule(QString convKey, QString msgId, qint64 delayMs) {
    const QString key = keyOf(convKey, msgId);
    const qint64 due = m_time.clock->nowMs() + delayMs;
    auto it = m_due.constFind(key);
    // The earlier time wins, so scheduling a message again cannot put off its burn: with 5000
    // stored, a new due time of 11000 changes nothing, while 3000 replaces it.
    if (it != m_due.cend() && *it <= due) co_return;
    m_due.insert(key, due);
    // Stored before the timer is armed, so the due time outlasts the process.
    save();
    arm(key, due);
}

void BurnQueue::arm(const QString& key, qint64 dueMs) {
    // The key must already be in m_due, or fire drops it. An older timer for it gives way to the
    // new one.
    m_timers.remove(key);
    const qint64 left = dueMs - m_time.clock->nowMs();
    // A time already past burns at once: due 9000 at clock 9500 leaves -500.
    if (left <= 0) {
        enqueue(key);
        return;
    }
    m_timers.insert(key, std::shared_ptr<OneShotTimer>(m_time.oneShot(left, [this, key] {
        // The handle goes once the burn runs (fire forgets it).
        enqueue(key);
    })));
}

void BurnQueue::enqueue(const QString& key) { runDetached(fire(key), QStringLiteral("BurnQueue.fire")); }

QCoro::Task<> BurnQueue::fire(QString key) {
    std::weak_ptr<int> alive = m_alive;
    SerialGate::Hold hold = co_await m_chain.acquire();
    if (alive.expired()) co_return;
    m_timers.remove(key);
    // Looked up only after the wait for m_chain, since cancel or reset may have dropped the key
    // meanwhile.
    if (!m_due.contains(key) || m_firing.contains(key)) co_return;
    // The last bar separates the two parts, so a chat key may contain one but a message id may
    // not: "a|b|7" gives "a|b" and "7". A key that cannot be split is dropped, as it would fail on
    // each load.
    const qsizetype bar = key.lastIndexOf(QLatin1Char('|'));
    if (bar <= 0) {
        m_due.remove(key);
        save();
        co_return;
    }
    m_firing.insert(key);
    try {
        co_await m_burn(key.left(bar), key.mid(bar + 1));
        if (alive.expired()) co_return;
        // The entry goes only after the burn is done. If the process ends in between, the next
        // load finds it again, and ImBurn::burn does nothing for a message that is already a stub.
        m_due.remove(key);
        save();
    } catch (const std::exception& e) {
        if (alive.expired()) co_return;
        log(QStringLiteral("IM: burning %1 failed, retrying later: %2").arg(key, QString::fromUtf8(e.what())));
        // A failed burn stays in the list with a new due time, stored too, so the retry also
        // survives a restart.
        const qint64 due = m_time.clock->nowMs() + kRetryMs;
        m_due.insert(key, due);
        save();
        m_firing.remove(key);
        arm(key, due);
        co_return;
    }
    m_firing.remove(key);
}

void BurnQueue::cancel(const QString& convKey, const QString& msgId) {
    const QString key = keyOf(convKey, msgId);
    m_timers.remove(key);
    // A fire still waiting for m_chain finds the key gone and ends without burning.
    if (m_due.remove(key) > 0) save();
}

void BurnQueue::load() {
    m_due.clear();
    const QString sn = m_mySn ? m_mySn() : QString();
    if (sn.isEmpty() || !m_box) return;
    const QString text = m_box->text(kDuePrefix + sn);
    if (text.isEmpty()) return;
    const std::optional<Json> map = parseJson(text.toUtf8());
    if (!map || !map->is_object()) {
        log(QStringLiteral("IM: the stored burn list is unreadable"));
        return;
    }
    // Due times are taken as integers or as digits in a string: 9000 and "9000" both load, while
    // "abc", 0 and -5 are dropped.
    for (auto it = map->begin(); it != map->end(); ++it) {
        qint64 due = 0;
        if (it->is_number_integer()) {
            due = it->get<qint64>();
        } else if (it->is_string()) {
            bool ok = false;
            due = toQString(it->get<std::string>()).toLongLong(&ok);
            if (!ok) due = 0;
        }
        if (due > 0) m_due.insert(toQString(it.key()), due);
    }
    const qint64 now = m_time.clock->nowMs();
    // Overdue keys are gathered first: a fire starts running at once and may take its key out of
    // m_due, which must not happen while the loop iterates over it.
    QStringList overdue;
    for (auto it = m_due.begin(); it != m_due.end(); ++it) {
        if (it.value() > now)
            arm(it.key(), it.value());
        else
            overdue << it.key();
    }
    for (const QString& key : overdue) enqueue(key);
}

void BurnQueue::reset() {
    // Clears memory only and writes nothing to the box, unlike cancel.
    m_due.clear();
    m_firing.clear();
}

void BurnQueue::dispose() { m_timers.clear(); }

QCoro::Task<> BurnQueue::idle() {
    // Waits for whoever holds m_chain; burns whose timers are still running are not waited for.
    SerialGate::Hold hold = co_await m_chain.acquire();
}

// m_queue is built from parts of m_deps, so m_deps has to be declared, and thereby initialised,
// before it.
ImBurn::ImBurn(ImBurnDeps deps, QObject* parent)
    : QObject(parent),
      m_deps(std::move(deps)),
      m_queue([this](QString convKey, QString msgId) { return burn(std::move(convKey), std::move(msgId)); },
              m_deps.box, m_deps.time, m_deps.mySn, m_deps.log) {}

ImBurn::~ImBurn() { m_queue.dispose(); }

void ImBurn::log(const QString& line) const {
    if (m_deps.log)
        m_deps.log(line);
    else
        qInfo().noquote() << line;
}

QString ImBurn::stampBurn(int convType, const QString& id, const QString& extra) {
    if (convType != ConvType::direct) return extra;
    const QString convKey = convKeyOf(convType, id);
    const qint64 flags = m_deps.convFlags ? m_deps.convFlags(convKey) : 0;
    if ((flags & ConvFlag::burn) == 0) return extra;
    // The chat is noted before the message exists in it, because scheduleBurns and armBurn skip
    // chats that are not in the set.
    noteBurnable(convKey);
    return withBurn(extra, burnSecsOf(id));
}

int ImBurn::burnSecsOf(const QString& sn) const {
    if (!m_deps.box) return kDefaultSecs;
    const std::optional<Json> v = m_deps.box->get(kSecsPrefix + QStringLiteral("1:") + sn);
    if (!v || !v->is_number_integer()) return kDefaultSecs;
    const qint64 secs = v->get<qint64>();
    // Limits are applied on reading: a stored 0 gives kDefaultSecs, and a value above kMaxBurnSecs
    // gives kMaxBurnSecs.
    return secs < 1 ? kDefaultSecs : int(std::min<qint64>(secs, ChatMessage::kMaxBurnSecs));
}

void ImBurn::setBurnSecs(const QString& sn, int secs) {
    if (secs <= 0 || !m_deps.box) return;
    if (!m_deps.box->put(kSecsPrefix + QStringLiteral("1:") + sn, Json(secs)))
        log(QStringLiteral("IM: writing the burn time of %1 failed").arg(sn));
}

void ImBurn::noteBurnable(const QString& convKey) {
    // A known chat returns here, so the list is written only when it grows. The set answers the
    // lookups, and m_burnConvOrder keeps the stored order stable.
    if (m_burnConvs.contains(convKey)) return;
    m_burnConvs.insert(convKey);
    m_burnConvOrder << convKey;
    const QString sn = mySn();
    if (sn.isEmpty() || !m_deps.box) return;
    Json list = Json::array();
    for (const QString& key : m_burnConvOrder) list.push_back(toStd(key));
    if (!m_deps.box->put(kConvsPrefix + sn, list)) log(QStringLiteral("IM: writing the burnable chats failed"));
}

void ImBurn::noteBurnableIn(const QString& convKey, const QList<ChatMessage>& messages) {
    // Spares the scan for chats already noted; otherwise one unburned message with a burn time is
    // enough.
    if (m_burnConvs.contains(convKey)) return;
    for (const ChatMessage& m : messages) {
        if (m.burnSecs() > 0 && m.state == MsgState::normal) {
            noteBurnable(convKey);
            return;
        }
    }
}

void ImBurn::load() {
    const QString sn = mySn();
    if (!sn.isEmpty() && m_deps.box) {
        const Json list = m_deps.box->value(kConvsPrefix + sn, Json::array());
        if (list.is_array()) {
            for (const Json& v : list) {
                const QString key = jsonText(v);
                // Adds to what is there, so a chat noted before the load stays and none is entered
                // twice.
                if (!m_burnConvs.contains(key)) {
                    m_burnConvs.insert(key);
                    m_burnConvOrder << key;
                }
            }
        }
    }
    m_queue.load();
}

void ImBurn::stop() {
    // The timers go first, then the due times they refer to.
    m_queue.dispose();
    m_queue.reset();
    m_burnConvs.clear();
    m_burnConvOrder.clear();
}

QCoro::Task<> ImBurn::scheduleBurns(QString convKey, qint64 uptoSeq, bool mine) {
    if (!m_burnConvs.contains(convKey) || !m_deps.store) co_return;
    std::weak_ptr<int> alive = m_alive;
    const QList<ChatMessage> all = co_await m_deps.store->allMessages(convKey);
    if (alive.expired()) co_return;
    const QString sn = mySn();
    for (const ChatMessage& m : all) {
        const int secs = m.burnSecs();
        if (secs <= 0 || m.state != MsgState::normal) continue;
        // mine picks the side: true schedules the account's own messages, false those of the
        // others.
        if (m.isOwn(sn) != mine) continue;
        // An uptoSeq of 0 or less sets no limit; with 40, a message of seq 41 is left alone.
        if (uptoSeq > 0 && m.seq > uptoSeq) continue;
        // Widened before the multiplication, as an int of 32 bits would overflow above 2147483
        // seconds. Messages already queued keep their earlier due time.
        co_await m_queue.schedule(convKey, m.id, qint64(secs) * 1000);
        if (alive.expired()) co_return;
    }
}

QCoro::Task<> ImBurn::armBurn(QString convKey, QString msgId, qint64 delaySecs) {
    if (!m_burnConvs.contains(convKey) || !m_deps.store) co_return;
    std::weak_ptr<int> alive = m_alive;
    const QList<ChatMessage> all = co_await m_deps.store->allMessages(convKey);
    if (alive.expired()) co_return;
    for (const ChatMessage& m : all) {
        if (m.id != msgId) continue;
        // The delay is the caller's; the message's own burn time only tells whether it burns at
        // all.
        if (m.burnSecs() > 0 && m.state == MsgState::normal) co_await m_queue.schedule(convKey, msgId, delaySecs * 1000);
        co_return;
    }
}

QCoro::Task<> ImBurn::burn(QString convKey, QString msgId) {
    if (!m_deps.store) co_return;
    std::weak_ptr<int> alive = m_alive;
    const QList<ChatMessage> all = co_await m_deps.store->allMessages(convKey);
    if (alive.expired()) co_return;
    auto it = std::find_if(all.begin(), all.end(), [&](const ChatMessage& m) { return m.id == msgId; });
    // A message that is gone or no longer normal counts as done: returning without an error lets
    // the queue drop its entry.
    if (it == all.end() || it->state != MsgState::normal) co_return;
    const ChatMessage before = *it;
    // Built from an empty message, so the content and whatever else is not copied below is lost on
    // purpose, while id, sender and seq remain.
    ChatMessage stub;
    stub.id = before.id;
    stub.convkey = before.convkey.isEmpty() ? convKey : before.convkey;
    stub.fromsn = before.fromsn;
    stub.kind = before.kind;
    stub.createtime = before.createtime;
    stub.seq = before.seq;
    stub.state = MsgState::burned;
    // The write comes before the media is forgotten and the signal sent: if it throws, neither
    // happens and the queue tries again later.
    co_await m_deps.store->putMessage(convKey, stub);
    if (alive.expired()) co_return;
    if (m_deps.forgetMedia) m_deps.forgetMedia(before);
    Q_EMIT burned(stub);
    // Slots connected directly run inside the emit and may destroy this object, so m_deps is read
    // only after another test.
    if (alive.expired()) co_return;
    // Only once the rooms hold the stub: a bubble painted during the write would read the card back in.
    if (before.kind == MsgKind::walletTransfer && m_deps.evictTransferCard) m_deps.evictTransferCard(before.content);
}

}  // namespace zk
