/*
 * Keeps sent crypto payments and mismatch reports in encrypted lists per owner, until they are
 * submitted or cleared. New items go into m_held at once and leave it only after a successful
 * write, so a closed lock or a failed encryption does not lose them while the app runs. Changes
 * and reads go through m_locks under the storage key: change reads the stored lists, applies an
 * edit, and commit merges the held items and writes. An owner may have two lists, one sealed by
 * the app lock and one by the device's key, which are merged on reading. flush submits what is
 * stored and removes what is settled.
 */
#include "services/shop/order/shop_crypto_sent.h"

#include "core/json.h"
#include "core/keep_captures.h"
#include "models/shop/common/shop_read.h"
#include "platform/keys/admin_key_ports.h"
#include "services/shop/order/shop_order_failure.h"

#include <QList>

#include <algorithm>

namespace zk {

// Permanent means that trying again cannot help. A mismatch with why "pending" or "not_found" may
// still resolve and stays retryable, as does any other key; a mismatch with another why is final.
bool shopCryptoSentPermanent(const QString& key, const QString& why) {
    return key == QLatin1String("shop.crypto_tx_mismatch") && why != QLatin1String("pending") &&
           why != QLatin1String("not_found");
}

bool shopCryptoSentPermanent(const ShopOrderFailure& failure) {
    return shopCryptoSentPermanent(failure.key(), failure.why());
}

namespace shop_crypto_sent_detail {

// Items of from that into lacks or holds older.
template <typename T>
void takeNewer(QMap<QString, T>& into, const QMap<QString, T>& from) {
    for (const T& item : from) {
        const auto it = into.constFind(item.payid);
        // On equal times the item already in into stays. An item at 1000 is replaced by one at
        // 1001, but not by another at 1000.
        if (it == into.constEnd() || item.at > it->at) into.insert(item.payid, item);
    }
}

// Held items that are still held as they were written leave memory.
template <typename T>
void dropWritten(QMap<QString, T>& held, const QMap<QString, T>& written) {
    for (const T& item : written)
        if (held.value(item.payid) == item) held.remove(item.payid);
}

bool hasText(const Json& value) { return value.is_string() && !value.get<std::string>().empty(); }

}  // namespace shop_crypto_sent_detail

ShopCryptoSentStore::ShopCryptoSentStore(ShopCryptoSentDeps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)) {}

ShopCryptoSentStore::~ShopCryptoSentStore() { *m_alive = false; }

QString ShopCryptoSentStore::keyOf(const QString& owner) {
    // No owner and the guest both get an empty key, which the functions below treat as having no
    // storage.
    if (owner.isEmpty() || owner == QLatin1String("guest")) return {};
    return QStringLiteral("shop_crypto_sent:") + owner;
}

QString ShopCryptoSentStore::deviceKeyOf(const QString& key) {
    const QLatin1String prefix("shop_crypto_sent:");
    if (!key.startsWith(prefix)) return {};
    // Only the prefix changes: "shop_crypto_sent:42" becomes "shop_crypto_sent_dk:42", so both
    // lists of an owner can be found from one key.
    return QStringLiteral("shop_crypto_sent_dk:") + key.mid(prefix.size());
}

QString ShopCryptoSentStore::storageKey() const { return keyOf(m_deps.owner ? m_deps.owner() : QString()); }

AppLockCipher* ShopCryptoSentStore::openLock() const {
    AppLockCipher* lock = m_deps.lock ? m_deps.lock() : nullptr;
    // A lock that exists but is closed counts as none here; writeStored asks lockSet to tell the
    // two cases apart.
    return lock && lock->isKeyOpen() ? lock : nullptr;
}

AppLockCipher* ShopCryptoSentStore::deviceSeal() const { return m_deps.deviceKey ? m_deps.deviceKey() : nullptr; }

int ShopCryptoSentStore::heldCount() const {
    int n = 0;
    for (const Doc& held : m_held) n += int(held.sent.size() + held.reports.size());
    return n;
}

// Reads the device list first, then merges the app lock's list into it by time. A list that cannot
// be opened is skipped without an error, so the result may be partial.
QCoro::Task<ShopCryptoSentStore::Stored> ShopCryptoSentStore::readStored(QString key) {
    namespace d = shop_crypto_sent_detail;
    Stored out;
    if (key.isEmpty()) co_return out;
    // Everything this needs of the store, taken before it first waits.
    const ShopStoreOf device = m_deps.device;
    const qint64 now = m_deps.clock->nowMs();
    AppLockCipher* seal = deviceSeal();
    AppLockCipher* lock = openLock();
    const Json byDevice = device(deviceKeyOf(key)).read();
    if (d::hasText(byDevice)) {
        // Set before the attempt and cleared only after a full read, so a missing key or a failed
        // decryption leaves it true. writeStored then does not clear a device list whose content
        // was not seen.
        out.deviceUnread = true;
        try {
            if (seal) {
                auto open = seal->decrypt(toQString(byDevice.get<std::string>()));
                const QString plain = co_await open;
                // Text that does not parse becomes a null value instead of an error.
                const Json list = parseJson(plain.toUtf8()).value_or(Json());
                out.doc.sent = shopCryptoSentRead(list, now);
                out.doc.reports = shopCryptoReportRead(list, now);
                out.deviceUnread = false;
            }
        } catch (const std::exception&) {
            // The device's key cannot be had now: that list is left as it is.
        }
    }
    const Json byLock = device(key).read();
    if (!d::hasText(byLock) || !lock) co_return out;
    try {
        auto open = lock->decrypt(toQString(byLock.get<std::string>()));
        const QString plain = co_await open;
        const Json list = parseJson(plain.toUtf8()).value_or(Json());
        // The device list is already in out.doc, so at equal times its copy stays.
        d::takeNewer(out.doc.sent, shopCryptoSentRead(list, now));
        d::takeNewer(out.doc.reports, shopCryptoReportRead(list, now));
    } catch (const std::exception&) {
        // A closed lock or broken text: what is stored is left for a later write to replace.
    }
    co_return out;
}

// Returns false when nothing could be sealed, in which case commit keeps the held items in memory.
// An empty doc clears lists instead of writing an empty one.
QCoro::Task<bool> ShopCryptoSentStore::writeStored(QString key, Doc doc, bool deviceUnread) {
    if (key.isEmpty()) co_return false;
    const ShopStoreOf device = m_deps.device;
    const QString byDevice = deviceKeyOf(key);
    const auto clearDevice = [&device, &byDevice, deviceUnread] {
        if (!deviceUnread && !device(byDevice).read().is_null()) device(byDevice).write(Json());
    };
    AppLockCipher* lock = openLock();
    if (doc.isEmpty()) {
        // The app lock's list is only dropped while it can be read, so nothing unseen goes.
        if (lock) device(key).write(Json());
        clearDevice();
        co_return true;
    }
    // Sealed by the app lock while it is open; by the device's key only where no app lock is set.
    AppLockCipher* seal = lock;
    // With an app lock set but closed, seal stays null and the write is refused; falling back to
    // the device's key would bypass the lock.
    if (!seal && !(m_deps.lockSet && m_deps.lockSet())) seal = deviceSeal();
    if (!seal) co_return false;
    try {
        auto sealing = seal->encrypt(toQString(shopCryptoSentList(doc.sent, doc.reports).dump()));
        const QString sealed = co_await sealing;
        device(seal == lock ? key : byDevice).write(Json(toStd(sealed)));
    } catch (const std::exception&) {
        co_return false;
    }
    // The device list goes only after the app lock's list has been written. An encryption that
    // fails has already returned, with the older list still in place.
    if (seal == lock) clearDevice();
    co_return true;
}

QCoro::Task<bool> ShopCryptoSentStore::commit(QString key, Stored stored) {
    namespace d = shop_crypto_sent_detail;
    // A snapshot of what this write covers. It is merged over the stored items whatever their
    // time, and later tells which held items may go.
    const Doc held = m_held.value(key);
    for (const ShopCryptoSent& h : held.sent) stored.doc.sent.insert(h.payid, h);
    for (const ShopCryptoReport& h : held.reports) stored.doc.reports.insert(h.payid, h);
    auto alive = m_alive;
    auto write = writeStored(key, std::move(stored.doc), stored.deviceUnread);
    const bool written = co_await write;
    if (!*alive || !written) co_return written;
    // Only what was written leaves memory: an item put meanwhile stays held.
    auto it = m_held.find(key);
    if (it != m_held.end()) {
        d::dropWritten(it->sent, held.sent);
        d::dropWritten(it->reports, held.reports);
        if (it->isEmpty()) m_held.erase(it);
    }
    co_return true;
}

// Runs one read, edit and write as a single step under the key. The edit returns false when
// nothing needs writing, which skips commit.
QCoro::Task<> ShopCryptoSentStore::change(QString key, std::function<bool(Doc&)> edit) {
    auto alive = m_alive;
    // A coroutine lambda finds its captures in the closure object, not in its own frame, so the
    // closure has to last through the waits inside.
    auto step = m_locks.run<void>(key, keepCaptures([this, key, edit, alive]() -> QCoro::Task<> {
        // Checked at the start too, because the step may begin only after the store is gone.
        if (!*alive || key.isEmpty()) co_return;
        auto read = readStored(key);
        Stored stored = co_await read;
        if (!*alive || !edit(stored.doc)) co_return;
        auto write = commit(key, std::move(stored));
        co_await write;
    }));
    co_await step;
}

QCoro::Task<> ShopCryptoSentStore::put(ShopCryptoSent sent) {
    if (sent.at < 1) sent.at = m_deps.clock->nowMs();
    const QString key = storageKey();
    auto alive = m_alive;
    // Held before the first wait, so a read that starts meanwhile already includes the payment.
    m_held[key].sent.insert(sent.payid, sent);
    // The edit leaves the doc alone, as commit adds the held items. If a remove has emptied the
    // held entry by then, there is nothing to write.
    auto step = change(key, [this, key](Doc&) { return m_held.contains(key); });
    co_await step;
    if (*alive) Q_EMIT changed(sent.payid);
}

QCoro::Task<> ShopCryptoSentStore::remove(QString payid) {
    const QString key = storageKey();
    auto alive = m_alive;
    // The held copy has to go first, otherwise commit would merge it back into the list the edit
    // just removed it from.
    if (auto it = m_held.find(key); it != m_held.end()) {
        it->sent.remove(payid);
        if (it->isEmpty()) m_held.erase(it);
    }
    auto step = change(key, [payid](Doc& doc) { return doc.sent.remove(payid) > 0; });
    co_await step;
    if (*alive) Q_EMIT changed(payid);
}

QCoro::Task<> ShopCryptoSentStore::putReport(ShopCryptoReport report) {
    if (report.payid.isEmpty()) co_return;
    if (report.at < 1) report.at = m_deps.clock->nowMs();
    const QString key = storageKey();
    m_held[key].reports.insert(report.payid, report);
    // Works as put does: the report is held already, and the edit only asks whether a write is
    // still needed.
    auto step = change(key, [this, key](Doc&) { return m_held.contains(key); });
    co_await step;
}

QCoro::Task<> ShopCryptoSentStore::removeReport(QString payid) {
    const QString key = storageKey();
    if (auto it = m_held.find(key); it != m_held.end()) {
        it->reports.remove(payid);
        if (it->isEmpty()) m_held.erase(it);
    }
    auto step = change(key, [payid](Doc& doc) { return doc.reports.remove(payid) > 0; });
    co_await step;
}

QCoro::Task<ShopCryptoSentStore::Doc> ShopCryptoSentStore::readDoc() {
    const QString key = storageKey();
    auto alive = m_alive;
    // Reading under the same key as change keeps it from seeing the lists halfway through a
    // change.
    auto step = m_locks.run<Doc>(key, keepCaptures([this, key, alive]() -> QCoro::Task<Doc> {
        Doc out;
        if (!*alive) co_return out;
        auto read = readStored(key);
        out = (co_await read).doc;
        if (!*alive) co_return out;
        const Doc held = m_held.value(key);
        // Held items replace stored ones with the same payid, so callers see payments that could
        // not be written yet.
        for (const ShopCryptoSent& h : held.sent) out.sent.insert(h.payid, h);
        for (const ShopCryptoReport& h : held.reports) out.reports.insert(h.payid, h);
        co_return out;
    }));
    co_return co_await step;
}

QCoro::Task<QMap<QString, ShopCryptoSent>> ShopCryptoSentStore::read() {
    auto doc = readDoc();
    co_return (co_await doc).sent;
}

QCoro::Task<QMap<QString, ShopCryptoReport>> ShopCryptoSentStore::readReports() {
    auto doc = readDoc();
    co_return (co_await doc).reports;
}

QCoro::Task<> ShopCryptoSentStore::writeHeld() {
    auto alive = m_alive;
    // The keys are copied because a successful commit erases entries of m_held during the loop.
    const QStringList keys = m_held.keys();
    for (const QString& key : keys) {
        if (key.isEmpty()) continue;
        auto step = change(key, [this, key](Doc&) { return m_held.contains(key); });
        co_await step;
        if (!*alive) co_return;
    }
}

QCoro::Task<> ShopCryptoSentStore::flush(Submit submit) {
    // One flush at a time: a second call returns at once instead of submitting the same records
    // twice.
    if (m_flushing) co_return;
    m_flushing = true;
    auto alive = m_alive;
    try {
        auto readAll = read();
        const QMap<QString, ShopCryptoSent> records = co_await readAll;
        if (!*alive) co_return;
        // A guest's records wait in memory for nobody: no session can take them.
        if (storageKey().isEmpty()) {
            m_flushing = false;
            co_return;
        }
        // Records go one after another. A failure of one does not stop the rest.
        for (const ShopCryptoSent& sent : records) {
            bool drop = false;
            try {
                auto send = submit(sent);
                co_await send;
                drop = true;
            } catch (const ShopOrderFailure& failure) {
                // A final refusal is dropped like an accepted record, while a temporary one stays
                // for the next flush.
                drop = shopCryptoSentPermanent(failure);
            } catch (const std::exception&) {
                drop = false;
            }
            if (!*alive) co_return;
            if (drop) {
                auto gone = remove(sent.payid);
                co_await gone;
                if (!*alive) co_return;
            }
        }
    } catch (const std::exception&) {
        // Nothing of a failed flush is lost: what was not taken stays stored.
    }
    // Also reached after a caught failure, so the next flush can run. Once the store is gone, the
    // flag must not be touched.
    if (*alive) m_flushing = false;
}

}  // namespace zk
