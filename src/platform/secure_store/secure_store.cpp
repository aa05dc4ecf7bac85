/*
 * Keeps secrets by key in the desktop keyring, in private files or in memory, behind one coroutine
 * interface. FallbackSecureStore passes a call to viaPrimary, which turns from the primary to the
 * fallback only while the primary has never answered; the FallbackState its calls share remembers
 * both facts. Keychain errors travel there as StoreAnswer values. File calls check the folder
 * first, then check the entry for a read or take the lock for a change. In each store a missing
 * key reads as nullopt and can be removed without error.
 */
#include "platform/secure_store/secure_store.h"

#include "core/async_util.h"
#include "platform/files/file_system_error.h"
#include "platform/files/posix_file_lock.h"
#include "platform/files/private_file.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <qt6keychain/keychain.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zk {

namespace secure_store_detail {

// The false flag marks a failed system call as an error of a backend that is there, not as a
// missing backend.
[[noreturn]] void failErrno(const QString& what) {
    throw SecureStoreError((what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))).toStdString(),
                           false);
}

[[noreturn]] void refuse(const QString& path, const QString& why) {
    throw SecureStoreError(("refused " + path + ": " + why).toStdString(), false);
}

// Gives one line such as "cannot open (/d/x, open: Permission denied)"; the call and its errno
// text appear only when the system reported an error.
QString describe(const FileSystemError& e) {
    QString text = e.message() + QStringLiteral(" (") + e.path();
    if (e.osError())
        text += QStringLiteral(", %1: %2").arg(e.call(), QString::fromLocal8Bit(std::strerror(e.errorNumber())));
    return text + QLatin1Char(')');
}

// The folder, when it is there, must be a directory of ours; its mode is then
// set to 0700. With create it is made when missing; without, false means missing.
bool checkFolder(const QString& dir, bool create) {
    const QByteArray native = QFile::encodeName(dir);
    struct stat st {};
    // lstat does not follow a symbolic link, so a link in the folder's place is judged by its own
    // owner, not by its target's.
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT) failErrno(QStringLiteral("stat ") + dir);
        // Leaving before ensurePrivateDir keeps a read or a removal from making the folder. With
        // create set, a missing folder goes on to be made below.
        if (!create) return false;
    } else if (st.st_uid != ::geteuid()) {
        refuse(dir, QStringLiteral("the folder belongs to user %1").arg(st.st_uid));
    }
    try {
        ensurePrivateDir(dir, true);
    } catch (const FileSystemError& e) {
        refuse(dir, describe(e));
    }
    return true;
}

// An entry is a regular file of ours with mode 0600, or it is not used at all.
// False when it does not exist.
bool checkEntry(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT) return false;
        failErrno(QStringLiteral("stat ") + path);
    }
    if (!S_ISREG(st.st_mode)) refuse(path, QStringLiteral("not a regular file"));
    if (st.st_uid != ::geteuid()) refuse(path, QStringLiteral("the file belongs to user %1").arg(st.st_uid));
    // The mask keeps the setuid, setgid and sticky bits, so 04600 is refused too. The number is
    // printed in base 8: mode 0644 gives "mode 644, not 600".
    if ((st.st_mode & 07777) != 0600)
        refuse(path, QStringLiteral("mode %1, not 600").arg(st.st_mode & 07777, 0, 8));
    return true;
}

// Filled by the finished handler and read by the waiting coroutine. The job deletes itself, so
// whatever is needed from it must be copied here.
struct KeychainOutcome {
    bool done = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;
    FlightSignal signal;
};

// Starts job and waits for its end without a nested loop.
QCoro::Task<std::shared_ptr<KeychainOutcome>> runJob(QKeychain::Job* job) {
    auto outcome = std::make_shared<KeychainOutcome>();
    job->setAutoDelete(true);
    // QtKeychain's own plain-text storage stays off, so a missing keyring shows up as an error,
    // which the switch to private files depends on.
    job->setInsecureFallback(false);
    // The captured copy keeps outcome and its signal object alive even if the waiting coroutine is
    // gone before the job ends.
    QObject::connect(job, &QKeychain::Job::finished, &outcome->signal, [outcome](QKeychain::Job* j) {
        outcome->error = j->error();
        outcome->errorString = j->errorString();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j)) outcome->text = read->textData();
        outcome->done = true;
        Q_EMIT outcome->signal.done();
    });
    job->start();
    // A job that ended inside start() has already emitted the signal, and waiting for it now would
    // never end; the flag skips that wait.
    if (!outcome->done) co_await qCoro(&outcome->signal, &FlightSignal::done);
    co_return outcome;
}

// The flag decides in viaPrimary whether the fallback may take over. A refusal such as
// AccessDeniedByUser is not in the list, so it reaches the caller as a plain failure.
SecureStoreError keychainError(const KeychainOutcome& o, const char* op) {
    // Without a reachable keyring the Secret Service backend reports OtherError.
    const bool unavailable = o.error == QKeychain::NoBackendAvailable || o.error == QKeychain::NotImplemented ||
                             o.error == QKeychain::OtherError;
    return SecureStoreError(std::string("keychain ") + op + ": " + o.errorString.toStdString(), unavailable);
}

}  // namespace secure_store_detail

// ---- memory ----

void MemorySecureStore::check() const {
    if (m_failing) throw SecureStoreError("secure storage failure", false);
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key) {
    check();
    const auto it = m_entries.constFind(key);
    // Only an absent key gives nullopt; a stored empty string comes back as an empty string.
    if (it == m_entries.constEnd()) co_return std::nullopt;
    co_return std::optional<QString>(*it);
}

QCoro::Task<> MemorySecureStore::write(QString key, QString value) {
    check();
    m_entries.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecureStore::remove(QString key) {
    check();
    m_entries.remove(key);
    co_return;
}

// ---- files ----

FileSecureStore::FileSecureStore(QString directory, std::chrono::milliseconds lockTimeout)
    : m_dir(std::move(directory)), m_lockTimeout(lockTimeout) {}

QString FileSecureStore::pathOf(const QString& key) const {
    // The key "a/b" is the bytes 61 2f 62, so its file is 612f62.secret. The fixed ending also
    // keeps an entry from ever taking the lock file's name.
    return m_dir + QLatin1Char('/') + QString::fromLatin1(key.toUtf8().toHex()) + QStringLiteral(".secret");
}

QString FileSecureStore::lockPath() const { return m_dir + QStringLiteral("/.lock"); }

void FileSecureStore::ensureDirectory() const {
    if (m_dir.isEmpty()) throw SecureStoreError("no folder for the secure store", true);
    secure_store_detail::checkFolder(m_dir, true);
}

namespace secure_store_detail {
// The path is taken by value so that it lives in the coroutine's frame while the lock is awaited.
// Running out of time is reported as "busy", apart from a lock file that cannot be used.
QCoro::Task<PosixFileLock> lockFolder(QString lockPath, std::chrono::milliseconds timeout) {
    try {
        auto acquire = PosixFileLock::acquire(lockPath, timeout);
        co_return co_await acquire;
    } catch (const FileSystemError& e) {
        refuse(lockPath, describe(e));
    } catch (const FileTimeoutError& e) {
        throw SecureStoreError(("secure storage is busy: " + lockPath + ": " + e.message()).toStdString(), false);
    }
}
}  // namespace secure_store_detail

QCoro::Task<std::optional<QString>> FileSecureStore::read(QString key) {
    namespace ssd = secure_store_detail;
    if (m_dir.isEmpty()) throw SecureStoreError("no folder for the secure store", true);
    const QString path = pathOf(key);
    // No lock is taken: a write renames a finished file over the old one, so a reader finds one or
    // the other whole. The entry is looked at only after its folder has passed.
    if (!ssd::checkFolder(m_dir, false) || !ssd::checkEntry(path)) co_return std::nullopt;
    try {
        co_return readPrivateFile(path);
    } catch (const FileSystemError& e) {
        ssd::refuse(path, ssd::describe(e));
    }
}

QCoro::Task<> FileSecureStore::write(QString key, QString value) {
    namespace ssd = secure_store_detail;
    // The lock file lies in this folder, so the folder must exist before the lock is asked for.
    ensureDirectory();
    const QString path = pathOf(key);
    auto locking = ssd::lockFolder(lockPath(), m_lockTimeout);
    PosixFileLock lock = co_await locking;
    try {
        // A new 0600 file beside the target, flushed, then renamed over it.
        writePrivateFileAtomic(path, value);
    } catch (const FileSystemError& e) {
        throw SecureStoreError(("write " + path + ": " + ssd::describe(e)).toStdString(), false);
    }
    lock.release();
}

QCoro::Task<> FileSecureStore::remove(QString key) {
    namespace ssd = secure_store_detail;
    if (m_dir.isEmpty()) throw SecureStoreError("no folder for the secure store", true);
    // Without the folder there is nothing to remove, and no place for the lock file either.
    if (!ssd::checkFolder(m_dir, false)) co_return;
    const QString path = pathOf(key);
    auto locking = ssd::lockFolder(lockPath(), m_lockTimeout);
    PosixFileLock lock = co_await locking;
    const QByteArray target = QFile::encodeName(path);
    // The entry is not checked first, so one that read refuses for its mode can still be removed.
    // unlink takes away a symbolic link itself, not its target, and ENOENT counts as done.
    if (::unlink(target.constData()) != 0 && errno != ENOENT) ssd::failErrno(QStringLiteral("remove ") + path);
    lock.release();
}

// ---- answering ----

QCoro::Task<std::optional<QString>> AnsweringSecureStorage::read(QString key) {
    auto answer = co_await answerRead(std::move(key));
    // Turns the value form back into the throwing one, so a subclass writes only the answer
    // methods and both forms report the same error.
    if (answer.error) throw *answer.error;
    co_return std::move(answer.value);
}

QCoro::Task<> AnsweringSecureStorage::write(QString key, QString value) {
    const auto answer = co_await answerWrite(std::move(key), std::move(value));
    if (answer.error) throw *answer.error;
}

QCoro::Task<> AnsweringSecureStorage::remove(QString key) {
    const auto answer = co_await answerRemove(std::move(key));
    if (answer.error) throw *answer.error;
}

// ---- keychain ----

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<StoreAnswer<std::optional<QString>>> KeychainSecureStore::answerRead(QString key) {
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    auto outcome = co_await secure_store_detail::runJob(job);
    // A missing entry is an answer: the default StoreAnswer holds nullopt and no error, and
    // viaPrimary takes it as proof that the keyring works.
    if (outcome->error == QKeychain::EntryNotFound) co_return {};
    if (outcome->error != QKeychain::NoError) co_return {{}, secure_store_detail::keychainError(*outcome, "read")};
    co_return {std::move(outcome->text), {}};
}

QCoro::Task<StoreAnswer<bool>> KeychainSecureStore::answerWrite(QString key, QString value) {
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    auto outcome = co_await secure_store_detail::runJob(job);
    if (outcome->error != QKeychain::NoError) co_return {false, secure_store_detail::keychainError(*outcome, "write")};
    co_return {true, {}};
}

QCoro::Task<StoreAnswer<bool>> KeychainSecureStore::answerRemove(QString key) {
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    auto outcome = co_await secure_store_detail::runJob(job);
    if (outcome->error != QKeychain::NoError && outcome->error != QKeychain::EntryNotFound)
        co_return {false, secure_store_detail::keychainError(*outcome, "delete")};
    co_return {true, {}};
}

// ---- fallback ----

FallbackSecureStore::FallbackSecureStore(std::shared_ptr<SecureKeyStorage> primary,
                                         std::shared_ptr<SecureKeyStorage> fallback)
    : m_primary(std::move(primary)), m_fallback(std::move(fallback)) {}

namespace secure_store_detail {
// Gives a primary that throws the same value form as an answering one. Exceptions other than
// SecureStoreError pass through to the caller.
template <typename T>
QCoro::Task<StoreAnswer<T>> answerOf(SecureKeyStorage& store,
                                     const std::function<QCoro::Task<T>(SecureKeyStorage&)>& op) {
    StoreAnswer<T> got;
    try {
        got.value = co_await op(store);
    } catch (const SecureStoreError& e) {
        got.error = e;
    }
    co_return got;
}

// Runs op on the primary unless it has been given up (through answer where the
// primary answers without throwing). A primary that has never answered and
// reports no usable backend makes the fallback answer this call and every
// later one; once it has answered, its errors are the caller's.
template <typename T>
QCoro::Task<T> viaPrimary(std::shared_ptr<FallbackState> state, std::shared_ptr<SecureKeyStorage> primary,
                          std::shared_ptr<SecureKeyStorage> fallback,
                          std::function<QCoro::Task<T>(SecureKeyStorage&)> op,
                          std::function<QCoro::Task<StoreAnswer<T>>(AnsweringSecureStorage&)> answer) {
    if (!state->useFallback) {
        auto* answering = dynamic_cast<AnsweringSecureStorage*>(primary.get());
        StoreAnswer<T> got;
        if (answering)
            got = co_await answer(*answering);
        else
            got = co_await answerOf(*primary, op);
        if (!got.error) {
            // From here on secrets may lie in the primary, and a later switch would hide them, so
            // this flag is never cleared.
            state->primaryAnswered = true;
            co_return std::move(got.value);
        }
        // primaryAnswered is read after the wait, so an answer another call got meanwhile counts.
        // If the first call is denied access, it throws and sets nothing, and a second that finds
        // no backend still switches; had the first succeeded, the second would throw.
        if (!got.error->unavailable() || state->primaryAnswered) throw *got.error;
        qInfo() << "secure storage: no keyring answers (" << got.error->what() << "), using private files";
        // Set before the fallback runs, so calls that start meanwhile go straight to it, and a
        // failure of the fallback does not bring the primary back.
        state->useFallback = true;
    }
    co_return co_await op(*fallback);
}
}  // namespace secure_store_detail

QCoro::Task<std::optional<QString>> FallbackSecureStore::read(QString key) {
    auto flag = m_state;
    std::function<QCoro::Task<std::optional<QString>>(SecureKeyStorage&)> op = [key](SecureKeyStorage& s) {
        return s.read(key);
    };
    std::function<QCoro::Task<StoreAnswer<std::optional<QString>>>(AnsweringSecureStorage&)> answer =
        [key](AnsweringSecureStorage& s) { return s.answerRead(key); };
    co_return co_await secure_store_detail::viaPrimary<std::optional<QString>>(flag, m_primary, m_fallback, op,
                                                                               answer);
}

QCoro::Task<> FallbackSecureStore::write(QString key, QString value) {
    auto flag = m_state;
    // viaPrimary needs a value to return, so the void task is wrapped in one that gives true. This
    // lambda is a coroutine that reads key and value from its closure, so the std::function
    // holding it must live until the task ends.
    std::function<QCoro::Task<bool>(SecureKeyStorage&)> op = [key, value](SecureKeyStorage& s) -> QCoro::Task<bool> {
        co_await s.write(key, value);
        co_return true;
    };
    std::function<QCoro::Task<StoreAnswer<bool>>(AnsweringSecureStorage&)> answer =
        [key, value](AnsweringSecureStorage& s) { return s.answerWrite(key, value); };
    co_await secure_store_detail::viaPrimary<bool>(flag, m_primary, m_fallback, op, answer);
}

QCoro::Task<> FallbackSecureStore::remove(QString key) {
    auto flag = m_state;
    std::function<QCoro::Task<bool>(SecureKeyStorage&)> op = [key](SecureKeyStorage& s) -> QCoro::Task<bool> {
        co_await s.remove(key);
        co_return true;
    };
    std::function<QCoro::Task<StoreAnswer<bool>>(AnsweringSecureStorage&)> answer =
        [key](AnsweringSecureStorage& s) { return s.answerRemove(key); };
    co_await secure_store_detail::viaPrimary<bool>(flag, m_primary, m_fallback, op, answer);
}

std::shared_ptr<SecureKeyStorage> createSecureStore(const QString& service, const QString& fileDirectory) {
    QString dir = fileDirectory;
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/secure");
    // Each call makes a store with its own FallbackState, so a second store tries the keyring
    // afresh even when the first has given it up. Share the returned pointer to keep one decision.
    return std::make_shared<FallbackSecureStore>(std::make_shared<KeychainSecureStore>(service),
                                                 std::make_shared<FileSecureStore>(dir));
}

}  // namespace zk
