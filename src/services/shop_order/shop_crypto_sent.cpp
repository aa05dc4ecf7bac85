/*
 * Keeps records of sent crypto payments until the server accepts or finally refuses them. A new
 * record goes into m_held first and leaves it once a sealed write has included it, or when it is
 * removed. put, remove, read and writeHeld do their work under the lock of their storage key;
 * flush takes no lock of its own and goes through read and remove. m_alive is shared with running
 * coroutines so that they can tell after a wait whether the store still exists.
 */
#include "services/shop_order/shop_crypto_sent.h"

#include "core/json.h"
#include "models/shop/shop_read.h"
#include "platform/keys/admin_key_ports.h"
#include "services/shop_order/shop_order_failure.h"

#include <QList>

#include <algorithm>

namespace zk {

namespace shop_crypto_sent_detail {

// Integers as stored: a sign and decimal digits or "0x" and hex digits; a
// fraction or anything else reads 0.
qint64 storedMs(const Json& value) { return value.is_number_float() ? 0 : shop_read::integer(value); }

}  // namespace shop_crypto_sent_detail

std::optional<ShopCryptoSent> ShopCryptoSent::fromJson(const Json& value) {
    namespace rd = shop_read;
    if (!value.is_object()) return std::nullopt;
    ShopCryptoSent out;
    out.payid = rd::str(rd::at(value, "payid"));
    out.m = rd::str(rd::at(value, "m"));
    out.o = rd::str(rd::at(value, "o"));
    out.i = rd::str(rd::at(value, "i"));
    out.tx = rd::str(rd::at(value, "tx"));
    out.amt = rd::str(rd::at(value, "amt"));
    out.at = shop_crypto_sent_detail::storedMs(rd::at(value, "at"));
    // Only a value that reads as "8" gives 8; a 7 or a missing field gives 6.
    out.st = rd::str(rd::at(value, "st")) == QLatin1String("8") ? 8 : 6;
    // amt and at are not required. An at that cannot be read is 0, which shopCryptoSentRead then
    // drops as too old.
    if (out.payid.isEmpty() || out.m.isEmpty() || out.o.isEmpty() || out.i.isEmpty() || out.tx.isEmpty())
        return std::nullopt;
    return out;
}

Json ShopCryptoSent::toJson() const {
    return Json{{"payid", toStd(payid)}, {"m", toStd(m)},   {"o", toStd(o)},  {"i", toStd(i)},
                {"tx", toStd(tx)},       {"at", at},        {"st", st},       {"amt", toStd(amt)}};
}

// Any other key is not permanent, whatever its why, so the record stays for a later flush.
bool shopCryptoSentPermanent(const QString& key, const QString& why) {
    return key == QLatin1String("shop.crypto_tx_mismatch") && why != QLatin1String("pending") &&
           why != QLatin1String("not_found");
}

bool shopCryptoSentPermanent(const ShopOrderFailure& failure) {
    return shopCryptoSentPermanent(failure.key(), failure.why());
}

QMap<QString, ShopCryptoSent> shopCryptoSentRead(const Json& list, qint64 nowMs) {
    QMap<QString, ShopCryptoSent> out;
    for (const Json& item : shop_read::list(list)) {
        std::optional<ShopCryptoSent> sent = ShopCryptoSent::fromJson(item);
        // The limit itself is still kept: with nowMs 1,000,000,000 a record at 395,200,000 stays
        // and one at 395,199,999 goes.
        if (!sent || sent->at < nowMs - ShopCryptoSentStore::kKeepMs) continue;
        // The first record of a payid wins, which is the newest one, as lists are written newest
        // first.
        if (!out.contains(sent->payid)) out.insert(sent->payid, *sent);
    }
    return out;
}

Json shopCryptoSentList(const QMap<QString, ShopCryptoSent>& records) {
    QList<ShopCryptoSent> sorted = records.values();
    // The map is ordered by payid, so the records are sorted by time before the cut at kMax: of 51
    // records the oldest is left out.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ShopCryptoSent& a, const ShopCryptoSent& b) { return a.at > b.at; });
    Json out = Json::array();
    for (qsizetype n = 0; n < sorted.size() && n < ShopCryptoSentStore::kMax; ++n) out.push_back(sorted[n].toJson());
    return out;
}

ShopCryptoSentStore::ShopCryptoSentStore(ShopCryptoSentDeps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)) {}

// Running coroutines hold copies of this pointer, so the flag outlives the store and reads false
// for them.
ShopCryptoSentStore::~ShopCryptoSentStore() { *m_alive = false; }

// An empty key means no device storage: readStored returns nothing for it and writeStored refuses,
// which keeps a guest's records in memory.
QString ShopCryptoSentStore::keyOf(const QString& owner) {
    if (owner.isEmpty() || owner == QLatin1String("guest")) return {};
    return QStringLiteral("shop_crypto_sent:") + owner;
}

QString ShopCryptoSentStore::storageKey() const { return keyOf(m_deps.owner ? m_deps.owner() : QString()); }

int ShopCryptoSentStore::heldCount() const {
    int n = 0;
    for (const auto& held : m_held) n += int(held.size());
    return n;
}

QCoro::Task<QMap<QString, ShopCryptoSent>> ShopCryptoSentStore::readStored(QString key) {
    QMap<QString, ShopCryptoSent> out;
    if (key.isEmpty()) co_return out;
    AppLockCipher* lock = m_deps.lock ? m_deps.lock() : nullptr;
    const Json sealed = m_deps.device(key).read();
    // A closed lock gives an empty map just as an empty store does; the result does not tell them
    // apart.
    if (!sealed.is_string() || sealed.get<std::string>().empty() || !lock || !lock->isKeyOpen()) co_return out;
    try {
        auto open = lock->decrypt(toQString(sealed.get<std::string>()));
        const QString plain = co_await open;
        out = shopCryptoSentRead(parseJson(plain.toUtf8()).value_or(Json()), m_deps.clock->nowMs());
    } catch (const std::exception&) {
        // A closed lock or broken text: what is stored is left for a later write to replace.
    }
    co_return out;
}

QCoro::Task<bool> ShopCryptoSentStore::writeStored(QString key, QMap<QString, ShopCryptoSent> records) {
    if (key.isEmpty()) co_return false;
    // Clearing comes before the lock test because there is nothing to seal.
    if (records.isEmpty()) {
        m_deps.device(key).write(Json());
        co_return true;
    }
    AppLockCipher* lock = m_deps.lock ? m_deps.lock() : nullptr;
    if (!lock || !lock->isKeyOpen()) co_return false;
    try {
        auto seal = lock->encrypt(QString::fromStdString(shopCryptoSentList(records).dump()));
        const QString sealed = co_await seal;
        m_deps.device(key).write(Json(toStd(sealed)));
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<bool> ShopCryptoSentStore::commit(QString key, QMap<QString, ShopCryptoSent> records) {
    const QMap<QString, ShopCryptoSent> held = m_held.value(key);
    // A held record replaces a stored one with the same payid, as it was put later than the last
    // write.
    for (const ShopCryptoSent& h : held) records.insert(h.payid, h);
    auto alive = m_alive;
    auto write = writeStored(key, records);
    const bool written = co_await write;
    // After a failed write m_held is left as it was, so the records wait for the next put or
    // writeHeld.
    if (!*alive || !written) co_return written;
    // Only what was written leaves memory: a record put meanwhile stays held.
    auto it = m_held.find(key);
    if (it != m_held.end()) {
        // Compared by whole value, not by payid alone: if a payid was put again with another tx
        // during the write, the new record differs from the copy taken above and stays held.
        for (const ShopCryptoSent& h : held)
            if (it->value(h.payid) == h) it->remove(h.payid);
        if (it->isEmpty()) m_held.erase(it);
    }
    co_return true;
}

QCoro::Task<> ShopCryptoSentStore::put(ShopCryptoSent sent) {
    if (sent.at < 1) sent.at = m_deps.clock->nowMs();
    const QString key = storageKey();
    auto alive = m_alive;
    // Held before the wait for the lock, so the record is already in memory if the sealing fails,
    // and a commit running ahead of this one can take it along.
    m_held[key].insert(sent.payid, sent);
    auto step = m_locks.run<void>(key, [this, key, alive]() -> QCoro::Task<> {
        // Nothing held under the key means an earlier step has already written this record. Of two
        // puts made close together, the first commit can write both and the second step ends here.
        if (!*alive || key.isEmpty() || !m_held.contains(key)) co_return;
        auto read = readStored(key);
        QMap<QString, ShopCryptoSent> records = co_await read;
        if (!*alive) co_return;
        auto write = commit(key, std::move(records));
        co_await write;
    });
    co_await step;
    // Sent even when the record could only be held in memory.
    if (*alive) Q_EMIT changed(sent.payid);
}

QCoro::Task<> ShopCryptoSentStore::remove(QString payid) {
    const QString key = storageKey();
    auto alive = m_alive;
    // The held copy has to go first, since commit adds whatever is held back into the list it
    // writes.
    if (auto it = m_held.find(key); it != m_held.end()) {
        it->remove(payid);
        if (it->isEmpty()) m_held.erase(it);
    }
    auto step = m_locks.run<void>(key, [this, key, payid, alive]() -> QCoro::Task<> {
        if (!*alive || key.isEmpty()) co_return;
        auto read = readStored(key);
        QMap<QString, ShopCryptoSent> records = co_await read;
        // Without a stored record of that payid there is nothing to write. If the last one goes
        // and none are held, commit passes an empty map on and the stored value is cleared.
        if (!*alive || !records.remove(payid)) co_return;
        auto write = commit(key, std::move(records));
        co_await write;
    });
    co_await step;
    if (*alive) Q_EMIT changed(payid);
}

QCoro::Task<QMap<QString, ShopCryptoSent>> ShopCryptoSentStore::read() {
    const QString key = storageKey();
    auto alive = m_alive;
    auto step = m_locks.run<QMap<QString, ShopCryptoSent>>(
        key, [this, key, alive]() -> QCoro::Task<QMap<QString, ShopCryptoSent>> {
            QMap<QString, ShopCryptoSent> out;
            if (!*alive) co_return out;
            auto read = readStored(key);
            out = co_await read;
            if (!*alive) co_return out;
            // For a guest this is the only source: the key is empty, so the stored part is too.
            for (const ShopCryptoSent& held : m_held.value(key)) out.insert(held.payid, held);
            co_return out;
        });
    co_return co_await step;
}

QCoro::Task<> ShopCryptoSentStore::writeHeld() {
    auto alive = m_alive;
    // The keys are copied because commit erases entries of m_held while the loop runs. They cover
    // every account with held records, not just the present owner.
    const QStringList keys = m_held.keys();
    for (const QString& key : keys) {
        if (key.isEmpty()) continue;
        auto step = m_locks.run<void>(key, [this, key, alive]() -> QCoro::Task<> {
            if (!*alive || !m_held.contains(key)) co_return;
            auto read = readStored(key);
            QMap<QString, ShopCryptoSent> records = co_await read;
            if (!*alive) co_return;
            auto write = commit(key, std::move(records));
            co_await write;
        });
        co_await step;
        if (!*alive) co_return;
    }
}

QCoro::Task<> ShopCryptoSentStore::flush(Submit submit) {
    if (m_flushing) co_return;
    // Set before the first wait, so a second call made while this one is suspended returns at
    // once.
    m_flushing = true;
    auto alive = m_alive;
    try {
        auto readAll = read();
        // Works on a copy, so a record put during the flush waits for the next one. Submitting
        // happens outside the key's lock, so put and remove need not wait for the server.
        const QMap<QString, ShopCryptoSent> records = co_await readAll;
        if (!*alive) co_return;
        // A guest's records wait in memory for nobody: no session can take them.
        if (storageKey().isEmpty()) {
            // This early return skips the reset at the end, so the flag is cleared here.
            m_flushing = false;
            co_return;
        }
        for (const ShopCryptoSent& sent : records) {
            bool drop = false;
            try {
                auto send = submit(sent);
                co_await send;
                // Reached only when submit did not throw, which means the server took the record.
                drop = true;
            } catch (const ShopOrderFailure& failure) {
                // A final refusal drops the record like an acceptance does; any other failure
                // keeps it for a later flush.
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
    // Also reached after a swallowed exception; left set, the flag would make every later flush
    // return at once.
    if (*alive) m_flushing = false;
}

}  // namespace zk
