/*
 * Carries out the operations on one account's pending records. Each operation that touches the
 * document builds a body that the box runs under the file's lock: it reads and parses the
 * document, checks it, changes it in memory and writes it back at most once. A check that throws
 * does so before the write, so the stored document stays as it was. Change notices go out only
 * after the locked operation has been awaited. The account is fixed at construction, and with an
 * empty one reads return nothing while changes throw, except clear, which does nothing.
 */
#include "services/wallet/ext/ext_pending_store.h"

#include "core/net/net_failure.h"
#include "core/text/amount_format.h"

#include <QDebug>

#include <algorithm>

namespace zk {

namespace ext_pending_store_detail {

void writeDoc(ExtPendingIo& io, const ExtPendingDoc& doc) { io.write(doc.encode()); }

// Takes the list by value, so the caller's map is untouched until the result is given to
// setPending.
QList<QPair<QString, Json>> without(QList<QPair<QString, Json>> map, const QString& key) {
    map.erase(std::remove_if(map.begin(), map.end(), [&](const auto& e) { return e.first == key; }), map.end());
    return map;
}

// An existing entry is replaced in place and keeps its position; a new key goes to the end.
void put(QList<QPair<QString, Json>>& map, const QString& key, const Json& value) {
    for (auto& e : map) {
        if (e.first == key) {
            e.second = value;
            return;
        }
    }
    map.append({key, value});
}

// The pointer leads into map and must not be used after map is changed.
const Json* find(const QList<QPair<QString, Json>>& map, const QString& key) {
    for (const auto& e : map)
        if (e.first == key) return &e.second;
    return nullptr;
}

}  // namespace ext_pending_store_detail

// The box is used without a check and must outlive the store. A null changes turns notices off,
// and an empty log falls back to qWarning.
ExtPendingStore::ExtPendingStore(QString sn, ExtPendingBox* box, ExtPendingChanges* changes,
                                 std::function<void(const QString&)> log)
    : m_sn(std::move(sn)), m_box(box), m_changes(changes), m_log(std::move(log)) {}

// Shortens the address for the log. The key "a|b|0x12345678" becomes "a|b|0x1234…", since the 6
// characters after the last bar include "0x". A key without a bar gives "?", so unexpected text is
// not logged.
QString ExtPendingStore::keyHint(const QString& key) {
    const qsizetype bar = key.lastIndexOf(QLatin1Char('|'));
    if (bar < 0) return QStringLiteral("?");
    return key.left(bar + 1) + key.mid(bar + 1, 6) + QChar(0x2026);
}

void ExtPendingStore::requireSn() const {
    if (m_sn.isEmpty()) throw StateError("ext_pending: no account");
}

// An empty key stands for a change that is not tied to one record, as after a reset or clear.
void ExtPendingStore::emitChange(const QString& key) const {
    if (m_changes) Q_EMIT m_changes->changed(m_sn, key);
}

void ExtPendingStore::log(const QString& line) const {
    if (m_log) m_log(line);
    else qWarning().noquote() << line;
}

// Throws ExtStoreCorrupt when even one record is unreadable; unreadable() lists the keys in that
// case. The body captures out by reference, which holds because the coroutine waits for the
// operation before it returns.
QCoro::Task<QList<ExtPendingTx>> ExtPendingStore::pending() {
    if (m_sn.isEmpty()) co_return QList<ExtPendingTx>{};
    QList<ExtPendingTx> out;
    std::function<void(ExtPendingIo&)> body = [&](ExtPendingIo& io) { out = ExtPendingDoc::parse(io.read()).pending(); };
    auto op = m_box->locked(m_sn, body);
    co_await op;
    co_return out;
}

QCoro::Task<QList<ExtAlert>> ExtPendingStore::alerts() {
    if (m_sn.isEmpty()) co_return QList<ExtAlert>{};
    QList<ExtAlert> out;
    std::function<void(ExtPendingIo&)> body = [&](ExtPendingIo& io) { out = ExtPendingDoc::parse(io.read()).alertsRaw(); };
    auto op = m_box->locked(m_sn, body);
    co_await op;
    co_return out;
}

// Goes through pending(), so damage in another record makes this throw as well, even when the
// wanted one reads.
QCoro::Task<std::optional<ExtPendingTx>> ExtPendingStore::get(QString key) {
    auto reading = pending();
    const QList<ExtPendingTx> all = co_await reading;
    for (const ExtPendingTx& r : all)
        if (r.key == key) co_return r;
    co_return std::nullopt;
}

// Adds a record only when its key is free or already holds the same content. Repeating a put is
// therefore harmless, while a different record under the key throws ExtPendingOccupied and is
// never overwritten.
QCoro::Task<> ExtPendingStore::put(ExtPendingTx record) {
    namespace d = ext_pending_store_detail;
    try {
        // Passes the record through its own reader first, because a record that cannot be read
        // back would damage the section for later calls.
        ExtPendingTx::fromJson(record.toJson());
    } catch (const ExtRecordFormatError& e) {
        throw ArgumentError(QStringLiteral("ext_pending"), e.message() + QStringLiteral(": ") + record.key);
    }
    requireSn();
    std::function<void(ExtPendingIo&)> body = [&](ExtPendingIo& io) {
        ExtPendingDoc doc = ExtPendingDoc::parse(io.read());
        QList<QPair<QString, Json>> map = doc.pendingRaw();
        if (record.state != ExtPendingState::created)
            throw ArgumentError(QStringLiteral("ext_pending"), QStringLiteral("只能新建 created: ") + extStateName(record.state));
        if (const Json* have = d::find(map, record.key)) {
            const std::optional<ExtPendingTx> stored = ExtPendingDoc::parseEntry(record.key, *have);
            // An unreadable entry also holds its key: it may stand for a payment, so it has to be
            // removed explicitly before a new record can take its place.
            if (!stored) throw ExtStoreCorrupt(QStringLiteral("ext_pending"), {record.key});
            if (!stored->sameAs(record)) throw ExtPendingOccupied();
        }
        d::put(map, record.key, record.toJson());
        doc.setPending(map);
        d::writeDoc(io, doc);
    };
    auto op = m_box->locked(m_sn, body);
    co_await op;
    emitChange(record.key);
}

// Moves a record by one event. The attempt ties a reply to the try that caused it, and expect is
// the record as the caller last saw it; if either no longer fits, ExtPendingStale is thrown and
// nothing changes. Both are compared inside the lock with what is stored at that moment. An absent
// record without either condition gives none.
QCoro::Task<std::optional<ExtApplied>> ExtPendingStore::apply(QString key, ExtEvent event,
                                                              std::optional<ExtPendingTx> expect, qint64 now,
                                                              std::optional<ExtAttempt> attempt) {
    namespace d = ext_pending_store_detail;
    requireSn();
    std::optional<ExtApplied> result;
    std::function<void(ExtPendingIo&)> body = [&](ExtPendingIo& io) {
        ExtPendingDoc doc = ExtPendingDoc::parse(io.read());
        QList<QPair<QString, Json>> map = doc.pendingRaw();
        const Json* have = d::find(map, key);
        if (!have) {
            if (attempt) {
                log(QStringLiteral("ext_pending: 旧尝试的回包丢弃（记录已不在） sn=%1 at=%2").arg(m_sn, keyHint(key)));
                throw ExtPendingStale();
            }
            if (expect) throw ExtPendingStale();
            return;
        }
        const std::optional<ExtPendingTx> stored = ExtPendingDoc::parseEntry(key, *have);
        if (!stored) throw ExtStoreCorrupt(QStringLiteral("ext_pending"), {key});
        if (attempt && !attempt->matches(*stored)) {
            log(QStringLiteral("ext_pending: 旧尝试的回包丢弃（不是这次尝试） sn=%1 at=%2").arg(m_sn, keyHint(key)));
            throw ExtPendingStale();
        }
        if (expect && !expect->sameAs(*stored)) throw ExtPendingStale();
        // Only extTransition decides the outcome; the code below stores its step and guards the
        // clearing.
        const ExtStep step = extTransition(*stored, event, now);
        if (step.drop) {
            if (step.tomb) {
                // A tombstone gives up on a payment whose result may still be open, so it needs an
                // unknown record that has been looked up, a mismatch, or the explicit event for
                // unverifiable ones. A created record with another event throws here, before
                // anything is written.
                const bool clearable = (stored->state == ExtPendingState::unknown && stored->looked) ||
                                       stored->state == ExtPendingState::mismatch ||
                                       std::holds_alternative<ExtUserClearUnverifiable>(event);
                if (!clearable)
                    throw StateError(("ext_pending " + extStateName(stored->state) + ": 不满足清除前提").toStdString());
                // If the tombstones are damaged, tombsRaw throws and the pending record stays, so
                // a record is not cleared without its trace.
                doc.setTombs(ExtPendingDoc::tombAppend(doc.tombsRaw(), ExtTombstone::of(*stored, now)));
            } else if (!stored->txid.isEmpty()) {
                // A record dropped without a tombstone leaves its hash here, so that lookupExclude
                // can keep a later lookup for the same key from taking it.
                doc.addSettled(key, stored->txid, now);
            }
            doc.setPending(d::without(map, key));
            // The removal and its tombstone or settled hash go out in one write, so neither can be
            // stored without the other.
            d::writeDoc(io, doc);
        } else if (step.next && !step.next->sameAs(*stored)) {
            d::put(map, key, step.next->toJson());
            doc.setPending(map);
            d::writeDoc(io, doc);
        }
        // Set even when the step changes nothing and no write was made, so the caller gets the
        // step and a notice still follows.
        result = ExtApplied{*stored, step};
    };
    auto op = m_box->locked(m_sn, body);
    co_await op;
    if (result) emitChange(key);
    co_return result;
}

// Handles a hash that arrives after its record was cleared. None means that nothing was stored; a
// result holding no record means that the key was taken and an alert was left instead; otherwise
// the result holds the restored record.
QCoro::Task<std::optional<ExtRevived>> ExtPendingStore::revive(ExtAttempt attempt, QString hash, qint64 now) {
    namespace d = ext_pending_store_detail;
    requireSn();
    std::optional<ExtRevived> result;
    std::function<void(ExtPendingIo&)> body = [&](ExtPendingIo& io) {
        ExtPendingDoc doc = ExtPendingDoc::parse(io.read());
        QList<Json> tombs = doc.tombsRaw();
        int found = -1;
        qint64 bestSeq = -1;
        for (int i = 0; i < tombs.size(); ++i) {
            const ExtTombstone t = ExtTombstone::fromJson(tombs.at(i));
            // The same attempt may have been cleared more than once, so the matching tombstone
            // with the highest seq, the latest one, is used.
            if (t.cleared && attempt.matches(*t.cleared) && t.seq > bestSeq) {
                found = i;
                bestSeq = t.seq;
            }
        }
        const QString hint = keyHint(attempt.key);
        if (found < 0) {
            log(QStringLiteral("ext_pending: 晚到的结果没有对应的已清除尝试，丢弃 sn=%1 at=%2").arg(m_sn, hint));
            return;
        }
        const ExtTombstone tomb = ExtTombstone::fromJson(tombs.at(found));
        const std::optional<ExtPendingTx> rebuilt = extRevive(tomb, hash, now);
        if (!rebuilt) {
            log(QStringLiteral("ext_pending: 已清除尝试的晚到结果不重建（重建过 / 过期 / 不是新的合法哈希） sn=%1 at=%2")
                    .arg(m_sn, hint));
            return;
        }
        Json marked = tomb.revivedCopy().toJson();
        // toJson leaves the seq out. It is put back so that the marked tombstone keeps its place
        // and tombsRaw does not report it as damaged.
        marked["seq"] = tomb.seq;
        tombs[found] = marked;
        QList<QPair<QString, Json>> map = doc.pendingRaw();
        // Looks at the raw map, so an unreadable entry counts as an occupant too and is not
        // overwritten. The tombstone is marked as revived in both branches.
        if (d::find(map, attempt.key)) {
            doc.addAlert(attempt.key, rebuilt->network, rebuilt->txid, now);
            doc.setTombs(tombs);
            d::writeDoc(io, doc);
            log(QStringLiteral("ext_pending: 已清除尝试晚到了哈希，但同一键上已有新记录，不覆盖，留提醒 sn=%1 at=%2").arg(m_sn, hint));
            result = ExtRevived{std::nullopt};
            return;
        }
        d::put(map, attempt.key, rebuilt->toJson());
        doc.setPending(map);
        doc.setTombs(tombs);
        d::writeDoc(io, doc);
        log(QStringLiteral("ext_pending: 已清除尝试晚到了哈希，记录重建为 submitted sn=%1 at=%2").arg(m_sn, hint));
        result = ExtRevived{rebuilt};
    };
    auto op = m_box->locked(m_sn, body);
    co_await op;
    if (result) emitChange(attempt.key);
    co_return result;
}

// Meant for unreadable entries only: if the entry reads by now, ExtPendingStale protects it. An
// absent key is not an error and writes nothing.
QCoro::Task<> ExtPendingStore::remove(QString key) {
    namespace d = ext_pending_store_detail;
    requireSn();
    std::function<void(ExtPendingIo&)> body = [&](ExtPendingIo& io) {
        ExtPendingDoc doc = ExtPendingDoc::parse(io.read());
        const QList<QPair<QString, Json>> map = doc.pendingRaw();
        const Json* have = d::find(map, key);
        if (!have) return;
        if (ExtPendingDoc::parseEntry(key, *have)) throw ExtPendingStale();
        doc.setPending(d::without(map, key));
        d::writeDoc(io, doc);
    };
    auto op = m_box->locked(m_sn, body);
    co_await op;
    emitChange(key);
}

// Lists damaged entries one by one, but damage to the whole section still throws from pendingRaw;
// that case belongs to resetPending.
QCoro::Task<QStringList> ExtPendingStore::unreadable() {
    if (m_sn.isEmpty()) co_return QStringList{};
    QStringList out;
    std::function<void(ExtPendingIo&)> body = [&](ExtPendingIo& io) {
        for (const auto& [key, value] : ExtPendingDoc::parse(io.read()).pendingRaw())
            if (!ExtPendingDoc::parseEntry(key, value)) out.append(key);
    };
    auto op = m_box->locked(m_sn, body);
    co_await op;
    co_return out;
}

// Resets only what is damaged as a whole. Single bad entries inside an object are refused here and
// go through remove, so readable records next to them are not lost.
QCoro::Task<> ExtPendingStore::resetPending() {
    requireSn();
    std::function<void(ExtPendingIo&)> body = [&](ExtPendingIo& io) {
        ExtPendingDoc doc = ExtPendingDoc::parse(io.read());
        if (doc.broken()) {
            log(QStringLiteral("ext_pending: ext_pending 整段损坏（document），用户红底确认后重置"));
            // Nothing in a broken document can be told apart, so the whole file goes, including
            // tombstones, settled hashes and alerts.
            io.write(std::nullopt);
            return;
        }
        if (!doc.has("pending")) return;
        const Json& p = doc.object().at("pending");
        if (p.is_object()) throw StateError("ext_pending 完好，不许整段重置");
        log(QStringLiteral("ext_pending: ext_pending 整段损坏（%1），用户红底确认后重置").arg(QString::fromLatin1(p.type_name())));
        // Only this section is dropped; encode keeps the others, or returns none if there are
        // none.
        doc.erase("pending");
        io.write(doc.encode());
    };
    auto op = m_box->locked(m_sn, body);
    co_await op;
    emitChange({});
}

// Uses tombsRaw as the test for damage. One bad entry is enough to drop the whole section,
// readable tombstones included, while an intact section throws StateError.
QCoro::Task<> ExtPendingStore::resetTombstones() {
    requireSn();
    std::function<void(ExtPendingIo&)> body = [&](ExtPendingIo& io) {
        ExtPendingDoc doc = ExtPendingDoc::parse(io.read());
        if (doc.broken()) {
            io.write(std::nullopt);
            return;
        }
        if (!doc.has("tombs")) return;
        try {
            doc.tombsRaw();
        } catch (const ExtStoreCorrupt& e) {
            log(QStringLiteral("ext_pending: ext_tombstones 损坏（%1 条坏条目），用户红底确认后重置").arg(e.bad().size()));
            doc.erase("tombs");
            io.write(doc.encode());
            return;
        }
        throw StateError("ext_tombstones 完好，不许整段重置");
    };
    auto op = m_box->locked(m_sn, body);
    co_await op;
}

// The order is by seq, oldest first, as tombsRaw returns it.
QCoro::Task<QList<ExtTombstone>> ExtPendingStore::tombstones() {
    if (m_sn.isEmpty()) co_return QList<ExtTombstone>{};
    QList<ExtTombstone> out;
    std::function<void(ExtPendingIo&)> body = [&](ExtPendingIo& io) {
        for (const Json& t : ExtPendingDoc::parse(io.read()).tombsRaw()) out.append(ExtTombstone::fromJson(t));
    };
    auto op = m_box->locked(m_sn, body);
    co_await op;
    co_return out;
}

// Collects hashes that already belong to earlier payments under the same key, so that a lookup for
// this record does not take one of them. They come from settled entries and from tombstones whose
// cleared record had a hash.
QCoro::Task<QStringList> ExtPendingStore::lookupExclude(ExtPendingTx record, qint64 now) {
    if (m_sn.isEmpty()) co_return QStringList{};
    QList<QPair<QString, qint64>> taken;
    std::function<void(ExtPendingIo&)> body = [&](ExtPendingIo& io) {
        const ExtPendingDoc doc = ExtPendingDoc::parse(io.read());
        QList<QPair<QString, qint64>> candidates;
        for (const ExtSettled& s : doc.settledRaw())
            if (s.key == record.key) candidates.append({s.txid, s.at});
        for (const Json& j : doc.tombsRaw()) {
            const ExtTombstone t = ExtTombstone::fromJson(j);
            if (t.cleared && t.cleared->key == record.key && !t.cleared->txid.isEmpty())
                candidates.append({t.cleared->txid, t.clearedAt});
        }
        const QString own = record.txid.toLower();
        for (const auto& [txid, at] : candidates) {
            const QString lower = txid.toLower();
            // Skips entries more than a day old, texts that are not hashes, and the record's own
            // hash, which the lookup must still be able to find. With now = 100000000 an entry at
            // 13600000 is just kept.
            if (at < now - kExtDayMs || !extIsHash(txid) || lower == own) continue;
            // Compared in lower case. Settled entries come first, so a hash found in both places
            // keeps its settled time.
            if (std::any_of(taken.begin(), taken.end(), [&](const auto& t) { return t.first == lower; })) continue;
            taken.append({lower, at});
        }
    };
    auto op = m_box->locked(m_sn, body);
    co_await op;
    // Newest first, so that the limit of 20 below cuts off the oldest hashes.
    std::stable_sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList out;
    for (const auto& t : taken) {
        if (out.size() >= 20) break;
        out.append(t.first);
    }
    co_return out;
}

QCoro::Task<> ExtPendingStore::dismissAlert(qint64 seq) {
    requireSn();
    std::function<void(ExtPendingIo&)> body = [&](ExtPendingIo& io) {
        ExtPendingDoc doc = ExtPendingDoc::parse(io.read());
        // Without this return, encode would give none for a broken document and the write would
        // delete the file.
        if (doc.broken()) return;
        QList<ExtAlert> kept;
        for (const ExtAlert& a : doc.alertsRaw())
            if (a.seq != seq) kept.append(a);
        // The list is rewritten even if no alert has this seq, and alerts that did not read are
        // dropped with it.
        doc.setAlerts(kept);
        io.write(doc.encode());
    };
    auto op = m_box->locked(m_sn, body);
    co_await op;
    emitChange({});
}

// Does not read the document first, so it also works on a damaged file. With no account it returns
// quietly, without a notice.
QCoro::Task<> ExtPendingStore::clear() {
    if (m_sn.isEmpty()) co_return;
    std::function<void(ExtPendingIo&)> body = [](ExtPendingIo& io) { io.write(std::nullopt); };
    auto op = m_box->locked(m_sn, body);
    co_await op;
    emitChange({});
}

}  // namespace zk
