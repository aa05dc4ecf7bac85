/*
 * Keeps downloaded media on disk with an index row per entry, and lets callers who want the same
 * entry at once share one download. A get looks the entry up first, then joins or starts a flight,
 * which fetches, validates, answers its waiters and only then writes the content. Writes,
 * evictions and removals take turns in one serial queue shared by the caches. A removal dooms
 * running operations or moves counters that each operation copied at its start, and a write checks
 * both when its turn comes, so content from before a removal is not stored after it.
 */
#include "core/media_cache/media_cache.h"

#include "core/json.h"
#include "core/caught.h"
#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "core/media_cache/media_maintenance.h"
#include "core/registry.h"

#include <QDateTime>
#include <QDebug>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <cxxabi.h>
#include <typeinfo>

namespace zk {

namespace media_cache_impl {

using media_cache_detail::Completer;
using media_cache_detail::Flight;
using media_cache_detail::Op;
using media_cache_detail::Outcome;
using media_cache_detail::Waiter;

constexpr int kEvictPage = 200;
constexpr qint64 kTouchEveryMs = 60000;
const QString kKeyIdRow = QStringLiteral("media_cache:key_id");

// One run of the key check, shared by the callers that arrive while it is going on. The result
// stays empty until the end and is set before the signal fires, so a woken caller can read it at
// once.
struct KeyMemo {
    std::optional<bool> result;
    FlightSignal signal;
};

struct State {
    std::shared_ptr<MediaStorePort> port;
    QHash<QString, std::shared_ptr<MediaCache>> byName;
    // Counts the removals of each account, as epoch counts the full wipes; an account not listed
    // reads as 0. Operations compare their copies with these before storing, so the numbers must
    // only grow while operations are running.
    QHash<QString, qint64> acctGen;
    qint64 epoch = 0;
    SerialGate queue;
    std::shared_ptr<KeyMemo> keyMemo;
    // The owner pointer serves only as an identity to compare and is not dereferenced.
    std::vector<std::pair<const void*, MediaCaches::ForgetListener>> listeners;
    std::function<qint64()> clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    std::function<QString()> currentSn = [] { return QString(); };
    bool enabled = false;
    std::function<void()> interruptMaintenance;  // the files area's maintenance
};

// A registry entry, so a cleared registry starts the caches afresh.
State& state() { return findOrPut<State>(); }

// A validator has three kinds of answer: an empty any condemns the content, a MediaMismatch
// refuses it without condemning the stored file, and any other value accepts it, even any(false).
// lookup heals an entry only for the first kind.
bool isMismatch(const std::any& v) { return v.has_value() && v.type() == typeid(MediaMismatch); }
bool isValid(const std::any& v) { return v.has_value() && !isMismatch(v); }

QCoro::Task<> yieldToLoop() { co_await QCoro::sleepFor(std::chrono::milliseconds(0)); }

QCoro::Task<std::any> validateBytes(const MediaValidator& validator, const QByteArray& bytes) {
    if (!validator) co_return std::any(true);
    try {
        co_return co_await validator(bytes);
    } catch (...) {
        mediaCacheLog("mcache: 验证抛出 ");
    }
    // Reached only after a throw, so a validator that fails counts as one that condemned the
    // content.
    co_return std::any();
}

QCoro::Task<std::any> validatePart(const MediaPartValidator& validator, MediaPartFile& part) {
    if (!validator) co_return std::any(true);
    try {
        co_return co_await validator(part);
    } catch (...) {
        mediaCacheLog("mcache: 验证抛出 ");
    }
    co_return std::any();
}

// The part is taken by value so that it lives until discard has finished. Errors are swallowed
// because the caller has already settled its outcome and has nothing else to try.
QCoro::Task<> discardQuietly(std::shared_ptr<MediaPartFile> part) {
    if (!part) co_return;
    try {
        co_await part->discard();
    } catch (...) {
    }
}

// Completes with false when the flight retires, true when the caller's token fires first.
QCoro::Task<bool> retiredOrCancelled(std::shared_ptr<Flight> flight, std::optional<DownloadCancel> cancel) {
    // Both states are checked before connecting, since a signal that has already fired would not
    // wake this wait. A retired flight wins over a cancelled token.
    if (flight->done.completed()) co_return false;
    if (cancel && cancel->isCancelled()) co_return true;
    Completer<bool> which;
    // Both callbacks hang on this local object, so when the frame ends they are disconnected and
    // nothing stays attached to the caller's token.
    QObject ctx;
    QObject::connect(flight->done.signal(), &FlightSignal::done, &ctx, [which]() mutable { which.complete(false); });
    if (cancel) cancel->onCancel(&ctx, [which]() mutable { which.complete(true); });
    co_return co_await which.wait();
}

bool noSpace(const std::exception_ptr& error) {
    // Without a store, or for an error that carries no system code, the answer is false and the
    // failed write causes no eviction.
    const auto code = state().port ? state().port->osErrorOf(error) : std::nullopt;
    return code && (*code == 28 || *code == 39 || *code == 112);
}

}  // namespace media_cache_impl


// ---------------------------------------------------------------------------
// Log lines

QString currentErrorTypeName() {
    // The runtime knows a current exception only while a handler is running, so this has to be
    // called from inside a catch block; elsewhere it answers "unknown".
    auto* type = abi::__cxa_current_exception_type();
    if (!type) return QStringLiteral("unknown");
    int status = 0;
    char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    const QString out = QString::fromLatin1(status == 0 && name ? name : type->name());
    // The demangled name is allocated with malloc and belongs to the caller; free accepts the null
    // left by a failed demangling.
    std::free(name);
    return out;
}

// Appends the type of the exception being handled, so callers log inside their catch block and not
// after it.
void mediaCacheLog(const char* line) { qWarning().noquote() << QString::fromUtf8(line) + currentErrorTypeName(); }

QString fetchStatusName(FetchStatus status) {
    switch (status) {
    case FetchStatus::ok: return QStringLiteral("FetchStatus.ok");
    case FetchStatus::cancelled: return QStringLiteral("FetchStatus.cancelled");
    case FetchStatus::notFound: return QStringLiteral("FetchStatus.notFound");
    case FetchStatus::forbidden: return QStringLiteral("FetchStatus.forbidden");
    case FetchStatus::httpError: return QStringLiteral("FetchStatus.httpError");
    case FetchStatus::writeFailed: return QStringLiteral("FetchStatus.writeFailed");
    case FetchStatus::empty: return QStringLiteral("FetchStatus.empty");
    case FetchStatus::tooLarge: return QStringLiteral("FetchStatus.tooLarge");
    case FetchStatus::network: return QStringLiteral("FetchStatus.network");
    }
    return {};
}

// ---------------------------------------------------------------------------
// Small types

bool MediaTicket::isCurrent() const {
    // A ticket holds its cache weakly, so it is out of date once the cache is gone as well as when
    // the epoch, the account generation or the cache generation has moved on.
    const auto cache = m_cache.lock();
    return cache && cache->tokens(m_sn) == m_tokens;
}

void MediaLease::release() {
    // The flag is set first, so a second release does nothing. If the cache is gone there is no
    // table left to take the lease out of.
    if (m_released) return;
    m_released = true;
    if (auto cache = m_cache.lock()) cache->unhold(this);
}

void MediaMemPart::add(const QByteArray&) { throw MediaCacheStateError(QStringLiteral("memory part is read-only")); }
QCoro::Task<qint64> MediaMemPart::close() {
    const qint64 size = m_bytes.size();
    co_return size;
}
QCoro::Task<qint64> MediaMemPart::commit() {
    // The co_return below the throw makes this function a coroutine, so the error travels in the
    // task and appears when it is awaited, not at the call.
    throw MediaCacheStateError(QStringLiteral("memory part cannot commit"));
    co_return 0;
}
QCoro::Task<> MediaMemPart::discard() { co_return; }
// The const view makes the task copy the bytes, so a validator can read the part more than once.
QCoro::Task<QByteArray> MediaMemPart::readAll() { co_return std::as_const(m_bytes); }

namespace media_cache_detail {

void Flight::complete(const Outcome& o) {
    // The first outcome stays: an error while writing after a good download calls this again, but
    // the flight still counts as ok and no waiter is left to hear of the failure.
    if (!outcome) outcome = o;
    // The list is emptied before anyone is told, because finishing a waiter may resume a caller
    // that changes the flight's waiters.
    const auto copy = waiters;
    waiters.clear();
    for (const auto& w : copy) w->finish(o);
}

void Flight::progress(qint64 r, qint64 t) {
    // The last figures are kept so that a caller joining later can be shown the progress at once.
    received = r;
    total = t;
    // Works on a copy because a callback may cancel its own token, which erases its waiter from
    // the list. A callback that throws is ignored, so one caller cannot break the download the
    // others share.
    const auto copy = waiters;
    for (const auto& w : copy) {
        if (!w->onBytes) continue;
        try {
            w->onBytes(r, t);
        } catch (...) {
        }
    }
}

// run asks this after the fetch, so callers who joined meanwhile count and those who cancelled do
// not.
bool Flight::wantsBytes() const {
    for (const auto& w : waiters)
        if (w->wantBytes) return true;
    return false;
}

}  // namespace media_cache_detail

// ---------------------------------------------------------------------------
// Registry

void MediaCaches::install(std::shared_ptr<MediaStorePort> port) { media_cache_impl::state().port = std::move(port); }

MediaStorePort& MediaCaches::port() {
    if (!media_cache_impl::state().port) throw MediaCacheStateError(QStringLiteral("media cache: no store installed"));
    return *media_cache_impl::state().port;
}

bool MediaCaches::installed() { return static_cast<bool>(media_cache_impl::state().port); }

void MediaCaches::reset() {
    auto& s = media_cache_impl::state();
    s.byName.clear();
    s.acctGen.clear();
    s.epoch = 0;
    s.queue = SerialGate();
    s.keyMemo.reset();
    s.listeners.clear();
    s.clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    s.currentSn = [] { return QString(); };
    s.enabled = false;
    s.interruptMaintenance = nullptr;
    s.port.reset();
}

std::shared_ptr<MediaCache> MediaCaches::of(const MediaCachePartition& partition) {
    port().checkPartition(partition);
    auto& s = media_cache_impl::state();
    auto it = s.byName.find(partition.name);
    // A partition with the same name but another definition gets a new cache in the table; holders
    // of the old one keep it alive through their shared_ptr.
    if (it != s.byName.end() && (*it)->partition() == partition) return *it;
    auto cache = std::make_shared<MediaCache>(partition);
    s.byName.insert(partition.name, cache);
    return cache;
}

QList<std::shared_ptr<MediaCache>> MediaCaches::caches() { return media_cache_impl::state().byName.values(); }

std::function<qint64()>& MediaCaches::clock() { return media_cache_impl::state().clock; }
std::function<QString()>& MediaCaches::currentSn() { return media_cache_impl::state().currentSn; }
bool& MediaCaches::enabled() { return media_cache_impl::state().enabled; }
qint64 MediaCaches::epoch() { return media_cache_impl::state().epoch; }
qint64 MediaCaches::accountGeneration(const QString& sn) { return media_cache_impl::state().acctGen.value(sn, 0); }
SerialGate& MediaCaches::queue() { return media_cache_impl::state().queue; }
void MediaCaches::setInterruptMaintenance(std::function<void()> fn) { media_cache_impl::state().interruptMaintenance = std::move(fn); }

namespace media_cache_impl {

QCoro::Task<> checkKey(std::shared_ptr<KeyMemo> memo) {
    auto finish = [memo](bool ok) {
        memo->result = ok;
        Q_EMIT memo->signal.done();
    };
    bool failed = false;
    try {
        auto port = media_cache_impl::state().port;
        if (!port) throw MediaCacheStateError(QStringLiteral("media cache: no store installed"));
        const std::optional<QString> keyId = co_await port->keyId();
        if (!keyId) {
            // Having no key is an answer and stays in the memo until recheckKey, wipeAll or reset
            // drops it. An error, handled below, drops the memo so that the next call tries again.
            finish(false);
            co_return;
        }
        const auto row = port->kvGet(media_cache_impl::kKeyIdRow);
        QString stored;
        // A row of any other shape leaves stored empty and is treated like the id of a different
        // key.
        if (row && row->is_object() && row->contains("id") && (*row)["id"].is_string())
            stored = toQString((*row)["id"].get<std::string>());
        if (stored != *keyId) {
            const QString id = *keyId;
            std::function<QCoro::Task<bool>()> reset = [port, id]() -> QCoro::Task<bool> {
                // The rows go before the new id is written: if clearing throws, the old id is
                // still stored and the next check does the reset again. The totals the caches
                // remember are dropped too, as they counted those rows.
                port->rowClearAll();
                for (const auto& cache : media_cache_impl::state().byName) cache->clearTotal();
                port->kvInsert(media_cache_impl::kKeyIdRow, Json{{"id", id.toStdString()}});
                co_return true;
            };
            co_await MediaCaches::serial<bool>(reset);
        }
    } catch (...) {
        mediaCacheLog("mcache: 核对命名密钥失败 ");
        failed = true;
    }
    if (failed) {
        // recheckKey or wipeAll may have put another memo in place while this check ran, and that
        // one must stay. The reset comes before finish so that a waiter which asks again on waking
        // starts a new check.
        if (media_cache_impl::state().keyMemo == memo) media_cache_impl::state().keyMemo.reset();
        finish(false);
        co_return;
    }
    finish(true);
}

}  // namespace media_cache_impl

QCoro::Task<bool> MediaCaches::ensureKey() {
    auto& s = media_cache_impl::state();
    auto memo = s.keyMemo;
    if (!memo) {
        memo = std::make_shared<media_cache_impl::KeyMemo>();
        // The memo is stored before the check starts, so callers arriving while it waits find it
        // and share it rather than start a second check.
        s.keyMemo = memo;
        media_cache_impl::checkKey(memo);  // started without waiting; the memo carries its answer
    }
    // The check may already have ended without suspending, and its signal would then not come
    // again; only an empty result is waited for.
    if (!memo->result) co_await qCoro(&memo->signal, &FlightSignal::done);
    const bool ok = *memo->result;
    co_return ok;
}

QCoro::Task<bool> MediaCaches::recheckKey() {
    // Callers still waiting on the old memo hold it themselves and get its answer; only later
    // calls see the new check.
    media_cache_impl::state().keyMemo.reset();
    return ensureKey();
}

void MediaCaches::addForgetListener(const void* owner, ForgetListener listener) {
    auto& s = media_cache_impl::state();
    // One listener per owner: a second registration under the same owner is ignored and the first
    // stays.
    for (const auto& [o, l] : s.listeners)
        if (o == owner) return;
    s.listeners.emplace_back(owner, std::move(listener));
}

void MediaCaches::notifyForget(const std::optional<QString>& sn) {
    // A copy is walked because a listener may register another one while being called. No account
    // means that everything is forgotten, and a listener that throws does not keep the next from
    // hearing.
    const auto copy = media_cache_impl::state().listeners;
    for (const auto& [owner, listener] : copy) {
        try {
            listener(sn);
        } catch (...) {
            mediaCacheLog("media: 清理通知失败 ");
        }
    }
}

QCoro::Task<> MediaCaches::removeAccount(QString sn) {
    if (sn.isEmpty()) co_return;
    auto& s = media_cache_impl::state();
    // The generation moves and the flights are dropped before the first wait, so no older
    // operation can store while the deletion is still queued: tokens taken at generation 2 no
    // longer match once it is 3.
    s.acctGen[sn] = s.acctGen.value(sn, 0) + 1;
    for (const auto& cache : s.byName) cache->forget(sn);
    notifyForget(sn);
    auto port = s.port;
    if (!port) co_return;
    std::function<QCoro::Task<bool>()> task = [port, sn]() -> QCoro::Task<bool> {
        // Rows and folder are deleted in separate try blocks, so a failing index does not keep the
        // files on disk.
        try {
            port->rowDeleteAccount(sn);
        } catch (...) {
            mediaCacheLog("media: 删账号索引失败 ");
        }
        try {
            co_await port->deleteAccount(sn);
        } catch (...) {
            mediaCacheLog("media: 删账号目录失败 ");
        }
        co_return true;
    };
    co_await serial<bool>(task);
}

QCoro::Task<> MediaCaches::wipeAll() {
    auto& s = media_cache_impl::state();
    // Outdates the tokens of every account and cache at once. As in removeAccount, this happens
    // before queueing and also when no store is installed.
    ++s.epoch;
    for (const auto& cache : s.byName) cache->forget(std::nullopt);
    notifyForget(std::nullopt);
    if (s.interruptMaintenance) s.interruptMaintenance();
    auto port = s.port;
    if (!port) co_return;
    std::function<QCoro::Task<bool>()> task = [port]() -> QCoro::Task<bool> {
        try {
            port->rowClearAll();
        } catch (...) {
            mediaCacheLog("media: 清空索引失败 ");
        }
        try {
            co_await port->deleteAll();
        } catch (...) {
            mediaCacheLog("media: 清空目录失败 ");
        }
        try {
            port->kvRemove(media_cache_impl::kKeyIdRow);
        } catch (...) {
        }
        // The stored key id has just been removed, so the remembered answer goes as well; the next
        // ensureKey reads the key id and stores it again.
        media_cache_impl::state().keyMemo.reset();
        co_return true;
    };
    co_await serial<bool>(task);
}

std::optional<qint64> GetStorageMediaPrefs::readInt(const QString& key) {
    try {
        const auto v = KvBox::defaultBox().get(key);
        // Only whole numbers count. Text, a fraction or a throwing box reads as not set, and cap
        // then falls back to the default.
        if (v && v->is_number_integer()) return v->get<qint64>();
    } catch (...) {
    }
    return std::nullopt;
}

void GetStorageMediaPrefs::writeInt(const QString& key, qint64 value) {
    try {
        KvBox::defaultBox().put(key, value);
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------
// One cache: tokens, operations, leases

MediaCache::MediaCache(MediaCachePartition partition) : m_partition(std::move(partition)) {}

// The zero character keeps the two halves apart: "a" with "bc" and "ab" with "c" give different
// ids. forget relies on it to find the leases of one account by prefix.
QString MediaCache::id(const QString& sn, const QString& key) { return sn + QChar(0) + key; }

// A label lets downloads of one entry run side by side without sharing a result. They still write
// to the same row and file, because those are addressed by account and key alone.
QString MediaCache::flightId(const QString& sn, const QString& key, const QString& label) {
    return label.isEmpty() ? id(sn, key) : id(sn, key) + QChar(0) + label;
}

void MediaCache::checkArgs(const QString& key, const QString& sn) const {
    if (key.isEmpty()) throw MediaCacheArgumentError(QStringLiteral("key"));
    MediaCaches::port().checkPartition(m_partition);
    if (!m_partition.accountScoped && !sn.isEmpty())
        throw MediaCacheArgumentError(m_partition.name + QStringLiteral(" is device-scoped"));
}

// An account partition asked without an account keeps nothing on disk: put and open answer
// empty-handed, and get goes straight to a download held in memory.
bool MediaCache::isVolatile(const QString& sn) const { return m_partition.accountScoped && sn.isEmpty(); }

MediaTokens MediaCache::tokens(const QString& sn) const {
    return MediaTokens{media_cache_impl::state().epoch, media_cache_impl::state().acctGen.value(sn, 0), m_generation};
}

MediaCache::OpPtr MediaCache::opBegin(const QString& sn, const QString& key, const MediaEntryMeta& meta,
                                      const std::optional<MediaTicket>& ticket) {
    if (ticket && (ticket->sn() != sn || ticket->cache().get() != this))
        throw MediaCacheArgumentError(QStringLiteral("ticket"));
    auto op = std::make_shared<Op>();
    op->sn = sn;
    op->key = key;
    op->meta = meta;
    // With a ticket, the operation carries the counters from when the ticket was taken. If the
    // ticket saw generation 4 and a clear has made it 5 since, the content is refused even though
    // this call began after the clear.
    op->tokens = ticket ? ticket->tokens() : tokens(sn);
    m_ops.insert(op);
    return op;
}

void MediaCache::opEnd(const OpPtr& op) {
    // An operation is counted once for its caller and once more for a flight it started, and stays
    // listed until both are done. A removal can therefore still doom it after the caller has had
    // its answer.
    if (--op->refs <= 0) m_ops.erase(op);
}

void MediaCache::doom(const std::function<bool(const Op&)>& test) {
    for (const auto& op : m_ops)
        if (test(*op)) op->doomed = true;
}

// Both tests are needed: doom reaches single entries whose counters do not move, and the tokens
// catch an operation that began after a removal but carries an older ticket.
bool MediaCache::writable(const OpPtr& op) const { return !op->doomed && op->tokens == tokens(op->sn); }

MediaTicket MediaCache::ticket(const QString& sn) { return MediaTicket(weak_from_this(), sn, tokens(sn)); }

std::unique_ptr<MediaLease> MediaCache::hold(const QString& key, const QString& sn) {
    auto lease = std::make_unique<MediaLease>(weak_from_this(), id(sn, key));
    // The table keeps raw pointers, used as identities; an entry is protected from eviction as
    // long as its set exists.
    m_leases[lease->id()].insert(lease.get());
    return lease;
}

void MediaCache::unhold(MediaLease* lease) {
    auto it = m_leases.find(lease->id());
    // The entry may be missing already, because forget drops leases without telling them.
    if (it == m_leases.end()) return;
    it->remove(lease);
    // An empty set has to go, since eviction asks only whether the id is in the table.
    if (it->isEmpty()) m_leases.erase(it);
}

bool MediaCache::expired(const MediaCacheRow& row, qint64 now) const {
    // Without a maximum age nothing expires. An entry exactly at the limit is still good: with
    // 1000 ms, an age of 1000 passes and 1001 does not.
    return m_partition.maxAgeMs && now - row.createdAt > *m_partition.maxAgeMs;
}

bool MediaCache::downloading(const QString& sn, const QString& key) const {
    // Looks through the flights instead of asking for an id, because a labelled flight for the
    // same entry has another id and must protect it too.
    for (const auto& f : m_flights)
        if (f->op->sn == sn && f->op->key == key) return true;
    return false;
}

qint64 MediaCache::cap() const {
    const auto chosen = GetStorageMediaPrefs::readInt(m_partition.capKey());
    // A stored choice counts only while it is one of the partition's steps; a value left from
    // other steps gives the default.
    if (chosen && m_partition.capSteps.contains(*chosen)) return *chosen;
    return m_partition.defaultCap;
}

QCoro::Task<> MediaCache::setCap(qint64 cap) {
    auto self = shared_from_this();
    if (m_partition.capSteps.isEmpty() || !m_partition.capSteps.contains(cap))
        throw MediaCacheArgumentError(QStringLiteral("cap not in steps"));
    // Saved before the eviction is queued, so writes already waiting in the queue see the new
    // limit when they call cap.
    GetStorageMediaPrefs::writeInt(m_partition.capKey(), cap);
    std::function<QCoro::Task<bool>()> task = [self, cap]() -> QCoro::Task<bool> {
        // Forced, because the remembered total may be missing or too high; the index is counted
        // afresh against the new limit.
        co_await self->evictSafely(cap, true);
        co_return true;
    };
    co_await MediaCaches::serial<bool>(task);
}

QCoro::Task<MediaCacheUsage> MediaCache::usage() { co_return MediaCaches::port().rowUsage(m_partition.name); }

QCoro::Task<bool> MediaCache::ready(QString sn) {
    auto self = shared_from_this();
    MediaCaches::port().checkPartition(m_partition);
    if (!media_cache_impl::state().enabled || isVolatile(sn)) co_return false;
    co_return co_await MediaCaches::ensureKey();
}

void MediaCache::touch(const MediaCacheRow& row, qint64 now) {
    // Saves an index write on most repeated reads: 59999 ms after the last noted access nothing
    // happens, 60000 ms after it the time is updated. The eviction order is therefore exact only
    // to about a minute.
    if (now - row.lastAccess < media_cache_impl::kTouchEveryMs) return;
    try {
        MediaCaches::port().rowTouch(row.ns, row.sn, row.key, now);
    } catch (...) {
        mediaCacheLog("mcache: 更新读取时刻失败 ");
    }
}

// ---------------------------------------------------------------------------
// Writes

QCoro::Task<bool> MediaCache::put(QString key, QByteArray bytes, QString sn, MediaEntryMeta meta,
                                  std::optional<MediaTicket> ticket) {
    auto self = shared_from_this();
    checkArgs(key, sn);
    if (isVolatile(sn)) co_return false;
    // One entry may take at most a twentieth of the limit, so a single large item cannot push out
    // much of the cache: with a cap of 1000000 bytes, 50000 are accepted and 50001 are not. run
    // applies the same bound to downloads.
    if (bytes.isEmpty() || bytes.size() > cap() / 20) co_return false;
    auto op = opBegin(sn, key, meta, ticket);
    // caught holds an error back until opEnd has run; otherwise a failed put would leave its
    // operation listed for good. open and get follow the same pattern.
    auto putting = caught([&] { return putSteps(op, bytes); });
    const Caught<bool> stored = co_await std::move(putting);
    opEnd(op);
    stored.rethrow();
    const bool ok = *stored.value;
    co_return ok;
}

QCoro::Task<bool> MediaCache::putSteps(OpPtr op, QByteArray bytes) {
    auto self = shared_from_this();
    if (!co_await MediaCaches::ensureKey()) co_return false;
    co_return co_await write(op, bytes, nullptr, nullptr);
}

QCoro::Task<bool> MediaCache::write(OpPtr op, std::optional<QByteArray> bytes, std::shared_ptr<MediaPartFile> part,
                                    FlightPtr flight) {
    auto self = shared_from_this();
    std::function<QCoro::Task<bool>()> task = keepCaptures([self, op, bytes, part]() -> QCoro::Task<bool> {
        co_return co_await self->writeNow(op, bytes, part);
    });
    auto writing = caught([&] { return MediaCaches::serial<bool>(task); });
    const Caught<bool> stored = co_await std::move(writing);
    // The flight stays joinable until the write has settled, so a caller arriving meanwhile finds
    // it, and one arriving later finds the stored entry. It is retired before a possible rethrow.
    if (flight) retire(flight);
    stored.rethrow();
    const bool ok = *stored.value;
    co_return ok;
}

QCoro::Task<bool> MediaCache::writeNow(OpPtr op, std::optional<QByteArray> bytes,
                                       std::shared_ptr<MediaPartFile> part) {
    auto self = shared_from_this();
    // Checked here, when the queue has reached this write, because a removal may have come while
    // it was waiting. Once refused, a part has no further use and is discarded.
    if (!writable(op) || foreignRow(op)) {
        co_await media_cache_impl::discardQuietly(part);
        co_return false;
    }
    auto& port = MediaCaches::port();
    const QString& ns = m_partition.name;
    bool contentStored = false;
    std::exception_ptr error;
    try {
        qint64 size = 0;
        if (part) {
            size = co_await part->commit();
        } else {
            size = co_await port.write(ns, op->key, bytes.value_or(QByteArray()), op->sn);
        }
        // Separates the two failures: if the row could not be written, the content is in place
        // without one and is deleted; if the content itself failed, only the part is left to
        // discard.
        contentStored = true;
        const qint64 now = media_cache_impl::state().clock();
        // The 0 after the size is the row's state: 0 marks stored content, and markGone writes 1.
        port.rowPut(MediaCacheRow{ns, op->sn, op->key, op->meta.grp, op->meta.item, op->meta.kind, op->meta.thumb,
                                  size, 0, op->meta.origin, now, now});
        // Replacing an entry adds its size without taking off the old one, so the running total
        // can be too high. evictSafely counts the index again before it deletes anything.
        if (m_total) *m_total += size;
    } catch (...) {
        mediaCacheLog("mcache: 写缓存失败 ");
        // A handler may not contain co_await, so the error is carried out of it and the clean-up
        // is done below.
        error = std::current_exception();
    }
    if (error) {
        if (contentStored) {
            try {
                co_await port.deleteFile(ns, op->key, op->sn);
            } catch (...) {
            }
        } else {
            co_await media_cache_impl::discardQuietly(part);
        }
        // This write still answers false; the eviction makes room for later ones.
        if (media_cache_impl::noSpace(error)) co_await evictNoSpace();
        co_return false;
    }
    co_await evictSafely(cap(), false);
    co_return true;
}

bool MediaCache::foreignRow(const OpPtr& op) {
    // An operation without sameGroup may overwrite an entry of another group; one with it leaves
    // such an entry alone. If the index cannot be read, the row counts as foreign and nothing is
    // written.
    if (!op->sameGroup) return false;
    try {
        const auto row = MediaCaches::port().rowGet(m_partition.name, op->sn, op->key);
        return row && row->grp != op->meta.grp;
    } catch (...) {
        mediaCacheLog("mcache: 查索引失败 ");
        return true;
    }
}

QCoro::Task<> MediaCache::heal(QString key, QString sn, OpPtr op) {
    auto self = shared_from_this();
    std::function<QCoro::Task<bool>()> task = [self, key, sn, op]() -> QCoro::Task<bool> {
        // Compared inside the queue: an entry stored after a wipe under the same key is not
        // deleted by a reader from before it.
        if (!(op->tokens == self->tokens(sn))) co_return false;
        try {
            auto& port = MediaCaches::port();
            // The row goes first, so a failure halfway leaves a file without a row and not a row
            // that promises missing content.
            port.rowDeleteKeys(self->m_partition.name, sn, {key});
            co_await port.deleteFile(self->m_partition.name, key, sn);
        } catch (...) {
            mediaCacheLog("mcache: 自愈失败 ");
        }
        co_return true;
    };
    co_await MediaCaches::serial<bool>(task);
}

// ---------------------------------------------------------------------------
// Eviction (always inside the serial queue)

QCoro::Task<> MediaCache::evictSafely(qint64 cap, bool force) {
    auto self = shared_from_this();
    try {
        // An empty total means unknown and forces a count. While the running total is within the
        // limit, the index is not asked at all.
        if (force || !m_total || *m_total > cap) {
            m_total = MediaCaches::port().rowTotalSize(m_partition.name);
            // Goes below the limit to 90 percent, so that the next small write does not evict
            // again: with a cap of 1000 and a total of 1001 it aims for 900.
            if (*m_total > cap) co_await evictTo(cap * 90 / 100);
        }
    } catch (...) {
        mediaCacheLog("mcache: 淘汰失败 ");
        // How much was deleted before the error is not known, so the next write has to count
        // again.
        m_total.reset();
    }
}

QCoro::Task<> MediaCache::evictTo(qint64 target) {
    auto self = shared_from_this();
    auto& port = MediaCaches::port();
    const QString ns = m_partition.name;
    qint64 total = port.rowTotalSize(ns);
    std::optional<MediaLruPosition> cursor;
    while (total > target) {
        const QList<MediaCacheRow> page = port.rowLru(ns, media_cache_impl::kEvictPage, cursor);
        if (page.isEmpty()) break;
        QList<MediaCacheRow> chosen;
        QHash<QString, qint64> sizes;
        qint64 sum = 0;
        for (const auto& row : page) {
            // Moves past skipped rows as well; otherwise a page full of held entries would come
            // back each time and the loop would not end.
            cursor = MediaLruPosition{row.lastAccess, row.sn, row.key};
            if (m_leases.contains(id(row.sn, row.key)) || downloading(row.sn, row.key)) continue;
            chosen.append(row);
            sizes.insert(id(row.sn, row.key), row.size);
            sum += row.size;
            // Stops at the first row that is enough: from 1000 to a target of 900, rows of 60 and
            // 50 give 890, and the third row stays.
            if (total - sum <= target) break;
        }
        if (!chosen.isEmpty()) {
            const auto deleted = port.rowDeleteEntries(ns, chosen);
            // Follows what the index reports as deleted, not what was chosen, so the total drops
            // only for those rows and only their files go.
            for (const auto& [sn, key] : deleted) {
                total -= sizes.value(id(sn, key));
                // The lease is tested again because a reader may have taken one while earlier
                // files were being deleted.
                if (!m_leases.contains(id(sn, key))) co_await port.deleteFile(ns, key, sn);
            }
        }
        // Gives the event loop a turn between pages, so a long eviction does not freeze the UI.
        co_await media_cache_impl::yieldToLoop();
    }
    m_total = total;
}

QCoro::Task<> MediaCache::evictNoSpace() {
    auto self = shared_from_this();
    try {
        // The disk is full whatever the limit says, so the target comes from what is stored: 500
        // bytes under a cap of 1000 are cut to 450.
        const qint64 total = MediaCaches::port().rowTotalSize(m_partition.name);
        co_await evictTo(total * 90 / 100);
    } catch (...) {
        mediaCacheLog("mcache: 磁盘满淘汰失败 ");
    }
}

// ---------------------------------------------------------------------------
// Items and open

QCoro::Task<int> MediaCache::fillItem(QString key, QString item, QString grp, QString sn) {
    auto self = shared_from_this();
    if (isVolatile(sn) || item.isEmpty()) co_return 0;
    std::function<QCoro::Task<int>()> task = [self, key, item, grp, sn]() -> QCoro::Task<int> {
        try {
            auto& port = MediaCaches::port();
            const QString& ns = self->m_partition.name;
            const auto row = port.rowGet(ns, sn, key);
            // Fills in an item only where the row has none and belongs to the same group. Reading
            // and writing within one queued task lets no other queued write come between them.
            if (row && row->grp == grp && row->item.isEmpty()) co_return port.rowFillItem(ns, sn, key, item);
        } catch (...) {
            mediaCacheLog("mcache: 补写条目号失败 ");
        }
        co_return 0;
    };
    co_return co_await MediaCaches::serial<int>(task);
}

QCoro::Task<int> MediaCache::reclaimItem(QString key, QString item, std::function<bool(const QString&)> canReclaim,
                                         QString grp, QString sn) {
    auto self = shared_from_this();
    if (isVolatile(sn) || key.isEmpty() || item.isEmpty()) co_return 0;
    std::function<QCoro::Task<int>()> task = [self, key, item, canReclaim, grp, sn]() -> QCoro::Task<int> {
        try {
            auto& port = MediaCaches::port();
            const QString& ns = self->m_partition.name;
            const auto row = port.rowGet(ns, sn, key);
            // Moves an entry to another item only with the consent of canReclaim for its present
            // one; without that function nothing changes. The present item is handed on together
            // with the new one.
            if (row && row->grp == grp && !row->item.isEmpty() && row->item != item && canReclaim &&
                canReclaim(row->item))
                co_return port.rowSetItem(ns, sn, key, row->item, item);
        } catch (...) {
            mediaCacheLog("mcache: 改条目号失败 ");
        }
        co_return 0;
    };
    co_return co_await MediaCaches::serial<int>(task);
}

QCoro::Task<std::optional<MediaOpen>> MediaCache::open(QString key, QString grp, QString sn) {
    auto self = shared_from_this();
    checkArgs(key, sn);
    auto op = opBegin(sn, key, {}, std::nullopt);
    auto opening = caught([&] { return openSteps(key, grp, sn, op); });
    Caught<std::optional<MediaOpen>> opened = co_await std::move(opening);
    opEnd(op);
    opened.rethrow();
    co_return std::move(*opened.value);
}

QCoro::Task<std::optional<MediaOpen>> MediaCache::openSteps(QString key, QString grp, QString sn, OpPtr op) {
    auto self = shared_from_this();
    std::optional<MediaOpen> out;
    std::optional<MediaCacheRow> row;
    const qint64 now = media_cache_impl::state().clock();
    if (!isVolatile(sn) && co_await MediaCaches::ensureKey()) {
        try {
            row = MediaCaches::port().rowGet(m_partition.name, sn, key);
        } catch (...) {
            mediaCacheLog("mcache: 查索引失败 ");
        }
        // A gone marker has no content to open and an expired entry counts as missing. Neither is
        // healed here, as nothing is wrong with its row.
        if (row && (row->state != 0 || expired(*row, now))) row.reset();
    }
    if (row && row->grp == grp) {
        // Taken before the first wait, so an eviction running meanwhile passes this entry over. On
        // success the lease goes to the caller with the stream and protects the file while it is
        // read.
        auto lease = hold(key, sn);
        std::unique_ptr<QIODevice> stream;
        try {
            stream = co_await MediaCaches::port().openRead(m_partition.name, key, sn);
        } catch (...) {
            mediaCacheLog("mcache: 读缓存失败 ");
        }
        if (stream) {
            touch(*row, now);
            out = MediaOpen{std::move(stream), std::move(lease), row->size};
        } else {
            lease->release();
            co_await heal(key, sn, op);
        }
    }
    co_return std::move(out);
}

// ---------------------------------------------------------------------------
// Reads and shared downloads

QCoro::Task<MediaGetResult> MediaCache::get(QString key, MediaFetch fetch, MediaGetOptions o) {
    auto self = shared_from_this();
    checkArgs(key, o.sn);
    if (o.cancel && o.cancel->isCancelled()) co_return MediaGetResult{MediaGetState::cancelled};
    auto op = opBegin(o.sn, key, o.meta, o.ticket);
    op->sameGroup = o.sameGroup;
    auto getting = caught([&] { return getSteps(key, fetch, o, op); });
    Caught<MediaGetResult> got = co_await std::move(getting);
    opEnd(op);
    got.rethrow();
    co_return std::move(*got.value);
}

QCoro::Task<MediaGetResult> MediaCache::getSteps(QString key, MediaFetch fetch, MediaGetOptions o, OpPtr op) {
    auto self = shared_from_this();
    std::optional<MediaGetResult> answer;
    bool noDisk = isVolatile(o.sn);
    const QString fid = flightId(o.sn, key, o.flight);
    const auto running = m_flights.value(fid);
    // A running download answers sooner than a look at the disk could, since its content is not
    // stored yet. Without a usable key the request goes on in memory only.
    if (!noDisk && !(running && joinable(running))) {
        if (!co_await MediaCaches::ensureKey()) {
            noDisk = true;
        } else if (!o.force) {
            answer = co_await lookup(key, o.sn, op, o.validate, o.wantBytes, false);
        }
    }
    if (!answer) {
        const bool toPart = o.stream && !noDisk;
        const Outcome out = co_await join(fid, op, o.cancel, fetch, o.goneWhen, o.onBytes, toPart, o.validate,
                                          o.validatePart, noDisk, o.wantBytes);
        if (out.state == MediaGetState::ok) {
            answer = MediaGetResult{MediaGetState::ok, out.bytes, out.value, false, out.fetch};
        } else {
            // An expired copy is better than an error: after a failed download the entry is looked
            // up once more without regard to its age, and the answer keeps the failed fetch beside
            // it. A cancelled or gone result is passed on as it is.
            if (out.state == MediaGetState::failed && !noDisk && m_partition.maxAgeMs) {
                const auto old = co_await lookup(key, o.sn, op, o.validate, o.wantBytes, true);
                if (old && old->state == MediaGetState::ok)
                    answer = MediaGetResult{MediaGetState::ok, old->bytes, old->value, true, out.fetch};
            }
            if (!answer) answer = MediaGetResult{out.state, std::nullopt, {}, false, out.fetch};
        }
    }
    co_return std::move(*answer);
}

QCoro::Task<std::optional<MediaGetResult>> MediaCache::lookup(QString key, QString sn, OpPtr op,
                                                              MediaValidator validate, bool wantBytes,
                                                              bool ignoreAge) {
    auto self = shared_from_this();
    auto& port = MediaCaches::port();
    std::optional<MediaCacheRow> row;
    try {
        row = port.rowGet(m_partition.name, sn, key);
    } catch (...) {
        mediaCacheLog("mcache: 查索引失败 ");
    }
    if (!row) co_return std::nullopt;
    if (op->sameGroup && row->grp != op->meta.grp) co_return std::nullopt;
    // Stands before the age test, so a gone marker does not expire; it lasts until it is removed
    // or a forced download stores content over it.
    if (row->state == 1) co_return MediaGetResult{MediaGetState::gone, std::nullopt, {}, true};
    const qint64 now = media_cache_impl::state().clock();
    if (!ignoreAge && expired(*row, now)) co_return std::nullopt;
    // A caller who does not want the bytes is answered from the row alone: the file is neither
    // read nor validated.
    if (!wantBytes) {
        touch(*row, now);
        co_return MediaGetResult{MediaGetState::ok, std::nullopt, std::any(true), true};
    }
    auto lease = hold(key, sn);
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await port.read(m_partition.name, key, sn);
    } catch (...) {
        mediaCacheLog("mcache: 读缓存失败 ");
        bytes.reset();
    }
    std::any v;
    // An unreadable or empty file is not shown to the validator; v stays empty and the entry is
    // healed below.
    if (bytes && !bytes->isEmpty()) v = co_await media_cache_impl::validateBytes(validate, *bytes);
    // The stored file stays, since it may suit another caller. The answer is failed and not none,
    // so getSteps does not download the same content again.
    if (media_cache_impl::isMismatch(v)) {
        lease->release();
        co_return MediaGetResult{MediaGetState::failed, std::nullopt, {}, true};
    }
    if (!v.has_value()) {
        lease->release();
        // Answering none after the repair sends getSteps on to a fresh download.
        co_await heal(key, sn, op);
        co_return std::nullopt;
    }
    touch(*row, now);
    lease->release();
    co_return MediaGetResult{MediaGetState::ok, bytes, v, true};
}

bool MediaCache::joinable(const FlightPtr& flight) const {
    // A finished flight can still be joined if it ended well, because its content may not be on
    // disk yet. A doomed one cannot, as a request made after a removal must not get content from
    // before it.
    return flight && !flight->op->doomed && !flight->cancel.isCancelled() &&
           (!flight->outcome || flight->outcome->state == MediaGetState::ok);
}

void MediaCache::watchCancel(const FlightPtr& flight, const std::shared_ptr<Waiter>& waiter,
                             const std::optional<DownloadCancel>& cancel) {
    if (!cancel) return;
    // The token may outlive the download, so the callback holds the flight and the waiter weakly
    // and keeps neither alive.
    std::weak_ptr<Flight> wf = flight;
    std::weak_ptr<Waiter> ww = waiter;
    cancel->onCancel(&flight->context, [wf, ww]() {
        auto f = wf.lock();
        auto w = ww.lock();
        if (!f || !w || w->done.completed()) return;
        w->finish(Outcome{MediaGetState::cancelled});
        std::erase(f->waiters, w);
        // Only the last caller to leave stops the shared download: if two wait and one cancels,
        // the other still gets its content. Once there is an outcome the flight runs on to finish
        // its write.
        if (f->waiters.empty() && !f->outcome) f->cancel.cancel();
    });
}

QCoro::Task<media_cache_detail::Outcome> MediaCache::join(QString id, OpPtr op, std::optional<DownloadCancel> cancel,
                                                          MediaFetch fetch,
                                                          std::function<bool(const FetchResult&)> goneWhen,
                                                          MediaProgress onBytes, bool toPart, MediaValidator validate,
                                                          MediaPartValidator validatePart, bool noDisk,
                                                          bool wantBytes) {
    auto self = shared_from_this();
    for (;;) {
        const FlightPtr flight = m_flights.value(id);
        if (flight && joinable(flight)) {
            if (!flight->outcome) {
                auto waiter = std::make_shared<Waiter>();
                waiter->onBytes = onBytes;
                waiter->wantBytes = wantBytes;
                flight->waiters.push_back(waiter);
                watchCancel(flight, waiter, cancel);
                // Shows a late caller the current progress at once instead of leaving it at
                // nothing until the next report.
                if (flight->received && onBytes) {
                    try {
                        onBytes(*flight->received, flight->total.value_or(0));
                    } catch (...) {
                    }
                }
                co_return co_await waiter->done.wait();
            }
            // The download is over and only the write is running; the outcome is handed out
            // directly if it has the bytes or nobody here needs them.
            if (flight->outcome->bytes || !wantBytes) {
                const Outcome shared = *flight->outcome;
                co_return shared;
            }
            // The content went into a part and was not read back, so this caller waits for the
            // write to settle and reads it from disk. If it is not there, the loop starts over and
            // may start a download of its own.
            if (co_await media_cache_impl::retiredOrCancelled(flight, cancel)) co_return Outcome{MediaGetState::cancelled};
            const auto hit = co_await lookup(op->key, op->sn, op, validate, true, false);
            if (!hit) continue;
            co_return Outcome{hit->state, hit->bytes, hit->value, std::nullopt};
        }
        // The flight holds the operation too, so it can still be doomed when the caller that began
        // it has cancelled and left.
        ++op->refs;
        auto fresh = std::make_shared<Flight>();
        fresh->op = op;
        fresh->id = id;
        // Entered before run starts, so requests that come while it waits can join. A flight under
        // this id that can no longer be joined is replaced here, which is why retire compares
        // before removing.
        m_flights.insert(id, fresh);
        auto waiter = std::make_shared<Waiter>();
        waiter->onBytes = onBytes;
        waiter->wantBytes = wantBytes;
        // Added before the token is watched: a token that has already fired calls back at once,
        // and the waiter must be in the list to be taken out.
        fresh->waiters.push_back(waiter);
        watchCancel(fresh, waiter, cancel);
        run(fresh, fetch, goneWhen, toPart, validate, validatePart, noDisk);  // runs on without being awaited
        co_return co_await waiter->done.wait();
    }
}

QCoro::Task<> MediaCache::run(FlightPtr flight, MediaFetch fetch, std::function<bool(const FetchResult&)> goneWhen,
                              bool toPart, MediaValidator validate, MediaPartValidator validatePart, bool noDisk) {
    auto self = shared_from_this();
    auto& port = MediaCaches::port();
    std::shared_ptr<MediaPartFile> part;
    if (toPart) {
        try {
            // If no part can be opened, the fetch is given none and the body is expected in memory
            // instead.
            part = co_await port.openPart(m_partition.name, flight->op->key, flight->op->sn);
        } catch (...) {
            mediaCacheLog("mcache: 开 .part 失败 ");
        }
    }
    bool failed = false;
    try {
        // Held weakly, so a fetch that keeps its progress callback does not keep the flight alive.
        std::weak_ptr<Flight> wf = flight;
        MediaFetchArgs args{part.get(),
                            [wf](qint64 r, qint64 t) {
                                if (auto f = wf.lock()) f->progress(r, t);
                            },
                            flight->cancel};
        const FetchResult result = co_await fetch(std::move(args));
        if (result.status == FetchStatus::ok) {
            std::optional<QByteArray> bytes;
            std::any v;
            if (part) {
                v = co_await media_cache_impl::validatePart(validatePart, *part);
                // The part is read into memory only when its content was accepted and a caller
                // still wants the bytes.
                if (media_cache_impl::isValid(v) && flight->wantsBytes())
                    bytes = co_await part->readAll();
                else
                    bytes = result.bytes;
            } else {
                bytes = result.bytes;
                if (bytes) {
                    v = co_await media_cache_impl::validateBytes(validate, *bytes);
                    // A body in memory passes both validators, the second through a read-only part
                    // around the same bytes, and the value of the second is the one callers get.
                    if (media_cache_impl::isValid(v) && validatePart) {
                        MediaMemPart mem(*bytes);
                        v = co_await media_cache_impl::validatePart(validatePart, mem);
                    }
                }
            }
            if (!media_cache_impl::isValid(v) || (!bytes && !part)) {
                co_await media_cache_impl::discardQuietly(part);
                flight->complete(Outcome{MediaGetState::failed, std::nullopt, {}, result});
            } else {
                const qint64 size = part ? result.received : bytes->size();
                // Callers are answered before the write, so they wait neither for the queue nor
                // for the disk, and a failed write does not spoil their result.
                flight->complete(Outcome{MediaGetState::ok, bytes, v, result});
                if (!noDisk && size <= cap() / 20) {
                    co_await write(flight->op, bytes, part, flight);
                } else {
                    co_await media_cache_impl::discardQuietly(part);
                }
            }
        } else {
            co_await media_cache_impl::discardQuietly(part);
            // The token is asked as well, because a fetch that was stopped may report some other
            // error. Testing this before goneWhen keeps a stopped download from being marked gone.
            if (result.status == FetchStatus::cancelled || flight->cancel.isCancelled()) {
                flight->complete(Outcome{MediaGetState::cancelled, std::nullopt, {}, result});
            } else if (goneWhen && goneWhen(result)) {
                flight->complete(Outcome{MediaGetState::gone, std::nullopt, {}, result});
                if (!noDisk) co_await markGone(flight);
            } else {
                flight->complete(Outcome{MediaGetState::failed, std::nullopt, {}, result});
            }
        }
    } catch (...) {
        mediaCacheLog("mcache: 取失败 ");
        failed = true;
    }
    if (failed) {
        // Done outside the handler, where waiting is allowed. If the outcome was set before the
        // error, complete leaves it as it was.
        co_await media_cache_impl::discardQuietly(part);
        flight->complete(Outcome{MediaGetState::failed});
    }
    // Does nothing when write has already retired the flight; the other paths rely on it.
    retire(flight);
}

void MediaCache::retire(const FlightPtr& flight) {
    if (flight->done.completed() || flight->retiring) return;
    flight->retiring = true;
    // forget may have taken this flight out and a newer one may hold the id by now; that one must
    // stay.
    if (m_flights.value(flight->id) == flight) m_flights.remove(flight->id);
    // Lets go of the bytes and the validated value, since callers may hold the flight for some
    // time; state and fetch result remain.
    if (flight->outcome) flight->outcome = Outcome{flight->outcome->state, std::nullopt, {}, flight->outcome->fetch};
    for (const auto& w : flight->waiters) w->release();
    flight->waiters.clear();
    opEnd(flight->op);
    flight->done.complete(true);  // last: a caller woken here finds the flight gone
}

QCoro::Task<> MediaCache::markGone(FlightPtr flight) {
    auto self = shared_from_this();
    std::function<QCoro::Task<bool>()> task = [self, flight]() -> QCoro::Task<bool> {
        const auto& op = flight->op;
        // A marker is a write like any other: it must not appear after a removal or over the entry
        // of another group.
        if (!self->writable(op) || self->foreignRow(op)) co_return false;
        try {
            auto& port = MediaCaches::port();
            const qint64 now = media_cache_impl::state().clock();
            // Size 0 and state 1 replace any stored entry with the marker. The row is written
            // before the file is deleted, so a reader in between is told that it is gone.
            port.rowPut(MediaCacheRow{self->m_partition.name, op->sn, op->key, op->meta.grp, op->meta.item,
                                      op->meta.kind, op->meta.thumb, 0, 1, op->meta.origin, now, now});
            co_await port.deleteFile(self->m_partition.name, op->key, op->sn);
        } catch (...) {
            mediaCacheLog("mcache: 写过期标记失败 ");
        }
        co_return true;
    };
    co_await MediaCaches::serial<bool>(task);
}

// ---------------------------------------------------------------------------
// Removal

QCoro::Task<int> MediaCache::deleteRowsThenFiles(QString sn, std::function<QStringList()> rows) {
    auto self = shared_from_this();
    std::function<QCoro::Task<int>()> task = [self, sn, rows]() -> QCoro::Task<int> {
        int n = 0;
        try {
            auto& port = MediaCaches::port();
            // The callback deletes the rows and answers their keys, and only the files of those
            // follow. An error at any file makes the answer 0, even though rows and earlier files
            // are already gone.
            const QStringList keys = rows();
            for (const auto& key : keys) co_await port.deleteFile(self->m_partition.name, key, sn);
            n = keys.size();
        } catch (...) {
            mediaCacheLog("mcache: 删除失败 ");
            n = 0;
        }
        self->m_total.reset();
        co_return n;
    };
    co_return co_await MediaCaches::serial<int>(task);
}

QCoro::Task<int> MediaCache::remove(QStringList keys, QString sn, std::optional<QString> grp,
                                    std::function<bool(const QString&)> where) {
    auto self = shared_from_this();
    const QSet<QString> set(keys.begin(), keys.end());
    // Takes effect at once and not in the queue, so a download of one of these keys that is still
    // running, or queued behind the deletion, stores nothing afterwards.
    doom([&](const Op& op) {
        return op.sn == sn && set.contains(op.key) && (!grp || op.meta.grp == *grp) && (!where || where(op.meta.item));
    });
    const QString ns = m_partition.name;
    // Built from the set, so a key given twice is deleted and counted once.
    const QStringList unique(set.begin(), set.end());
    std::function<QStringList()> rows;
    if (!grp && !where) {
        rows = [ns, sn, unique] { return MediaCaches::port().rowDeleteKeys(ns, sn, unique); };
    } else {
        // With a filter, each row is read first and only matching keys are deleted. Here where
        // runs later, inside the queue, so whatever it refers to must live until this task has
        // finished.
        rows = [ns, sn, unique, grp, where] {
            auto& port = MediaCaches::port();
            QStringList kept;
            for (const auto& key : unique) {
                const auto row = port.rowGet(ns, sn, key);
                if (row && (!grp || row->grp == *grp) && (!where || where(row->item))) kept.append(key);
            }
            if (kept.isEmpty()) return QStringList();
            return port.rowDeleteKeys(ns, sn, kept);
        };
    }
    co_return co_await deleteRowsThenFiles(sn, rows);
}

QCoro::Task<int> MediaCache::removeItem(QString grp, QString item, QString sn) {
    auto self = shared_from_this();
    // An empty item means that an entry has none, so it cannot name something to remove.
    if (item.isEmpty()) co_return 0;
    doom([&](const Op& op) {
        // An empty group matches operations of every group, which widens the removal to the item
        // wherever it is used.
        return op.sn == sn && op.meta.item == item && (grp.isEmpty() || op.meta.grp == grp);
    });
    const QString ns = m_partition.name;
    std::function<QStringList()> rows = [ns, sn, grp, item] {
        return MediaCaches::port().rowDeleteItem(ns, sn, grp, item);
    };
    co_return co_await deleteRowsThenFiles(sn, rows);
}

QCoro::Task<int> MediaCache::removeGroup(QString grp, QString sn, std::function<bool(const QString&)> where) {
    auto self = shared_from_this();
    // Runs before the test for an empty group: operations without a group are stopped in that case
    // too, but no stored rows are deleted.
    doom([&](const Op& op) { return op.sn == sn && op.meta.grp == grp && (!where || where(op.meta.item)); });
    if (grp.isEmpty()) co_return 0;
    const QString ns = m_partition.name;
    std::function<QStringList()> rows = [ns, sn, grp, where] {
        return MediaCaches::port().rowDeleteGroup(ns, sn, grp, where);
    };
    co_return co_await deleteRowsThenFiles(sn, rows);
}

QCoro::Task<> MediaCache::removeScope(QString sn) {
    auto self = shared_from_this();
    doom([&](const Op& op) { return op.sn == sn; });
    std::function<QCoro::Task<bool>()> task = [self, sn]() -> QCoro::Task<bool> {
        try {
            auto& port = MediaCaches::port();
            port.rowDeleteScope(self->m_partition.name, sn);
            co_await port.deleteScope(self->m_partition.name, sn);
        } catch (...) {
            mediaCacheLog("mcache: 删范围失败 ");
        }
        self->m_total.reset();
        co_return true;
    };
    co_await MediaCaches::serial<bool>(task);
}

QCoro::Task<> MediaCache::clear() {
    auto self = shared_from_this();
    // Tickets taken before this moment become outdated as well, which dooming alone would not do,
    // since it reaches only operations already under way.
    ++m_generation;
    doom([](const Op&) { return true; });
    MediaCaches::notifyForget(std::nullopt);
    std::function<QCoro::Task<bool>()> task = [self]() -> QCoro::Task<bool> {
        try {
            auto& port = MediaCaches::port();
            port.rowClearPartition(self->m_partition.name);
            co_await port.deletePartition(self->m_partition.name);
        } catch (...) {
            mediaCacheLog("mcache: 清分区失败 ");
        }
        self->m_total.reset();
        co_return true;
    };
    co_await MediaCaches::serial<bool>(task);
}

void MediaCache::forget(const std::optional<QString>& sn) {
    const auto copy = m_flights.values();
    for (const auto& f : copy) {
        if (sn && f->op->sn != *sn) continue;
        // Doomed before the waiters are told, so a caller that asks again as it wakes does not
        // join this flight. They are told before the fetch is stopped, so they hear cancelled and
        // not whatever the fetch reports.
        f->op->doomed = true;
        f->complete(Outcome{MediaGetState::cancelled});
        f->cancel.cancel();
        if (m_flights.value(f->id) == f) m_flights.remove(f->id);
    }
    doom([&](const Op& op) { return !sn || op.sn == *sn; });
    if (!sn) {
        m_leases.clear();
    } else {
        // The zero character ends the account, so forgetting "12" leaves the leases of "123"
        // alone.
        const QString prefix = *sn + QChar(0);
        for (auto it = m_leases.begin(); it != m_leases.end();) {
            if (it.key().startsWith(prefix))
                it = m_leases.erase(it);
            else
                ++it;
        }
    }
    m_total.reset();
}

}  // namespace zk
