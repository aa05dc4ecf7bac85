/*
 * Runs the vault's channel methods against one JSON record per account. The host's call() checks
 * the serial number, takes the folder's lock, reads the clock and hands a Work to a worker, which
 * may first sweep cut-off creates and then goes through guarded() into run(). There the record is
 * read whole, changed in memory and written back whole, so fields a method does not touch survive.
 * Methods that need the stored secret go through unlock(), which keeps the failure count and the
 * lock-out in that same record. The lock stays held until the worker is done, so two
 * read-change-write cycles on the folder do not interleave.
 */
#include "platform/wallet_core/wallet_vault_host.h"

#include "core/json.h"
#include "core/platform_channel_error.h"
#include "platform/files/file_system_error.h"
#include "platform/files/off_main_io.h"
#include "platform/files/posix_file_lock.h"
#include "platform/files/private_file.h"
#include "platform/wallet_core/wallet_btc.h"
#include "platform/wallet_core/wallet_evm.h"
#include "platform/wallet_core/wallet_keys.h"
#include "platform/wallet_core/wallet_requests.h"
#include "platform/wallet_core/wallet_secure.h"
#include "platform/wallet_core/wallet_sol.h"
#include "platform/wallet_core/wallet_tron.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <limits>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace zk::wallet {

namespace wallet_vault_host_detail {

// writeRecord stamps this number and readRecord refuses every other one, so raising it makes all
// existing records count as damaged unless readRecord learns the old form.
constexpr int kVersion = 1;
constexpr int kLockOutAfter = 5;  // failures before the first wait
constexpr qsizetype kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr qsizetype kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype kMinSalt = 16;
constexpr qsizetype kMaxSn = 128;

// The record's fields.
constexpr const char* kSealed = "sealed";
// True from create until commitCreated. While it is set, the wallet may be overwritten by create
// or import and dropped by discardCreated or the sweep.
constexpr const char* kPending = "pending_create";
constexpr const char* kFailures = "failures";
constexpr const char* kLockedUntil = "locked_until";
constexpr const char* kAddresses = "addresses";
constexpr const char* kSalt = "salt";
constexpr const char* kPendingPid = "pending_pid";

// As it never returns, a function with a result, such as run, can end in a call to it.
[[noreturn]] void fail(WalletError kind, std::optional<QString> detail = std::nullopt) {
    throw WalletException(kind, std::move(detail));
}

QByteArray b64(QByteArrayView bytes) { return bytes.toByteArray().toBase64(); }

// A field of the record (a map), null when absent.
const Json& field(const Json& map, const char* key) {
    // The static null lets an absent key be answered by reference too. A found value is a
    // reference into the map, so it must not be used after the record is changed.
    static const Json none;
    if (!map.is_object()) return none;
    const auto it = map.find(key);
    return it == map.end() ? none : *it;
}

// A whole number of the record, as written (an integral double too), else the fallback.
qint64 integerOr(const Json& v, qint64 fallback) {
    if (v.is_number_unsigned()) {
        // A value above the signed maximum takes the fallback, as a plain cast would turn it
        // negative.
        const quint64 u = v.get<quint64>();
        return u <= quint64(std::numeric_limits<qint64>::max()) ? qint64(u) : fallback;
    }
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The bounds lie just inside the qint64 range (about 9.223e18), so the cast is defined.
        // 3.0 gives 3, while 3.5, infinity and NaN give the fallback.
        if (std::isfinite(d) && std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18) return static_cast<qint64>(d);
    }
    return fallback;
}

int intOr(const Json& v, int fallback) {
    // The inner fallback is one past the int range, so a value that is no whole number fails the
    // range check below just as 3000000000 does, and both end in the caller's fallback.
    const qint64 n = integerOr(v, qint64(std::numeric_limits<int>::max()) + 1);
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? int(n) : fallback;
}

bool boolOr(const Json& v, bool fallback) { return v.is_boolean() ? v.get<bool>() : fallback; }

QByteArray unb64(const Json& v, const char* what) {
    if (!v.is_string()) fail(WalletError::failed, QStringLiteral("vault.corrupt.") + QLatin1String(what));
    // Strict decoding: a stray character makes the field corrupt, where the default mode would
    // skip it and return other bytes.
    auto decoded = QByteArray::fromBase64Encoding(toQString(v.get_ref<const std::string&>()).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) fail(WalletError::failed, QStringLiteral("vault.corrupt.") + QLatin1String(what));
    return *decoded;
}

// Binds the sealed entropy to its account: a file moved to another name does not open.
QByteArray associatedData(const QString& sn) { return QByteArrayLiteral("zemko-wallet/1:") + sn.toUtf8(); }

// A file the vault cannot read as its record: not a plain file, not readable,
// not JSON, another version. Such a record still counts as a wallet (so the
// settings offer its deletion) and is deleted without being read.
[[noreturn]] void damaged(const QString& detail) { fail(WalletError::failed, detail); }

bool isDamage(const WalletException& e) {
    // Tells damage from other failures of the same kind by the detail text alone. A new damage
    // detail must therefore begin with "vault.corrupt", or "exists" will throw for it instead of
    // answering true.
    const QString detail = e.message().value_or(QString());
    return e.error() == WalletError::failed &&
           (detail.startsWith(QStringLiteral("vault.corrupt")) || detail == QStringLiteral("vault.version"));
}

Json readRecord(const QString& path) {
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link fails the regular-file test below and is
    // not followed. Only ENOENT means "no record yet" and gives an empty object.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT) return Json::object();
        throw FileSystemError(QStringLiteral("stat 失败"), path, FailedCall{QStringLiteral("lstat"), errno});
    }
    if (!S_ISREG(st.st_mode)) damaged(QStringLiteral("vault.corrupt.file"));
    std::optional<QString> text;
    try {
        text = readPrivateFile(path);
    } catch (const FileSystemError& e) {
        // Not ours to read (another user's file, a mode that cannot be set back).
        if (e.errorNumber() == EACCES || e.errorNumber() == EPERM || e.call() == QStringLiteral("chmod") || e.call().isEmpty())
            damaged(QStringLiteral("vault.corrupt.mode"));
        // Other read errors stay storage errors, so a failing disk is reported as vault.io and not
        // as a damaged record.
        throw;
    }
    if (!text) return Json::object();
    std::optional<Json> rec = parseJson(text->toUtf8());
    if (!rec || !rec->is_object()) damaged(QStringLiteral("vault.corrupt"));
    // Checked before any other field is used. A missing or non-numeric version becomes -1 and is
    // refused as well.
    if (intOr(field(*rec, "version"), -1) != kVersion) damaged(QStringLiteral("vault.version"));
    return std::move(*rec);
}

// Removes whatever lies at the account's path, read or not.
void removeRecord(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so the link test is needed to have
    // that removed too. Nothing at the path counts as success, which lets a delete be repeated.
    if (!info.exists() && !info.isSymLink()) return;
    // Only a real directory is emptied recursively. For a link to a directory the link itself is
    // removed and its target is left alone.
    const bool gone = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
    if (!gone) fail(WalletError::storageUnavailable, QStringLiteral("vault.io"));
}

void writeRecord(const QString& path, Json rec) {
    // Replaces the whole file, so callers must pass the record they read, with their changes. A
    // freshly built one would lose the salt, and with it the way to derive the password key again.
    rec["version"] = kVersion;
    writePrivateFileAtomic(path, QString::fromUtf8(jsonBytes(rec)));
}

SecureBytes keyArg(const QVariantMap& args, const QString& name) {
    const QVariant v = args.value(name);
    // The type must match exactly: a string or a missing argument is refused, not converted.
    if (v.typeId() != QMetaType::QByteArray) fail(WalletError::failed, QStringLiteral("vault.key"));
    const QByteArray& bytes = *static_cast<const QByteArray*>(v.constData());  // no detached copy
    // libsodium takes the key as a bare pointer and reads 32 bytes from it, so a shorter array
    // would be read past its end.
    if (bytes.size() != kKeyBytes) fail(WalletError::failed, QStringLiteral("vault.key"));
    return SecureBytes::copyOf(bytes);
}

Json seal(const SecureBytes& entropy, const SecureBytes& key, const QString& sn) {
    // A new random nonce for each sealing, because a nonce must not be used twice under one key.
    // At 24 bytes, random choice makes a repeat negligible.
    QByteArray nonce(kNonceBytes, Qt::Uninitialized);
    randombytes_buf(nonce.data(), static_cast<size_t>(nonce.size()));
    // The box is the ciphertext followed by a 16-byte tag, so 16 bytes of entropy give a box of 32
    // bytes.
    QByteArray box(entropy.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, Qt::Uninitialized);
    unsigned long long boxLen = 0;
    const QByteArray ad = associatedData(sn);
    crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(box.data()), &boxLen, entropy.data(),
                                               static_cast<unsigned long long>(entropy.size()),
                                               reinterpret_cast<const unsigned char*>(ad.constData()),
                                               static_cast<unsigned long long>(ad.size()), nullptr,
                                               reinterpret_cast<const unsigned char*>(nonce.constData()), key.data());
    box.truncate(static_cast<qsizetype>(boxLen));
    return Json{{"alg", "xchacha20poly1305"}, {"nonce", b64(nonce).toStdString()}, {"box", b64(box).toStdString()}};
}

// The entropy, or none when the key does not open it.
std::optional<SecureBytes> unseal(const Json& sealed, const SecureBytes& key, const QString& sn) {
    const QByteArray nonce = unb64(field(sealed, "nonce"), "nonce");
    const QByteArray box = unb64(field(sealed, "box"), "box");
    // A box of wrong shape throws as damage and so is not counted as a wrong password. The size
    // test also keeps the subtraction below above zero: a box of 16 bytes would be a tag with no
    // content.
    if (nonce.size() != kNonceBytes || box.size() <= crypto_aead_xchacha20poly1305_ietf_ABYTES) {
        fail(WalletError::failed, QStringLiteral("vault.corrupt.box"));
    }
    SecureBytes entropy(box.size() - crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned long long len = 0;
    const QByteArray ad = associatedData(sn);
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            entropy.data(), &len, nullptr, reinterpret_cast<const unsigned char*>(box.constData()),
            static_cast<unsigned long long>(box.size()), reinterpret_cast<const unsigned char*>(ad.constData()),
            static_cast<unsigned long long>(ad.size()), reinterpret_cast<const unsigned char*>(nonce.constData()),
            key.data()) != 0) {
        // The tag check fails alike for a wrong key, altered bytes or another serial number. The
        // caller cannot tell these apart, and unlock counts each of them as a failed try.
        return std::nullopt;
    }
    return entropy;
}

// True for a pending create as well; use pendingCreate or requireFree where the difference
// matters.
bool hasWallet(const Json& rec) { return field(rec, kSealed).is_object(); }

void clearLockOut(Json& rec) {
    rec[kFailures] = 0;
    rec.erase(kLockedUntil);
}

// Opens the account's entropy with a key, counting a wrong key and refusing
// during a lock-out. The record is written when the counters change.
SecureBytes unlock(Json& rec, const SecureBytes& key, const QString& sn, const QString& path, qint64 now) {
    if (!hasWallet(rec)) fail(WalletError::notFound, QStringLiteral("vault.none"));
    const qint64 lockedUntil = integerOr(field(rec, kLockedUntil), 0);
    // Tested before the key is tried: during a lock-out even the right key is refused, and tries
    // made then neither count nor lengthen the wait. At exactly locked_until the next try is
    // allowed.
    if (lockedUntil > now) fail(WalletError::locked, QStringLiteral("vault.locked"));
    std::optional<SecureBytes> entropy = unseal(field(rec, kSealed), key, sn);
    const int failures = intOr(field(rec, kFailures), 0);
    if (!entropy) {
        // Stops at the int maximum instead of overflowing.
        const int next = failures < std::numeric_limits<int>::max() ? failures + 1 : failures;
        rec[kFailures] = next;
        if (next >= kLockOutAfter) {
            // With 4 failures stored, a wrong key makes next 5 and sets the end to now + 30000.
            // The count is not reset when the wait ends, so the following wrong key makes it 6 and
            // the wait 60000 ms.
            rec[kLockedUntil] = now + walletWaitCapMs(next);
        } else {
            rec.erase(kLockedUntil);
        }
        // Written before the error is thrown, so the count outlives a restart. If the write fails,
        // the caller gets the storage error instead of wrongPassword.
        writeRecord(path, rec);
        fail(WalletError::wrongPassword);
    }
    // An unlock with nothing to clear leaves the file untouched.
    if (failures != 0 || rec.contains(kLockedUntil)) {
        clearLockOut(rec);
        writeRecord(path, rec);
    }
    return std::move(*entropy);
}

SecureBytes seedOf(const SecureBytes& entropy) {
    const SecureBytes phrase = walletMnemonicFromEntropy(entropy);
    return walletMnemonicToSeed(phrase.view());
}

QString phraseText(const SecureBytes& entropy) {
    const SecureBytes phrase = walletMnemonicFromEntropy(entropy);
    return QString::fromUtf8(phrase.view());
}

// Seals a new wallet into the record (keeping its salt) and writes it.
QVariantMap store(Json& rec, const SecureBytes& entropy, const SecureBytes& key, const QString& sn,
                  const QString& path, bool pendingCreate) {
    // The seed and addresses are derived before the record is changed, so a failure there leaves
    // it as it was. Storing the addresses lets the "addresses" method answer without a key.
    const SecureBytes seed = seedOf(entropy);
    const QVariantMap addresses = walletAddressesOf(seed.view()).toChannel();
    rec[kSealed] = seal(entropy, key, sn);
    Json stored = Json::object();
    for (auto it = addresses.begin(); it != addresses.end(); ++it) stored[toStd(it.key())] = toStd(it.value().toString());
    rec[kAddresses] = std::move(stored);
    // A create or import over an uncommitted wallet must not inherit that wallet's failures or
    // lock-out.
    clearLockOut(rec);
    if (pendingCreate) {
        rec[kPending] = true;
        // Lets creatorGone decide later, in another process, whether the create can still be
        // finished.
        rec[kPendingPid] = static_cast<qint64>(::getpid());
    } else {
        // An import may replace a pending create. Its marks must go, or the sweep could discard
        // the imported wallet.
        rec.erase(kPending);
        rec.erase(kPendingPid);
    }
    writeRecord(path, rec);
    return addresses;
}

// A wallet may be made over nothing, a salt alone, or a create that was never committed.
void requireFree(const Json& rec) {
    // A missing pending flag reads as false, so a wallet without the mark counts as committed and
    // is protected from being overwritten.
    if (hasWallet(rec) && !boolOr(field(rec, kPending), false)) fail(WalletError::storageConflict, QStringLiteral("vault.exists"));
}

bool pendingCreate(const Json& rec) { return hasWallet(rec) && boolOr(field(rec, kPending), false); }

void dropCreated(Json& rec, const QString& path) {
    // The salt stays, so the file remains as a record without a wallet and a new create can use
    // the same salt.
    for (const char* key : {kSealed, kAddresses, kPending, kPendingPid, kLockedUntil, kFailures}) rec.erase(key);
    writeRecord(path, rec);
}

// A create whose process is gone was cut off before its commit or discard:
// the user never finished it, so it is no wallet.
bool creatorGone(const Json& rec) {
    const qint64 pid = integerOr(field(rec, kPendingPid), 0);
    // A missing or non-positive pid counts as gone and this process's own pid as alive. It also
    // keeps 0 and negative numbers away from kill, where they would address process groups.
    if (pid <= 0 || pid == ::getpid()) return pid <= 0;
    // Signal 0 sends nothing and only probes. ESRCH alone proves that the process is gone; EPERM,
    // for instance, means it exists under another user, so the record is kept.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Every record of the folder: cut-off creates are discarded. Unreadable
// records are left for their account to see.
void discardCutOff(const QString& folder) {
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.wallet")}, QDir::Files);
    for (const QFileInfo& file : files) {
        // Caught per file, so one unreadable record does not end the sweep for the others.
        try {
            Json rec = readRecord(file.filePath());
            if (pendingCreate(rec) && creatorGone(rec)) dropCreated(rec, file.filePath());
        } catch (const WalletException&) {
        } catch (const FileSystemError&) {
        }
    }
}

QString signTx(const SecureBytes& seed, const WalletSignRequest& request) {
    const QString family = walletFamilyOf(request);
    // Only a Bitcoin request carries a testnet flag here; the key for every other family is asked
    // for with false.
    const bool testnet = std::holds_alternative<BitcoinTransferRequest>(request) &&
                         std::get<BitcoinTransferRequest>(request).testnet;
    const SecureBytes key = walletSigningKey(seed.view(), family, testnet);
    if (const auto* evm = std::get_if<EvmTransferRequest>(&request)) return walletEvmSignTx(*evm, key);
    if (const auto* tron = std::get_if<TronTransferRequest>(&request)) return walletTronSignTx(*tron, key);
    if (const auto* btc = std::get_if<BitcoinTransferRequest>(&request)) return walletBtcSignTx(*btc, key);
    // The last case is taken without a test. A request type added to the variant needs its own
    // branch above, or std::get throws here and guarded reports vault.error.
    return walletSolSignTx(std::get<SolanaTransferRequest>(request), key);
}

SecureBytes passwordUnlockKey(const QVariantMap& args) {
    const QVariantMap unlockMap = args.value(QStringLiteral("unlock")).toMap();
    const QString method = unlockMap.value(QStringLiteral("method")).toString();
    if (method == QStringLiteral("biometric")) fail(WalletError::biometricUnavailable, QStringLiteral("vault.no_biometrics"));
    if (method != QStringLiteral("password")) fail(WalletError::failed, QStringLiteral("vault.unlock"));
    return keyArg(unlockMap, QStringLiteral("key"));
}

QVariant run(const QString& method, const QString& sn, const QVariantMap& args, const QString& path, qint64 now) {
    // "delete" and "exists" come before the shared readRecord below because they must work on a
    // record that cannot be read. For the methods after it, damage is thrown from that call.
    if (method == QStringLiteral("delete")) {
        removeRecord(path);
        return {};
    }
    if (method == QStringLiteral("exists")) {
        try {
            return hasWallet(readRecord(path));
        } catch (const WalletException& e) {
            if (isDamage(e)) return true;
            throw;
        }
    }
    Json rec = readRecord(path);
    if (method == QStringLiteral("saltGet")) {
        // A null value means that no salt was stored yet, which differs from a corrupt one, which
        // throws.
        if (!rec.contains(kSalt)) return QVariant();
        return unb64(field(rec, kSalt), "salt");
    }
    if (method == QStringLiteral("saltPut")) {
        const QByteArray salt = args.value(QLatin1String(kSalt)).toByteArray();
        if (salt.size() < kMinSalt) fail(WalletError::failed, QStringLiteral("vault.salt"));
        rec[kSalt] = b64(salt).toStdString();
        writeRecord(path, rec);
        // Returns the salt as read back from the file, so the caller derives its key from what was
        // really stored.
        return unb64(field(readRecord(path), kSalt), "salt");
    }
    if (method == QStringLiteral("status")) {
        QVariantMap status{{QLatin1String(kFailures), intOr(field(rec, kFailures), 0)}, {QStringLiteral("persistent"), true}};
        // This time may already have passed: it is not erased by the clock but by a later unlock
        // or a new wallet.
        if (rec.contains(kLockedUntil)) status.insert(QLatin1String(kLockedUntil), integerOr(field(rec, kLockedUntil), 0));
        return status;
    }
    if (method == QStringLiteral("commitCreated")) {
        // Committing twice, or with nothing pending, changes nothing and is no error.
        if (boolOr(field(rec, kPending), false)) {
            rec.erase(kPending);
            rec.erase(kPendingPid);
            writeRecord(path, rec);
        }
        return {};
    }
    if (method == QStringLiteral("discardCreated")) {
        // Touches only an uncommitted wallet, so a late discard cannot remove a committed one.
        if (pendingCreate(rec)) dropCreated(rec, path);
        return {};
    }
    if (method == QStringLiteral("addresses")) {
        if (!hasWallet(rec)) fail(WalletError::notFound, QStringLiteral("vault.none"));
        QVariantMap addresses;
        const Json& stored = field(rec, kAddresses);
        if (stored.is_object())
            for (const auto& [k, v] : stored.items())
                addresses.insert(toQString(k), v.is_string() ? QVariant(toQString(v.get_ref<const std::string&>())) : QVariant());
        return addresses;
    }
    if (method == QStringLiteral("planTx")) {
        // Planning uses the request alone, without a key or an unlock, but is still refused for an
        // account with no wallet.
        if (!hasWallet(rec)) fail(WalletError::notFound, QStringLiteral("vault.none"));
        const BitcoinTransferRequest request = BitcoinTransferRequest::fromChannel(args.value(QStringLiteral("request")).toMap());
        return walletPlanToChannel(walletBtcPlanTx(request));
    }
    if (method == QStringLiteral("create")) {
        const SecureBytes key = keyArg(args, QStringLiteral("password_key"));
        requireFree(rec);
        const SecureBytes entropy = walletNewEntropy(16);
        // The wallet is on disk, marked pending, before its phrase is returned. The caller then
        // sends commitCreated or discardCreated; if the process dies first, a later sweep drops
        // it.
        store(rec, entropy, key, sn, path, true);
        return phraseText(entropy);
    }
    if (method == QStringLiteral("import")) {
        const SecureBytes key = keyArg(args, QStringLiteral("password_key"));
        // Every step's own copy of the phrase is zero-filled; the given text is the caller's to wipe.
        const QString given = args.value(QStringLiteral("mnemonic")).toString();
        QString simple = given.simplified();
        QString lower = simple.toLower();
        QByteArray typed = lower.toUtf8();
        // Qt strings share their buffer when simplified() or toLower() has nothing to change.
        // Comparing the data pointers limits the wipe to buffers made here: for text already in
        // lower case with single spaces, all three may be the caller's own, and none is wiped.
        if (lower.constData() != simple.constData()) walletWipe(lower);
        if (simple.constData() != given.constData()) walletWipe(simple);
        const SecureBytes phrase = SecureBytes::copyOf(typed);
        walletWipe(typed);
        std::optional<SecureBytes> entropy = walletMnemonicToEntropy(phrase.view());
        // The phrase is checked before requireFree, so a mistyped phrase is reported as such even
        // when a wallet exists.
        if (!entropy) fail(WalletError::invalidMnemonic);
        requireFree(rec);
        // Not pending: an import is final at once and needs no commit.
        store(rec, *entropy, key, sn, path, false);
        return {};
    }
    if (method == QStringLiteral("exportMnemonic")) {
        const SecureBytes key = keyArg(args, QStringLiteral("password_key"));
        return phraseText(unlock(rec, key, sn, path, now));
    }
    if (method == QStringLiteral("verifyPassword")) {
        const SecureBytes key = keyArg(args, QStringLiteral("password_key"));
        // The entropy is dropped; only the outcome counts. A wrong key throws and adds to the same
        // failure count as any other unlock.
        unlock(rec, key, sn, path, now);
        return {};
    }
    if (method == QStringLiteral("changePassword")) {
        const SecureBytes oldKey = keyArg(args, QStringLiteral("old_key"));
        // Both keys are checked for shape before the unlock, so a malformed new key does not cost
        // a try.
        const SecureBytes newKey = keyArg(args, QStringLiteral("new_key"));
        const SecureBytes entropy = unlock(rec, oldKey, sn, path, now);
        const Json sealed = seal(entropy, newKey, sn);
        // The new box is opened once with the new key before it replaces the old one. Without
        // this, a bad sealing would lose the only stored copy of the entropy.
        const std::optional<SecureBytes> back = unseal(sealed, newKey, sn);
        if (!back || !back->equals(entropy.view())) fail(WalletError::failed, QStringLiteral("vault.rekey_verify"));
        // The salt is left as it is, so the new key has to come from the salt already in the
        // record.
        rec[kSealed] = sealed;
        writeRecord(path, rec);
        return {};
    }
    if (method == QStringLiteral("signTx")) {
        // The request is parsed before the unlock, so a malformed one fails without touching the
        // failure count.
        const WalletSignRequest request = walletRequestFromChannel(args.value(QStringLiteral("request")).toMap());
        const SecureBytes key = passwordUnlockKey(args);
        const SecureBytes seed = seedOf(unlock(rec, key, sn, path, now));
        return signTx(seed, request);
    }
    if (method == QStringLiteral("signDigest")) {
        const SecureBytes key = passwordUnlockKey(args);
        const SecureBytes seed = seedOf(unlock(rec, key, sn, path, now));
        return walletSignDigest(seed.view(), args.value(QStringLiteral("family")).toString(),
                                args.value(QStringLiteral("digest")).toString(),
                                args.value(QStringLiteral("testnet")).toBool());
    }
    if (method == QStringLiteral("setBiometric")) fail(WalletError::biometricUnavailable, QStringLiteral("vault.no_biometrics"));
    fail(WalletError::failed, QStringLiteral("vault.method"));
}

// Every failure leaves as a WalletException.
QVariant guarded(const QString& method, const QString& sn, const QVariantMap& args, const QString& path, qint64 now) {
    try {
        // The handlers below go from specific to general. bad_alloc and invalid_argument derive
        // from std::exception, so its handler must stay last or they would lose their own error
        // kinds.
        return run(method, sn, args, path, now);
    } catch (const WalletException&) {
        throw;
    } catch (const FileSystemError&) {
        throw WalletException(WalletError::storageUnavailable, QStringLiteral("vault.io"));
    } catch (const WalletFormatError& e) {
        throw WalletException(WalletError::failed, e.message());
    } catch (const std::bad_alloc&) {
        throw WalletException(WalletError::lowMemory);
    } catch (const std::invalid_argument& e) {
        // The exception's text becomes the end of the detail: a what() of "amount" gives
        // "request.amount".
        throw WalletException(WalletError::failed, QStringLiteral("request.") + QString::fromUtf8(e.what()));
    } catch (const std::exception&) {
        throw WalletException(WalletError::failed, QStringLiteral("vault.error"));
    }
}

// One method's work on a worker (a named type: a lambda in the coroutine frame has no linkage).
struct Work {
    QString method;
    QString sn;
    QVariantMap args;
    QString path;
    qint64 now = 0;
    QString sweepFolder;  // set for the first call of the process
    QVariant operator()() const {
        // The sweep runs before the method, so if this very account has a cut-off create, "exists"
        // already answers false in the same call.
        if (!sweepFolder.isEmpty()) discardCutOff(sweepFolder);
        return guarded(method, sn, args, path, now);
    }
};

// The parameters are taken by value because they live in the coroutine's frame: the host and
// arguments must outlast the suspended call, which references from the handler might not.
QCoro::Task<QVariant> translated(WalletVaultHost host, QString method, QVariant args) {
    try {
        auto calling = host.call(std::move(method), std::move(args));
        co_return co_await calling;
    } catch (const WalletException& e) {
        throw PlatformChannelError(walletErrorName(e.error()), e.message().value_or(QString()));
    }
}

}  // namespace wallet_vault_host_detail

qint64 walletWaitCapMs(int failures) {
    // These steps must agree with kLockOutAfter. Were that lowered to 4, unlock would store a
    // lock-out of 0 ms, which has no effect.
    if (failures <= 4) return 0;
    if (failures == 5) return 30000;
    if (failures == 6) return 60000;
    if (failures == 7) return 300000;
    return 900000;
}

WalletVaultHost::WalletVaultHost(Options options) : m_options(std::move(options)) {
    // With an empty folder, QDir would resolve the files against the current directory.
    if (m_options.folder.isEmpty()) throw std::logic_error("the wallet vault needs its folder");
    if (!m_options.nowMs) m_options.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

QString WalletVaultHost::fileOf(const QString& sn) const {
    // The serial number is outside input: hex keeps it a plain file name.
    return QDir(m_options.folder).filePath(QString::fromLatin1(sn.toUtf8().toHex()) + QStringLiteral(".wallet"));
}

QCoro::Task<QVariant> WalletVaultHost::call(QString method, QVariant args) const {
    namespace d = wallet_vault_host_detail;
    // Answered before the serial number is checked, so it needs neither an account nor the lock.
    if (method == QStringLiteral("biometricAvailable")) co_return false;
    QVariantMap map = args.toMap();
    const QString sn = map.value(QStringLiteral("sn")).toString();
    if (sn.isEmpty() || sn.size() > d::kMaxSn) throw WalletException(WalletError::failed, QStringLiteral("vault.sn"));
    const QString path = fileOf(sn);
    // This host may be a copy that goes meanwhile: what the work needs is taken now.
    const std::function<qint64()> nowMs = m_options.nowMs;
    const QString folder = m_options.folder;
    // Copies of a host share this flag, so only one call among them sweeps; a host built
    // separately has its own.
    const std::shared_ptr<std::atomic<bool>> swept = m_swept;
    // Declared outside the try block so that it is held to the end of the coroutine, past the
    // worker's last write.
    PosixFileLock lock;
    try {
        ensurePrivateDir(m_options.folder);
        auto acquiring = PosixFileLock::acquire(QDir(m_options.folder).filePath(QStringLiteral(".lock")), m_options.lockWait);
        lock = co_await acquiring;
    } catch (const FileTimeoutError&) {
        throw WalletException(WalletError::storageConflict, QStringLiteral("vault.busy"));
    } catch (const FileSystemError&) {
        throw WalletException(WalletError::storageUnavailable, QStringLiteral("vault.io"));
    }
    // Read after the wait for the lock, which may take seconds, so a lock-out is measured against
    // the time the work starts.
    const qint64 now = nowMs();
    // exchange returns the former value, so exactly one call sees false. As this follows the lock,
    // a call that times out waiting does not use up the sweep.
    const bool sweep = !swept->exchange(true);
    auto running = runOffMain(d::Work{method, sn, std::move(map), path, now, sweep ? folder : QString()});
    QVariant out = co_await running;
    co_return out;
}

std::function<QCoro::Task<QVariant>(const QString&, const QVariant&)> WalletVaultHost::channelHandler() const {
    // The handler keeps its own copy, so it still works after this object is gone.
    WalletVaultHost host = *this;
    return [host](const QString& method, const QVariant& args) {
        return wallet_vault_host_detail::translated(host, method, args);
    };
}

}  // namespace zk::wallet
