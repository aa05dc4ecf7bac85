/*
 * Brings stored payments up to date with the answers wallets gave while no flow was listening, and
 * clears away unreadable store data. A resume reads the open records and the recently cleared
 * ones, collects the answers to their requests, applies one event per record, revives cleared
 * payments that turn out to have a hash, and last shows the requested record. The order matters:
 * the final read must see the repairs. After each wait the object's own existence is tested before
 * the shared record is touched, since that is reached through a reference held here.
 */
#include "services/wallet/ext/ext_send_repair.h"

#include <QPointer>

namespace zk {

ExtSendRepair::ExtSendRepair(ExtSendRecord& record, QObject* parent) : QObject(parent), m_rec(record) {}

// Without a key the records are repaired but none is shown. Failing to read the open records ends
// the resume with a view; failing to read tombstones, get a client or fetch answers does not.
QCoro::Task<> ExtSendRepair::resume(std::optional<QString> key) {
    namespace d = ext_send_detail;
    if (m_rec.disposed()) co_return;
    QPointer<ExtSendRepair> self(this);
    ExtPendingStore store = m_rec.store();
    QList<ExtPendingTx> records;
    try {
        auto reading = store.pending();
        records = co_await reading;
    } catch (const ExtStoreCorrupt&) {
        if (self) m_rec.emitView(ExtSendView::of(ExtSendView::Kind::corrupt));
        co_return;
    } catch (...) {
        if (self) {
            m_rec.log(QStringLiteral("ext send: store read failed ") + d::typeOf(std::current_exception()));
            m_rec.emitBack(QStringLiteral("wallet_ext_store_unavailable"));
        }
        co_return;
    }
    if (!self || m_rec.disposed()) co_return;
    QList<ExtTombstone> tombs;
    // Unreadable tombstones leave the list empty, so nothing is revived but the open records are
    // still handled.
    try {
        auto t = store.tombstones();
        tombs = co_await t;
    } catch (...) {
    }
    if (!self || m_rec.disposed()) co_return;
    QList<ExtPendingTx> revivable;
    // A cleared payment qualifies once, within kExtDayMs of its clearing, and only if its via
    // holds a request id. The later dereferences of requestIdOf rely on that last test.
    for (const ExtTombstone& t : tombs)
        if (t.cleared && !t.revived && m_rec.now() - t.clearedAt <= kExtDayMs && d::requestIdOf(t.cleared->via))
            revivable.append(*t.cleared);
    QList<qint64> ids;
    // Submitted and mismatch records are left out because the loop below applies no answer to
    // them.
    for (const ExtPendingTx& r : records)
        if (r.state != ExtPendingState::submitted && r.state != ExtPendingState::mismatch)
            if (auto id = d::requestIdOf(r.via)) ids.append(*id);
    for (const ExtPendingTx& r : revivable) ids.append(*d::requestIdOf(r.via));
    // Answers: the running client's history, else the recorded history read once.
    std::optional<QMap<qint64, ExtRecordedAnswer>> answers;
    ExtWalletService* service = m_rec.deps().service;
    ExtDapp* client = service->dapp();
    // A client is started only when there is something to ask. If that fails, client stays null
    // and the recorded history is used where one is set.
    if (!client && !ids.isEmpty()) {
        try {
            auto starting = service->ensureStarted(false);
            client = co_await starting;
        } catch (...) {
            if (self) m_rec.log(QStringLiteral("ext send: resume without client ") + d::typeOf(std::current_exception()));
        }
        if (!self || m_rec.disposed()) co_return;
    }
    if (!ids.isEmpty()) {
        try {
            if (client) {
                QPointer<ExtDapp> guard(client);
                auto asking = guard->history(ids);
                answers = co_await asking;
            } else if (m_rec.deps().history) {
                auto asking = m_rec.deps().history(ids);
                answers = co_await asking;
            }
        } catch (...) {
            // A failed lookup counts as no answers, so requested records get ExtNoAnswer below.
            answers = QMap<qint64, ExtRecordedAnswer>{};
        }
        if (!self || m_rec.disposed()) co_return;
    }
    const QMap<qint64, ExtRecordedAnswer> map = answers.value_or(QMap<qint64, ExtRecordedAnswer>{});
    // Taken by value, because a created record is replaced by its next state before its answer is
    // matched.
    for (ExtPendingTx r : records) {
        // A flow is still sending this payment and will handle the answer itself.
        if (m_rec.liveAnywhere(r.key)) continue;
        if (r.state == ExtPendingState::created) {
            auto resuming = m_rec.apply(r.key, ExtResumed{}, std::nullopt, r);
            const std::optional<ExtApplied> applied = co_await resuming;
            if (!self || m_rec.disposed()) co_return;
            if (!applied || !applied->step.next) continue;
            r = *applied->step.next;
        }
        if (r.state != ExtPendingState::requested && r.state != ExtPendingState::unknown) continue;
        const std::optional<qint64> id = d::requestIdOf(r.via);
        const std::optional<ExtRecordedAnswer> answer = id && map.contains(*id) ? std::optional(map.value(*id)) : std::nullopt;
        // Tested again, since a flow may have begun sending while the write above was awaited.
        if (m_rec.liveAnywhere(r.key)) continue;
        std::optional<ExtEvent> event;
        // A requested record always gets an event: no answer, a rejection, or a hash, which is
        // empty if the result is not a string. An unknown one gets an event only for a well-formed
        // hash that differs from its txid; a recorded rejection leaves it unknown.
        if (r.state == ExtPendingState::requested) {
            if (!answer) event = ExtNoAnswer{};
            else if (answer->errorCode) event = ExtWalletRejected{*answer->errorCode};
            else event = ExtHash{answer->result && answer->result->is_string() ? toQString(answer->result->get<std::string>()) : QString()};
        } else if (answer && answer->result && answer->result->is_string()) {
            const QString h = toQString(answer->result->get<std::string>());
            // Only h is lowered, so "0xAB" matches a stored "0xab" and causes no write.
            if (extIsHash(h) && h.toLower() != r.txid) event = ExtHash{h};
        }
        if (!event) continue;
        // Passes r as the expected record, so a change made meanwhile is reported as stale and the
        // event is dropped. The loop then goes on to the next record.
        auto applying = m_rec.apply(r.key, *event, std::nullopt, r);
        co_await applying;
        if (!self || m_rec.disposed()) co_return;
    }
    QSet<QString> revivedKeys;
    for (const ExtPendingTx& c : revivable) {
        const std::optional<qint64> id = d::requestIdOf(c.via);
        if (!map.contains(*id)) continue;
        const ExtRecordedAnswer a = map.value(*id);
        if (!a.result || !a.result->is_string()) continue;
        const QString h = toQString(a.result->get<std::string>());
        if (!extIsHash(h) || h.toLower() == c.txid) continue;
        // Caught per payment, so one failed revive does not stop the others.
        try {
            auto reviving = store.revive(ExtAttempt::of(c), h, m_rec.now());
            const std::optional<ExtRevived> back = co_await reviving;
            if (!self) co_return;
            if (back && back->record) revivedKeys.insert(c.key);
        } catch (...) {
            if (!self) co_return;
            m_rec.log(QStringLiteral("ext send: revive failed ") + d::typeOf(std::current_exception()));
        }
    }
    if (!key || m_rec.disposed()) co_return;
    auto reading = m_rec.get(*key);
    const auto [ok, record] = co_await reading;
    if (!self || !ok || !record) co_return;
    // Does what attach does, but with a notice that the cleared payment was sent after all. The
    // hash held for the key is dropped so the stored txid counts.
    if (revivedKeys.contains(*key)) {
        m_rec.forgetHash(*key);
        m_rec.track(*key);
        m_rec.show(*key, record);
        m_rec.emitView(ExtSendView::result(record, QStringLiteral("wallet_ext_cleared_sent")));
        if (record->state == ExtPendingState::submitted) m_rec.wantPoll();
        co_return;
    }
    // A hash this flow holds is kept only if the store has the same one.
    if (m_rec.hashOf(*key) != record->txid) m_rec.forgetHash(*key);
    m_rec.attach(*record);
}

QCoro::Task<> ExtSendRepair::recoverCorrupt() {
    QPointer<ExtSendRepair> self(this);
    ExtPendingStore store = m_rec.store();
    try {
        // Three cases: none means the section reads well, an empty list resets it whole, and a
        // filled list removes just the unreadable records and keeps the rest.
        std::optional<QStringList> damaged;  // the unreadable keys; empty: the whole section
        try {
            auto reading = store.pending();
            co_await reading;
        } catch (const ExtStoreCorrupt& e) {
            damaged = e.bad();
        }
        if (!self) co_return;
        if (damaged && damaged->isEmpty()) {
            auto resetting = store.resetPending();
            co_await resetting;
            if (!self) co_return;
        } else if (damaged) {
            auto listing = store.unreadable();
            const QStringList keys = co_await listing;
            for (const QString& k : keys) {
                if (!self) co_return;
                auto removing = store.remove(k);
                co_await removing;
            }
            if (!self) co_return;
        }
        // The flag carries the result out of the handler, because co_await is not allowed inside a
        // catch block.
        bool tombsDamaged = false;
        try {
            auto reading = store.tombstones();
            co_await reading;
        } catch (const ExtStoreCorrupt&) {
            tombsDamaged = true;
        }
        if (!self) co_return;
        if (tombsDamaged) {
            auto resetting = store.resetTombstones();
            co_await resetting;
        }
    } catch (...) {
        if (self) {
            m_rec.log(QStringLiteral("ext send: recover failed ") + ext_send_detail::typeOf(std::current_exception()));
            m_rec.emitBack(QStringLiteral("wallet_ext_store_unavailable"));
        }
        co_return;
    }
    // Reached only when every step succeeded; a failure above shows the store as unavailable
    // instead.
    if (self) m_rec.emitView(ExtSendView::of(ExtSendView::Kind::idle));
}

}  // namespace zk
