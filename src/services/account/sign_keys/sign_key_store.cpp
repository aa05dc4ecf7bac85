/*
 * Signs for an account with the device key when the host has one, otherwise with a software key
 * from a map of "algorithm:private:public" texts that is stored whole as one sealed JSON text.
 * Callers that use the map take the gate, load it on first use through storeReady, change it in
 * memory and write it back with save. The private helpers do not take the gate themselves; they
 * count on the caller holding it. The app lock can close and the store can be destroyed during a
 * co_await, so both are asked again before the map is used after one.
 */
#include "services/account/sign_keys/sign_key_store.h"

#include "core/serial_gate.h"

#include "core/async_util.h"
#include "core/json.h"
#include "crypto/signer.h"
#include "platform/keys/admin_key_ports.h"
#include "platform/keys/key_bytes.h"
#include "services/account/sign_keys/device_key_store.h"

#include <QDebug>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <deque>
#include <exception>

namespace zk {

namespace sign_key_store_detail {

// Indexed by the numeric value of SignKeyState, so the order must match the enum: none is 2 and
// gives "none". A new state needs its name at the same position.
const char* const kStateNames[] = {"hardware", "software", "none", "unreadable", "unavailable"};
// Serves both as the name given to Signer::create and as the prefix of stored entries; signChecked
// reads the prefix back to choose the signer.
const QString kSoftwareAlgorithm = QStringLiteral("ed25519");

// The prefixes keep login names and sns apart in one map: login name "42" is "account:42", sn "42"
// is "sn:42". They are part of the stored data, so changing one would leave saved keys unfound.
QString accountComposite(const QString& loginName) { return QStringLiteral("account:") + loginName; }
QString snComposite(const QString& sn) { return QStringLiteral("sn:") + sn; }

// Holds a copy of the private key with no destructor to wipe it; whoever calls entryParts must
// wipe privateKey when done.
struct EntryParts {
    QString algorithm;
    QString privateKey;
    QString publicKey;
};

// "algorithm:private:public"; nothing without a colon, an empty public key without a second one.
std::optional<EntryParts> entryParts(const QString& entry) {
    // For "ed25519:AAA:BBB" first is 7, rest is "AAA:BBB" and second is 3, which gives private
    // "AAA" and public "BBB". Any further colon would stay in the public part.
    const qsizetype first = entry.indexOf(QLatin1Char(':'));
    if (first < 0) return std::nullopt;
    EntryParts out;
    out.algorithm = entry.left(first);
    QString rest = entry.mid(first + 1);
    const qsizetype second = rest.indexOf(QLatin1Char(':'));
    if (second < 0) {
        out.privateKey = std::move(rest);
    } else {
        out.privateKey = rest.left(second);
        out.publicKey = rest.mid(second + 1);
        // left() made a copy, so rest still contains the private key and is wiped separately; in
        // the other branch it was moved instead.
        keybytes::wipe(rest);
    }
    return out;
}

// One buffer of the exact size: no grown temporaries left behind with the private key in them.
QString entryText(const QString& algorithm, const QString& privateKey, const QString& publicKey) {
    QString out;
    // The 2 is for the two colons: parts of 7, 44 and 44 characters need 97.
    out.reserve(algorithm.size() + privateKey.size() + publicKey.size() + 2);
    out.append(algorithm).append(QLatin1Char(':')).append(privateKey).append(QLatin1Char(':')).append(publicKey);
    return out;
}

}  // namespace sign_key_store_detail

namespace sign_key_store_detail {

// The hardware key is preferred: its public key text when the host made one,
// "" when the facility failed, none to go on with the software keys.
QCoro::Task<std::optional<QString>> hardwareFirst(DeviceKeyStore* device) {
    // No device store, an unsupported host and an empty answer all end in nullopt, which lets the
    // caller go on with a software key.
    if (!device) co_return std::nullopt;
    try {
        auto generateTask = device->generate();
        const QString hardwareKey = co_await generateTask;
        if (!hardwareKey.isEmpty()) co_return hardwareKey;
    } catch (const DeviceKeyUnavailable&) {
        // An optional that holds an empty text, not an empty optional: the callers return it as it
        // is, so a failing facility never leads to a software key being made.
        co_return QString();
    }
    co_return std::nullopt;
}

}  // namespace sign_key_store_detail

QString signKeyStateText(SignKeyState state) {
    return QStringLiteral("SignKeyState.") +
           QString::fromLatin1(sign_key_store_detail::kStateNames[static_cast<int>(state)]);
}

struct SignKeyStore::Impl {
    // Each of the three may be null. Without storage nothing loads and save throws, without a lock
    // it counts as closed, and without device keys the software path is taken directly.
    SecureKeyStorage* storage = nullptr;
    AppLockCipher* lock = nullptr;
    DeviceKeyStore* deviceKeys = nullptr;
    // Composite ("account:" or "sn:" text) to entry text, with the private keys unsealed in
    // memory.
    QMap<QString, QString> keys;
    // Set once the stored text was dealt with, also when it was missing or did not open; later
    // calls then do not read again.
    bool loaded = false;
    // A stored map exists but did not open. Stays set until clear, even after new keys were added.
    bool unreadable = false;
    // The last read of the storage threw. Lets signChecked report "not possible now" instead of
    // "no key".
    bool readFailed = false;
    // Load, change and save never interleave: a late read cannot replace keys
    // made meanwhile, and saves land in the order they were made.
    SerialGate gate;

    // The values are overwritten before clear, which alone would free the buffers with the keys
    // still in them.
    void wipeKeys() {
        for (auto it = keys.begin(); it != keys.end(); ++it) keybytes::wipe(it.value());
        keys.clear();
    }
    ~Impl() { wipeKeys(); }
};

SignKeyStore::SignKeyStore(SecureKeyStorage* storage, AppLockCipher* lock, DeviceKeyStore* deviceKeys,
                           QObject* parent)
    : QObject(parent), m_impl(std::make_unique<Impl>()) {
    m_impl->storage = storage;
    m_impl->lock = lock;
    m_impl->deviceKeys = deviceKeys;
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
SignKeyStore::~SignKeyStore() = default;


bool SignKeyStore::lockOpen() const { return m_impl->lock && m_impl->lock->isKeyOpen(); }

QCoro::Task<> SignKeyStore::load() {
    // A closed lock or missing storage leaves loaded false without an error, so a later call tries
    // again.
    if (m_impl->loaded || !lockOpen() || !m_impl->storage) co_return;
    QPointer<SignKeyStore> self = this;
    std::optional<QString> stored;
    try {
        auto readTask = m_impl->storage->read(QString::fromLatin1(kStorageKey));
        stored = co_await readTask;
    } catch (const std::exception& e) {
        qWarning().noquote() << "signkeys: the key map cannot be read:" << e.what();
        if (self) m_impl->readFailed = true;  // not loaded: the next call reads again
        co_return;
    }
    if (!self) co_return;
    m_impl->readFailed = false;
    // Nothing stored is a definite answer: the store is ready with an empty map, as on first use
    // or after clear.
    if (!stored || stored->isEmpty()) {
        m_impl->loaded = true;
        m_impl->unreadable = false;
        co_return;
    }

    // Filled apart from keys, so an error halfway through leaves no partly loaded map behind.
    QMap<QString, QString> opened;
    bool ok = false;
    try {
        // The lock may have closed during the read; loaded stays false and the next call starts
        // over.
        if (!lockOpen()) co_return;
        auto openTask = m_impl->lock->decrypt(*stored);
        QString plain = co_await openTask;
        std::string utf8 = plain.toStdString();
        keybytes::wipe(plain);
        Json map;
        // A text that does not parse leaves map as JSON null, so it takes the "not a JSON map"
        // branch below.
        if (std::optional<Json> parsed = parseJson(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size()))))
            map = std::move(*parsed);
        keybytes::wipe(utf8);
        if (map.is_object()) {
            for (auto it = map.begin(); it != map.end(); ++it) {
                Json& value = it.value();
                // A value that is not a string is kept as its JSON text, so 5 becomes "5"; without
                // a colon entryParts later finds no key in it. The same test guards get_ref below,
                // which throws for other types.
                std::string text = value.is_string() ? value.get<std::string>() : value.dump();
                opened.insert(toQString(it.key()), toQString(text));
                keybytes::wipe(text);
                if (value.is_string()) keybytes::wipe(value.get_ref<std::string&>());
            }
            ok = true;
        } else {
            qWarning().noquote() << "signkeys: the key map is not a JSON map";
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "signkeys: the key map does not open:" << e.what();
        for (auto it = opened.begin(); it != opened.end(); ++it) keybytes::wipe(it.value());
        opened.clear();
    }
    if (!self) co_return;
    if (!ok && !lockOpen()) co_return;  // the lock closed meanwhile: not a broken map, read again later
    // A map that did not open also counts as loaded: state can then answer unreadable, and a new
    // key can still be made. The next save writes the map held in memory over the stored text.
    m_impl->loaded = true;
    m_impl->unreadable = !ok;
    if (ok) {
        m_impl->wipeKeys();
        m_impl->keys.swap(opened);
    }
}

QCoro::Task<bool> SignKeyStore::storeReady() {
    QPointer<SignKeyStore> self = this;
    auto loadTask = load();
    co_await loadTask;
    // True means the map may be used, even if it is empty or was unreadable. False covers a closed
    // lock, no storage, a failed read and a destroyed store; self is tested first because m_impl
    // is gone with it.
    co_return self && m_impl->loaded;
}

QCoro::Task<> SignKeyStore::save() {
    // Throws instead of returning quietly, so that generateUnder can undo its change and the other
    // callers pass the error on.
    if (!lockOpen()) throw std::runtime_error("signkeys: the app lock is closed");
    if (!m_impl->storage) throw std::runtime_error("signkeys: no secure storage");
    QPointer<SignKeyStore> self = this;
    SecureKeyStorage* storage = m_impl->storage;
    Json map = Json::object();
    for (auto it = m_impl->keys.constBegin(); it != m_impl->keys.constEnd(); ++it) {
        map[it.key().toStdString()] = it.value().toStdString();
    }
    std::string utf8 = map.dump();
    // The JSON values, the UTF-8 text and the QString each hold the private keys, so each is wiped
    // as soon as the next form exists.
    for (auto& value : map) keybytes::wipe(value.get_ref<std::string&>());
    QString plain = toQString(utf8);
    keybytes::wipe(utf8);
    QString sealed;
    try {
        auto sealTask = m_impl->lock->encrypt(plain);
        sealed = co_await sealTask;
    } catch (...) {
        // The unsealed text must also be wiped when sealing fails, before the error goes on to the
        // caller.
        keybytes::wipe(plain);
        throw;
    }
    keybytes::wipe(plain);
    if (!self) co_return;
    auto writeTask = storage->write(QString::fromLatin1(kStorageKey), sealed);
    co_await writeTask;
}

QCoro::Task<std::optional<QString>> SignKeyStore::entryFor(QString loginName, QString sn) {
    QPointer<SignKeyStore> self = this;
    if (!lockOpen()) co_return std::nullopt;
    auto readyTask = storeReady();
    const bool ready = co_await readyTask;
    if (!self || !ready || !lockOpen()) co_return std::nullopt;
    const auto& keys = m_impl->keys;
    // For sn "7" and login name "ann" this tries "sn:7", then "account:ann". The second finds a
    // key that bindSn has not moved yet.
    auto it = keys.constFind(sign_key_store_detail::snComposite(sn));
    if (it == keys.constEnd()) it = keys.constFind(sign_key_store_detail::accountComposite(loginName));
    if (it == keys.constEnd()) co_return std::nullopt;
    std::optional<QString> entry = it.value();
    co_return entry;
}

// Replaces any key already under the composite, but keeps the old entry until the save succeeded.
// The caller must hold the gate and have the store ready, or the save would write a map lacking
// the stored keys.
QCoro::Task<QString> SignKeyStore::generateUnder(QString composite) {
    QPointer<SignKeyStore> self = this;
    auto signer = Signer::create(sign_key_store_detail::kSoftwareAlgorithm);
    auto pairTask = signer->generateKeyPair();
    KeyPairBase64 pair = co_await pairTask;
    // The lock may have closed while the pair was made; the new private key is wiped and the map
    // stays as it was.
    if (!self || !lockOpen()) {
        keybytes::wipe(pair.privateKey);
        co_return QString();
    }
    auto& keys = m_impl->keys;
    std::optional<QString> previous = keys.contains(composite) ? std::optional<QString>(keys.take(composite)) : std::nullopt;
    keys.insert(composite, sign_key_store_detail::entryText(sign_key_store_detail::kSoftwareAlgorithm,
                                                            pair.privateKey, pair.publicKey));
    keybytes::wipe(pair.privateKey);
    try {
        auto saveTask = save();
        co_await saveTask;
    } catch (const std::exception& e) {
        qWarning().noquote() << "signkeys: a new key could not be saved:" << e.what();
        if (self) {
            // Put back what was there, so a later save does not lose it.
            QString made = m_impl->keys.take(composite);
            keybytes::wipe(made);
            if (previous) {
                m_impl->keys.insert(composite, *previous);
                // The inserted copy shares its buffer with previous, so it is let go here rather
                // than wiped by the line after this block.
                previous.reset();  // the map holds it again
            }
        }
        // Still set here only when the store was destroyed meanwhile and there is no map to put
        // the key back into.
        if (previous) keybytes::wipe(*previous);
        co_return QString();
    }
    if (previous) keybytes::wipe(*previous);  // the key it replaced
    co_return sign_key_store_detail::kSoftwareAlgorithm + QLatin1Char(':') + pair.publicKey;
}

QCoro::Task<> SignKeyStore::removeEntry(QString composite) {
    QPointer<SignKeyStore> self = this;
    if (!lockOpen()) co_return;
    auto readyTask = storeReady();
    const bool ready = co_await readyTask;
    if (!self || !ready || !lockOpen()) co_return;
    QString removed = m_impl->keys.take(composite);
    // take gives a null text when there is no such entry; the stored map is then not written
    // again.
    if (removed.isNull()) co_return;
    keybytes::wipe(removed);
    auto saveTask = save();
    co_await saveTask;
}

QCoro::Task<SignKeyState> SignKeyStore::state(QString loginName, QString sn) {
    QPointer<SignKeyStore> self = this;
    DeviceKeyPresence presence = DeviceKeyPresence::absent;
    if (DeviceKeyStore* device = m_impl->deviceKeys) {
        auto presenceTask = device->presence();
        presence = co_await presenceTask;
        if (!self) co_return SignKeyState::unavailable;
    }
    // One device key serves all accounts, so its answer comes before the lock and the map are
    // looked at. Only absent leads on to the software keys.
    if (presence == DeviceKeyPresence::present) co_return SignKeyState::hardware;
    if (presence == DeviceKeyPresence::unavailable) co_return SignKeyState::unavailable;
    if (!lockOpen()) co_return SignKeyState::unavailable;

    auto gateTask = m_impl->gate.acquire();
    auto hold = co_await gateTask;
    if (!self) co_return SignKeyState::unavailable;
    auto readyTask = storeReady();
    const bool ready = co_await readyTask;
    if (!self || !ready || !lockOpen()) co_return SignKeyState::unavailable;
    const auto& keys = m_impl->keys;
    if (keys.contains(sign_key_store_detail::snComposite(sn)) ||
        keys.contains(sign_key_store_detail::accountComposite(loginName)))
        co_return SignKeyState::software;
    // Reached when neither entry exists. A key made after a failed opening is therefore reported
    // as software, while other accounts still get unreadable.
    co_return m_impl->unreadable ? SignKeyState::unreadable : SignKeyState::none;
}

QCoro::Task<SignOutcome> SignKeyStore::signChecked(QString loginName, QString sn, QByteArray bytes) {
    QPointer<SignKeyStore> self = this;
    const SignOutcome unavailable{std::nullopt, true};
    DeviceKeyPresence presence = DeviceKeyPresence::absent;
    if (DeviceKeyStore* device = m_impl->deviceKeys) {
        try {
            auto signTask = device->sign(bytes);
            std::optional<QString> signature = co_await signTask;
            // An empty answer can mean no support, no key or a malformed signature, so presence is
            // asked next to tell these apart.
            if (signature) co_return SignOutcome{signature, false};
        } catch (const DeviceKeyUnavailable&) {
            co_return unavailable;
        }
        if (!self) co_return unavailable;
        auto presenceTask = device->presence();
        presence = co_await presenceTask;
        if (!self) co_return unavailable;
    }
    // A hardware key that gave no signature, or one we cannot ask about, is not replaced by software.
    if (presence != DeviceKeyPresence::absent || !lockOpen()) co_return unavailable;

    std::optional<QString> entry;
    {
        // The gate is held just for the lookup; the signing below works on its own copy and does
        // not block other calls.
        auto gateTask = m_impl->gate.acquire();
        auto hold = co_await gateTask;
        if (!self) co_return unavailable;
        auto entryTask = entryFor(loginName, sn);
        entry = co_await entryTask;
        if (!self) co_return unavailable;
    }
    std::optional<sign_key_store_detail::EntryParts> parts =
        entry ? sign_key_store_detail::entryParts(*entry) : std::nullopt;
    if (entry) keybytes::release(*entry);  // the map still holds the key
    // Without an entry the flag tells the two cases apart: true when the storage could not be read
    // or the lock has closed, false when the account really has no usable key.
    if (!parts) co_return SignOutcome{std::nullopt, m_impl->readFailed || !lockOpen()};

    std::optional<QString> signature;
    try {
        auto signer = Signer::create(parts->algorithm);
        auto keyTask = signer->setPrivateKey(parts->privateKey);
        co_await keyTask;
        keybytes::wipe(parts->privateKey);
        auto signTask = signer->sign(bytes);
        signature = co_await signTask;
    } catch (const std::exception& e) {
        // A damaged entry is no key; the account can make a new one.
        qWarning().noquote() << "signkeys: the stored key cannot sign:" << e.what();
    }
    // Covers the path where setPrivateKey threw before the wipe above was reached.
    keybytes::wipe(parts->privateKey);
    co_return SignOutcome{signature, false};
}

QCoro::Task<SignOutcome> SignKeyStore::signStringChecked(QString loginName, QString sn, QString text) {
    auto task = signChecked(std::move(loginName), std::move(sn), text.toUtf8());
    SignOutcome outcome = co_await task;
    co_return outcome;
}

// With no login name the lookup rests on the sn entry. The unavailable flag is dropped, so nothing
// can mean either no key or not possible now.
QCoro::Task<std::optional<QString>> SignKeyStore::signString(QString sn, QString text) {
    auto task = signStringChecked(QString(), std::move(sn), std::move(text));
    SignOutcome outcome = co_await task;
    co_return std::move(outcome.sign);
}

// Makes a new software key on each call and replaces one already under the login name, unlike
// ensureKeyForSn, which returns an existing key.
QCoro::Task<QString> SignKeyStore::generateAndStore(QString loginName) {
    QPointer<SignKeyStore> self = this;
    auto hardwareTask = sign_key_store_detail::hardwareFirst(m_impl->deviceKeys);
    std::optional<QString> hardware = co_await hardwareTask;
    if (hardware) co_return std::move(*hardware);
    if (!self) co_return QString();
    if (!lockOpen()) co_return QString();
    auto gateTask = m_impl->gate.acquire();
    auto hold = co_await gateTask;
    if (!self) co_return QString();
    auto readyTask = storeReady();
    const bool ready = co_await readyTask;
    if (!self || !ready || !lockOpen()) co_return QString();
    auto generateTask = generateUnder(sign_key_store_detail::accountComposite(loginName));
    const QString publicKey = co_await generateTask;
    co_return publicKey;
}

QCoro::Task<QString> SignKeyStore::ensureKeyForSn(QString sn) {
    QPointer<SignKeyStore> self = this;
    auto hardwareTask = sign_key_store_detail::hardwareFirst(m_impl->deviceKeys);
    std::optional<QString> hardware = co_await hardwareTask;
    if (hardware) co_return std::move(*hardware);
    if (!self) co_return QString();
    // The sn is tested after the hardware attempt, since the device key does not depend on it. An
    // empty sn would otherwise give the entry "sn:", shared by all accounts without one.
    if (!lockOpen() || sn.isEmpty()) co_return QString();
    auto gateTask = m_impl->gate.acquire();
    auto hold = co_await gateTask;
    if (!self) co_return QString();
    auto readyTask = storeReady();
    const bool ready = co_await readyTask;
    if (!self || !ready || !lockOpen()) co_return QString();
    const QString composite = sign_key_store_detail::snComposite(sn);
    const auto found = m_impl->keys.constFind(composite);
    auto parts = found != m_impl->keys.constEnd() ? sign_key_store_detail::entryParts(*found) : std::nullopt;
    // Only the public half is needed here, so the private copy is wiped at once.
    if (parts) keybytes::wipe(parts->privateKey);
    // An entry such as "ed25519:AAA" has no public key to return, so it is replaced by a new pair,
    // as is one without a colon.
    if (parts && !parts->publicKey.isEmpty()) {
        const QString publicKey = parts->algorithm + QLatin1Char(':') + parts->publicKey;
        co_return publicKey;
    }
    auto generateTask = generateUnder(composite);
    const QString publicKey = co_await generateTask;
    co_return publicKey;
}

QCoro::Task<> SignKeyStore::bindSn(QString loginName, QString sn) {
    QPointer<SignKeyStore> self = this;
    if (!lockOpen() || sn.isEmpty()) co_return;
    auto gateTask = m_impl->gate.acquire();
    auto hold = co_await gateTask;
    if (!self) co_return;
    auto readyTask = storeReady();
    const bool ready = co_await readyTask;
    if (!self || !ready || !lockOpen()) co_return;
    auto& keys = m_impl->keys;
    const QString account = sign_key_store_detail::accountComposite(loginName);
    // Nothing to move, so nothing is written; calling this again after a successful move has no
    // effect.
    if (!keys.contains(account)) co_return;
    const QString composite = sign_key_store_detail::snComposite(sn);
    QString moved = keys.take(account);
    if (keys.contains(composite)) {
        // The account already has its key, the one the server knows: a key left
        // under the typed name (an unfinished registration) never replaces it.
        keybytes::wipe(moved);
        qWarning().noquote() << "signkeys: a key kept under a login name was dropped, the account has its own";
    } else {
        keys.insert(composite, std::move(moved));
    }
    // Needed in both cases, since the login name entry left the map either way. Errors of the save
    // reach the caller.
    auto saveTask = save();
    co_await saveTask;
}

QCoro::Task<> SignKeyStore::remove(QString loginName) {
    QPointer<SignKeyStore> self = this;
    if (!lockOpen()) co_return;
    auto gateTask = m_impl->gate.acquire();
    auto hold = co_await gateTask;
    if (!self) co_return;
    // The gate is already held here and stays held until the entry is gone and the map is saved.
    auto removeTask = removeEntry(sign_key_store_detail::accountComposite(loginName));
    co_await removeTask;
}

QCoro::Task<> SignKeyStore::removeSn(QString sn) {
    QPointer<SignKeyStore> self = this;
    if (!lockOpen() || sn.isEmpty()) co_return;
    auto gateTask = m_impl->gate.acquire();
    auto hold = co_await gateTask;
    if (!self) co_return;
    auto removeTask = removeEntry(sign_key_store_detail::snComposite(sn));
    co_await removeTask;
}

QCoro::Task<> SignKeyStore::clear() {
    QPointer<SignKeyStore> self = this;
    // No lock check, unlike the other changes: deleting needs no unsealing. The gate makes a
    // running save finish first, so it cannot write the map back after the removal.
    auto gateTask = m_impl->gate.acquire();
    auto hold = co_await gateTask;
    if (!self) co_return;
    m_impl->wipeKeys();
    // Back to the initial state, so the next use reads the storage again. The device key is not
    // touched.
    m_impl->loaded = false;
    m_impl->readFailed = false;
    m_impl->unreadable = false;
    if (!m_impl->storage) co_return;
    auto removeTask = m_impl->storage->remove(QString::fromLatin1(kStorageKey));
    co_await removeTask;
}

}  // namespace zk
