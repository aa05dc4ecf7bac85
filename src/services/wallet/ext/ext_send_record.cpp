/*
 * Keeps the payment on screen in step with the account's store and turns each change into a view
 * signal. Reads and writes go through get and apply, which update the record only if its key is
 * still the one shown, and which report failures themselves instead of throwing. The live and
 * tracked keys are also counted in the process's shared tracking, so every add here must be
 * matched by a removal, at the latest in dispose. After dispose no view is emitted.
 */
#include "services/wallet/ext/ext_send_record.h"

#include <QPointer>

namespace zk {

namespace ext_send_detail {

QString typeOf(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return QString::fromLatin1(typeid(x).name());
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

// The id follows the last colon: in "wc:ab:17" that colon is at index 5 and the id is 17. In
// "wc:17" the only colon is at 2, so there is no id.
std::optional<qint64> requestIdOf(const QString& via) {
    if (!via.startsWith(QLatin1String("wc:"))) return std::nullopt;
    const qsizetype colon = via.lastIndexOf(QLatin1Char(':'));
    if (colon <= 2) return std::nullopt;
    bool ok = false;
    const qint64 id = via.mid(colon + 1).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QString netOf(const QString& net) { return net == QLatin1String("testnet") ? net : QStringLiteral("mainnet"); }

// The unsigned test comes first, so a value too large for qint64 is never converted.
bool isNatural(const Json& v) {
    return v.is_number_integer() && (v.is_number_unsigned() || v.get<qint64>() >= 0);
}

}  // namespace ext_send_detail

// The store is opened from m_deps, not from deps, which is already moved from; this relies on
// m_deps being declared before m_store.
ExtSendRecord::ExtSendRecord(ExtSendDeps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_store(m_deps.service->pendingStore(m_deps.sn)) {}

ExtSendRecord::~ExtSendRecord() { dispose(); }

void ExtSendRecord::dispose() {
    if (m_disposed) return;
    m_disposed = true;
    // Iterates over a copy, because liveDel removes from m_live.
    for (const QString& k : QSet<QString>(m_live)) liveDel(k);
    untrack();
}

void ExtSendRecord::show(const QString& key, std::optional<ExtPendingTx> record) {
    m_key = key;
    m_record = std::move(record);
}

void ExtSendRecord::emitView(ExtSendView v) {
    if (m_disposed) return;
    // A block reason found earlier is added to result views that carry none, so callers need not
    // pass it.
    if (v.kind == ExtSendView::Kind::result && v.blocked.isEmpty() && v.record)
        v.blocked = m_blocked.value(v.record->key);
    // Saved before the signal, so a slot that reads lastView gets this view.
    m_last = v;
    Q_EMIT view(v);
}

void ExtSendRecord::emitBack(const QString& key, QMap<QString, QString> params, QString message) {
    emitView(ExtSendView::back(key, std::move(params), std::move(message)));
}

void ExtSendRecord::restart(const QString& key) {
    m_hashes.remove(key);
    m_reported.remove(key);
}

bool ExtSendRecord::reportOnce(const QString& key) {
    if (m_reported.contains(key)) return false;
    m_reported.insert(key);
    return true;
}

// The set lets this flow count once per key, however often it is called; the shared count can
// exceed 1 when several flows hold the key.
void ExtSendRecord::liveAdd(const QString& key) {
    if (m_live.contains(key)) return;
    m_live.insert(key);
    ++m_deps.tracking->live[trackKey(key)];
}

void ExtSendRecord::liveDel(const QString& key) {
    if (!m_live.remove(key)) return;
    const QString k = trackKey(key);
    // The entry must go at zero, because liveAnywhere tests whether the key is present, not its
    // count.
    if (--m_deps.tracking->live[k] <= 0) m_deps.tracking->live.remove(k);
}

// One key at a time: tracking another releases the former first.
void ExtSendRecord::track(const QString& key) {
    if (m_tracked == key) return;
    untrack();
    m_tracked = key;
    ++m_deps.tracking->tracked[trackKey(key)];
}

void ExtSendRecord::untrack() {
    if (m_tracked.isEmpty()) return;
    const QString k = trackKey(m_tracked);
    if (--m_deps.tracking->tracked[k] <= 0) m_deps.tracking->tracked.remove(k);
    m_tracked.clear();
}

void ExtSendRecord::attach(const ExtPendingTx& record) {
    track(record.key);
    show(record.key, record);
    emitView(ExtSendView::result(record));
    if (record.state == ExtPendingState::submitted) wantPoll();
}

// The first value tells a failed read (false) from a read that found no record (true with none). A
// failed read leaves the record on screen unchanged.
QCoro::Task<ExtSendRecord::Read> ExtSendRecord::get(QString key) {
    QPointer<ExtSendRecord> self(this);
    try {
        auto reading = m_store.get(key);
        std::optional<ExtPendingTx> r = co_await reading;
        if (!self) co_return Read{false, std::nullopt};
        if (key == m_key) m_record = r;
        co_return Read{true, r};
    } catch (const ExtStoreCorrupt&) {
        if (self) emitView(ExtSendView::of(ExtSendView::Kind::corrupt));
    } catch (...) {
        if (self) {
            log(QStringLiteral("ext send: store read failed ") + ext_send_detail::typeOf(std::current_exception()));
            emitBack(QStringLiteral("wallet_ext_store_unavailable"));
        }
    }
    co_return Read{false, std::nullopt};
}

// Returns none when the event was refused or the write failed. An illegal or stale event is only
// logged, so the view stays as it was.
QCoro::Task<std::optional<ExtApplied>> ExtSendRecord::apply(QString key, ExtEvent event, std::optional<ExtAttempt> attempt,
                                                            std::optional<ExtPendingTx> expect) {
    QPointer<ExtSendRecord> self(this);
    ++m_applying;
    std::optional<ExtApplied> out;
    try {
        auto applying = m_store.apply(key, event, expect, now(), attempt);
        out = co_await applying;
    } catch (const ExtIllegalTransition&) {
        if (self) log(QStringLiteral("ext send: stale event ") + extEventName(event) + QStringLiteral(" dropped"));
    } catch (const ExtPendingStale&) {
        if (self) log(QStringLiteral("ext send: stale record, ") + extEventName(event) + QStringLiteral(" dropped"));
    } catch (const ExtStoreCorrupt&) {
        if (self) emitView(ExtSendView::of(ExtSendView::Kind::corrupt));
    } catch (...) {
        if (self) {
            log(QStringLiteral("ext send: write failed ") + ext_send_detail::typeOf(std::current_exception()));
            if (key == m_key && m_record) emitView(ExtSendView::result(m_record, QStringLiteral("wallet_state_save_failed")));
        }
    }
    // The counter belongs to this object, so it is lowered only while the object still exists.
    if (!self) co_return std::nullopt;
    --m_applying;
    // A dropped record clears the screen's copy; a step without a next record keeps the one from
    // before.
    if (out && key == m_key) m_record = out->step.drop ? std::nullopt : (out->step.next ? out->step.next : out->before);
    co_return out;
}

}  // namespace zk
