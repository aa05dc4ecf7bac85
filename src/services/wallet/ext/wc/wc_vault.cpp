/*
 * Keeps one sealed record file per account and role, with the key that opens it in the secure key
 * storage. load, save, generation, clear and clearTombstone each hand a body to locked(), which
 * queues it behind other work on the same record, takes the record's lock file and sweeps stale
 * temp files before the body runs. A writer first asks for the generation and passes it to save,
 * which refuses it once a clear has changed the generation or left a tombstone. clearTombstone
 * opens the way for saving again and returns the generation to use next. exists and runLock work
 * outside that queue.
 */
#include "services/wallet/ext/wc/wc_vault.h"

#include "core/caught.h"
#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "platform/channels/apns_channel_push.h"
#include "platform/files/posix_file_lock.h"
#include "platform/files/private_file.h"
#include "platform/keys/admin_key_ports.h"
#include "platform/keys/key_bytes.h"
#include "platform/secure_store/secure_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <qcoro/qcorotimer.h>

#include <sodium.h>
#include <stdexcept>
#include <unistd.h>

namespace zk {

namespace wc_vault_detail {

const QRegularExpression& snPattern() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Za-z_-]{1,64}")));
    return re;
}

const QRegularExpression& tempPattern() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9A-Za-z_-]+\\.(dapp|wallet)\\.(wc|tomb|gen)\\.[0-9]+-[0-9a-f]+\\.tmp")));
    return re;
}

// Four 32-bit draws, each padded to eight hex digits, give 32 characters. Without the padding,
// different draws could join into the same text. The value is random, so generations can be
// compared for equality but not for age.
QString newGeneration() {
    QString out;
    for (int i = 0; i < 4; ++i) out += QStringLiteral("%1").arg(randombytes_random(), 8, 16, QLatin1Char('0'));
    return out;
}

}  // namespace wc_vault_detail

WcHeldLock::~WcHeldLock() {
    // Covers a holder that drops the lock without calling release(). An exception leaving a
    // destructor would end the process, so it is swallowed; closed is not emitted on this path.
    if (!m_released && m_release) {
        m_released = true;
        try {
            m_release();
        } catch (...) {
        }
    }
}

QCoro::Task<> WcHeldLock::release() {
    if (m_released) co_return;
    // Set before the function runs, so a second call does nothing, even when the first one failed
    // or is still running.
    m_released = true;
    ++m_runs;
    std::exception_ptr err;
    try {
        if (m_release) m_release();
    } catch (...) {
        err = std::current_exception();
    }
    // Listeners hear closed even when the release function threw; the error goes to the caller
    // afterwards.
    Q_EMIT closed();
    if (err) std::rethrow_exception(err);
}

QCoro::Task<std::shared_ptr<WcRunLock>> flockLocks(QString path) {
    std::optional<PosixFileLock> lock;
    try {
        // A zero timeout means no waiting here: the retry loop lives in locked().
        lock.emplace(co_await PosixFileLock::acquire(path, std::chrono::milliseconds(0)));
    } catch (const FileTimeoutError&) {
        throw WcVaultBusy();
    } catch (const std::exception&) {
        throw WcVaultUnavailable(QStringLiteral("lock"));
    }
    // std::function needs a copyable callable, so the lambda shares the lock through a pointer.
    // The lock then lives as long as the WcHeldLock that owns the lambda.
    auto held = std::make_shared<PosixFileLock>(std::move(*lock));
    co_return std::make_shared<WcHeldLock>([held] { held->release(); });
}

QCoro::Task<WcDekRead> KeyringWcDekStore::read(QString name) {
    // The local copy keeps the storage alive across the co_await, even if this object goes away
    // meanwhile.
    auto storage = m_storage;
    if (!storage) throw WcVaultUnavailable(QStringLiteral("keyring"));
    std::optional<QString> value;
    try {
        value = co_await storage->read(name);
    } catch (const std::exception&) {
        throw WcVaultUnavailable(QStringLiteral("keyring"));
    }
    WcDekRead out;
    if (!value) {
        // A store that fell back to its files never saw what the keyring kept:
        // its "nothing here" says nothing about the key.
        auto* fallback = dynamic_cast<FallbackSecureStore*>(storage.get());
        // A definite miss lets load delete the record for good, so a store in doubt must report
        // false.
        out.definiteMiss = !(fallback && fallback->persisted());
        co_return out;
    }
    auto decoded = QByteArray::fromBase64Encoding(value->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Empty text decodes without an error, hence the separate test. The key's length is not judged
    // here; load and save insist on 32 bytes.
    if (!decoded || value->isEmpty()) throw WcVaultCorrupt(QStringLiteral("key"));
    out.key = *decoded;
    co_return out;
}

QCoro::Task<> KeyringWcDekStore::write(QString name, QByteArray key) {
    auto storage = m_storage;
    if (!storage) throw WcVaultUnavailable(QStringLiteral("keyring"));
    QString text = QString::fromLatin1(key.toBase64());
    try {
        co_await storage->write(name, text);
    } catch (const std::exception&) {
        throw WcVaultUnavailable(QStringLiteral("keyring"));
    }
}

QCoro::Task<> KeyringWcDekStore::remove(QString name) {
    auto storage = m_storage;
    if (!storage) throw WcVaultUnavailable(QStringLiteral("keyring"));
    try {
        co_await storage->remove(name);
    } catch (const std::exception&) {
        throw WcVaultUnavailable(QStringLiteral("keyring"));
    }
}

QString wcBaseName(const QString& sn, WcRole role) {
    // The pattern admits neither a dot nor a slash, so a serial number cannot point outside the
    // folder, and the first dot in a file name always ends it.
    if (!wc_vault_detail::snPattern().match(sn).hasMatch()) throw std::invalid_argument("bad sn");
    return sn + QLatin1Char('.') + wcRoleName(role);
}

FileWcVault::FileWcVault(std::shared_ptr<KeyringWcDekStore> deks, QString supportDir, FileWcVaultOptions options)
    : m_deks(std::move(deks)), m_supportDir(std::move(supportDir)), m_opt(std::move(options)) {}

QString FileWcVault::folder() const { return m_supportDir + QStringLiteral("/walletconnect"); }

QString FileWcVault::Ctx::path(const char* ext) const {
    return dir + QLatin1Char('/') + base + QLatin1Char('.') + QLatin1String(ext);
}

QString FileWcVault::resolveDir() {
    const QString dir = folder();
    try {
        if (m_opt.posixPerms) {
            ensurePrivateDir(dir, true);
        } else if (!QDir().mkpath(dir)) {
            throw WcVaultUnavailable(QStringLiteral("file"));
        }
    } catch (const WcVaultUnavailable&) {
        throw;
    } catch (const std::exception&) {
        throw WcVaultUnavailable(QStringLiteral("file"));
    }
    if (!m_dirReadyRan) {
        // Set before the hook runs, so the hook gets one chance per vault object. Its failure does
        // not stop the vault from working.
        m_dirReadyRan = true;
        if (m_opt.onDirReady) {
            try {
                m_opt.onDirReady(dir);
            } catch (...) {
            }
        }
    }
    return dir;
}

void FileWcVault::writeText(const QString& path, const QString& text) {
    if (m_opt.posixPerms) {
        writePrivateFileAtomic(path, text);
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the old content in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        throw std::runtime_error("write failed");
}

std::optional<QString> FileWcVault::readText(const QString& path) {
    if (m_opt.posixPerms) return readPrivateFile(path);
    QFile f(path);
    if (!f.exists()) return std::nullopt;
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("read failed");
    return QString::fromUtf8(f.readAll());
}

QString FileWcVault::readGen(const Ctx& c) {
    try {
        auto t = readText(c.path("gen"));
        // A missing file reads as the empty generation, which is a valid one: a record that was
        // never cleared is saved with an empty string.
        return t ? t->trimmed() : QString();
    } catch (const std::exception&) {
        throw WcVaultUnavailable(QStringLiteral("file"));
    }
}

QString FileWcVault::bumpGen(const Ctx& c) {
    const QString gen = wc_vault_detail::newGeneration();
    try {
        writeText(c.path("gen"), gen);
    } catch (const std::exception&) {
        throw WcVaultUnavailable(QStringLiteral("file"));
    }
    return gen;
}

// Runs only under the record's lock, so a temp file found here cannot belong to a live writer that
// went through locked(). For the base "abc.dapp", "abc.dapp.wc.41-9f.tmp" goes while "abc.dapp.wc"
// stays. The dot added to the prefix keeps other accounts' files out.
void FileWcVault::sweepTemps(const Ctx& c) {
    QDir d(c.dir);
    const auto entries = d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    const QString head = c.base + QLatin1Char('.');
    for (const QFileInfo& fi : entries) {
        if (fi.isSymLink() || !fi.isFile()) continue;
        const QString name = fi.fileName();
        if (name.startsWith(head) && wc_vault_detail::tempPattern().match(name).hasMatch()) QFile::remove(fi.filePath());
    }
}

QCoro::Task<WcDekRead> FileWcVault::readDek(QString sn) {
    auto deks = m_deks;
    try {
        // The two vault errors pass through unchanged because callers tell "try later" from
        // "damaged"; anything else becomes an unavailable keyring.
        co_return co_await deks->read(wcDekKey(sn, WcRole::dapp));
    } catch (const WcVaultUnavailable&) {
        throw;
    } catch (const WcVaultCorrupt&) {
        throw;
    } catch (const std::exception&) {
        throw WcVaultUnavailable(QStringLiteral("keyring"));
    }
}

QCoro::Task<> FileWcVault::deleteDek(QString sn, WcRole role) {
    auto deks = m_deks;
    try {
        co_await deks->remove(wcDekKey(sn, role));
    } catch (const WcVaultUnavailable&) {
        throw;
    } catch (const std::exception&) {
        throw WcVaultUnavailable(QStringLiteral("keyring"));
    }
}

QCoro::Task<> FileWcVault::locked(QString sn, WcRole role, Body body) {
    const QString base = wcBaseName(sn, role);
    // Gates are created on first use and stay in the map for the vault's lifetime, so all calls
    // for one base meet at the same gate.
    auto& slot = m_queues[base];
    if (!slot) slot = std::make_shared<SerialGate>();
    auto gate = slot;
    // Held until this coroutine ends, thus longer than the file lock. Callers in this process wait
    // here in turn instead of competing in the polling loop below.
    auto hold = co_await gate->acquire();
    // Must precede the lock attempt, since the lock file lies in this folder.
    Ctx c{resolveDir(), base};
    // The record lock: retried after 2, 4, 8, 16 and then every 32 ms for up to the wait limit.
    std::shared_ptr<WcRunLock> lock;
    QElapsedTimer clock;
    clock.start();
    int step = 2;
    for (;;) {
        try {
            lock = co_await m_opt.lockFn(c.path("lock"));
            break;
        } catch (const WcVaultBusy&) {
            // Tested only after a failed attempt, so even a zero limit gets one try. The wait can
            // overrun by one sleep: with a limit of 5000 ms, a failure at 4990 ms still sleeps 32
            // ms and tries again. Errors other than busy leave at once.
            if (clock.elapsed() >= m_opt.lockWait.count()) throw WcVaultUnavailable(QStringLiteral("lock"));
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(step));
        if (step < 25) step *= 2;
    }
    sweepTemps(c);
    // The body's error is kept as a value because co_await is not allowed inside a catch handler,
    // and the lock must be released before the error travels on.
    auto running = caught([&] { return body(c); });
    const Caught<void> ran = co_await std::move(running);
    try {
        // A failed release is dropped so that the caller sees the outcome of the body.
        co_await lock->release();
    } catch (...) {
    }
    ran.rethrow();
}

QCoro::Task<std::optional<QByteArray>> FileWcVault::load(QString sn, WcRole role) {
    std::optional<QByteArray> result;
    // A coroutine lambda reads its captures from the lambda object, which must therefore outlive
    // each suspension. result may be captured by reference because this frame waits for locked()
    // to finish.
    Body body = keepCaptures([this, sn, &result](Ctx c) -> QCoro::Task<> {
        const QString wc = c.path("wc");
        if (!QFileInfo::exists(wc)) co_return;
        if (QFileInfo::exists(c.path("tomb"))) {
            // A clear that was cut short: finish it.
            try {
                co_await deleteDek(sn, WcRole::dapp);
            } catch (...) {
            }
            QFile::remove(wc);
            // The gen file stays, so a save holding the generation from before the clear is still
            // refused after the tombstone is gone.
            QFile::remove(c.path("tomb"));
            co_return;
        }
        WcDekRead dek = co_await readDek(sn);
        if (!dek.key) {
            // Only a keyring that answered "no such entry" proves the record can
            // never be opened; any other miss keeps the file for a later try.
            if (!dek.definiteMiss) throw WcVaultUnavailable(QStringLiteral("keyring"));
            if (QFileInfo::exists(wc) && !QFile::remove(wc)) throw WcVaultUnavailable(QStringLiteral("file"));
            co_return;
        }
        QByteArray key = std::move(*dek.key);
        // Placed before the length check so that the early throw is covered as well.
        WipeGuard guard(key);
        if (key.size() != 32) throw WcVaultCorrupt(QStringLiteral("key"));
        std::optional<QString> text;
        try {
            text = readText(wc);
        } catch (const std::exception&) {
            throw WcVaultUnavailable(QStringLiteral("file"));
        }
        if (!text) co_return;
        const QByteArray blob = wcRecordFileBlob(*text);
        // The serial number given here must be the one given to wcSeal in save.
        result = wcOpen(key, sn, blob);
    });
    co_await locked(sn, role, std::move(body));
    co_return result;
}

QCoro::Task<> FileWcVault::save(QString sn, WcRole role, QByteArray plain, QString generation) {
    Body body = keepCaptures([this, sn, plain, generation](Ctx c) -> QCoro::Task<> {
        // Checked under the lock, so no clear can slip in between this test and the write. If a
        // writer holds "G1" and a clear sets "G2", the save ends here and the cleared record does
        // not come back.
        if (QFileInfo::exists(c.path("tomb")) || generation != readGen(c)) throw WcVaultTombstoned();
        WcDekRead dek = co_await readDek(sn);
        QByteArray key;
        if (dek.key) {
            key = std::move(*dek.key);
        } else {
            key = wcNewDek();
            try {
                // The key is stored before the record is written. The other order could leave a
                // file whose key was lost in a crash. If the file write fails instead, the stored
                // key is simply reused by the next save.
                co_await m_deks->write(wcDekKey(sn, WcRole::dapp), key);
            } catch (const WcVaultUnavailable&) {
                // The guard below does not exist yet, so these exits wipe the new key themselves.
                keybytes::wipe(key);
                throw;
            } catch (const std::exception&) {
                keybytes::wipe(key);
                throw WcVaultUnavailable(QStringLiteral("keyring"));
            }
        }
        WipeGuard guard(key);
        if (key.size() != 32) throw WcVaultCorrupt(QStringLiteral("key"));
        const QByteArray blob = wcSeal(key, sn, plain);
        try {
            writeText(c.path("wc"), wcRecordFileText(blob));
        } catch (const std::exception&) {
            throw WcVaultUnavailable(QStringLiteral("write"));
        }
    });
    co_await locked(sn, role, std::move(body));
}

QCoro::Task<QString> FileWcVault::generation(QString sn, WcRole role) {
    QString gen;
    Body body = [this, &gen](Ctx c) -> QCoro::Task<> {
        gen = readGen(c);
        co_return;
    };
    co_await locked(sn, role, std::move(body));
    co_return gen;
}

// The order matters. The new generation shuts out old writers first, then the tombstone marks the
// clear as begun, and only then do key and file go. If a later step fails, the tombstone lets load
// or clearTombstone finish the work. It also remains after a complete clear, and save is refused
// until clearTombstone removes it.
QCoro::Task<> FileWcVault::clear(QString sn, WcRole role) {
    Body body = keepCaptures([this, sn, role](Ctx c) -> QCoro::Task<> {
        bumpGen(c);
        try {
            writeText(c.path("tomb"), QStringLiteral("1"));
        } catch (const std::exception&) {
            throw WcVaultUnavailable(QStringLiteral("file"));
        }
        co_await deleteDek(sn, role);
        const QString wc = c.path("wc");
        if (QFileInfo::exists(wc) && !QFile::remove(wc)) throw WcVaultUnavailable(QStringLiteral("file"));
    });
    co_await locked(sn, role, std::move(body));
}

QCoro::Task<QString> FileWcVault::clearTombstone(QString sn, WcRole role, std::optional<QString> ifGen) {
    QString gen;
    Body body = keepCaptures([this, sn, ifGen, &gen](Ctx c) -> QCoro::Task<> {
        if (ifGen && *ifGen != readGen(c)) throw WcVaultTombstoned();
        // Changed even when there is no tombstone, so of two callers passing the same ifGen only
        // the first succeeds. After a failure further down, the caller has to read the generation
        // again before retrying with ifGen.
        gen = bumpGen(c);
        if (!QFileInfo::exists(c.path("tomb"))) co_return;
        co_await deleteDek(sn, WcRole::dapp);
        const QString wc = c.path("wc");
        if (QFileInfo::exists(wc) && !QFile::remove(wc)) throw WcVaultUnavailable(QStringLiteral("file"));
        // Removed last: while anything before it fails, the tombstone still blocks saves and the
        // cleanup can be repeated.
        if (!QFile::remove(c.path("tomb"))) throw WcVaultUnavailable(QStringLiteral("file"));
    });
    co_await locked(sn, role, std::move(body));
    co_return gen;
}

QCoro::Task<bool> FileWcVault::exists(QString sn, WcRole role) {
    const QString base = wcBaseName(sn, role);
    // Takes no lock and creates no folder, so the answer is a snapshot. It can be true beside a
    // tombstone, where load returns nothing.
    co_return QFileInfo::exists(folder() + QLatin1Char('/') + base + QStringLiteral(".wc"));
}

QCoro::Task<std::shared_ptr<WcRunLock>> FileWcVault::runLock(QString sn, WcRole role) {
    // Called only for its check of the serial number.
    wcBaseName(sn, role);
    const QString dir = resolveDir();
    // A single attempt with no retry, so WcVaultBusy reaches the caller. The file differs from the
    // record's own lock file, so holding it for long does not block load or save.
    co_return co_await m_opt.lockFn(dir + QLatin1Char('/') + sn + QStringLiteral(".dapp.run.lock"));
}

}  // namespace zk

namespace zk {

std::shared_ptr<FileWcVault> nativeWcVault(std::shared_ptr<SecureKeyStorage> secureStorage, QString supportDir) {
    if (supportDir.isEmpty()) supportDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    FileWcVaultOptions opt;
    // Runs detached: the operation that first prepares the folder does not wait for the backup
    // exclusion.
    opt.onDirReady = [](const QString& dir) { runDetached(excludeFromBackup(dir), QStringLiteral("wc vault backup")); };
    return std::make_shared<FileWcVault>(std::make_shared<KeyringWcDekStore>(std::move(secureStorage)), supportDir,
                                         std::move(opt));
}

}  // namespace zk
