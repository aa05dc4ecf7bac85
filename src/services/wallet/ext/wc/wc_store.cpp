/*
 * Holds one account's record in memory and saves the whole of it after changes. Views and setApp
 * pass through change, which applies the edit at once, and schedule ties it to a write that starts
 * now or to the one waiting. runWrite ends a write's slot and starts the waiting one, while
 * writeOnce encodes, saves and retries; a lasting failure is kept in m_fatal and makes later
 * changes fail. The maps have no lock, so calls must stay on one thread.
 */
#include "services/wallet/ext/wc/wc_store.h"

#include "core/caught.h"
#include "core/uncaught_error.h"
#include "platform/keys/key_bytes.h"
#include "services/wallet/ext/wc/wc_vault.h"

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

namespace zk {

bool WcStoreView::has(const QString& key) const {
    const auto& m = m_secure ? m_store->m_secure : m_store->m_storage;
    return m.count(key) > 0;
}

Json WcStoreView::get(const QString& key) const {
    const auto& m = m_secure ? m_store->m_secure : m_store->m_storage;
    auto it = m.find(key);
    return it == m.end() ? Json() : it->second;
}

QCoro::Task<> WcStoreView::set(const QString& key, Json object) {
    WcStore* s = m_store;
    const bool sec = m_secure;
    return s->change([s, sec, key, object = std::move(object)] {
        (sec ? s->m_secure : s->m_storage)[key] = object;
    });
}

QCoro::Task<> WcStoreView::remove(const QString& key) {
    WcStore* s = m_store;
    const bool sec = m_secure;
    // Removing a key that is absent still schedules a write.
    return s->change([s, sec, key] { (sec ? s->m_secure : s->m_storage).erase(key); });
}

QCoro::Task<std::shared_ptr<WcStore>> WcStore::open(std::shared_ptr<WcVault> vault, QString sn) {
    // Read before the record, so a generation change between the two calls leaves the store with
    // the older value, not a new one paired with old data.
    const QString gen = co_await vault->generation(sn, WcRole::dapp);
    std::optional<QByteArray> bytes = co_await vault->load(sn, WcRole::dapp);
    WcRecordData data;
    if (bytes) {
        try {
            data = decodeWcRecord(*bytes, sn);
        } catch (...) {
            // The loaded bytes are the plain payload, so they are wiped whether or not they
            // decode.
            keybytes::wipe(*bytes);
            throw;
        }
        keybytes::wipe(*bytes);
    }
    co_return std::make_shared<WcStore>(vault, sn, gen, std::move(data));
}

WcStore::WcStore(std::shared_ptr<WcVault> vault, QString sn, QString generation, WcRecordData data)
    : m_vault(std::move(vault)),
      m_sn(std::move(sn)),
      m_generation(std::move(generation)),
      m_storage(std::move(data.storage)),
      m_secure(std::move(data.secure)),
      m_app(wcDeepCopy(data.app)) {}

std::exception_ptr WcStore::refusal() const {
    if (m_closed) return std::make_exception_ptr(WcStateError("WcStore closed"));
    if (m_fatal) return m_fatal;
    return {};
}

namespace wc_store_detail {
QCoro::Task<> failed(std::exception_ptr e) {
    std::rethrow_exception(e);
    // Makes this a coroutine, so the error is delivered when the task is awaited instead of being
    // thrown out of change.
    co_return;
}
}  // namespace wc_store_detail

QCoro::Task<> WcStore::change(std::function<void()> apply) {
    if (auto e = refusal()) return wc_store_detail::failed(e);
    // Runs before the task is returned, so the edit is visible to readers at once and stays in
    // memory even if its write fails.
    apply();
    return schedule();
}

QCoro::Task<> WcStore::setApp(Json map) {
    return change([this, map = std::move(map)] { m_app = map.is_object() ? wcDeepCopy(map) : Json::object(); });
}

void WcStore::finish(const std::shared_ptr<Slot>& slot, std::exception_ptr e) {
    if (slot->done) return;
    slot->done = true;
    slot->error = e;
    Q_EMIT slot->signal.done();
}

QCoro::Task<> WcStore::waitSlot(std::shared_ptr<Slot> slot) {
    // The signal fires once; waiting on a slot that is already done would never end.
    if (!slot->done) co_await qCoro(&slot->signal, &FlightSignal::done);
    if (slot->error) std::rethrow_exception(slot->error);
}

QCoro::Task<> WcStore::schedule() {
    if (!m_inFlight) {
        auto slot = std::make_shared<Slot>();
        startWrite(slot);
        return waitSlot(slot);
    }
    // The running write may have encoded its bytes before this change, so the change needs a later
    // one. If A starts a write and B and C arrive during it, B and C share the next: three
    // changes, two writes.
    if (!m_next) m_next = std::make_shared<Slot>();
    return waitSlot(m_next);
}

void WcStore::startWrite(std::shared_ptr<Slot> slot) {
    // Set first because a QCoro task starts running at once, and runWrite clears this field when
    // it ends.
    m_inFlight = slot;
    runDetached(runWrite(slot), QStringLiteral("wc store write"));
}

QCoro::Task<> WcStore::runWrite(std::shared_ptr<Slot> slot) {
    // The write is detached, so this reference keeps the store alive until it is over.
    auto self = shared_from_this();
    auto writing = caught([this] { return writeOnce(); });
    const Caught<void> written = co_await writing;
    const std::exception_ptr err = written.error;
    m_inFlight.reset();
    auto taken = std::exchange(m_next, {});
    finish(slot, err);
    if (taken) {
        if (m_fatal) {
            finish(taken, m_fatal);
        } else {
            startWrite(taken);
        }
    }
}

void WcStore::recordFatal(std::exception_ptr e, bool emitIt) {
    if (m_fatal) return;
    m_fatal = e;
    if (emitIt && !m_fatalClosed) Q_EMIT fatal(e);
}

QCoro::Task<> WcStore::writeOnce() {
    ++m_writesStarted;
    QByteArray bytes;
    try {
        bytes = encodeWcRecord(m_app, m_secure, m_sn, m_storage);  // the state at this moment
    } catch (const WcRecordTooLarge&) {
        // Not retried, since the same state would encode to the same size.
        auto e = std::make_exception_ptr(WcVaultUnavailable(QStringLiteral("size")));
        recordFatal(e, true);
        std::rethrow_exception(e);
    } catch (...) {
        auto e = std::make_exception_ptr(WcVaultUnavailable(QStringLiteral("encode")));
        recordFatal(e, true);
        std::rethrow_exception(e);
    }
    WipeGuard guard(bytes);
    std::exception_ptr err;
    bool tomb = false;
    try {
        co_await saveBytes(bytes);
        co_return;
    } catch (const WcVaultTombstoned&) {
        // The error is stored because co_await is not allowed inside a catch handler, and the
        // retry has to wait.
        err = std::current_exception();
        tomb = true;
    } catch (...) {
        err = std::current_exception();
    }
    if (!tomb && !m_abandoned) {
        co_await QCoro::sleepFor(m_retryDelay);
        // abandon can run during the pause, so the flag is tested again before the second save,
        // which sends the same bytes; changes made since belong to the next write.
        if (m_abandoned) throw WcVaultBusy();
        auto saving = caught([&] { return saveBytes(bytes); });
        const Caught<void> saved = co_await saving;
        if (!saved.error) co_return;
        err = saved.error;
    }
    if (m_abandoned) throw WcVaultBusy();
    std::exception_ptr fatalErr;
    // Sorts the error by type: tombstoned, unavailable and busy pass unchanged, and anything else
    // becomes unavailable with "write".
    try {
        std::rethrow_exception(err);
    } catch (const WcVaultTombstoned&) {
        fatalErr = std::current_exception();
    } catch (const WcVaultUnavailable&) {
        fatalErr = std::current_exception();
    } catch (const WcVaultBusy&) {
        fatalErr = std::current_exception();
    } catch (...) {
        fatalErr = std::make_exception_ptr(WcVaultUnavailable(QStringLiteral("write")));
    }
    recordFatal(fatalErr, true);
    std::rethrow_exception(fatalErr);
}

QCoro::Task<> WcStore::saveBytes(QByteArray bytes) {
    // Taking the gate and releasing it at once waits for a running regen; the loop tests again
    // because another may have taken it meanwhile. m_generation is read after this, so the save
    // carries the new value.
    while (m_regen.held()) {
        auto hold = co_await m_regen.acquire();
    }
    if (m_abandoned) throw WcVaultBusy();
    co_await m_vault->save(m_sn, WcRole::dapp, bytes, m_generation);
}

QCoro::Task<> WcStore::regen(std::function<QCoro::Task<QString>(QString)> step) {
    auto self = shared_from_this();
    auto hold = co_await m_regen.acquire();
    if (m_closed) throw WcStateError("WcStore closed");
    if (m_fatal) std::rethrow_exception(m_fatal);
    // Assigned when step succeeds; if it throws, the old generation stays.
    m_generation = co_await step(m_generation);
}

void WcStore::abandon() {
    if (m_abandoned) return;
    m_abandoned = true;
    // Recorded without the signal. Later changes now fail with WcVaultBusy unless an earlier error
    // is kept, and the waiting slot fails here instead of being written.
    recordFatal(std::make_exception_ptr(WcVaultBusy()), false);
    if (auto taken = std::exchange(m_next, {})) finish(taken, std::make_exception_ptr(WcVaultBusy()));
}

QCoro::Task<> WcStore::close() {
    if (m_closed) co_return;
    auto self = shared_from_this();
    // Set before waiting so that no new change can add a slot. The loop is needed because the
    // waiting slot becomes the running one; write errors are dropped here, as those who made the
    // changes receive them through their own tasks.
    m_closed = true;
    while (m_inFlight || m_next) {
        auto slot = m_inFlight ? m_inFlight : m_next;
        try {
            co_await waitSlot(slot);
        } catch (...) {
        }
    }
    for (auto& [k, v] : m_storage) v = Json();
    m_storage.clear();
    m_secure.clear();
    m_app = Json::object();
    // Set last, so a failure in the final writes is still signalled.
    m_fatalClosed = true;
}

}  // namespace zk
