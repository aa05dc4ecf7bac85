/*
 * Gathers outgoing receipts per conversation for a short window, and turns incoming receipt events
 * into signals, store updates and burns. markRead and reportDelivered feed the two coalescers,
 * whose timers call back into sendRead and sendDelivered. Incoming events take the separate path
 * through handleEvent, which starts its store and burn work detached and does not wait for it.
 * stop() must run while the socket is still usable, because it sends the reads that are waiting.
 */
#include "services/chat/im/im_receipts.h"

#include "core/uncaught_error.h"
#include "core/util/int_range.h"
#include "models/chat/im/conv_key.h"
#include "models/chat/im/im_json.h"
#include "models/chat/im/local_ids.h"
#include "services/chat/im/im_burn.h"
#include "services/chat/im/im_send_http.h"
#include "services/chat/im/im_socket.h"
#include "services/chat/im/im_store.h"

namespace zk {

namespace {
// Drops the bool so that the call can be run detached as a task without a result.
QCoro::Task<> ignoreResult(QCoro::Task<bool> task) { co_await task; }
}  // namespace

// Keeps one entry per conversation, at the place of its first report, and replaces its id only by
// a greater one. A receipt arriving late with an older id therefore cannot move the mark back.
void DeliveredCoalescer::report(int convType, const QString& id, const QString& msgId) {
    if (convType == 0 || id.isEmpty() || msgId.isEmpty()) return;
    const QString key = convKeyOf(convType, id);
    auto it = std::find_if(m_pending.begin(), m_pending.end(), [&](const Pending& p) { return p.key == key; });
    if (it == m_pending.end())
        m_pending << Pending{key, convType, id, msgId};
    else if (compareMsgId(msgId, it->msgId) > 0)
        it->msgId = msgId;
    // Armed by the first report and not extended by later ones: reports at 0, 200 and 400 ms leave
    // together at 500 ms.
    if (!m_timer) m_timer = m_time.oneShot(kWindowMs, [this] { flush(); });
}

void DeliveredCoalescer::flush() {
    // Held in a local because this may run inside that timer's own callback. It also leaves
    // m_timer empty, so a report made from now on arms a new window.
    auto timer = std::move(m_timer);
    if (m_pending.isEmpty()) return;
    // The list is emptied before sending, so a report made from within m_send lands in the next
    // batch and does not disturb this loop.
    const QList<Pending> batch = std::exchange(m_pending, {});
    for (const Pending& p : batch) m_send(p.convType, p.id, p.msgId);
}

void DeliveredCoalescer::clear() {
    m_timer.reset();
    m_pending.clear();
}

// Compares with the seq already handed out and then with the one waiting. After 5 went out, 3 and
// 5 are dropped and 8 is queued; then 7 is dropped and 9 replaces 8.
void ReadReportCoalescer::report(int convType, const QString& id, qint64 seq) {
    if (seq <= 0) return;
    const QString key = convKeyOf(convType, id);
    if (m_sent.value(key, 0) >= seq) return;
    auto it = std::find_if(m_pending.begin(), m_pending.end(), [&](const auto& p) { return p.first == key; });
    const qint64 pending = it == m_pending.end() ? 0 : it->second;
    if (pending >= seq) return;
    if (it == m_pending.end())
        m_pending << qMakePair(key, seq);
    else
        it->second = seq;
    if (!m_timer) m_timer = m_time.oneShot(kWindowMs, [this] { flush(); });
}

void ReadReportCoalescer::flush() {
    auto timer = std::move(m_timer);
    if (m_pending.isEmpty()) return;
    const auto batch = std::exchange(m_pending, {});
    for (const auto& [key, seq] : batch) {
        // Splits at the first colon, so "1:ab" gives type 1 and id "ab", and further colons stay
        // in the id.
        const qsizetype colon = key.indexOf(QLatin1Char(':'));
        bool ok = false;
        int convType = key.left(colon).toInt(&ok);
        if (!ok) convType = 0;
        // Noted before the call, so a report of the same seq made from within m_send is dropped.
        m_sent.insert(key, seq);
        m_send(convType, key.mid(colon + 1), seq);
    }
}

// Also forgets the seqs already reported; afterwards the same seq can be reported again.
void ReadReportCoalescer::clear() {
    m_timer.reset();
    m_pending.clear();
    m_sent.clear();
}

// The coalescers read m_deps.time, not the moved-from parameter. This relies on m_deps being
// declared before them, as members are initialised in declaration order.
ImReceipts::ImReceipts(ImReceiptsDeps deps, QObject* parent)
    : QObject(parent),
      m_deps(std::move(deps)),
      m_delivered([this](int t, const QString& id, const QString& msgId) { sendDelivered(t, id, msgId); }, m_deps.time),
      m_reads([this](int t, const QString& id, qint64 seq) { sendRead(t, id, seq); }, m_deps.time) {}

ImReceipts::~ImReceipts() = default;

// The burns are scheduled even when the coalescer drops the report as already covered. The last
// argument is false for the user's own reading; handleEvent passes true for the peer's.
void ImReceipts::markRead(int convType, const QString& id, qint64 seq) {
    m_reads.report(convType, id, seq);
    if (convType == ConvType::direct && m_deps.burn)
        runDetached(m_deps.burn->scheduleBurns(convKeyOf(ConvType::direct, id), seq, false),
                    QStringLiteral("ImReceipts.markRead"));
}

void ImReceipts::reportDelivered(const QString& convKey, const QString& msgId) {
    // A local id is skipped, as the receipt has to name a message by its server id.
    if (msgId.isEmpty() || LocalIds::isLocal(msgId)) return;
    const QStringList parts = convKey.split(QLatin1Char(':'));
    if (parts.size() != 2) return;
    bool ok = false;
    int convType = parts[0].toInt(&ok);
    // Type 0 is turned away by DeliveredCoalescer::report, so a key with an unreadable type sends
    // nothing.
    if (!ok) convType = 0;
    m_delivered.report(convType, parts[1], msgId);
}

void ImReceipts::sendDelivered(int convType, const QString& id, const QString& msgId) {
    if (!m_deps.socket) return;
    // Dropped when the socket does not take it: the next receipt moves the mark.
    m_deps.socket->send(
        Json{{"type", "delivered"}, {"params", {{"convtype", convType}, {"id", toStd(id)}, {"msgid", toStd(msgId)}}}});
}

// The socket comes first; a missing socket or a refused frame leads to the HTTP call, whose result
// is ignored.
void ImReceipts::sendRead(int convType, const QString& id, qint64 seq) {
    const Json frame{{"type", "read"}, {"params", {{"convtype", convType}, {"id", toStd(id)}, {"seq", seq}}}};
    if (m_deps.socket && m_deps.socket->send(frame)) return;
    if (m_deps.http) runDetached(ignoreResult(m_deps.http->convRead(convType, id, seq)), QStringLiteral("ImReceipts.read"));
}

std::optional<QString> ImReceipts::directReceiptKey(int convType, const QString& from) {
    if (convType != ConvType::direct || from.isEmpty()) return std::nullopt;
    return QStringLiteral("1:") + from;
}

// True means the event was a receipt and is dealt with, even if it lacked a sender or was not from
// a direct chat. Such a receipt is still announced by signal but touches neither store nor burns.
bool ImReceipts::handleEvent(const Json& event) {
    const QString type = im_json::text(event, "type");
    const bool isRead = type == QLatin1String("read");
    if (!isRead && type != QLatin1String("delivered")) return false;
    // Missing or malformed params become an empty object, so the reads below fall back to their
    // defaults.
    const Json params = event.is_object() && event.contains("params") && event["params"].is_object()
                            ? event["params"]
                            : Json::object();
    const QString from = im_json::text(event, "from");
    const int convType = saturatedInt(im_json::integer(params, "convtype", 0));
    const std::optional<QString> key = directReceiptKey(convType, from);
    if (isRead) {
        const ImRead receipt{from, convType, im_json::integer(event, "seq", 0)};
        Q_EMIT read(receipt);
        if (key && m_deps.store)
            runDetached(m_deps.store->markPeerWatermark(*key, mySn(), {}, receipt.seq), QStringLiteral("ImReceipts.read"));
        if (key && m_deps.burn)
            runDetached(m_deps.burn->scheduleBurns(*key, receipt.seq, true), QStringLiteral("ImReceipts.readBurn"));
        return true;
    }
    const ImDelivered receipt{from, convType, im_json::text(params, "msgid")};
    Q_EMIT delivered(receipt);
    // An empty id would name no message. The watermark call passes the id with seq 0, the reverse
    // of the read branch, which passes a seq and no id.
    if (key && !receipt.msgId.isEmpty()) {
        if (m_deps.store)
            runDetached(m_deps.store->markPeerWatermark(*key, mySn(), receipt.msgId, 0),
                        QStringLiteral("ImReceipts.delivered"));
        if (m_deps.burn)
            runDetached(m_deps.burn->armBurn(*key, receipt.msgId, ImBurn::kDeliveredBurnSecs),
                        QStringLiteral("ImReceipts.deliveredBurn"));
    }
    return true;
}

// Incomplete arguments give no result without a request being made.
QCoro::Task<std::optional<GroupReadStat>> ImReceipts::groupReadStat(QString groupId, QString msgId, qint64 seq) {
    if (groupId.isEmpty() || msgId.isEmpty() || seq <= 0 || !m_deps.http) co_return std::nullopt;
    co_return co_await m_deps.http->groupReadStat(groupId, msgId, seq);
}

void ImReceipts::stop() {
    // flush() comes before clear(), which would otherwise drop the waiting reads. clear() is still
    // needed to forget the reported seqs.
    m_reads.flush();
    m_reads.clear();
    m_delivered.clear();
}

}  // namespace zk
