/*
 * Keeps idempotency keys in memory per account and writes each account's set, sealed, to one KvBox
 * entry. keep and settle change memory first and then start a detached save; load merges the
 * stored copy into memory. Opening and sealing are asynchronous, so changes can overtake them:
 * m_settledEarly stops load from reviving a settled fingerprint, and the numbers in m_writes stop
 * an older save from overwriting a newer one. keyOf looks in memory only, so stored keys are found
 * once load has finished.
 */
#include "services/money/balance/balance_uncertain_keys.h"

#include "core/json.h"
#include "core/kv_box.h"
#include "core/uncaught_error.h"

#include <QDebug>

namespace zk {

namespace balance_uncertain_keys_detail {

// What a stored entry may hold: a key is a UUID text, a fingerprint a few short parts.
constexpr qsizetype kMaxKey = 64;
constexpr qsizetype kMaxFingerprint = 4096;
constexpr qsizetype kMaxEntries = 64;

void warn(const QString& what, const std::exception& e) {
    qWarning().noquote() << "balance.uncertain: " + what + ": " + QString::fromUtf8(e.what());
}

// Text that does not parse gives an empty map, and a malformed entry is skipped without losing the
// others.
QHash<QString, QString> read(const QString& plain) {
    QHash<QString, QString> out;
    const std::optional<Json> doc = parseJson(plain.toUtf8());
    if (!doc || !doc->is_object()) return out;
    const auto list = doc->find("keys");
    if (list == doc->end() || !list->is_array()) return out;
    for (const Json& entry : *list) {
        // Counts accepted entries, so skipped ones do not use up the limit.
        if (out.size() >= kMaxEntries) break;
        if (!entry.is_object()) continue;
        const auto fp = entry.find("fp");
        const auto key = entry.find("idem");
        if (fp == entry.end() || key == entry.end() || !fp->is_string() || !key->is_string()) continue;
        const QString f = toQString(fp->get<std::string>());
        const QString k = toQString(key->get<std::string>());
        if (f.isEmpty() || k.isEmpty() || f.size() > kMaxFingerprint || k.size() > kMaxKey) continue;
        // When a fingerprint appears twice, the later entry replaces the earlier.
        out.insert(f, k);
    }
    return out;
}

}  // namespace balance_uncertain_keys_detail

BalanceUncertainKeys::BalanceUncertainKeys(Sealing sealing, KvBox* box) : m_sealing(std::move(sealing)), m_box(box) {}

BalanceUncertainKeys::~BalanceUncertainKeys() { m_live.kill(); }

KvBox& BalanceUncertainKeys::box() const { return m_box ? *m_box : KvBox::defaultBox(); }

QCoro::Task<> BalanceUncertainKeys::load(QString account) {
    namespace d = balance_uncertain_keys_detail;
    if (account.isEmpty() || m_loaded.contains(account)) co_return;
    const std::optional<Json> stored = box().get(storageKey(account));
    if (!stored || !stored->is_string()) {
        // Nothing usable is stored, so the account counts as loaded and later calls return at
        // once.
        m_loaded.insert(account);
        co_return;
    }
    // Copied into the coroutine's frame, so the function survives if this object is destroyed
    // during the await. Without it the account stays unloaded.
    const auto open = m_sealing.open;
    if (!open) co_return;
    const std::weak_ptr<int> alive = m_live.token();
    QString plain;
    try {
        auto opening = open(toQString(stored->get<std::string>()));
        plain = co_await opening;
    } catch (const std::exception& e) {
        d::warn(QStringLiteral("the stored keys cannot be opened now"), e);
        co_return;
    }
    // Two loads of one account can overlap; the first to finish merges and the other stops here.
    if (alive.expired() || m_loaded.contains(account)) co_return;
    m_loaded.insert(account);
    QHash<QString, QString>& mine = m_keys[account];
    const QSet<QString> settled = m_settledEarly.take(account);
    const QHash<QString, QString> read = d::read(plain);
    for (auto it = read.begin(); it != read.end(); ++it) {
        // Memory wins over the stored copy. Stored f1:k1 and f2:k2, with f1 settled early and
        // f2:k9 already in memory, leaves just f2:k9.
        if (!mine.contains(it.key()) && !settled.contains(it.key())) mine.insert(it.key(), it.value());
    }
    // The operator[] above may have created an empty entry; it is removed again, and the reference
    // must not be used after this.
    if (mine.isEmpty()) m_keys.remove(account);
    m_revision.set(m_revision() + 1);
}

std::optional<QString> BalanceUncertainKeys::keyOf(const QString& account, const QString& fingerprint) const {
    const auto mine = m_keys.constFind(account);
    if (mine == m_keys.constEnd()) return std::nullopt;
    const auto key = mine->constFind(fingerprint);
    if (key == mine->constEnd()) return std::nullopt;
    return *key;
}

void BalanceUncertainKeys::keep(const QString& account, const QString& fingerprint, const QString& idem) {
    if (account.isEmpty() || fingerprint.isEmpty() || idem.isEmpty()) return;
    // The same key again changes nothing, so it costs no write and no revision; a different key
    // replaces the old one.
    if (keyOf(account, fingerprint) == idem) return;
    m_keys[account].insert(fingerprint, idem);
    m_revision.set(m_revision() + 1);
    // keep returns without waiting for the sealed copy; the key is already usable from memory.
    runDetached(save(account), QStringLiteral("BalanceUncertainKeys.keep"));
}

void BalanceUncertainKeys::settle(const QString& account, const QString& fingerprint) {
    // Noted even when memory holds no such key, because the stored copy, not read yet, may hold
    // it.
    if (!m_loaded.contains(account)) m_settledEarly[account].insert(fingerprint);
    auto mine = m_keys.find(account);
    // When nothing was removed from memory, there is no save and no revision change.
    if (mine == m_keys.end() || mine->remove(fingerprint) == 0) return;
    if (mine->isEmpty()) m_keys.erase(mine);
    m_revision.set(m_revision() + 1);
    runDetached(save(account), QStringLiteral("BalanceUncertainKeys.settle"));
}

int BalanceUncertainKeys::count(const QString& account) const {
    return static_cast<int>(m_keys.value(account).size());
}

void BalanceUncertainKeys::clearAccount(const QString& account) {
    if (account.isEmpty()) return;
    // Makes the number of any save still sealing out of date, so it cannot write the entry back
    // after the removal below. The counter itself is kept for that reason.
    ++m_writes[account];
    m_keys.remove(account);
    m_loaded.remove(account);
    m_settledEarly.remove(account);
    box().remove(storageKey(account));
    m_revision.set(m_revision() + 1);
}

QCoro::Task<> BalanceUncertainKeys::save(QString account) {
    namespace d = balance_uncertain_keys_detail;
    // The number is taken before any suspension. If keep's save takes 1 and waits for the seal
    // while settle's save takes 2 and removes the entry, the first resumes, finds 2 instead of 1
    // and writes nothing.
    const quint64 mine = ++m_writes[account];
    const QHash<QString, QString> keys = m_keys.value(account);
    if (keys.isEmpty()) {
        box().remove(storageKey(account));
        co_return;
    }
    const auto seal = m_sealing.seal;
    // Without a sealing function nothing is written, so the keys never reach the box as plain
    // text.
    if (!seal) co_return;
    Json list = Json::array();
    for (auto it = keys.begin(); it != keys.end(); ++it)
        list.push_back(Json{{"fp", toStd(it.key())}, {"idem", toStd(it.value())}});
    const std::weak_ptr<int> alive = m_live.token();
    QString sealed;
    try {
        auto sealing = seal(toQString(Json{{"keys", list}}.dump()));
        sealed = co_await sealing;
    } catch (const std::exception& e) {
        d::warn(QStringLiteral("the keys stay in memory only"), e);
        co_return;
    }
    // A later change wrote (or removed) the copy meanwhile.
    if (alive.expired() || m_writes.value(account) != mine) co_return;
    box().put(storageKey(account), toStd(sealed));
}

}  // namespace zk
