/*
 * Caches media as private files whose names are HMACs under a 32-byte key file, so neither cache
 * keys nor account numbers appear in paths. An entry lies at
 * media_cache/v1/partition/scope/bucket/name.bin, and namingKey must supply the key before such a
 * path can be built. Writing goes through a MediaPart in the order openPart, add, close, commit:
 * the bytes land in a .part file beside the target, and only the final rename makes them an entry.
 * When the key file is gone, the whole cache is wiped before a new key is made. Directories
 * already verified are remembered in m_ensuredDirs, so code that deletes a directory forgets it
 * there first.
 */
#include "platform/media/file_media_store.h"
#include <utility>

#include "core/caught.h"
#include "platform/files/file_system_error.h"
#include "platform/files/private_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace zk {

namespace media_store_detail {

constexpr int kKeyBytes = 32;
constexpr int kKeyAttempts = 40;
constexpr int kKeyWaitAttempts = 20;

// Keeps the first n hex digits of an HMAC-SHA256, four bits each: 32 digits carry 128 bits, 16
// carry 64.
QString hmacHex(const QByteArray& key, const QString& text, int n) {
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(text.toUtf8(), key, QCryptographicHash::Sha256).toHex().left(n));
}

// lstat looks at a link itself and not at its target, which lets callers tell a planted or
// replaced link from a real file.
bool lstatOk(const QString& path, struct stat& st) {
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isRegularNoLink(const QString& path) {
    struct stat st {};
    return lstatOk(path, st) && S_ISREG(st.st_mode);
}

// Must stay in step with the names openPartAt builds, such as 32 hex digits followed by
// ".bin.4211-9f3c.part"; otherwise sweepParts no longer finds abandoned parts.
const QRegularExpression& partPattern() {
    static const QRegularExpression kRe(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{32}\\.bin\\.[0-9]+-[0-9a-f]+\\.part")));
    return kRe;
}

const QRegularExpression& fileNameRe() {
    static const QRegularExpression kRe(mediaFileNamePattern());
    return kRe;
}

// Regular files inside the bucket directories of a scope directory.
QList<QFileInfo> filesOf(const QString& scopeDir) {
    QList<QFileInfo> out;
    const QDir scope(scopeDir);
    if (!scope.exists()) return out;
    const auto buckets = scope.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& b : buckets) {
        // Linked buckets and linked files are passed over, so listing and sweeping stay inside the
        // scope directory.
        if (b.isSymLink()) continue;
        const auto files =
            QDir(b.absoluteFilePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& f : files)
            if (!f.isSymLink() && f.isFile()) out.append(f);
    }
    return out;
}

// Directories (not links) directly inside dir.
QList<QFileInfo> dirsIn(const QString& dir) {
    QList<QFileInfo> out;
    const auto entries =
        QDir(dir).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& e : entries)
        if (!e.isSymLink()) out.append(e);
    return out;
}

// Runs on a worker thread and hands a failure back as a value, which close() stores in m_error.
// The descriptor is closed whether or not the sync succeeds.
std::exception_ptr syncAndCloseFd(int fd, QString path) {
    try {
        writeAllAndCloseFdSync(fd, QByteArray(), path);  // no bytes: fsync, then close
        return {};
    } catch (...) {
        return std::current_exception();
    }
}

// Empty means strictly that the file is missing. loadKey answers that by wiping the cache, so a
// key that exists but cannot be read has to throw instead.
std::optional<QByteArray> readKeyFile(const QString& path) {
    struct stat st {};
    if (!lstatOk(path, st)) {
        if (errno == ENOENT) return std::nullopt;
        throw FileSystemError(QStringLiteral("media key unreadable"), path, FailedCall{"stat", errno});
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // The file may vanish between lstat and open; that counts as missing, not as unreadable.
        if (!QFileInfo::exists(path)) return std::nullopt;
        throw FileSystemError(QStringLiteral("media key unreadable"), path);
    }
    return f.readAll();
}

bool keyModeOk(const QString& path) {
    try {
        verifyPrivateFile(path);
        return true;
    } catch (const FileSystemError&) {
        return false;
    }
}

}  // namespace media_store_detail

// Checks the shape only: at least 51 bytes in total, starting 00 01 01 or 00 01 02. The head may
// be just the first three bytes, as in commit(), because the full size comes separately.
bool mediaLooksSealed(const QByteArray& head, qint64 total) {
    return total >= 51 && head.size() >= 3 && head[0] == '\x00' && head[1] == '\x01' &&
           (head[2] == '\x01' || head[2] == '\x02');
}

// The prefixes "file|", "acct|" and "id" keep the three uses of the one key apart. For partition
// "p" and cache key "k" the hashed text is "file|p|k". The account is not part of it, so an entry
// has the same file name in every account's directory.
QString mediaFileName(const QByteArray& key, const QString& partition, const QString& cacheKey) {
    return media_store_detail::hmacHex(key, QStringLiteral("file|") + partition + QLatin1Char('|') + cacheKey, 32) +
           QStringLiteral(".bin");
}

// The first two hex digits spread a scope over at most 256 directories: a name starting "3fa0"
// goes into "3f".
QString mediaBucketOf(const QString& fileName) { return fileName.left(2); }

QString mediaAccountDirName(const QByteArray& key, const QString& sn) {
    return QStringLiteral("a_") + media_store_detail::hmacHex(key, QStringLiteral("acct|") + sn, 16);
}

// Identifies the key without revealing it; a newly made key gives a different id.
QString mediaKeyId(const QByteArray& key) { return media_store_detail::hmacHex(key, QStringLiteral("id"), 16); }

const QString& mediaFileNamePattern() {
    static const QString kPattern = QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{32}\\.bin"));
    return kPattern;
}

// ---- MediaPart ----

MediaPart::MediaPart(FileMediaStore* store, bool sealed, QString partPath, QString finalPath, int fd)
    : m_store(store), m_sealed(sealed), m_partPath(std::move(partPath)), m_finalPath(std::move(finalPath)), m_fd(fd) {}

MediaPart::~MediaPart() {
    // A part dropped unfinished leaves its file for sweepParts, but not its descriptor.
    if (m_fd >= 0 && !m_closed) closeFdQuietly(m_fd);
}

// Never writes itself: it cuts the bytes into chunks of kMediaChunk and queues the full ones. If
// the buffer lacks 10 bytes and 25 arrive, 10 complete and queue it and the other 15 start the
// next one. After a failed write, bytes are silently dropped here, and the error comes out of
// close().
void MediaPart::add(const QByteArray& bytes) {
    if (m_closing || m_finished || m_error || bytes.isEmpty()) return;
    m_total += bytes.size();
    m_queuedBytes += bytes.size();
    // Collects the first three bytes even when they arrive in several small calls; commit() needs
    // them for the sealed check.
    if (m_head.size() < 3) m_head.append(bytes.left(3 - m_head.size()));
    QByteArray rest = bytes;
    if (!m_buffer.isEmpty()) {
        const qint64 take = std::min<qint64>(kMediaChunk - m_buffer.size(), rest.size());
        m_buffer.append(rest.left(take));
        rest = rest.mid(take);
        if (m_buffer.size() == kMediaChunk) {
            queueChunk(m_buffer);
            m_buffer.clear();
        }
    }
    while (rest.size() >= kMediaChunk) {
        queueChunk(rest.left(kMediaChunk));
        rest = rest.mid(kMediaChunk);
    }
    if (!rest.isEmpty()) m_buffer.append(rest);
}

// Starts the pump only when none is running, so a single writer takes the chunks in order. The
// task runs at once up to its first wait, so m_pumping is already set when this returns.
void MediaPart::queueChunk(QByteArray chunk) {
    m_queue.append(std::move(chunk));
    if (!m_pumping) pump();
}

QCoro::Task<> MediaPart::pump() {
    m_pumping = true;
    // The part may be destroyed while the pump sleeps, so the guard is tested before any member is
    // touched again.
    QPointer guard = this;
    while (!m_queue.isEmpty()) {
        // One chunk per turn of the event loop; add() itself never writes.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!guard) co_return;
        const QByteArray chunk = m_queue.takeFirst();
        // After a failure the queue is still emptied, without writing, so that m_queuedBytes falls
        // back and writesDrained is emitted. The first error is the one kept.
        if (!m_error) {
            try {
                writeFdSync(m_fd, chunk, m_partPath);
            } catch (...) {
                m_error = std::current_exception();
            }
        }
        m_queuedBytes -= chunk.size();
    }
    // Cleared before the signal, so that a waiter resumed by it finds the pump idle.
    m_pumping = false;
    Q_EMIT writesDrained();
}

QCoro::Task<> MediaPart::drained() {
    // With an idle pump no signal would come, so waiting for one here would never end.
    if (!m_pumping && m_queue.isEmpty()) co_return;
    co_await qCoro(this, &MediaPart::writesDrained);
}

// Queues the last partial chunk, waits for the writes, then syncs and closes the file; answers the
// total byte count. On any stored error it deletes the part and rethrows, and later calls throw
// "discarded".
QCoro::Task<qint64> MediaPart::close() {
    if (m_finished) throw MediaStateError(QStringLiteral("discarded"));
    if (!m_closing) {
        if (!m_buffer.isEmpty()) {
            queueChunk(m_buffer);
            m_buffer.clear();
        }
        // From here on add() ignores bytes, so nothing can follow the tail that was just queued.
        m_closing = true;
        QPointer guard = this;
        co_await drained();
        if (!guard) co_return 0;
        if (!m_error) {
            // fsync can block for long, so it runs on a pool thread and leaves the event loop
            // free.
            QFuture<std::exception_ptr> job = QtConcurrent::run(&media_store_detail::syncAndCloseFd, m_fd, m_partPath);
            std::exception_ptr err = co_await job;
            if (!guard) co_return 0;
            if (err && !m_error) m_error = err;
        } else {
            closeFdQuietly(m_fd);
        }
        // The descriptor is closed by now on either branch, and its number may be reused, so
        // neither discard() nor the destructor may close it again.
        m_fd = -1;
        m_closed = true;
    }
    if (!m_error) co_return std::as_const(m_total);
    const std::exception_ptr err = m_error;
    co_await discard();
    std::rethrow_exception(err);
}

// Does nothing after an earlier discard or a successful commit, because both set m_finished.
QCoro::Task<> MediaPart::discard() {
    if (m_finished) co_return;
    m_finished = true;
    if (!m_closed) {
        m_closing = true;
        QPointer guard = this;
        // Queued chunks must be through before the descriptor closes, or the pump would write to a
        // closed or reused number.
        co_await drained();
        if (!guard) co_return;
        if (m_fd >= 0) closeFdQuietly(m_fd);
        m_fd = -1;
        m_closed = true;
    }
    FileMediaStore::rmFile(m_partPath);
}

// Works only between a successful close() and the commit or discard, while the complete bytes
// still sit in the part file.
QCoro::Task<QByteArray> MediaPart::readAll() {
    if (!m_closed || m_finished) throw MediaStateError(QStringLiteral("not closed"));
    QFile f(m_partPath);
    if (!f.open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("part unreadable"), m_partPath);
    co_return f.readAll();
}

// Needs a finished close(). Any refusal or failed rename past the first check deletes the part, so
// a caller cannot retry with the same object.
QCoro::Task<qint64> MediaPart::commit() {
    if (!m_closed || m_finished || m_error) throw MediaStateError(QStringLiteral("not closed"));
    if (m_sealed && !mediaLooksSealed(m_head, m_total)) {
        co_await discard();
        throw MediaStateError(QStringLiteral("sealed partition: not sealed bytes"));
    }
    // The path may have been swapped while the part was open, and rename would move a link into
    // the cache just as readily as a file.
    if (!media_store_detail::isRegularNoLink(m_partPath)) {
        co_await discard();
        throw FileSystemError(QStringLiteral("part replaced"), m_partPath);
    }
    // co_await is not allowed inside a catch handler, so the exception is carried out of it and
    // rethrown after the discard.
    std::exception_ptr err;
    try {
        if (!m_store) throw FileSystemError(QStringLiteral("store gone"), m_partPath);
        m_store->renamePart(m_partPath, m_finalPath);
    } catch (...) {
        err = std::current_exception();
    }
    if (err) {
        co_await discard();
        std::rethrow_exception(err);
    }
    m_finished = true;
    co_return std::as_const(m_total);
}

// ---- FileMediaStore ----

FileMediaStore::FileMediaStore(MediaStoreSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)) {}

// The key file lies beside media_cache, not in it, so wiping the cache leaves the key alone. The
// "v1" level names the layout that sweepOldLayouts() keeps.
QString FileMediaStore::baseDir() const { return m_settings.appDir() + QStringLiteral("/media_cache"); }
QString FileMediaStore::rootDir() const { return baseDir() + QStringLiteral("/v1"); }
QString FileMediaStore::keyPath() const { return m_settings.appDir() + QStringLiteral("/media_cache.key"); }

// A file that is already gone counts as removed, so remove() also answers true for an entry that
// never existed.
bool FileMediaStore::rmFile(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) == 0) return true;
    return errno == ENOENT;
}

void FileMediaStore::rmDir(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) {
        QFile::remove(path);  // the link, never what it points to
        return;
    }
    if (info.isDir()) QDir(path).removeRecursively();
}

// Forgets the directory and everything below it. The added slash keeps siblings: forgetting
// "/v1/a" drops "/v1/a/3f" but not "/v1/ab".
void FileMediaStore::forgetDirs(const QString& path) {
    const QString prefix = path + QLatin1Char('/');
    for (auto it = m_ensuredDirs.begin(); it != m_ensuredDirs.end();) {
        if (*it == path || it->startsWith(prefix))
            it = m_ensuredDirs.erase(it);
        else
            ++it;
    }
}

void FileMediaStore::wipeCache() {
    forgetDirs(baseDir());
    m_baseReady = false;
    rmDir(baseDir());
}

// A remembered directory is still checked for existence, since something else may have deleted it;
// only then is the full verification skipped.
void FileMediaStore::ensureDir(const QString& path) {
    if (m_ensuredDirs.contains(path) && QFileInfo(path).isDir()) return;
    ensurePrivateDir(path, true);
    m_ensuredDirs.insert(path);
}

// The backup exclusion belongs to the directory, so it is applied again whenever the base had to
// be made anew.
void FileMediaStore::ensureBase() {
    const QString base = baseDir();
    if (m_baseReady && QFileInfo(base).isDir()) return;
    ensureDir(base);
    if (m_settings.excludeFromBackup) m_settings.excludeFromBackup(base);
    const QString tag = base + QStringLiteral("/CACHEDIR.TAG");
    if (m_settings.writeCacheTag && !QFileInfo::exists(tag)) {
        QFile f(tag);
        // Backup tools that know the cache-tag convention look for this exact signature at the
        // start of the file. NewOnly leaves an existing tag alone, and failing to create one is
        // ignored.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            f.write("Signature: 8a477f597d28d172789f06886806bc55\n"
                    "# This file is a cache directory tag created by the app (local media cache).\n"
                    "# For information about cache directory tags see https://bford.info/cachedir/\n");
    }
    m_baseReady = true;
}

// Makes the levels from the top down, so each directory's parent has been verified before it:
// base, v1, partition, scope, then bucket.
QString FileMediaStore::ensureBucket(const QString& scopeDir, const QString& fileName) {
    ensureBase();
    ensureDir(rootDir());
    ensureDir(QFileInfo(scopeDir).path());  // the partition directory
    ensureDir(scopeDir);
    const QString bucket = scopeDir + QLatin1Char('/') + mediaBucketOf(fileName);
    ensureDir(bucket);
    return bucket;
}

// Answers false when creation fails but the path now exists, so that loadKey reads the other
// creator's key. Other failures throw.
bool FileMediaStore::createKeyFile(const QByteArray& bytes) {
    const QString path = keyPath();
    int fd = -1;
    try {
        fd = createPrivateFile(path);
    } catch (const FileSystemError&) {
        struct stat st {};
        if (media_store_detail::lstatOk(path, st)) return false;  // another creator won
        throw;
    }
    writeAllAndCloseFdSync(fd, bytes, path);  // closes quietly itself on failure
    return true;
}

// Repeats until a key of the right size and file mode is read or created, for at most 40 rounds. A
// missing file leads to a wipe and a new key, a wrong mode to deletion, and a wrong size first to
// waiting.
QCoro::Task<QByteArray> FileMediaStore::loadKey() {
    using namespace media_store_detail;
    const QString path = keyPath();
    QPointer guard = this;
    for (int attempt = 0; attempt < kKeyAttempts; ++attempt) {
        const std::optional<QByteArray> cur = readKeyFile(path);
        if (cur && cur->size() == kKeyBytes) {
            if (keyModeOk(path)) co_return std::as_const(*cur);
            // A key file that fails the private-file check is discarded; the next round finds
            // none, wipes the cache and makes a new key.
            rmFile(path);
            continue;
        }
        if (!cur) {
            // Names made with the lost key cannot be computed again, so the old files would be
            // unreachable. They go before the new key exists.
            wipeCache();
            QDir().mkpath(QFileInfo(path).path());
            QByteArray fresh(kKeyBytes, '\0');
            // Fills whole 32-bit words, eight for 32 bytes, so kKeyBytes must stay a multiple of
            // 4.
            QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(fresh.data()), kKeyBytes / 4);
            if (createKeyFile(fresh)) {
                if (m_settings.excludeFromBackup) m_settings.excludeFromBackup(path);
                co_return fresh;
            }
            continue;  // another creator won: read its key
        }
        // Rounds 0 to 19 wait 25 ms each, about half a second in all, for a half-written key to
        // reach 32 bytes. After that the file is taken as broken and deleted, and the next round
        // can create a new one.
        if (attempt < kKeyWaitAttempts) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(25));  // a creator may still be writing
            if (!guard) throw FileSystemError(QStringLiteral("media key unavailable"), path);
        } else {
            rmFile(path);
        }
    }
    throw FileSystemError(QStringLiteral("media key unavailable"), path);
}

// Reads the key file on every call instead of keeping the key in memory, so a deleted or replaced
// key is noticed at once. Only when that fails is loadKey started.
QCoro::Task<QByteArray> FileMediaStore::namingKey() {
    using namespace media_store_detail;
    const QString path = keyPath();
    const std::optional<QByteArray> cur = readKeyFile(path);
    if (cur && cur->size() == kKeyBytes) {
        if (keyModeOk(path)) co_return std::as_const(*cur);
        rmFile(path);
    }
    // Callers arriving during a load wait for it and share its key or its error; parallel loads
    // would each wipe the cache and compete to create the file.
    if (m_keyLoading) {
        co_await qCoro(&m_keyLoaded, &FlightSignal::done);
        if (m_keyLoadError) std::rethrow_exception(m_keyLoadError);
        co_return m_keyLoadResult.value_or(QByteArray());
    }
    m_keyLoading = true;
    QPointer guard = this;
    // The exception is held as a value so that the shared state is reset and the waiters are woken
    // on failure too; it is rethrown only after that.
    auto loading = caught([this] { return loadKey(); });
    Caught<QByteArray> loaded = co_await loading;
    if (guard) {
        m_keyLoading = false;
        // Stored before the signal, because waiters read both fields as soon as they resume.
        m_keyLoadResult = loaded.value;
        m_keyLoadError = loaded.error;
        Q_EMIT m_keyLoaded.done();
    }
    loaded.rethrow();
    co_return std::move(*loaded.value);
}

// Device-wide entries share the directory "d", while each account has its own "a_" directory, so
// the two cannot collide.
QString FileMediaStore::scopeDirFor(const MediaPartition& partition, const QString& sn, const QByteArray& k) const {
    return rootDir() + QLatin1Char('/') + partition.name + QLatin1Char('/') +
           (partition.scope == MediaScope::device ? QStringLiteral("d") : mediaAccountDirName(k, sn));
}

// Arguments are checked first, so an empty key throws before a naming key is read or made. Only
// the path is computed; no directory is created.
QCoro::Task<FileMediaStore::EntryPath> FileMediaStore::binPath(MediaPartition partition, QString key, QString sn) {
    if (key.isEmpty()) throw MediaArgumentError(QStringLiteral("key"));
    mediaCheckScope(partition, sn);
    const QByteArray k = co_await namingKey();
    EntryPath e;
    e.scopeDir = scopeDirFor(partition, sn, k);
    e.fileName = mediaFileName(k, partition.name, key);
    e.path = e.scopeDir + QLatin1Char('/') + mediaBucketOf(e.fileName) + QLatin1Char('/') + e.fileName;
    co_return e;
}

QCoro::Task<QString> FileMediaStore::keyId() {
    const QByteArray k = co_await namingKey();
    co_return mediaKeyId(k);
}

QCoro::Task<std::optional<QByteArray>> FileMediaStore::read(MediaPartition partition, QString key, QString sn) {
    const EntryPath e = co_await binPath(partition, key, sn);
    QFile f(e.path);
    if (!f.exists()) co_return std::nullopt;
    if (!f.open(QIODevice::ReadOnly)) {
        // The entry may be deleted between the two calls, and that is a cache miss, not an error.
        if (!f.exists()) co_return std::nullopt;
        throw FileSystemError(QStringLiteral("read failed"), e.path);
    }
    co_return f.readAll();
}

// The caller owns the open device; a null pointer means there is no such entry.
QCoro::Task<std::unique_ptr<QIODevice>> FileMediaStore::openRead(MediaPartition partition, QString key, QString sn) {
    const EntryPath e = co_await binPath(partition, key, sn);
    auto f = std::make_unique<QFile>(e.path);
    if (!f->exists()) co_return std::unique_ptr<QIODevice>();
    if (!f->open(QIODevice::ReadOnly)) {
        if (!f->exists()) co_return std::unique_ptr<QIODevice>();
        throw FileSystemError(QStringLiteral("open failed"), e.path);
    }
    co_return std::unique_ptr<QIODevice>(std::move(f));
}

QCoro::Task<std::optional<qint64>> FileMediaStore::length(MediaPartition partition, QString key, QString sn) {
    const EntryPath e = co_await binPath(partition, key, sn);
    const QFileInfo info(e.path);
    if (!info.exists()) co_return std::nullopt;
    co_return info.size();
}

QCoro::Task<bool> FileMediaStore::remove(MediaPartition partition, QString key, QString sn) {
    const EntryPath e = co_await binPath(partition, key, sn);
    co_return rmFile(e.path);
}

// The part lies in the target's own directory, so rename replaces an older entry in one step and
// readers see either the old file or the new one.
void FileMediaStore::renamePart(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw FileSystemError(QStringLiteral("rename failed"), to, FailedCall{QStringLiteral("rename"), errno});
    try {
        verifyPrivateFile(to);
    } catch (...) {
        // The file already carries its final name and would be served by read(), so one that fails
        // the check has to go.
        rmFile(to);
        throw;
    }
}

// Tries twice. After a first failure the scope's directories are forgotten, so the second round
// verifies them again and recreates what is missing; a second failure throws.
QCoro::Task<std::unique_ptr<MediaPart>> FileMediaStore::openPartAt(EntryPath entry, bool sealed) {
    for (int round = 0;; ++round) {
        ensureBucket(entry.scopeDir, entry.fileName);
        // The process id and a random number keep simultaneous writers of one entry in separate
        // files; the last one to commit wins.
        const QString partPath = entry.path + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid()) +
                                 QLatin1Char('-') + QString::number(QRandomGenerator::system()->generate(), 16) +
                                 QStringLiteral(".part");
        try {
            const int fd = createPrivateFile(partPath);
            co_return std::make_unique<MediaPart>(this, sealed, partPath, entry.path, fd);
        } catch (const FileSystemError&) {
            rmFile(partPath);
            if (round > 0) throw;
        }
        forgetDirs(entry.scopeDir);  // a directory may have gone: make and verify it again
    }
}

QCoro::Task<std::unique_ptr<MediaPart>> FileMediaStore::openPart(MediaPartition partition, QString key, QString sn) {
    const EntryPath e = co_await binPath(partition, key, sn);
    co_return co_await openPartAt(e, partition.form == MediaForm::sealed);
}

QCoro::Task<qint64> FileMediaStore::write(MediaPartition partition, QString key, QByteArray bytes, QString sn) {
    mediaCheckScope(partition, sn);
    // Checked before a part is opened, so refused bytes leave no file behind; commit() checks
    // again for callers that use a part directly.
    if (partition.form == MediaForm::sealed && !mediaLooksSealed(bytes, bytes.size()))
        throw MediaStateError(partition.name + QStringLiteral(" stores sealed bytes only"));
    std::unique_ptr<MediaPart> part = co_await openPart(partition, key, sn);
    part->add(bytes);
    co_await part->close();
    co_return co_await part->commit();
}

QCoro::Task<QSet<QString>> FileMediaStore::listFileNames(MediaPartition partition, QString sn) {
    mediaCheckScope(partition, sn);
    const QByteArray k = co_await namingKey();
    QSet<QString> out;
    // Parts still being written share these directories, but their names do not match the anchored
    // pattern.
    for (const QFileInfo& f : media_store_detail::filesOf(scopeDirFor(partition, sn, k)))
        if (media_store_detail::fileNameRe().match(f.fileName()).hasMatch()) out.insert(f.fileName());
    co_return out;
}

// Reads the key once and then names any number of entries without waiting. The function owns
// copies of key and partition name, so it can outlive the store, but its names no longer match
// once the key is replaced.
QCoro::Task<std::function<QString(const QString&)>> FileMediaStore::fileNamer(MediaPartition partition) {
    partition.check();
    const QByteArray k = co_await namingKey();
    const QString name = partition.name;
    std::function<QString(const QString&)> namer = [k, name](const QString& key) {
        if (key.isEmpty()) throw MediaArgumentError(QStringLiteral("key"));
        return mediaFileName(k, name, key);
    };
    co_return namer;
}

QCoro::Task<bool> FileMediaStore::deleteFileName(MediaPartition partition, QString fileName, QString sn) {
    // Only 32 hex digits and ".bin" pass, so a name with a slash or ".." cannot lead the path out
    // of the scope.
    if (!media_store_detail::fileNameRe().match(fileName).hasMatch())
        throw MediaArgumentError(QStringLiteral("fileName"));
    mediaCheckScope(partition, sn);
    const QByteArray k = co_await namingKey();
    co_return rmFile(scopeDirFor(partition, sn, k) + QLatin1Char('/') + mediaBucketOf(fileName) + QLatin1Char('/') +
                     fileName);
}

QCoro::Task<int> FileMediaStore::sweepParts(MediaPartition partition, QString sn, qint64 nowMs) {
    mediaCheckScope(partition, sn);
    const QByteArray k = co_await namingKey();
    if (nowMs < 0) nowMs = QDateTime::currentMSecsSinceEpoch();
    // Parts untouched for over an hour count as abandoned; younger ones may still have a writer.
    // With nowMs 10000000 the cutoff is 6400000, and a part modified exactly then stays.
    const qint64 cutoff = nowMs - 3600 * 1000;
    int count = 0;
    for (const QFileInfo& f : media_store_detail::filesOf(scopeDirFor(partition, sn, k))) {
        if (!media_store_detail::partPattern().match(f.fileName()).hasMatch()) continue;
        if (f.lastModified().toMSecsSinceEpoch() >= cutoff) continue;
        if (rmFile(f.absoluteFilePath())) ++count;
    }
    co_return count;
}

QCoro::Task<int> FileMediaStore::sweepOldLayouts() {
    int count = 0;
    if (QFileInfo(baseDir()).isDir()) {
        for (const QFileInfo& d : media_store_detail::dirsIn(baseDir())) {
            // Every other real directory beside v1 goes. Plain files such as the cache tag are not
            // listed, so they stay.
            if (d.fileName() == QLatin1String("v1")) continue;
            forgetDirs(d.absoluteFilePath());
            rmDir(d.absoluteFilePath());
            ++count;
        }
    }
    co_return count;
}

// Partition directories carry their plain names, so no naming key is needed to compare them with
// the list.
QCoro::Task<int> FileMediaStore::deleteUnregisteredPartitions(QStringList keep) {
    mediaCheckKeep(keep);
    int count = 0;
    if (QFileInfo(rootDir()).isDir()) {
        for (const QFileInfo& d : media_store_detail::dirsIn(rootDir())) {
            if (keep.contains(d.fileName())) continue;
            forgetDirs(d.absoluteFilePath());
            rmDir(d.absoluteFilePath());
            ++count;
        }
    }
    co_return count;
}

QCoro::Task<> FileMediaStore::deleteScope(MediaPartition partition, QString sn) {
    mediaCheckScope(partition, sn);
    const QByteArray k = co_await namingKey();
    const QString dir = scopeDirFor(partition, sn, k);
    forgetDirs(dir);
    rmDir(dir);
}

QCoro::Task<> FileMediaStore::deletePartition(MediaPartition partition) {
    partition.check();
    const QString dir = rootDir() + QLatin1Char('/') + partition.name;
    forgetDirs(dir);
    rmDir(dir);
    co_return;
}

QCoro::Task<> FileMediaStore::deleteAccount(QString sn) {
    if (sn.isEmpty()) throw MediaArgumentError(QStringLiteral("sn"));
    // Without a root there is nothing to delete, and returning here avoids creating a key file
    // just to find that out.
    if (!QFileInfo(rootDir()).isDir()) co_return;
    const QByteArray k = co_await namingKey();
    // The directory name depends only on the key and the account, so the same one is removed in
    // each partition; the shared "d" directories stay.
    const QString acct = mediaAccountDirName(k, sn);
    for (const QFileInfo& d : media_store_detail::dirsIn(rootDir())) {
        const QString dir = d.absoluteFilePath() + QLatin1Char('/') + acct;
        forgetDirs(dir);
        rmDir(dir);
    }
}

// Removing the key file as well makes the next namingKey() create a new key, so entries get new
// names from then on.
QCoro::Task<> FileMediaStore::deleteAll() {
    wipeCache();
    rmFile(keyPath());
    co_return;
}

std::unique_ptr<FileMediaStore> createMediaStore(std::function<void(const QString&)> excludeFromBackup) {
    MediaStoreSettings s;
    s.appDir = [] {
        // Trailing slashes are cut because the store appends "/media_cache" itself and
        // forgetDirs() compares paths as text; a lone "/" is kept.
        QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        while (dir.endsWith(QLatin1Char('/')) && dir.size() > 1) dir.chop(1);
        return dir;
    };
    s.excludeFromBackup = std::move(excludeFromBackup);
    return std::make_unique<FileMediaStore>(std::move(s));
}

}  // namespace zk
