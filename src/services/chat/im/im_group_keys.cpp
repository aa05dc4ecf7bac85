/*
 * Obtains, renews and caches the symmetric keys of group chats. For sending, forSend() returns the
 * cached key while it is fresh, else asks the server and either unwraps this device's copy or has
 * rotate() make a new key, seal it for each listed device and upload the copies through submit().
 * For reading, forOpen() looks a key up by group and key id and falls back on openFresh(), which
 * remembers refusals and failures so that messages under the same key don't ask again at once. The
 * sealer classes and the HTTP class are thin adapters to the E2E port and the repository.
 * Coroutines here hold a weak_ptr to m_alive and check it after a wait before touching members, as
 * the service may be gone by then.
 */
#include "services/chat/im/im_group_keys.h"

#include "crypto/crypto_util.h"
#include "crypto/im_group_envelope.h"
#include "models/chat/im/im_json.h"
#include "repositories/chat/im/im_repository.h"

#include <algorithm>

namespace zk {

namespace {

QString groupAndKey(const QString& groupId, const QString& keyId) { return groupId + QLatin1Char(':') + keyId; }

QByteArray firstBlob(const Result& r) { return r.blobs().isEmpty() ? QByteArray() : r.blobs().first().toByteArray(); }

// Gives a shared null for a result without a value, so callers can read fields without a check of
// their own. Otherwise the reference must not outlive r.
const Json& valueOf(const Result& r) {
    static const Json kNull;
    return r.value() ? *r.value() : kNull;
}

}  // namespace

// --- copies through the E2E port

QCoro::Task<QString> ImE2eKeyCopySealer::deviceId() {
    // The port is looked up on each call and may be null. An empty id then tells unwrap() and
    // openFresh() that no copy can be opened yet.
    ImE2E* e2e = m_e2e();
    if (!e2e) co_return QString();
    co_return co_await e2e->myDeviceId();
}

QCoro::Task<std::optional<QByteArray>> ImE2eKeyCopySealer::seal(QString keyText, QString recipient, QString devicePub) {
    ImE2E* e2e = m_e2e();
    if (!e2e) co_return std::nullopt;
    // One recipient per envelope: each device's copy is sealed separately, so rotate() can pair it
    // with that device in the upload.
    QMap<QString, QString> one;
    one.insert(recipient, devicePub);
    co_return co_await e2e->seal(keyText, one);
}

QCoro::Task<std::optional<QString>> ImE2eKeyCopySealer::open(QByteArray copy, QString deviceId, QString mySn) {
    ImE2E* e2e = m_e2e();
    if (!e2e) co_return std::nullopt;
    co_return co_await e2e->open(copy, deviceId, mySn);
}

// --- server calls

QCoro::Task<Result> ImGroupKeyRepoHttp::groupKey(QString groupId, QString keyId) {
    // forSend() passes an empty keyId and learns the id from the answer; openFresh() passes the id
    // that a message names.
    co_return co_await m_repo->groupKey(groupId, keyId);
}

QCoro::Task<Result> ImGroupKeyRepoHttp::devices(QString groupId, QString cursor) {
    Json body{{"id", toStd(groupId)}};
    if (!cursor.isEmpty()) body["cursor"] = toStd(cursor);
    co_return co_await m_repo->postIm(QStringLiteral("/im/group/key/devices"), std::move(body));
}

// devs and copies are parallel: the blob at index i belongs to the device at index i.
QCoro::Task<Result> ImGroupKeyRepoHttp::rotate(QString groupId, QString keyId, qint64 epoch, QStringList devs,
                                               QList<QByteArray> copies, bool final) {
    Json list = Json::array();
    for (const QString& d : devs) list.push_back(toStd(d));
    Json body{{"id", toStd(groupId)}, {"keyid", toStd(keyId)}, {"epoch", epoch}, {"devs", std::move(list)},
              {"final", final}};
    co_return co_await m_repo->postIm(QStringLiteral("/im/group/key/rotate"), std::move(body), std::move(copies));
}

// --- the keys

ImGroupKeysService::ImGroupKeysService(ImGroupKeysDeps deps) : m_deps(std::move(deps)) {
    // random and mySn are called later without a check, so empty ones get a default here.
    if (!m_deps.random) m_deps.random = [](int n) { return CryptoUtil::randomNumber(n); };
    if (!m_deps.mySn) m_deps.mySn = [] { return QString(); };
}

void ImGroupKeysService::note(const QString& reason) {
    if (E2eDiag* diag = m_deps.diag ? m_deps.diag() : nullptr) diag->note(QStringLiteral("group"), reason);
}

// The order lists must be emptied together with their maps (m_holdOrder with m_holdSince,
// m_byIdOrder with m_byId), or the trimming loops would work on keys that are no longer there.
void ImGroupKeysService::clear() {
    m_current.clear();
    m_since.clear();
    m_holding.clear();
    m_holdSince.clear();
    m_holdOrder.clear();
    m_byId.clear();
    m_byIdOrder.clear();
    m_missing.clear();
    m_deniedUntil.clear();
    m_opening = {};
    m_coolUntil.clear();
    m_coolFails.clear();
    m_pendingWrap.clear();
}

// Makes the next forSend() ask the server. m_byId is left alone, so messages under the old key can
// still be opened.
void ImGroupKeysService::invalidate(const QString& groupId) {
    m_current.remove(groupId);
    m_since.remove(groupId);
}

// A message under another key id shows that the cached sending key may be outdated. With "k1"
// cached, seeing "k2" drops it, while seeing "k1" or an empty id changes nothing.
void ImGroupKeysService::noteObservedKeyId(const QString& groupId, const QString& keyId) {
    auto it = m_current.constFind(groupId);
    if (it == m_current.cend() || keyId.isEmpty() || it->keyId == keyId) return;
    invalidate(groupId);
}

QMap<QString, QString> ImGroupKeysService::deviceMapOf(const Json& list) {
    QMap<QString, QString> out;
    if (!list.is_array()) return out;
    for (const Json& d : list) {
        if (!d.is_object()) continue;
        const QString sn = im_json::text(d, "sn");
        const QString device = im_json::text(d, "deviceid");
        const QString pub = im_json::text(d, "pubkey");
        // An entry lacking one of the three fields is skipped, and a repeated sn and device keeps
        // the later public key. The "sn:deviceid" key is also the recipient name that rotate()
        // seals for.
        if (!sn.isEmpty() && !device.isEmpty() && !pub.isEmpty()) out.insert(sn + QLatin1Char(':') + device, pub);
    }
    return out;
}

QList<QMap<QString, QByteArray>> ImGroupKeysService::chunksOf(const QMap<QString, QByteArray>& copies) {
    QList<QMap<QString, QByteArray>> out;
    QMap<QString, QByteArray> chunk;
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        chunk.insert(it.key(), it.value());
        if (chunk.size() == kChunk) {
            out << chunk;
            chunk.clear();
        }
    }
    // An empty map still yields one empty chunk, so submit() always has a last chunk to mark
    // final. Exactly kChunk copies give one chunk, with no empty one after it.
    if (!chunk.isEmpty() || out.isEmpty()) out << chunk;
    return out;
}

// Doubles the wait with each earlier failure: 0 gives the base, 1 twice that, 3 eight times, up to
// kCoolMaxMs. The clamp stops the shift at 5, however long the failures go on.
qint64 ImGroupKeysService::coolDownMs(int failures) {
    return std::min(kCoolBaseMs << std::clamp(failures, 0, 5), kCoolMaxMs);
}

// The first call for a key starts its clock and returns false; later calls compare against that
// start. A rotated key has a new id and so a clock of its own. Beyond kHoldBound the oldest clock
// is dropped, and that key would start again.
bool ImGroupKeysService::holdExpired(const QString& k, qint64 holdMs) {
    auto it = m_holdSince.constFind(k);
    if (it != m_holdSince.cend()) return now() - *it >= holdMs;
    m_holdSince.insert(k, now());
    m_holdOrder << k;
    while (m_holdOrder.size() > kHoldBound) m_holdSince.remove(m_holdOrder.takeFirst());
    return false;
}

void ImGroupKeysService::rememberById(const QString& k, const QByteArray& key) {
    // Moving k to the end first keeps it in the list once and makes the front the least recently
    // used key, which the loop below evicts.
    m_byIdOrder.removeOne(k);
    m_byIdOrder << k;
    m_byId.insert(k, key);
    while (m_byIdOrder.size() > kByIdBound) m_byId.remove(m_byIdOrder.takeFirst());
}

void ImGroupKeysService::remember(const QString& groupId, const GroupKey& key) {
    m_current.insert(groupId, key);
    m_since.insert(groupId, now());
    const QString k = groupAndKey(groupId, key.keyId);
    rememberById(k, key.key);
    m_missing.remove(k);
}

QCoro::Task<std::optional<QByteArray>> ImGroupKeysService::unwrap(QByteArray copy) {
    if (copy.isEmpty() || !m_deps.sealer) co_return std::nullopt;
    std::weak_ptr<int> alive = m_alive;
    const QString device = co_await m_deps.sealer->deviceId();
    if (alive.expired() || device.isEmpty()) co_return std::nullopt;
    const std::optional<QString> key = co_await m_deps.sealer->open(copy, device, m_deps.mySn());
    if (!key || key->isEmpty()) co_return std::nullopt;
    // Undoes the fromLatin1() in rotate(): each key byte travels as one character, so values 128
    // to 255 survive the trip through text.
    co_return key->toLatin1();
}

QCoro::Task<std::optional<GroupKey>> ImGroupKeysService::forSend(QString groupId) {
    if (groupId.isEmpty() || !m_deps.http) co_return std::nullopt;
    std::weak_ptr<int> alive = m_alive;
    if (m_current.contains(groupId) && m_since.contains(groupId)) {
        // A key used during a hold is already stale on the server, so it has its own freshness
        // limit.
        const qint64 fresh = m_holding.contains(groupId) ? kHeldFreshMs : kFreshMs;
        if (now() - m_since.value(groupId) < fresh) co_return m_current.value(groupId);
    }
    // If a rotation fails, the second round reads the state again, so it works with the current
    // member epoch or finds a key that another device has uploaded meanwhile.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Result r = co_await m_deps.http->groupKey(groupId, QString());
        if (alive.expired() || r.isFailure()) co_return std::nullopt;
        const Json& v = valueOf(r);
        KeyState state;
        state.keyId = im_json::text(v, "keyid");
        state.memberEpoch = im_json::integer(v, "memberepoch");
        state.stale = im_json::flag(v, "stale");
        state.holdMs = im_json::integer(v, "holdms");
        // Without "hasmine" the copy stays empty, both branches below are passed over and a new
        // key is made.
        if (im_json::flag(v, "hasmine")) state.wrapped = firstBlob(r);

        if (!state.stale && !state.wrapped.isEmpty()) {
            m_holding.remove(groupId);
            auto cached = m_current.constFind(groupId);
            // The server confirms the cached id, so renewing the time is enough and the copy need
            // not be opened. There is no wait between the lookup and the return, which keeps the
            // iterator valid.
            if (cached != m_current.cend() && cached->keyId == state.keyId) {
                m_since.insert(groupId, now());
                co_return GroupKey(*cached);
            }
            const std::optional<QByteArray> key = co_await unwrap(state.wrapped);
            if (alive.expired()) co_return std::nullopt;
            if (key) {
                const GroupKey out{*key, state.keyId};
                remember(groupId, out);
                co_return out;
            }
        } else if (state.stale && state.holdMs > 0 && !state.wrapped.isEmpty() &&
                   !holdExpired(groupAndKey(groupId, state.keyId), state.holdMs)) {
            // A stale key with a hold time may still be used until that time has run out; after
            // that the condition above fails and the group gets a new key.
            const std::optional<QByteArray> key = co_await unwrap(state.wrapped);
            if (alive.expired()) co_return std::nullopt;
            if (key) {
                const GroupKey out{*key, state.keyId};
                m_holding.insert(groupId);
                remember(groupId, out);
                co_return out;
            }
        }
        // Also reached when a usable copy could not be opened; a new key then replaces the one
        // this device can't read.
        m_holding.remove(groupId);
        const std::optional<GroupKey> made = co_await rotate(groupId, state.memberEpoch);
        if (alive.expired()) co_return std::nullopt;
        if (made) co_return made;
    }
    m_deps.log(QStringLiteral("im_gk: 群 ") + groupId + QStringLiteral(" 轮换两次都没成，这条进出箱等重试"));
    co_return std::nullopt;
}

// An empty map means failure. One page that fails twice voids the whole list, because a partial
// list would leave devices without a copy of the new key.
QCoro::Task<QMap<QString, QString>> ImGroupKeysService::deviceKeys(QString groupId) {
    std::weak_ptr<int> alive = m_alive;
    QMap<QString, QString> out;
    QString cursor;
    for (int page = 0; page < kMaxDevicePages; ++page) {
        Result r = co_await m_deps.http->devices(groupId, cursor);
        if (alive.expired()) co_return {};
        if (r.isFailure()) r = co_await m_deps.http->devices(groupId, cursor);
        if (alive.expired() || r.isFailure()) co_return {};
        const Json& v = valueOf(r);
        if (!v.is_object() || !v.contains("list") || !v["list"].is_array()) co_return {};
        const QMap<QString, QString> devices = deviceMapOf(v["list"]);
        for (auto it = devices.cbegin(); it != devices.cend(); ++it) out.insert(it.key(), it.value());
        cursor = im_json::text(v, "next");
        if (cursor.isEmpty()) co_return out;
    }
    m_deps.log(QStringLiteral("im_gk: 群 ") + groupId + QStringLiteral(" 的设备名单翻页没有尽头，放弃"));
    co_return {};
}

QCoro::Task<bool> ImGroupKeysService::submit(QString groupId, QString keyId, qint64 epoch,
                                             QMap<QString, QByteArray> copies) {
    std::weak_ptr<int> alive = m_alive;
    const QList<QMap<QString, QByteArray>> chunks = chunksOf(copies);
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        // keys() and values() of a QMap come in the same order, which keeps devices and blobs
        // paired.
        const QStringList devs = chunks[i].keys();
        const QList<QByteArray> blobs = chunks[i].values();
        const bool final = i == chunks.size() - 1;
        Result r = co_await m_deps.http->rotate(groupId, keyId, epoch, devs, blobs, final);
        if (alive.expired()) co_return false;
        // One repeat with identical arguments; a second failure gives up the upload, including the
        // chunks not yet sent.
        if (r.isFailure()) r = co_await m_deps.http->rotate(groupId, keyId, epoch, devs, blobs, final);
        if (alive.expired() || r.isFailure()) co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<GroupKey>> ImGroupKeysService::rotate(QString groupId, qint64 epoch) {
    std::weak_ptr<int> alive = m_alive;
    const QMap<QString, QString> devices = co_await deviceKeys(groupId);
    if (alive.expired() || devices.isEmpty() || !m_deps.sealer) co_return std::nullopt;
    const QByteArray key = im_group_envelope::newKey(m_deps.random);
    const QString keyId = im_group_envelope::newKeyId(m_deps.random);
    QMap<QString, QByteArray> copies;
    for (auto it = devices.cbegin(); it != devices.cend(); ++it) {
        const std::optional<QByteArray> copy =
            co_await m_deps.sealer->seal(QString::fromLatin1(key), it.key(), it.value());
        if (alive.expired()) co_return std::nullopt;
        // A device whose copy can't be sealed is left out and doesn't stop the rotation; it fails
        // below if no copy was made at all.
        if (copy) copies.insert(it.key(), *copy);
    }
    if (copies.isEmpty()) co_return std::nullopt;
    const bool accepted = co_await submit(groupId, keyId, epoch, copies);
    if (alive.expired() || !accepted) co_return std::nullopt;
    const GroupKey out{key, keyId};
    // Kept only once the last chunk was accepted. Caching it earlier could encrypt messages under
    // a key that other devices can't fetch.
    remember(groupId, out);
    co_return out;
}

QCoro::Task<std::optional<QByteArray>> ImGroupKeysService::forOpen(QString groupId, QString keyId, bool live) {
    if (groupId.isEmpty() || keyId.isEmpty()) co_return std::nullopt;
    // With live false the sending key stays as it is, whatever key id the message names.
    if (live) noteObservedKeyId(groupId, keyId);
    const QString k = groupAndKey(groupId, keyId);
    if (m_byId.contains(k)) {
        m_byIdOrder.removeOne(k);
        m_byIdOrder << k;
        co_return m_byId.value(k);
    }
    auto denied = m_deniedUntil.constFind(k);
    // Only refusals have an entry here and are tried again once it runs out. Keys missing for lack
    // of a share or after a failed unwrap stay in m_missing until clear() or until remember()
    // stores that key.
    if (denied != m_deniedUntil.cend() && now() >= *denied) {
        m_deniedUntil.remove(k);
        m_missing.remove(k);
    }
    if (m_missing.contains(k)) {
        note(QStringLiteral("known_missing"));
        co_return std::nullopt;
    }
    // Built before the wait: a capturing lambda inside a co_await expression is destroyed twice by g++ 12.
    std::function<QCoro::Task<std::optional<QByteArray>>()> fetch = [this, groupId, keyId, k] {
        return openFresh(groupId, keyId, k);
    };
    co_return co_await m_opening.run(k, std::move(fetch));
}

QCoro::Task<std::optional<QByteArray>> ImGroupKeysService::openFresh(QString groupId, QString keyId, QString k) {
    std::weak_ptr<int> alive = m_alive;
    // A copy kept from an earlier call that had no device id is used first, without a request and
    // regardless of the cool-down.
    QByteArray copy = m_pendingWrap.value(k);
    if (copy.isEmpty()) {
        auto cool = m_coolUntil.constFind(k);
        if (cool != m_coolUntil.cend() && now() < *cool) co_return std::nullopt;
        if (!m_deps.http) co_return std::nullopt;
        const Result r = co_await m_deps.http->groupKey(groupId, keyId);
        if (alive.expired()) co_return std::nullopt;
        if (r.isFailure()) {
            // These two answers are refusals and block the key for kDenialMs. Other failures may
            // pass, so they get the growing cool-down instead: n counts the earlier failures, so
            // the first waits coolDownMs(0) and the third coolDownMs(2).
            if (r.key() == QLatin1String("verify.not_group_member") || r.key() == QLatin1String("verify.invalid_params")) {
                note(QStringLiteral("key_denied"));
                m_missing.insert(k);
                m_deniedUntil.insert(k, now() + kDenialMs);
            } else {
                note(QStringLiteral("key_request_failed"));
                const int n = m_coolFails.value(k, 0);
                m_coolFails.insert(k, n + 1);
                m_coolUntil.insert(k, now() + coolDownMs(n));
            }
            co_return std::nullopt;
        }
        m_coolUntil.remove(k);
        m_coolFails.remove(k);
        if (im_json::flag(valueOf(r), "hasmine")) copy = firstBlob(r);
        if (copy.isEmpty()) {
            note(QStringLiteral("no_share"));
            m_missing.insert(k);
            co_return std::nullopt;
        }
    }
    if (!m_deps.sealer) co_return std::nullopt;
    const QString device = co_await m_deps.sealer->deviceId();
    if (alive.expired()) co_return std::nullopt;
    if (device.isEmpty()) {
        // Keeps the fetched copy, so the next attempt needs just the device id and not another
        // request.
        m_pendingWrap.insert(k, copy);
        note(QStringLiteral("no_device_id"));
        co_return std::nullopt;
    }
    // Dropped before opening: a copy that fails to open is marked missing below and must not be
    // picked up again.
    m_pendingWrap.remove(k);
    const std::optional<QString> key = co_await m_deps.sealer->open(copy, device, m_deps.mySn());
    if (alive.expired()) co_return std::nullopt;
    if (!key || key->isEmpty()) {
        note(QStringLiteral("unwrap_failed"));
        m_missing.insert(k);
        co_return std::nullopt;
    }
    const QByteArray keyBytes = key->toLatin1();
    // Stored by id alone and not through remember(), so reading an old message never changes the
    // key used for sending.
    rememberById(k, keyBytes);
    co_return keyBytes;
}

}  // namespace zk
