/*
 * Follows a submitted payment to its end by asking the server for receipts and feeding the answers
 * to the record's state machine. While the page is visible, a poll reads the stored record, asks,
 * applies the reply and schedules the next poll. A user can also have the server look for a
 * payment whose fate is unknown, or clear a record once the rules allow it. The sweep does the
 * receipt step for records that no flow tracks. Since other windows can change the same document,
 * results are applied against the record that was read, and the key is compared again after waits.
 */
#include "services/wallet/ext/ext_send_receipts.h"

#include "core/net/net_failure.h"
#include "core/uncaught_error.h"
#include "core/util/int_range.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/ext/ext_errors.h"

namespace zk {

namespace {

// The receipt's state when the reply names one of the six.
std::optional<QString> receiptState(const Result& r) {
    if (!r.isSuccess() || !r.value() || !r.value()->is_object()) return std::nullopt;
    const auto it = r.value()->find("state");
    if (it == r.value()->end() || !it->is_string()) return std::nullopt;
    const QString s = toQString(it->get<std::string>());
    static const QStringList six = {"pending", "confirmed", "failed", "mismatch", "unknown", "uncertain"};
    return six.contains(s) ? std::optional<QString>(s) : std::nullopt;
}

// Picks out the failures that waiting alone does not explain: no bound address, or a network the
// server no longer accepts. Other failures give none and leave the record unblocked, so polling
// simply goes on.
std::optional<QString> blockOf(const Result& r) {
    if (r.isSuccess()) return std::nullopt;
    if (r.key() == QLatin1String("wallet.no_address")) return QStringLiteral("unbound");
    if (r.key() == QLatin1String("wallet.invalid_network") || r.key() == QLatin1String("wallet.network_gone"))
        return QStringLiteral("network_gone");
    return std::nullopt;
}

// Takes the record by value, as the coroutine may outlive the caller's copy. A thrown error
// becomes an ordinary "net.failed" result, so callers have one path for failures.
QCoro::Task<Result> receipt(WalletRepository* repo, ExtPendingTx r) {
    try {
        auto asking = repo->extReceipt(r.network, r.txid, r.from, r.txTo, r.value, r.data,
                                       extNetOf(ext_send_detail::netOf(r.net)));
        co_return co_await asking;
    } catch (...) {
        co_return Result::fromMap(Json{{"state", -1}, {"key", "net.failed"}});
    }
}

}  // namespace

ExtSendReceipts::ExtSendReceipts(ExtSendRecord& record, QObject* parent) : QObject(parent), m_rec(record) {}

ExtSendReceipts::~ExtSendReceipts() { dispose(); }

// Only the pending timer is dropped here; a poll already waiting on a reply stops at its own
// checks.
void ExtSendReceipts::dispose() { m_pollTimer.reset(); }

void ExtSendReceipts::setVisible(bool visible) {
    if (m_rec.disposed() || visible == m_visible) return;
    m_visible = visible;
    if (visible) pollSoon(0);
    else m_pollTimer.reset();
}

// Replaces any timer already set, so at most one next poll is scheduled. A delay of 0 starts the
// poll at once instead of going through the timer.
void ExtSendReceipts::pollSoon(qint64 delayMs) {
    m_pollTimer.reset();
    if (m_rec.disposed() || !m_visible || m_rec.key().isEmpty()) return;
    if (delayMs == 0) {
        runDetached(poll(), QStringLiteral("ext send poll"));
        return;
    }
    QPointer<ExtSendReceipts> self(this);
    m_pollTimer = m_rec.deps().time.oneShot(delayMs, [self] {
        if (self) runDetached(self->poll(), QStringLiteral("ext send poll"));
    });
}

void ExtSendReceipts::maybeOnSent(const QString& key, const ExtPendingTx& record) {
    // Reported once per key, and only by the flow that received this hash from the wallet.
    if (m_rec.disposed() || record.txid.isEmpty() || m_rec.hashOf(key) != record.txid || !m_rec.reportOnce(key)) return;
    ExtSentOutcome o{record.net, QStringLiteral("evm"), record.network, record.symbol, saturatedInt(record.decimals),
                     record.amount, record.contract, record.txid, record.to};
    // The callback's failure is logged and goes no further, so the poll that called it can still
    // finish its own work.
    try {
        m_rec.deps().onSent(o);
    } catch (...) {
        m_rec.log(QStringLiteral("ext send: onSent failed ") + ext_send_detail::typeOf(std::current_exception()));
    }
}

// One round: read, ask, apply, reschedule. m_polling keeps rounds from overlapping and is released
// on each path where this object still exists.
QCoro::Task<> ExtSendReceipts::poll() {
    if (m_rec.key().isEmpty() || m_rec.disposed() || !m_visible || m_polling) co_return;
    QPointer<ExtSendReceipts> self(this);
    m_polling = true;
    // The flow can move to another record during a wait, so the key is remembered and compared
    // after each one.
    const QString key = m_rec.key();
    const std::optional<ExtPendingTx> before = m_rec.current();
    auto reading = m_rec.get(key);
    const auto [ok, record] = co_await reading;
    if (!self) co_return;
    if (!ok || m_rec.disposed() || key != m_rec.key()) {
        m_polling = false;
        co_return;
    }
    // Only a submitted record with a proper lower-case hash can be asked about. Anything else ends
    // the polling here; a record that differs from the one shown is attached anew.
    if (!record || record->state != ExtPendingState::submitted || !extIsLowerHash(record->txid)) {
        m_polling = false;
        if (record) {
            if (!before || !before->sameAs(*record)) m_rec.attach(*record);
        } else if (before) {
            // Another window settled or cleared it.
            m_rec.forget();
            m_pollTimer.reset();
            m_rec.untrack();
            m_rec.liveDel(key);
            m_rec.emitView(ExtSendView::of(ExtSendView::Kind::idle));
        }
        co_return;
    }
    auto asking = receipt(m_rec.deps().repo, *record);
    const Result reply = co_await asking;
    if (!self) co_return;
    m_polling = false;
    if (m_rec.disposed() || key != m_rec.key()) co_return;
    // The stored record had already moved on before the reply came, so it is shown even if the
    // reply brings nothing.
    if (before && !before->sameAs(*record)) m_rec.emitView(ExtSendView::result(record));
    if (const std::optional<QString> blocked = blockOf(reply)) {
        // The view is sent only when the block changes; otherwise each round would repeat it.
        if (m_rec.blockedOf(key) != *blocked) {
            m_rec.setBlocked(key, *blocked);
            m_rec.emitView(ExtSendView::result(record));
        }
        // A gone network stops the polling, as no timer is set on this path. An unbound address
        // falls through and is asked about again later.
        if (*blocked == QLatin1String("network_gone")) co_return;
    }
    if (const std::optional<QString> state = receiptState(reply)) {
        m_rec.unblock(key);
        // The record read above goes along as the expected one, so the receipt is judged against
        // the state it was asked for.
        auto applying = m_rec.apply(key, ExtReceipt{*state}, std::nullopt, record);
        const std::optional<ExtApplied> applied = co_await applying;
        if (!self || m_rec.disposed() || key != m_rec.key()) co_return;
        if (applied) {
            // The payment is reported at its first sighting, however long after the hash.
            if (applied->step.firstSighting) maybeOnSent(key, applied->before);
            // A drop means the record is finished. The live entry, hash and tracking go before the
            // final view, which is filled from the record as it was before the step.
            if (applied->step.drop) {
                m_rec.liveDel(key);
                m_rec.forgetHash(key);
                m_rec.untrack();
                ExtSendView v;
                v.kind = ExtSendView::Kind::done;
                v.record = applied->before;
                v.txid = applied->before.txid;
                // Only "confirmed" reads as success; any other state that led to a drop is shown
                // as failed.
                v.outcome = *state == QLatin1String("confirmed") ? QStringLiteral("confirmed") : QStringLiteral("failed");
                m_rec.emitView(v);
                co_return;
            }
            const ExtPendingTx next = *applied->step.next;
            // The record has left the submitted state without being dropped, so its result is
            // shown and polling ends.
            if (next.state != ExtPendingState::submitted) {
                m_rec.emitView(ExtSendView::result(next, applied->step.message));
                co_return;
            }
            if (!next.sameAs(*record)) m_rec.emitView(ExtSendView::result(next));
        }
    }
    // Also reached when the reply was unusable or nothing was applied, so a network error delays
    // the answer but does not end the polling.
    const std::optional<ExtPendingTx>& now = m_rec.current();
    if (now && now->state == ExtPendingState::submitted) {
        // The age counts from the later of sending and receiving the hash. Up to 2 minutes the
        // next poll comes after 5 s, up to 10 minutes after 15 s, then after 60 s; a hash that is
        // 3 minutes old waits 15 s.
        const qint64 since = m_rec.now() - std::max(now->sentAt, now->hashAt);
        pollSoon(since <= 120000 ? 5000 : since <= 600000 ? 15000 : 60000);
    }
}

// Three ways to allow a clearing, none of them while a lookup runs. On a gone network an unknown
// or submitted record must be 10 minutes old; a mismatch may go at once; an unknown record needs a
// finished lookup and 10 minutes since sending. An unknown record sent 9 minutes ago stays, even
// if looked up.
bool ExtSendReceipts::canClear() const {
    const std::optional<ExtPendingTx>& current = m_rec.current();
    if (!current || m_checking) return false;
    const ExtPendingTx& r = *current;
    const bool unverifiable = m_rec.blockedOf(r.key) == QLatin1String("network_gone") &&
                              (r.state == ExtPendingState::unknown || r.state == ExtPendingState::submitted);
    const qint64 now = m_rec.now();
    if (unverifiable) return now - std::max(r.sentAt, r.hashAt) >= 600000;
    if (r.state == ExtPendingState::mismatch) return true;
    if (r.state == ExtPendingState::unknown && r.looked) return now - r.sentAt >= 600000;
    return false;
}

// The permission is tested again after a fresh read, because the record may have changed while the
// user was confirming. A refusal is thrown as a StateError; a failed read returns quietly.
QCoro::Task<> ExtSendReceipts::clearAfterConfirm() {
    if (m_rec.key().isEmpty() || m_rec.disposed()) co_return;
    if (m_checking) throw StateError("ext send: clear not allowed");
    QPointer<ExtSendReceipts> self(this);
    const QString key = m_rec.key();
    auto reading = m_rec.get(key);
    const auto [ok, record] = co_await reading;
    if (!self || !ok) co_return;
    if (!record || !canClear()) throw StateError("ext send: clear not allowed");
    const bool unverifiable = m_rec.blockedOf(key) == QLatin1String("network_gone");
    // The state machine has a separate event for a record that cannot be checked because its
    // network is gone.
    auto applying = unverifiable ? m_rec.apply(key, ExtUserClearUnverifiable{}, std::nullopt, record)
                                 : m_rec.apply(key, ExtUserClear{}, std::nullopt, record);
    const std::optional<ExtApplied> applied = co_await applying;
    // Without a drop the record still stands, so tracking, hash and view are left untouched.
    if (!self || !applied || !applied->step.drop) co_return;
    m_pollTimer.reset();
    m_rec.unblock(key);
    m_rec.forgetHash(key);
    m_rec.liveDel(key);
    m_rec.untrack();
    m_rec.emitView(ExtSendView::of(ExtSendView::Kind::idle));
}

// Asks the server to find a payment by its content, for a record in the unknown state where the
// wallet's hash cannot be relied on. Other states are just attached, and a missing record shows
// the idle view.
QCoro::Task<> ExtSendReceipts::checkSent() {
    if (m_rec.key().isEmpty() || m_rec.disposed() || m_checking) co_return;
    QPointer<ExtSendReceipts> self(this);
    const QString key = m_rec.key();
    auto reading = m_rec.get(key);
    const auto [ok, record] = co_await reading;
    if (!self || !ok) co_return;
    if (!record) co_return m_rec.emitView(ExtSendView::of(ExtSendView::Kind::idle));
    if (record->state != ExtPendingState::unknown) co_return m_rec.attach(*record);
    // Set before the view goes out, so a page asking checking() or canClear() on that view already
    // sees the lookup in progress.
    m_checking = true;
    m_rec.emitView(ExtSendView::result(record));
    QStringList exclude;
    try {
        ExtPendingStore store = m_rec.store();
        auto excluding = store.lookupExclude(*record, m_rec.now());
        exclude = co_await excluding;
    } catch (...) {
        if (self) m_rec.log(QStringLiteral("ext send: exclude read failed ") + ext_send_detail::typeOf(std::current_exception()));
    }
    if (!self) co_return;
    Result reply;
    try {
        // The stored time is in milliseconds and is passed on in whole seconds: 1700000000999
        // becomes 1700000000.
        auto asking = m_rec.deps().repo->extLookup(record->network, record->from, record->nonce, record->txTo, record->value,
                                                   record->data, record->sentAt / 1000, exclude,
                                                   extNetOf(ext_send_detail::netOf(record->net)));
        reply = co_await asking;
    } catch (...) {
        reply = Result::fromMap(Json{{"state", -1}, {"key", "net.failed"}});
    }
    if (!self) co_return;
    m_checking = false;
    QString state, txid;
    if (reply.isSuccess() && reply.value() && reply.value()->is_object()) {
        const Json& v = *reply.value();
        if (v.contains("state") && v["state"].is_string()) state = toQString(v["state"].get<std::string>());
        if (v.contains("txid") && v["txid"].is_string()) txid = toQString(v["txid"].get<std::string>());
    } else if (reply.isFailure() && reply.key() == QLatin1String("verify.invalid_params")) {
        state = QStringLiteral("uncertain");
    }
    // "found" counts only with a well-formed hash; without one the reply is handled below as
    // unusable.
    if (state == QLatin1String("none") || state == QLatin1String("uncertain") ||
        (state == QLatin1String("found") && extIsHash(txid))) {
        m_rec.unblock(key);
        auto applying = m_rec.apply(key, ExtLookup{state, txid}, std::nullopt, record);
        const std::optional<ExtApplied> applied = co_await applying;
        if (!self) co_return;
        // Nothing was applied or no record followed, so the store is read again and whatever
        // stands there now is shown.
        if (!applied || !applied->step.next) {
            auto again = m_rec.get(key);
            const auto [read, now] = co_await again;
            if (self && read && now && key == m_rec.key()) m_rec.attach(*now);
            co_return;
        }
        const ExtPendingTx next = *applied->step.next;
        if (key != m_rec.key()) co_return;
        ExtSendView v = ExtSendView::result(next);
        if (next.state == ExtPendingState::submitted) {
            // This hash came from the lookup, not from the wallet. With the remembered one gone,
            // maybeOnSent finds no match and does not report the payment as sent by this flow.
            m_rec.forgetHash(key);
            v.notice = applied->step.message;
            m_rec.emitView(v);
            pollSoon(0);
        } else {
            v.note = applied->step.message;
            m_rec.emitView(v);
        }
        co_return;
    }
    // No usable answer: the record stays as it is, and the view shows either the block or an error
    // text.
    const std::optional<QString> blocked = blockOf(reply);
    if (blocked) m_rec.setBlocked(key, *blocked);
    auto again = m_rec.get(key);
    const auto [read, now] = co_await again;
    if (!self || !read) co_return;
    if (!now) co_return m_rec.emitView(ExtSendView::of(ExtSendView::Kind::idle));
    ExtSendView v = ExtSendView::result(now);
    if (!blocked) v.error = reply.isFailure() ? reply.message() : extText(QStringLiteral("wallet_send_bad_reply"));
    m_rec.emitView(v);
}

// Returns the number of receipt requests, failed ones included, and 0 when the store cannot be
// read. One record's failure does not stop the others.
QCoro::Task<int> ExtSendReceipts::sweep(ExtPendingStore store, WalletRepository* repo, ExtSendTracking* tracking,
                                        std::function<void(const ExtPendingTx&)> onSeen, qint64 nowMs) {
    QList<ExtPendingTx> records;
    try {
        auto reading = store.pending();
        records = co_await reading;
    } catch (...) {
        co_return 0;
    }
    int requests = 0;
    for (const ExtPendingTx& r : records) {
        const QString tk = store.sn() + QLatin1Char('|') + r.key;
        // A tracked record belongs to a flow that polls it itself. The mark joins account and key,
        // so equal keys of two accounts stay apart.
        if (r.state != ExtPendingState::submitted || !extIsLowerHash(r.txid) || tracking->tracked.contains(tk)) continue;
        ++requests;
        auto asking = receipt(repo, r);
        const Result reply = co_await asking;
        const std::optional<QString> state = receiptState(reply);
        // Tested again because a flow may have taken the record up while the reply was on its way;
        // applying it here would run ahead of that flow.
        if (!state || tracking->tracked.contains(tk)) continue;
        std::optional<ExtApplied> applied;
        try {
            auto applying = store.apply(r.key, ExtReceipt{*state}, r, nowMs);
            applied = co_await applying;
        } catch (...) {
            continue;
        }
        if (!applied || !onSeen) continue;
        // True only for a record not seen before: either the step gave it a sighting time, or it
        // was dropped at once without a message. A record with seenAt already set is not announced
        // twice.
        const bool seenNow = r.seenAt == 0 && ((applied->step.next && applied->step.next->seenAt != 0) ||
                                               (applied->step.drop && applied->step.message.isEmpty()));
        if (seenNow) {
            try {
                onSeen(r);
            } catch (...) {
            }
        }
    }
    co_return requests;
}

// Returns 0 without any request when the service, account, repository or tracking is missing.
QCoro::Task<int> ExtReceiptSweep::run(QString sn, std::function<void(const ExtPendingTx&)> onSeen) {
    if (!m_service || sn.isEmpty() || !m_repo || !m_tracking) co_return 0;
    if (m_onSeen) {
        // Joins the two listeners. The caller's runs first and its exceptions are swallowed, so
        // the standing one is still told, along with the account.
        onSeen = [always = m_onSeen, caller = std::move(onSeen), sn](const ExtPendingTx& r) {
            if (caller) {
                try {
                    caller(r);
                } catch (...) {
                }
            }
            always(sn, r);
        };
    }
    auto sweeping = ExtSendReceipts::sweep(m_service->pendingStore(sn), m_repo, m_tracking, std::move(onSeen),
                                           m_time.clock->nowMs());
    co_return co_await sweeping;
}

}  // namespace zk
