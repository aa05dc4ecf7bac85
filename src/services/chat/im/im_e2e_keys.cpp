/*
 * Holds the signed-in account's device key and identity key, publishes their public halves and
 * uses them to seal, open, sign and verify; it also reports messages that could not be opened.
 * Seeds go from the secure store into memory and are zero-filled when dropped. ImE2EKeys drives
 * the set-up: device key, account identity, a query of the server's key list, the upload, then a
 * second upload with the signature. Direct sealing and opening give nothing until the device key
 * is loaded. Coroutines may outlive their object, so those that use members after an await first
 * test a weak copy of m_alive.
 */
#include "services/chat/im/im_e2e_keys.h"

#include "crypto/im_group_envelope.h"

#include "core/caught.h"
#include "core/diag/app_diag.h"
#include "core/json.h"
#include "crypto/crypto_primitives.h"
#include "platform/keys/admin_key_ports.h"
#include "platform/keys/key_bytes.h"
#include "repositories/chat/im/im_repository.h"

#include <QSet>
#include <QtDebug>

namespace zk {

namespace im_e2e_keys_detail {

constexpr int kSeedBytes = 32;

QString what(const std::exception& e) { return QString::fromUtf8(e.what()); }

void logTo(const ImE2ELog& log, const QString& line) {
    if (log)
        log(line);
    else
        qInfo().noquote() << line;
}

// A stored seed: standard base64 of exactly 32 bytes.
QByteArray seedOf(const QString& text) {
    QByteArray seed = keybytes::fromBase64(text);
    if (seed.size() != kSeedBytes) {
        // The caller never receives a bad seed and so could not clear it; it is zero-filled here
        // before the throw.
        keybytes::wipe(seed);
        throw CryptoFormatError("stored seed is not 32 bytes");
    }
    return seed;
}

// Stores a seed's text; the text is let go on every way out (zero-filled unless the store kept it).
QCoro::Task<> writeSeed(SecureKeyStorage* store, QString entry, QString text) {
    // caught turns a failed write into a value, so the text is released before the error goes on
    // to the caller. The lambda's references stay valid because entry and text live in this
    // coroutine's frame until the write is done.
    auto writing = caught([&] { return store->write(entry, text); });
    const Caught<void> written = co_await std::move(writing);
    keybytes::release(text);
    written.rethrow();
}

// The reply's "value" when it is an object.
const Json* objectOf(const Result& r) {
    // The pointer leads into the reply itself, so r must outlive it; a failed reply, a missing
    // value and a non-object all give null.
    return r.isSuccess() && r.value() && r.value()->is_object() ? &*r.value() : nullptr;
}

QString textAt(const Json& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? QString() : jsonText(*it);
}

}  // namespace im_e2e_keys_detail

// ---------------------------------------------------------------- E2eIdentity

E2eIdentity::E2eIdentity(std::shared_ptr<SecureKeyStorage> store, im_envelope::RandomSource random, ImE2ELog log)
    : m_store(std::move(store)), m_random(random ? std::move(random) : im_envelope::systemRandom()),
      m_log(std::move(log)) {}

E2eIdentity::~E2eIdentity() { clear(); }

// The entry name goes together with the key, so the next ensure reads the store again instead of
// taking its shortcut.
void E2eIdentity::clear() {
    keybytes::wipe(m_private);
    m_public.clear();
    m_entry.clear();
}

// Loads the seed of a store entry, or draws and stores a new one when the entry is missing or
// empty. A stored text that does not decode to 32 bytes throws and ends in false; it is not
// replaced, so a damaged entry does not silently turn into a different device key.
QCoro::Task<bool> E2eIdentity::ensure(QString entry) {
    namespace d = im_e2e_keys_detail;
    if (m_entry == entry && loaded()) co_return true;
    std::weak_ptr<int> alive = m_alive;
    try {
        if (!m_store) throw std::runtime_error("no secure key store");
        std::optional<QString> stored = co_await m_store->read(entry);
        if (alive.expired()) co_return false;
        // Every copy of the seed is zero-filled on every way out; the kept one is moved.
        QByteArray seed;
        WipeGuard seedGuard(seed);
        if (stored && !stored->isEmpty()) {
            seed = d::seedOf(*stored);
            keybytes::release(*stored);
        } else {
            seed = m_random(d::kSeedBytes);
            if (seed.size() != d::kSeedBytes) throw CryptoArgumentError("random source gave a short seed");
            // Stored before it is installed: otherwise, after a failed write, a key could be
            // published that is lost when the process ends.
            co_await d::writeSeed(m_store.get(), entry, keybytes::toBase64(seed));
            if (alive.expired()) co_return false;
        }
        const QByteArray pub = im_envelope::x25519PublicOf(seed);
        // The old key is zero-filled explicitly, because assigning over it would free its memory
        // with the bytes still there.
        keybytes::wipe(m_private);
        m_private = std::move(seed);
        m_public = keybytes::toBase64(pub);
        m_entry = entry;
        co_return true;
    } catch (const std::exception& e) {
        if (alive.expired()) co_return false;
        d::logTo(m_log, QStringLiteral("im_e2e: 初始化失败 ") + d::what(e));
    }
    // A failure also drops a key loaded earlier for another entry, so no caller goes on with the
    // previous account's key.
    clear();
    co_return false;
}

// Gives none without a loaded key, for peer text that does not decode, and when the key agreement
// itself throws.
std::optional<QByteArray> E2eIdentity::shared(const QString& peerPublic) const {
    if (!loaded()) return std::nullopt;
    try {
        return primitives::x25519(m_private, keybytes::fromBase64(peerPublic));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Memory is cleared first, so the key is gone from here even when the store's removal fails.
QCoro::Task<> E2eIdentity::wipe(QString entry) {
    clear();
    if (m_store) co_await m_store->remove(entry);
}

// ---------------------------------------------------------- E2eAccountIdentity

E2eAccountIdentity::E2eAccountIdentity(std::shared_ptr<SecureKeyStorage> store, ImE2ELog log)
    : m_store(std::move(store)), m_log(std::move(log)) {}

E2eAccountIdentity::~E2eAccountIdentity() { clear(); }

void E2eAccountIdentity::clear() {
    keybytes::wipe(m_seed);
    m_public.clear();
    m_entry.clear();
}

// Signing and verifying both build their bytes here, for example "u1|d7|" followed by the base64
// key. A change of order or separator makes signatures already given out fail.
QByteArray E2eAccountIdentity::signedBytes(const QString& sn, const QString& deviceId, const QString& devicePub) {
    return (sn + u'|' + deviceId + u'|' + devicePub).toUtf8();
}

// Unlike the device key, a missing identity is not made here: false with nothing loaded is a
// normal result, and ensureFor decides whether one is created.
QCoro::Task<bool> E2eAccountIdentity::ensure(QString sn) {
    namespace d = im_e2e_keys_detail;
    if (sn.isEmpty()) co_return false;
    const QString entry = storeKey(sn);
    if (m_entry == entry && !m_seed.isEmpty()) co_return true;
    std::weak_ptr<int> alive = m_alive;
    try {
        if (!m_store) throw std::runtime_error("no secure key store");
        std::optional<QString> stored = co_await m_store->read(entry);
        if (alive.expired()) co_return false;
        if (!stored || stored->isEmpty()) {
            clear();
            co_return false;
        }
        QByteArray seed = d::seedOf(*stored);
        keybytes::release(*stored);
        WipeGuard seedGuard(seed);
        const QByteArray pub = primitives::ed25519PublicFromSeed(seed);
        keybytes::wipe(m_seed);
        m_seed = std::move(seed);
        m_public = keybytes::toBase64(pub);
        m_entry = entry;
        co_return true;
    } catch (const std::exception& e) {
        if (alive.expired()) co_return false;
        d::logTo(m_log, QStringLiteral("e2e_id: 载入账号身份密钥失败 ") + d::what(e));
    }
    clear();
    co_return false;
}

// Returns the account's public identity key, or "" on failure. ensure runs first, so an identity
// that loads from the store is returned rather than a second one made.
QCoro::Task<QString> E2eAccountIdentity::createIfAbsent(QString sn) {
    namespace d = im_e2e_keys_detail;
    if (sn.isEmpty()) co_return QString();
    std::weak_ptr<int> alive = m_alive;
    if (co_await ensure(sn)) co_return alive.expired() ? QString() : m_public;
    if (alive.expired()) co_return QString();
    try {
        if (!m_store) throw std::runtime_error("no secure key store");
        primitives::RawKeyPair pair = primitives::ed25519KeyPair();
        const QString entry = storeKey(sn);
        // The write must succeed before the public key is returned, because ensureFor uploads what
        // comes back: a failed write gives "", and no identity without a stored seed is published.
        co_await d::writeSeed(m_store.get(), entry, keybytes::toBase64(pair.privateKey));
        if (alive.expired()) co_return QString();
        keybytes::wipe(m_seed);
        m_seed = std::move(pair.privateKey);
        m_public = keybytes::toBase64(pair.publicKey);
        m_entry = entry;
        co_return QString(m_public);
    } catch (const std::exception& e) {
        if (alive.expired()) co_return QString();
        d::logTo(m_log, QStringLiteral("e2e_id: 生成账号身份密钥失败 ") + d::what(e));
    }
    co_return QString();
}

QString E2eAccountIdentity::signDeviceKey(const QString& sn, const QString& deviceId, const QString& devicePub) {
    namespace d = im_e2e_keys_detail;
    // Another account's identity never vouches for this one's devices.
    if (!loadedFor(sn) || deviceId.isEmpty() || devicePub.isEmpty()) return {};
    try {
        return keybytes::toBase64(primitives::ed25519Sign(m_seed, signedBytes(sn, deviceId, devicePub)));
    } catch (const std::exception& e) {
        d::logTo(m_log, QStringLiteral("e2e_id: 签名失败 ") + d::what(e));
    }
    return {};
}

bool E2eAccountIdentity::verifyDeviceKeyNow(const QString& identityPub, const QString& sn, const QString& deviceId,
                                            const QString& devicePub, const QString& sig) const {
    namespace d = im_e2e_keys_detail;
    if (identityPub.isEmpty() || sig.isEmpty()) return false;
    try {
        const QByteArray key = keybytes::fromBase64(identityPub);
        const QByteArray signature = keybytes::fromBase64(sig);
        // Ed25519 keys have 32 bytes and signatures 64. A wrong length goes the same way as
        // undecodable base64: logged, then false. A signature that merely does not match returns
        // false without a log line from here.
        if (key.size() != 32 || signature.size() != 64) throw CryptoFormatError("wrong key or signature length");
        return primitives::ed25519Verify(key, signedBytes(sn, deviceId, devicePub), signature);
    } catch (const std::exception& e) {
        d::logTo(m_log, QStringLiteral("e2e_id: 验签失败 ") + d::what(e));
    }
    return false;
}

QCoro::Task<bool> E2eAccountIdentity::verifyDeviceKey(QString identityPub, QString sn, QString deviceId,
                                                      QString devicePub, QString sig) {
    co_return verifyDeviceKeyNow(identityPub, sn, deviceId, devicePub, sig);
}

QString E2eAccountIdentity::signEvidence(const QString& sn, const QString& text) {
    namespace d = im_e2e_keys_detail;
    // Only texts with this prefix are signed. Device-key statements begin with the sn, so a text
    // such as "u1|d7|key" is refused here and gets "".
    if (!loadedFor(sn) || !text.startsWith(QLatin1String("shopev1|"))) return {};
    try {
        return keybytes::toBase64(primitives::ed25519Sign(m_seed, text.toUtf8()));
    } catch (const std::exception& e) {
        d::logTo(m_log, QStringLiteral("e2e_id: 证据签名失败 ") + d::what(e));
    }
    return {};
}

QCoro::Task<> E2eAccountIdentity::wipe(QString sn) {
    clear();
    if (m_store && !sn.isEmpty()) co_await m_store->remove(storeKey(sn));
}

// ------------------------------------------------------------- E2eDiagReporter

namespace {

// The kinds and reasons that may appear by name in a report. A new reason has to be added here
// too, or it is shown as "other".
const QSet<QString>& knownNames() {
    static const QSet<QString> names{
        QStringLiteral("direct"),          QStringLiteral("group"),
        QStringLiteral("no_device_id"),    QStringLiteral("no_identity"),
        QStringLiteral("bad_envelope"),    QStringLiteral("not_in_envelope"),
        QStringLiteral("key_mismatch"),    QStringLiteral("exception"),
        QStringLiteral("key_request_failed"), QStringLiteral("no_share"),
        QStringLiteral("key_denied"),      QStringLiteral("unwrap_failed"),
        QStringLiteral("known_missing"),   QStringLiteral("group_open_failed"),
        QStringLiteral("kept_local_plain"),
    };
    return names;
}

constexpr qint64 kDiagQuietMs = 30000;

}  // namespace

E2eDiagReporter::E2eDiagReporter(std::function<qint64()> clock, std::function<void(const Report&)> report)
    : m_clock(std::move(clock)), m_report(std::move(report)) {}

QString E2eDiagReporter::safe(const QString& value) {
    return knownNames().contains(value) ? value : QStringLiteral("other");
}

QString E2eDiagReporter::line(const QString& kind, const QString& reason, int skipped, int state) {
    const bool kept = reason == QLatin1String("kept_local_plain");
    QString out = kept ? QStringLiteral("im: 保留了本机明文") : QStringLiteral("im: 解不开");
    out += QStringLiteral(" kind=") + safe(kind) + QStringLiteral(" reason=") + safe(reason);
    if (reason == QLatin1String("key_request_failed")) out += QStringLiteral(" state=") + QString::number(state);
    out += QStringLiteral(" skipped=") + QString::number(skipped);
    return AppDiag::scrub(out);
}

// Reports a pair of kind and reason at most once per quiet time and counts the rest. With calls at
// 0, 10 000, 20 000 and 31 000 ms, the first and the last are reported, and the last carries
// skipped=2. Suppressed calls do not move the start of the window, so a steady stream still
// reports regularly.
void E2eDiagReporter::note(const QString& kind, const QString& reason, int state) {
    try {
        const QString k = kind + u'|' + reason;
        const qint64 now = m_clock ? m_clock() : AppDiag::now();
        auto last = m_last.constFind(k);
        if (last != m_last.cend() && now - *last < kDiagQuietMs) {
            ++m_skipped[k];
            return;
        }
        m_last.insert(k, now);
        const int skipped = m_skipped.take(k);
        Report report;
        report.stage = reason == QLatin1String("kept_local_plain") ? QStringLiteral("merge") : QStringLiteral("decrypt");
        report.code = safe(kind) + u'.' + safe(reason);
        report.line = line(kind, reason, skipped, state);
        if (m_report)
            m_report(report);
        else
            AppDiag::failDetached(AppDiagArea::imE2e, report.stage, report.code,
                                  DiagError{QStringLiteral("E2eDiagFailure"), report.line});
    } catch (...) {
    }
}

// ------------------------------------------------------------------ ImE2EKeys

ImE2EKeys::ImE2EKeys(ImE2EKeysDeps deps)
    : m_deps(std::move(deps)), m_device(m_deps.store, m_deps.random, m_deps.log), m_account(m_deps.store, m_deps.log) {
    // m_device took its copy of the source before this line and fills in its own default; this one
    // serves seal and sealGroup.
    if (!m_deps.random) m_deps.random = im_envelope::systemRandom();
}

ImE2EKeys::~ImE2EKeys() = default;

void ImE2EKeys::log(const QString& line) const { im_e2e_keys_detail::logTo(m_deps.log, line); }

QCoro::Task<bool> ImE2EKeys::ensureKeys() {
    const QString sn = m_deps.mySn ? m_deps.mySn() : QString();
    if (sn.isEmpty()) co_return false;
    // One set-up per account at a time: a first creation draws one seed.
    std::function<QCoro::Task<bool>()> start = [this, sn] { return ensureFor(sn); };
    co_return co_await m_flights.run(sn, std::move(start));
}

// Only the device key and its upload decide the result. A missing account identity or a failed
// query is passed over, and the upload then goes out with an empty identity.
QCoro::Task<bool> ImE2EKeys::ensureFor(QString sn) {
    namespace d = im_e2e_keys_detail;
    std::weak_ptr<int> alive = m_alive;
    if (!co_await m_device.ensure(E2eIdentity::entryOf(sn))) co_return false;
    if (alive.expired()) co_return false;
    co_await m_account.ensure(sn);
    // Without a repository there is nothing to upload, and the loaded device key alone counts as
    // ready.
    if (alive.expired() || !m_deps.repo) co_return !alive.expired();

    // The server's view of the account decides whether an identity goes up.
    // One made here that never reached the server goes up while it lists none,
    // so no later device of the account makes a rival one.
    QString identityPub;
    try {
        const Result query = co_await m_deps.repo->queryKeys(sn);
        if (alive.expired()) co_return false;
        // An identity is considered only when the server answered with an object that names none.
        // A failed reply leaves identityPub empty, so an error is not mistaken for an account
        // without an identity.
        if (const Json* map = d::objectOf(query); map && d::textAt(*map, "identitypub").isEmpty()) {
            if (m_account.loadedFor(sn)) {
                identityPub = m_account.publicKey();
            } else {
                auto list = map->find("list");
                // A new identity is made only while the list has no entry or one; with two or
                // more, or without a list, none is made and the device key goes up alone.
                if (list != map->end() && list->is_array() && list->size() < 2)
                    identityPub = co_await m_account.createIfAbsent(sn);
            }
        }
    } catch (const std::exception& e) {
        if (alive.expired()) co_return false;
        log(QStringLiteral("im_e2e: 查询密钥失败 ") + d::what(e));
    }
    if (alive.expired()) co_return false;

    // Without the server's device id nothing sealed to this device can be
    // opened: a failed upload leaves the keys not ready (the engine tries again).
    const QString pub = m_device.publicKey();
    bool uploaded = false;
    try {
        const Result upload = co_await m_deps.repo->uploadKey(pub, identityPub, QString());
        if (alive.expired()) co_return false;
        const Json* map = d::objectOf(upload);
        const QString deviceId = map ? d::textAt(*map, "deviceid") : QString();
        if (!deviceId.isEmpty()) {
            m_deviceId = deviceId;
            uploaded = true;
            // The signature covers the device id, which is taken from the first upload's reply,
            // hence a second upload. Its outcome does not change readiness: uploaded is already
            // true, and an error thrown here is only logged.
            const QString sig = m_account.signDeviceKey(sn, deviceId, pub);
            if (!sig.isEmpty()) co_await m_deps.repo->uploadKey(pub, QString(), sig);
        } else {
            log(QStringLiteral("im_e2e: 上传密钥失败 ") + (upload.isSuccess() ? QStringLiteral("no deviceid") : upload.message()));
        }
    } catch (const std::exception& e) {
        if (alive.expired()) co_return false;
        log(QStringLiteral("im_e2e: 上传密钥失败 ") + d::what(e));
    }
    co_return uploaded && !alive.expired();
}

// The stored seeds remain, so the next ensureKeys for the account loads the same keys; wipe is
// what deletes them.
void ImE2EKeys::forget() {
    m_device.clear();
    m_account.clear();
}

QCoro::Task<QString> ImE2EKeys::myDeviceId() { co_return QString(m_deviceId); }

QCoro::Task<> ImE2EKeys::wipe(QString sn) {
    std::weak_ptr<int> alive = m_alive;
    co_await m_device.wipe(E2eIdentity::entryOf(sn));
    if (alive.expired()) co_return;
    co_await m_account.wipe(sn);
}

QCoro::Task<std::optional<QByteArray>> ImE2EKeys::seal(QString content, QMap<QString, QString> recipients) {
    if (!m_device.loaded() || m_device.publicKey().isEmpty() || recipients.isEmpty()) co_return std::nullopt;
    try {
        QList<im_envelope::Recipient> list;
        list.reserve(recipients.size());
        for (auto it = recipients.cbegin(); it != recipients.cend(); ++it) {
            QByteArray key;
            try {
                key = keybytes::fromBase64(it.value());
            } catch (const std::exception&) {
                continue;  // an unreadable key gets no entry
            }
            // The map key, "sn:deviceid", names the recipient's entry; open passes the same kind
            // of name to find its own.
            list.append({it.key(), key});
        }
        co_return im_envelope::sealDirect(content, m_device.privateKey(), keybytes::fromBase64(m_device.publicKey()),
                                          list, m_deps.random);
    } catch (const std::exception& e) {
        log(QStringLiteral("im_e2e: 加密失败 ") + im_e2e_keys_detail::what(e));
    }
    co_return std::nullopt;
}

// Needs no device key. The key id travels in the envelope: the receiving side reads it with
// groupKeyIdOf and passes the matching key to openGroup.
QCoro::Task<std::optional<QByteArray>> ImE2EKeys::sealGroup(QString content, QByteArray key, QString keyId) {
    co_return im_group_envelope::seal(content, key, keyId, m_deps.random);
}

std::optional<QString> ImE2EKeys::groupKeyIdOf(const QByteArray& cipher) {
    const std::optional<GroupEnvelope> env = im_envelope::parseGroup(cipher);
    if (!env) return std::nullopt;
    return env->keyId;
}

QCoro::Task<std::optional<QString>> ImE2EKeys::openGroup(QByteArray cipher, QByteArray key) {
    co_return im_group_envelope::open(cipher, key);
}

bool ImE2EKeys::isEnvelope(const QByteArray& cipher) { return im_envelope::isDirect(cipher); }

QString ImE2EKeys::senderKeyOf(const QByteArray& cipher) {
    const std::optional<DirectEnvelope> env = im_envelope::parseDirect(cipher);
    return env ? keybytes::toBase64(env->senderKey.toByteArray()) : QString();
}

QCoro::Task<std::optional<QString>> ImE2EKeys::open(QByteArray cipher, QString deviceId, QString mySn) {
    if (!m_device.loaded() || m_device.publicKey().isEmpty()) co_return std::nullopt;
    // Two names are passed, the account-qualified one and the bare device id, because an envelope
    // may list its recipients either way.
    co_return im_envelope::openDirect(cipher, m_device.privateKey(), envKey(mySn, deviceId), deviceId);
}

// Names come in the envelope's own order; bytes that do not parse as a direct envelope give an
// empty list.
QStringList ImE2EKeys::deviceIdsOf(const QByteArray& cipher) {
    QStringList out;
    if (const std::optional<DirectEnvelope> env = im_envelope::parseDirect(cipher))
        for (const auto& entry : env->entries) out.append(entry.first);
    return out;
}

QString ImE2EKeys::fingerprint(const QStringList& deviceKeys) { return im_envelope::fingerprint(deviceKeys); }

QString ImE2EKeys::safetyCode(const QString& myIdentityPub, const QString& peerIdentityPub) {
    return im_envelope::safetyCode(myIdentityPub, peerIdentityPub);
}

}  // namespace zk
