// The transfers in flight of WalletStore: pending transactions, relay
// records, tombstones, and the flush before a broadcast.
#include "services/wallet/state/wallet_store.h"

#include "core/kv_box.h"
#include "core/result.h"
#include "models/wallet/common/wallet_read.h"
#include "platform/files/off_main_io.h"
#include "services/wallet/state/wallet_time_limit.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <qcoro/qcorotimer.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zk {

namespace wallet_store_pending_detail {

// A record that is not an object, or that carries no request id and does not read.
bool unreadable(const Json& value) {
    if (!value.is_object()) return true;
    const std::optional<QString> reqid = wallet_read::textOf(wallet_read::at(value, "reqid"));
    // A record with a request id is never called unreadable, even when it does not parse.
    // brokenReqid() reports that one instead, so no record falls under both.
    if (reqid && !reqid->isEmpty()) return false;
    return !WalletPendingTx::fromJson(value).has_value();
}

// The request id of a record that does not read but carries one.
std::optional<QString> brokenReqid(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const std::optional<QString> reqid = wallet_read::textOf(wallet_read::at(value, "reqid"));
    if (!reqid || reqid->isEmpty() || WalletPendingTx::fromJson(value)) return std::nullopt;
    return reqid;
}

// The integer "seq" of a list or map element; -1 when it has none.
qint64 seqOf(const Json& element) {
    // The -1 sorts below every number retirePending() and markRelayBroadcast() hand out, so
    // elements without a usable "seq" are the first to be evicted there.
    if (!element.is_object()) return -1;
    return wallet_read::strictInteger(wallet_read::at(element, "seq")).value_or(-1);
}

// "seq" equal to seq as numbers (3.0 equals 3).
bool seqEquals(const Json& element, qint64 seq) {
    if (!element.is_object()) return false;
    const Json& v = wallet_read::at(element, "seq");
    if (v.is_number_integer() || v.is_number_unsigned()) return wallet_read::strictInteger(v) == seq;
    return v.is_number_float() && v.get<double>() == static_cast<double>(seq);
}

// The first free key of key + "#2", "#3", ...
QString freeKey(const Json& map, const QString& key) {
    // The bare key is not tried, because callers come here after finding it taken. With "a|b" and
    // "a|b#2" in the map the result is "a|b#3".
    for (int n = 2;; ++n) {
        const QString candidate = key + QLatin1Char('#') + QString::number(n);
        if (!map.contains(toStd(candidate))) return candidate;
    }
}

// Returns a copy, so a caller may pass the temporary from read() and loop over the result.
// Anything that is not an array counts as an empty list, and the next tombstone written replaces
// it.
Json tombstoneList(const Json& state) {
    const Json& list = wallet_read::at(state, "tombstones");
    return list.is_array() ? list : Json::array();
}

// The whole key has to be 32 lowercase hex digits. brokenRelayDoneReqids() passes over keys of any
// other shape.
const QRegularExpression& reqidShape() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{32}")));
    return re;
}

void fsyncPath(const QString& path, int flags) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), flags | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("open for fsync failed");
    int rc;
    // A signal can interrupt fsync before it is done, so EINTR means trying again; any other error
    // ends the loop and is thrown after the descriptor is closed.
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    ::close(fd);
    if (rc != 0) throw std::runtime_error("fsync failed");
}

// The box file's data and its name in the folder, both on the disk.
QCoro::Task<> syncBoxFile(const QString& path) {
    // The lambda holds its own copy of path, since the caller's string may be gone by the time the
    // work runs.
    return runOffMain([path] {
        fsyncPath(path, O_RDONLY);
        fsyncPath(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY);
    });
}

// std::exception is polymorphic, so typeid names the type actually thrown. flush() logs this name
// and not the text of what().
QString typeOf(const std::exception& e) { return QString::fromUtf8(typeid(e).name()); }

}  // namespace wallet_store_pending_detail

// Rebuilds the stored map with a '|' in every key. A record under "eth" with "net" "main" comes
// out under "main|eth", and without a usable "net" under "?|eth". The readers and the writers here
// both go through this map, so a key reported by one is found by the other. The state itself
// changes only when a writer stores the result.
Json WalletStore::pendingMap(const Json& state) const {
    Json out = Json::object();
    const Json& stored = wallet_read::at(state, "pending");
    if (!stored.is_object()) return out;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        QString key = toQString(it.key());
        if (!key.contains(QLatin1Char('|'))) {
            const std::optional<QString> net =
                it.value().is_object() ? wallet_read::textOf(wallet_read::at(it.value(), "net")) : std::nullopt;
            key = (net && !net->isEmpty() ? *net : QStringLiteral("?")) + QLatin1Char('|') + key;
        }
        // Prefixing can make two stored keys equal. The later one moves to a free key such as
        // "main|eth#2", because overwriting would lose a transfer in flight.
        if (out.contains(toStd(key))) {
            const QString moved = wallet_store_pending_detail::freeKey(out, key);
            log(QStringLiteral("wallet: 未决记录的桶键重复，") + key + QStringLiteral(" 这条另起 ") + moved);
            key = moved;
        }
        out[toStd(key)] = it.value();
    }
    return out;
}

// An empty map removes the field, so the state holds no empty "pending" object.
void WalletStore::putPending(Json& state, const Json& map) {
    if (map.empty()) {
        state.erase("pending");
    } else {
        state["pending"] = map;
    }
}

QList<WalletPendingTx> WalletStore::pending() const {
    QList<WalletPendingTx> out;
    const Json map = pendingMap(read());
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (std::optional<WalletPendingTx> tx = WalletPendingTx::fromJson(it.value())) {
            // The bucket key is handed along because a "#2" suffix given by pendingMap() exists
            // only in the key, not in the record's JSON.
            tx->storedKey = toQString(it.key());
            out << *tx;
        }
    }
    return out;
}

std::optional<Json> WalletStore::pendingRaw(const QString& key) const {
    const Json map = pendingMap(read());
    const Json& value = wallet_read::at(map, toStd(key).c_str());
    if (!value.is_object()) return std::nullopt;
    return value;
}

// Lists the keys that clearUnreadablePending() agrees to delete, as both use the same test.
QStringList WalletStore::unreadablePending() const {
    QStringList out;
    const Json map = pendingMap(read());
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (wallet_store_pending_detail::unreadable(it.value())) out << toQString(it.key());
    }
    return out;
}

QList<QPair<QString, QString>> WalletStore::brokenPending() const {
    QList<QPair<QString, QString>> out;
    const Json map = pendingMap(read());
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (auto reqid = wallet_store_pending_detail::brokenReqid(it.value())) out.append({toQString(it.key()), *reqid});
    }
    return out;
}

QSet<QString> WalletStore::brokenPendingReqids() const {
    QSet<QString> out;
    // Two buckets may carry the same request id; the set holds it once.
    for (const auto& [key, reqid] : brokenPending()) out.insert(reqid);
    return out;
}

QSet<QString> WalletStore::brokenRelayDoneReqids() const {
    QSet<QString> out;
    const Json state = read();
    const Json& relay = wallet_read::at(state, "relayDone");
    if (!relay.is_object()) return out;
    for (auto it = relay.begin(); it != relay.end(); ++it) {
        const QString key = toQString(it.key());
        if (!wallet_store_pending_detail::reqidShape().match(key).hasMatch()) continue;
        const std::optional<WalletRelayDone> done = WalletRelayDone::fromJson(it.value());
        // A record that parses but names a different request than its key is broken too.
        // relayDone() leaves out the same entries, so they surface only here.
        if (!done || done->reqid != key) out.insert(key);
    }
    return out;
}

QSet<QString> WalletStore::brokenReqids() const { return brokenPendingReqids() | brokenRelayDoneReqids(); }

// Saves a transfer under its own key, one per bucket. Without an account or a network it returns
// silently and nothing is stored.
void WalletStore::setPending(const WalletPendingTx& tx) {
    if (m_sn.isEmpty() || tx.network.isEmpty()) return;
    Json state = read();
    Json map = pendingMap(state);
    const std::string key = toStd(tx.key());
    const auto found = map.find(key);
    if (found != map.end()) {
        const std::optional<QString> raw =
            found->is_object() ? wallet_read::textOf(wallet_read::at(*found, "raw")) : std::nullopt;
        // The same raw means the same transaction, which may be saved again to update its record.
        // A different raw throws before the write, so the transfer already there stays untouched.
        if (raw != tx.raw) throw WalletPendingOccupied();
    }
    map[key] = tx.toJson();
    putPending(state, map);
    write(state);
}

// Moves a transfer from the pending map to the tombstones. Both changes go into one write, so the
// state handed over never has the transfer in neither place. A missing pending record is no error:
// the tombstone is added all the same.
void WalletStore::retirePending(const WalletPendingTx& tx, qint64 atMs) {
    namespace d = wallet_store_pending_detail;
    if (m_sn.isEmpty() || tx.network.isEmpty()) return;
    Json state = read();
    if (wallet_read::at(state, "pending").is_object()) {
        Json map = pendingMap(state);
        map.erase(toStd(tx.key()));
        putPending(state, map);
    }
    Json list = d::tombstoneList(state);
    qint64 top = -1;
    for (const Json& element : list) top = std::max(top, d::seqOf(element));
    // The new number is one above the highest in the list and at least 1: after 1, 2 and 7 comes
    // 8, while an empty list gives top -1 and so 1.
    list.push_back(WalletTombstone::of(tx, atMs, std::max<qint64>(1, top + 1)).toJson());
    // Over the limit, the element with the lowest number goes, and the first of several equals.
    // The one just added has the highest number, so older ones leave before it.
    while (list.size() > static_cast<std::size_t>(kTombstonesMax)) {
        std::size_t lowest = 0;
        for (std::size_t i = 1; i < list.size(); ++i) {
            if (d::seqOf(list[i]) < d::seqOf(list[lowest])) lowest = i;
        }
        list.erase(lowest);
    }
    state["tombstones"] = list;
    write(state);
}

// Blanks the record's "net" and moves it to the bucket that walletPendingKey() gives for an empty
// net and the same network. A missing key, or a value that is not an object, changes nothing.
void WalletStore::markPendingNetUnknown(const QString& key) {
    if (m_sn.isEmpty()) return;
    Json state = read();
    Json map = pendingMap(state);
    const auto found = map.find(toStd(key));
    if (found == map.end() || !found->is_object()) return;
    // A copy is needed, since the erase below destroys the element found points to.
    Json moved = *found;
    moved["net"] = "";
    QString target = walletPendingKey(QString(), walletNetworkOfKey(key));
    if (target != key) {
        const auto there = map.find(toStd(target));
        if (there != map.end()) {
            const std::optional<QString> raw =
                there->is_object() ? wallet_read::textOf(wallet_read::at(*there, "raw")) : std::nullopt;
            // An occupant with the same raw is the same transaction and is replaced. With a
            // different raw both must survive, so the moved record takes a free key.
            if (raw != wallet_read::textOf(wallet_read::at(moved, "raw"))) {
                target = wallet_store_pending_detail::freeKey(map, target);
                log(QStringLiteral("wallet: 未知网络的桶里已有另一笔未决记录，network_gone 的这条另起 ") + target);
            }
        }
    }
    // Erase comes before insert: when target equals key, the other order would delete the record
    // just stored.
    map.erase(toStd(key));
    map[toStd(target)] = moved;
    putPending(state, map);
    write(state);
}

// The key has to be one that pendingMap() produces, such as a storedKey from pending(). An unknown
// key removes nothing, though the state is still written with its normalised keys.
void WalletStore::clearPending(const QString& key) {
    if (m_sn.isEmpty()) return;
    Json state = read();
    if (!wallet_read::at(state, "pending").is_object()) return;
    Json map = pendingMap(state);
    map.erase(toStd(key));
    putPending(state, map);
    write(state);
}

// The record is tested again on the current state, so one that has become readable since it was
// listed is kept. Returns true only after a record was removed and the state written.
bool WalletStore::clearUnreadablePending(const QString& key) {
    if (m_sn.isEmpty()) return false;
    Json state = read();
    Json map = pendingMap(state);
    const auto found = map.find(toStd(key));
    if (found == map.end() || !wallet_store_pending_detail::unreadable(*found)) return false;
    map.erase(found);
    putPending(state, map);
    write(state);
    return true;
}

QList<WalletRelayDone> WalletStore::relayDone() const {
    QList<WalletRelayDone> out;
    const Json state = read();
    const Json& relay = wallet_read::at(state, "relayDone");
    if (!relay.is_object()) return out;
    for (auto it = relay.begin(); it != relay.end(); ++it) {
        const std::optional<WalletRelayDone> done = WalletRelayDone::fromJson(it.value());
        if (done && done->reqid == toQString(it.key())) out << *done;
    }
    return out;
}

// Replaces the pending record of a request by a relay record, in one write, so the request does
// not drop out of the state in between. An existing relay record of the same request is
// overwritten, its "unreportable" mark included.
void WalletStore::markRelayBroadcast(const QString& network, const QString& reqid, const QString& txid, qint64 atMs,
                                     bool unreportable) {
    namespace d = wallet_store_pending_detail;
    if (m_sn.isEmpty() || reqid.isEmpty()) return;
    Json state = read();
    if (wallet_read::at(state, "pending").is_object()) {
        Json map = pendingMap(state);
        Json kept = Json::object();
        bool removed = false;
        bool otherOfNetwork = false;
        for (auto it = map.begin(); it != map.end(); ++it) {
            // Matching goes by request id and not by bucket, so a record under any key is found.
            // Records without an id cannot match, because an empty reqid has returned above.
            const bool answers = it.value().is_object() &&
                                 wallet_read::textOf(wallet_read::at(it.value(), "reqid")) == std::optional(reqid);
            if (answers) {
                removed = true;
                continue;
            }
            if (walletNetworkOfKey(toQString(it.key())) == network) otherOfNetwork = true;
            kept[it.key()] = it.value();
        }
        // Pending is rewritten only when something matched. A record of the same network that
        // belongs to another request stays and is merely logged.
        if (removed) {
            putPending(state, kept);
        } else if (otherOfNetwork) {
            log(QStringLiteral("wallet: 该网络的未决记录属于另一请求，保留 ") + network);
        }
    }
    Json relay = wallet_read::map(wallet_read::at(state, "relayDone"));
    // The old entry leaves before the highest number is sought, and the request is numbered anew.
    // With a at 1 and b at 2, marking a again gives it 3, which makes it the last to be evicted.
    relay.erase(toStd(reqid));
    qint64 top = -1;
    for (const Json& value : relay) top = std::max(top, d::seqOf(value));
    WalletRelayDone done;
    done.reqid = reqid;
    done.txid = txid;
    done.network = network;
    done.at = atMs;
    // Without a txid there is nothing to report, so the record is marked whatever the caller
    // passed.
    done.unreportable = unreportable || txid.isEmpty();
    done.seq = std::max<qint64>(1, top + 1);
    relay[toStd(reqid)] = done.toJson();
    while (relay.size() > static_cast<std::size_t>(kRelayDoneMax)) {
        auto lowest = relay.begin();
        for (auto it = relay.begin(); it != relay.end(); ++it) {
            if (d::seqOf(it.value()) < d::seqOf(lowest.value())) lowest = it;
        }
        relay.erase(lowest);
    }
    state["relayDone"] = relay;
    write(state);
}

// These two failures settle the report just as success does, so settleRelayComplete() drops the
// relay record for them.
bool WalletStore::relayCompleteSettled(const Result& result) {
    if (result.isSuccess()) return true;
    return result.key() == QLatin1String("wallet.sign_request_expired") ||
           result.key() == QLatin1String("wallet.sign_request_state");
}

// Applies the outcome of a report to the relay record. True means settled; on false the record
// stays, and for a refused txid it stays with the "unreportable" mark.
bool WalletStore::settleRelayComplete(const QString& reqid, const Result& result) {
    if (m_env->currentSn) {
        const std::optional<QString> current = m_env->currentSn();
        // When another account is current by now, the result is ignored and this account's state
        // is left alone. No known current account does not stop the work.
        if (current && *current != m_sn) return false;
    }
    if (relayCompleteSettled(result)) {
        clearRelayDone(reqid);
        return true;
    }
    if (result.isFailure() && result.key() == QLatin1String("verify.invalid_params")) {
        log(QStringLiteral("wallet: 服务器不接受该签名请求的 txid，标为无法上报 ") + reqid);
        Json state = read();
        // The index operator adds a null "relayDone" when there is none, but only to this local
        // copy, which is written solely when the record was found.
        Json& relay = state["relayDone"];
        if (relay.is_object()) {
            const auto found = relay.find(toStd(reqid));
            if (found != relay.end() && found->is_object()) {
                (*found)["unreportable"] = true;
                write(state);
            }
        }
    }
    return false;
}

void WalletStore::clearRelayDone(const QString& reqid) {
    if (m_sn.isEmpty()) return;
    Json state = read();
    const Json& stored = wallet_read::at(state, "relayDone");
    if (!stored.is_object()) return;
    // A copy is edited because stored refers into state, which is changed below.
    Json relay = stored;
    relay.erase(toStd(reqid));
    if (relay.empty()) {
        state.erase("relayDone");
    } else {
        state["relayDone"] = relay;
    }
    write(state);
}

QList<WalletTombstone> WalletStore::tombstones() const {
    QList<WalletTombstone> out;
    for (const Json& element : wallet_store_pending_detail::tombstoneList(read())) {
        if (auto t = WalletTombstone::fromJson(element)) out << *t;
    }
    // Ascending order puts the latest retired last; equal numbers keep their stored order.
    std::stable_sort(out.begin(), out.end(), [](const WalletTombstone& a, const WalletTombstone& b) { return a.seq < b.seq; });
    return out;
}

QList<WalletTombstone> WalletStore::tombstonesOf(const QString& network, const QString& net) const {
    QList<WalletTombstone> out;
    for (const WalletTombstone& t : tombstones()) {
        if (t.network == network && t.net == net) out << t;
    }
    return out;
}

// Works on the raw elements, so tombstones that do not parse are carried over and not lost in the
// rewrite. Every element with this number goes.
void WalletStore::removeTombstone(qint64 seq) {
    if (m_sn.isEmpty()) return;
    Json state = read();
    Json kept = Json::array();
    for (const Json& element : wallet_store_pending_detail::tombstoneList(state)) {
        if (!wallet_store_pending_detail::seqEquals(element, seq)) kept.push_back(element);
    }
    if (kept.empty()) {
        state.erase("tombstones");
    } else {
        state["tombstones"] = kept;
    }
    write(state);
}

void WalletStore::markTombstoneOverride(qint64 seq, qint64 atMs) {
    if (m_sn.isEmpty()) return;
    Json state = read();
    Json list = wallet_store_pending_detail::tombstoneList(state);
    bool matched = false;
    for (Json& element : list) {
        if (!wallet_store_pending_detail::seqEquals(element, seq)) continue;
        // The index operator would throw on a value that is neither object nor null; seqEquals()
        // has already ruled out everything but objects.
        element["override"] = atMs;
        matched = true;
    }
    if (!matched) return;
    state["tombstones"] = list;
    write(state);
}

QCoro::Task<> WalletStore::flush() {
    namespace d = wallet_store_pending_detail;
    if (m_sn.isEmpty()) co_return;
    // The handle may go while this runs; the environment stays with the task.
    const std::shared_ptr<const WalletStoreEnv> env = m_env;
    const QString sn = m_sn;
    // A given flusher replaces all the steps below, time limit included, and its exceptions pass
    // through unchanged.
    if (env->flusher) {
        co_await env->flusher();
        co_return;
    }
    // Gives the event loop a turn before the box is touched. From here on the copies sn and env
    // are used, as the store object may be gone.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    QString path;
    try {
        KvBox& box = env->box ? env->box() : KvBox::defaultBox();
        // A write the box could not save is still only in memory: write the state again.
        if (std::optional<Json> state = box.get(keyOf(sn))) {
            if (!box.put(keyOf(sn), *state)) throw WalletStateError("box write failed");
        }
        path = box.filePath();
    } catch (const std::exception& e) {
        // Logs through a temporary store built from the copies, since this one may no longer
        // exist.
        WalletStore(sn, env).log(QStringLiteral("wallet: 刷盘失败 ") + d::typeOf(e));
        throw WalletStateError("wallet store flush failed");
    }
    auto sync = env->syncFile ? env->syncFile(path) : d::syncBoxFile(path);
    try {
        // The limit ends only the wait. An fsync that is already running carries on in the
        // background.
        co_await walletWithinLimit(std::move(sync), kFlushLimitMs, env->timers);
    } catch (const WalletTimeLimitExceeded&) {
        // The timeout derives from std::runtime_error, so this handler has to stand before the
        // general one. Callers can thus tell a timeout from a failed flush.
        throw;
    } catch (const std::exception& e) {
        WalletStore(sn, env).log(QStringLiteral("wallet: 刷盘失败 ") + d::typeOf(e));
        throw WalletStateError("wallet store flush failed");
    }
}

}  // namespace zk
