/*
 * Received bodies go through decrypt, which tells group messages, plain text and per-device
 * envelopes apart and returns a message with its text or with the undecryptable mark. Envelopes
 * also need the sender's signed keys, which peerKeys fetches, checks and caches with a time limit,
 * and each fetch that succeeds starts a comparison with the pinned fingerprint. Failures lead to
 * askSenderToRefresh, and handleKeysStale is the answering side of that request. Most work is in
 * coroutines that may outlive the object, so they hold a weak reference to m_alive and test it
 * after a suspension before touching members. stop separates one account's run from the next.
 */
#include "services/chat/im/im_open.h"

#include "core/async_util.h"
#include "crypto/im_envelope.h"
#include "models/chat/im/conv_key.h"
#include "models/chat/im/im_json.h"
#include "services/chat/im/im_e2e.h"
#include "services/chat/im/im_send_http.h"
#include "services/chat/im/im_socket.h"
#include "services/chat/im/im_store.h"

#include "core/uncaught_error.h"

#include <QDebug>
#include <QStringDecoder>

#include <chrono>

namespace zk {

namespace {
std::chrono::milliseconds ms(qint64 v) { return std::chrono::milliseconds(v); }
}  // namespace

// The maps call steadyNow while they are being built, and it reads m_deps, so m_deps has to stay
// declared before them in the class.
ImOpen::ImOpen(ImOpenDeps deps, QObject* parent)
    : QObject(parent),
      m_deps(std::move(deps)),
      m_peerKeyCache(steadyNow()),
      m_verifiedKeys(steadyNow()),
      m_identityPubs(steadyNow()),
      m_refreshAsked(steadyNow()),
      m_staleFetched(steadyNow()) {}

ImOpen::~ImOpen() = default;

// Expiry follows the injected clock instead of the system's. The closure keeps the bare clock
// pointer, so the clock must outlive the maps.
TtlMap<QString, QMap<QString, QString>>::Now ImOpen::steadyNow() const {
    const Clock* clock = m_deps.time.clock;
    return [clock] { return std::chrono::steady_clock::time_point(ms(clock->monotonicMs())); };
}

void ImOpen::log(const QString& line) const {
    if (m_deps.log)
        m_deps.log(line);
    else
        qInfo().noquote() << line;
}

// Dropping the cipher makes the result final: decrypt returns a message without a cipher
// unchanged.
ChatMessage ImOpen::undecryptable(const ChatMessage& message) const {
    ChatMessage out = message.cantOpen(m_deps.undecryptableText ? m_deps.undecryptableText() : QString());
    out.undecryptable = true;
    out.cipher.reset();
    return out;
}

void ImOpen::note(const QString& kind, const QString& reason) const {
    if (m_deps.e2e.diag) m_deps.e2e.diag->note(kind, reason);
}

// The message is taken by value because it is needed after suspensions, when a caller's reference
// might be gone. If the object dies meanwhile, the message comes back unchanged with its cipher
// still attached, not marked as failed.
QCoro::Task<ChatMessage> ImOpen::decrypt(ChatMessage message, bool live) {
    if (!message.cipher || message.cipher->isEmpty()) co_return message;
    const QByteArray cipher = *message.cipher;
    ImE2E* e2e = m_deps.e2e.e2e;
    if (!e2e) {
        // Without the encryption layer a sealed body cannot be opened; a plain
        // one is still text.
        if (im_envelope::isDirect(cipher) || !im_envelope::groupKeyIdOf(cipher).isEmpty())
            co_return undecryptable(message);
        ChatMessage out = message.withContent(QString::fromUtf8(cipher));
        out.cipher.reset();
        co_return out;
    }
    std::weak_ptr<int> alive = m_alive;

    if (const std::optional<QString> keyId = e2e->groupKeyIdOf(cipher)) {
        // The group id is what follows the last colon: "2:g17" gives "g17". Without a colon
        // lastIndexOf is -1, so mid(0) takes the whole key.
        const QString groupId = message.convkey.mid(message.convkey.lastIndexOf(QLatin1Char(':')) + 1);
        std::optional<QByteArray> key;
        if (m_deps.e2e.groupKeys) key = co_await m_deps.e2e.groupKeys->forOpen(groupId, *keyId, live);
        if (alive.expired()) co_return message;
        // Only a missing key is worth a request to the sender. A key that is there but does not
        // open the body is just noted below.
        if (!key) {
            askSenderToRefresh(message.fromsn, groupId);
            co_return undecryptable(message);
        }
        const std::optional<QString> text = co_await e2e->openGroup(cipher, *key);
        if (alive.expired()) co_return message;
        if (text) {
            ChatMessage out = message.withContent(*text);
            out.cipher.reset();
            co_return out;
        }
        note(QStringLiteral("group"), QStringLiteral("group_open_failed"));
        co_return undecryptable(message);
    }

    if (!e2e->isEnvelope(cipher)) {
        // A plain body: its bytes as UTF-8, malformed sequences replaced.
        ChatMessage out = message.withContent(QString::fromUtf8(cipher));
        out.cipher.reset();
        co_return out;
    }

    const QString deviceId = co_await e2e->myDeviceId();
    if (alive.expired()) co_return message;
    if (deviceId.isEmpty()) {
        note(QStringLiteral("direct"), QStringLiteral("no_device_id"));
        askSenderToRefresh(message.fromsn);
        co_return undecryptable(message);
    }
    const QString senderKey = e2e->senderKeyOf(cipher);
    // The check may wait for a key fetch. Its result does not stop the opening; it only sets
    // fromUnverified on a message that did open.
    const bool verified = co_await senderVerified(message.fromsn, senderKey);
    if (alive.expired()) co_return message;
    const QString mySn = m_deps.mySn ? m_deps.mySn() : QString();
    const std::optional<QString> text = co_await e2e->open(cipher, deviceId, mySn);
    if (alive.expired()) co_return message;
    if (text) {
        ChatMessage out = message.withContent(*text);
        out.cipher.reset();
        out.fromUnverified = !verified;
        out.senderKey = senderKey;
        co_return out;
    }
    // The order of the tests matters, because an empty list would otherwise end up as
    // not_in_envelope. For account "u7" on device "d1", a list with "u7:d1" or plain "d1" means
    // key_mismatch, while one with only "u7:d2" means not_in_envelope.
    const QStringList listed = e2e->deviceIdsOf(cipher);
    QString reason;
    if (e2e->myDeviceIdentityPub().isEmpty())
        reason = QStringLiteral("no_identity");
    else if (listed.isEmpty())
        reason = QStringLiteral("bad_envelope");
    else if (listed.contains(mySn + QLatin1Char(':') + deviceId) || listed.contains(deviceId))
        reason = QStringLiteral("key_mismatch");
    else
        reason = QStringLiteral("not_in_envelope");
    note(QStringLiteral("direct"), reason);
    if (reason == QLatin1String("key_mismatch"))
        log(QStringLiteral("E2E: this device was listed by %1 but the shared key did not match (identity key changed?)")
                .arg(message.fromsn));
    else
        log(QStringLiteral("E2E: this device was not listed by %1 (stale device list at the sender): %2")
                .arg(message.fromsn, listed.join(QLatin1Char(','))));
    askSenderToRefresh(message.fromsn);
    co_return undecryptable(message);
}

// Returns the cached list while it is fresh and otherwise asks the server. Devices without a valid
// signature stay in the result, since the signature decides only whether their key enters
// m_verifiedKeys.
QCoro::Task<QMap<QString, QString>> ImOpen::peerKeys(QString sn) {
    if (sn.isEmpty()) co_return {};
    if (auto cached = m_peerKeyCache.get(sn)) co_return std::move(*cached);
    std::weak_ptr<int> alive = m_alive;
    std::optional<ImKeyList> list;
    if (m_deps.http) list = co_await m_deps.http->keysQuery(sn);
    if (alive.expired()) co_return {};
    // Without an answer from the server, whatever peek still finds for the account is used, and
    // neither the verified keys nor the pin check are touched.
    if (!list) co_return m_peerKeyCache.peek(sn).value_or(QMap<QString, QString>());

    QMap<QString, QString> keys;
    QSet<QString> verified;
    for (const ImDeviceKey& d : list->devices) {
        if (d.deviceId.isEmpty() || d.pubKey.isEmpty()) continue;
        keys.insert(d.deviceId, d.pubKey);
        if (d.sig.isEmpty() || !m_deps.e2e.identity) continue;
        const bool ok = co_await m_deps.e2e.identity->verifyDeviceKey(list->identityPub, sn, d.deviceId, d.pubKey, d.sig);
        if (alive.expired()) co_return {};
        if (ok) verified.insert(d.pubKey);
    }
    // These entries are written together after the last suspension, so no other coroutine sees a
    // new device list beside old verified keys. An empty verified set is stored too: it says that
    // the keys were checked and none passed, which differs from no entry at all.
    m_peerKeyCache.set(sn, keys, ms(kKeyTtlMs));
    m_verifiedKeys.set(sn, verified, ms(kKeyTtlMs));
    if (!list->identityPub.isEmpty()) m_identityPubs.set(sn, list->identityPub, ms(kKeyTtlMs));
    // Runs detached so that the caller gets its keys without waiting for the store.
    runDetached(checkKeyChange(sn, keys), QStringLiteral("ImOpen.checkKeyChange"));
    co_return keys;
}

QCoro::Task<> ImOpen::ensurePeerKeys(QString sn) {
    // The own account too: a text from another of its devices is checked
    // against the account's signatures like any peer's.
    if (sn.isEmpty() || sn == QLatin1String(ChatMessage::kMe)) co_return;
    std::weak_ptr<int> alive = m_alive;
    // The captures live in the function object, not in the coroutine's frame, and are read after
    // the co_await. That is why start is handed over to m_keyFetches and not left as a temporary
    // here.
    std::function<QCoro::Task<bool>()> start = [this, sn, alive]() -> QCoro::Task<bool> {
        co_await peerKeys(sn);
        if (!alive.expired()) Q_EMIT keysRefreshed(sn);
        co_return true;
    };
    co_await m_keyFetches.run(sn, std::move(start));
}

// The waiting form of isVerifiedSender: if nothing is cached for the account, it lets one fetch
// finish before judging.
QCoro::Task<bool> ImOpen::senderVerified(QString sn, QString senderKey) {
    if (senderKey.isEmpty()) co_return true;
    if (!m_verifiedKeys.get(sn)) {
        std::weak_ptr<int> alive = m_alive;
        co_await ensurePeerKeys(sn);
        if (alive.expired()) co_return true;
    }
    co_return isVerifiedSender(sn, senderKey);
}

// Answers at once from the caches. For an account not yet checked it starts a fetch and returns
// true for now, so a later call can answer differently. With an identity key known and only K1
// verified, a message from K2 gives false.
bool ImOpen::isVerifiedSender(const QString& sn, const QString& senderKey) {
    if (senderKey.isEmpty()) return true;
    const std::optional<QSet<QString>> verified = m_verifiedKeys.get(sn);
    if (!verified) {
        runDetached(ensurePeerKeys(sn), QStringLiteral("ImOpen.ensurePeerKeys"));
        return true;
    }
    const std::optional<QString> identity = m_identityPubs.get(sn);
    if (identity && !identity->isEmpty()) return verified->contains(senderKey);
    return true;  // the peer's account has no identity key to sign with
}

QCoro::Task<> ImOpen::checkKeyChange(QString sn, QMap<QString, QString> keys) {
    const QString mySn = m_deps.mySn ? m_deps.mySn() : QString();
    if (keys.isEmpty() || sn == mySn || !m_deps.e2e.e2e || !m_deps.store) co_return;
    // QMap yields its values in order of device id, so the order in which the server lists the
    // devices does not change the fingerprint.
    const QString fingerprint = m_deps.e2e.e2e->fingerprint(keys.values());
    if (fingerprint.isEmpty()) co_return;
    std::weak_ptr<int> alive = m_alive;
    const quint64 run = m_run;
    const QString pinned = co_await m_deps.store->pinnedFingerprint(sn);
    // alive guards the object and run guards the account: after stop the object still exists, but
    // m_run has moved on. The expiry test must come first, because reading m_run already touches
    // the object.
    if (alive.expired() || run != m_run || pinned == fingerprint) co_return;
    if (pinned.isEmpty()) {
        co_await m_deps.store->pinFingerprint(sn, fingerprint);  // first sight is trusted
        co_return;
    }
    // The changed keys are pinned only once the user has seen the change, so
    // a restart in between raises the warning again instead of accepting them.
    m_seenFingerprint.insert(sn, fingerprint);
    // The fingerprint above is replaced even while a warning is standing, so acknowledging it pins
    // the latest keys and not the first changed ones.
    if (m_keyChanged.get().contains(sn)) co_return;
    QSet<QString> changed = m_keyChanged.get();
    changed.insert(sn);
    m_keyChanged.set(changed);
}

void ImOpen::askSenderToRefresh(const QString& sn, const QString& groupId) {
    const QString mySn = m_deps.mySn ? m_deps.mySn() : QString();
    if (sn.isEmpty() || sn == QLatin1String(ChatMessage::kMe) || sn == mySn) return;
    // Direct and group requests are limited separately: "u5:" and "u5:g17" are different marks for
    // the same sender.
    const QString key = sn + QLatin1Char(':') + groupId;
    if (m_refreshAsked.get(key)) return;
    m_refreshAsked.set(key, true, ms(kRefreshAskTtlMs));
    // Re-publishes this device's key.
    if (m_deps.e2e.e2e) runDetached(m_deps.e2e.e2e->ensureKeys(), QStringLiteral("ImOpen.ensureKeys"));
    Json frame{{"type", "keys_stale"}, {"to", toStd(sn)}};
    if (!groupId.isEmpty()) frame["group_id"] = toStd(groupId);
    if (m_deps.socket) m_deps.socket->send(frame);
    if (groupId.isEmpty())
        log(QStringLiteral("E2E: asked %1 to check this account's device list again").arg(sn));
    else
        log(QStringLiteral("E2E: asked %1 to fetch the key of group %2 again").arg(sn, groupId));
}

void ImOpen::handleKeysStale(const Json& event) {
    const QString from = im_json::text(event, "from");
    const QString groupId = im_json::text(event, "group_id");
    if (!groupId.isEmpty()) {
        if (m_deps.e2e.groupKeys) m_deps.e2e.groupKeys->invalidate(groupId);
        log(QStringLiteral("E2E: %1 reported a stale key of group %2; fetching it again").arg(from, groupId));
        return;
    }
    // The entry must go before the fetch below, or peerKeys would answer from the cache. It also
    // goes when the fetch is held back, so the next caller of peerKeys asks the server.
    m_peerKeyCache.remove(from);
    log(QStringLiteral("E2E: %1 reported stale device keys; fetching them again").arg(from));
    // At once, so a changed device list shows before the next send; a peer
    // that keeps reporting gets one fetch a minute, the rest wait for a send.
    if (from.isEmpty() || m_staleFetched.get(from)) return;
    m_staleFetched.set(from, true, ms(kRefreshAskTtlMs));
    runDetached(ensurePeerKeys(from), QStringLiteral("ImOpen.ensurePeerKeys"));
}

void ImOpen::acknowledgeKeyChange(const QString& sn) {
    if (!m_keyChanged.get().contains(sn)) return;
    QSet<QString> changed = m_keyChanged.get();
    changed.remove(sn);
    m_keyChanged.set(changed);
    // take also removes the entry, so one look pins one fingerprint. Once it is stored,
    // checkKeyChange finds the same keys equal to the pin and raises no new warning.
    const QString seen = m_seenFingerprint.take(sn);
    if (!seen.isEmpty() && m_deps.store)
        runDetached(m_deps.store->pinFingerprint(sn, seen), QStringLiteral("ImOpen.pinFingerprint"));
}

// Only the device list is dropped; the verified keys and the identity key stay until their own
// time runs out.
void ImOpen::forgetPeerKeys(const QString& sn) { m_peerKeyCache.remove(sn); }

// On a cache miss this makes its own query and keeps only the identity key; the devices in the
// answer are neither cached nor verified. An empty result covers both a failed query and an
// account without an identity key.
QCoro::Task<QString> ImOpen::peerIdentityPub(QString sn) {
    if (sn.isEmpty()) co_return QString();
    if (auto cached = m_identityPubs.get(sn)) co_return std::move(*cached);
    if (!m_deps.http) co_return QString();
    std::weak_ptr<int> alive = m_alive;
    const std::optional<ImKeyList> list = co_await m_deps.http->keysQuery(sn);
    if (alive.expired() || !list) co_return QString();
    if (!list->identityPub.isEmpty()) m_identityPubs.set(sn, list->identityPub, ms(kKeyTtlMs));
    co_return QString(list->identityPub);
}

// The code needs both identity keys, so it is empty when either is missing or the encryption layer
// is absent.
QCoro::Task<QString> ImOpen::safetyCode(QString sn) {
    if (!m_deps.e2e.e2e) co_return QString();
    const QString mine = m_deps.e2e.e2e->myAccountIdentityPub();
    if (mine.isEmpty()) co_return QString();
    std::weak_ptr<int> alive = m_alive;
    const QString peer = co_await peerIdentityPub(sn);
    if (alive.expired() || peer.isEmpty()) co_return QString();
    co_return m_deps.e2e.e2e ? m_deps.e2e.e2e->safetyCode(mine, peer) : QString();
}

// Asks the server each time instead of using the cache. Zero can also mean that nothing could be
// judged: no answer, no identity key or a list not marked valid. Of three complete devices, one
// with a good signature, one with a bad one and one with none, it counts two.
QCoro::Task<int> ImOpen::myUnverifiedDevices() {
    const QString mySn = m_deps.mySn ? m_deps.mySn() : QString();
    if (mySn.isEmpty() || !m_deps.http || !m_deps.e2e.identity) co_return 0;
    std::weak_ptr<int> alive = m_alive;
    const std::optional<ImKeyList> list = co_await m_deps.http->keysQuery(mySn);
    if (alive.expired() || !list || list->identityPub.isEmpty() || !list->listValid) co_return 0;
    int count = 0;
    for (const ImDeviceKey& d : list->devices) {
        if (d.deviceId.isEmpty() || d.pubKey.isEmpty()) continue;
        bool ok = false;
        if (!d.sig.isEmpty()) {
            ok = co_await m_deps.e2e.identity->verifyDeviceKey(list->identityPub, mySn, d.deviceId, d.pubKey, d.sig);
            if (alive.expired()) co_return 0;
        }
        if (!ok) ++count;
    }
    co_return count;
}

void ImOpen::stop() {
    // The marks of changed keys are the account's: the next one checks its own pins.
    ++m_run;
    m_seenFingerprint.clear();
    m_keyChanged.set({});
    // A map is emptied by replacing it, and the new one needs its own clock closure.
    m_peerKeyCache = TtlMap<QString, QMap<QString, QString>>(steadyNow());
    m_refreshAsked = TtlMap<QString, bool>(steadyNow());
    m_staleFetched = TtlMap<QString, bool>(steadyNow());
}

}  // namespace zk
