#include "platform/secure_store/secure_store.h"

#include "core/async_util.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <qt6keychain/keychain.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zk {

namespace secure_store_detail {

[[noreturn]] void failErrno(const QString& what) {
    throw SecureStoreError((what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))).toStdString(),
                           false);
}

// Writes the whole buffer, retrying short writes and interrupts.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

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
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, &outcome->signal, [outcome](QKeychain::Job* j) {
        outcome->error = j->error();
        outcome->errorString = j->errorString();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j)) outcome->text = read->textData();
        outcome->done = true;
        Q_EMIT outcome->signal.done();
    });
    job->start();
    if (!outcome->done) co_await qCoro(&outcome->signal, &FlightSignal::done);
    co_return outcome;
}

[[noreturn]] void throwKeychain(const KeychainOutcome& o, const char* op) {
    // Without a reachable keyring the Secret Service backend reports OtherError.
    const bool unavailable = o.error == QKeychain::NoBackendAvailable || o.error == QKeychain::NotImplemented ||
                             o.error == QKeychain::OtherError;
    throw SecureStoreError(std::string("keychain ") + op + ": " + o.errorString.toStdString(), unavailable);
}

}  // namespace secure_store_detail

// ---- memory ----

void MemorySecureStore::check() const {
    if (m_failing) throw SecureStoreError("secure storage failure", false);
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key) {
    check();
    const auto it = m_entries.constFind(key);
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

FileSecureStore::FileSecureStore(QString directory) : m_dir(std::move(directory)) {}

QString FileSecureStore::pathOf(const QString& key) const {
    return m_dir + QLatin1Char('/') + QString::fromLatin1(key.toUtf8().toHex()) + QStringLiteral(".secret");
}

void FileSecureStore::ensureDirectory() const {
    if (m_dir.isEmpty()) throw SecureStoreError("no folder for the secure store", true);
    if (!QDir().mkpath(m_dir)) secure_store_detail::failErrno(QStringLiteral("create ") + m_dir);
    // The folder may predate us with looser rights; only the user may enter it.
    if (::chmod(QFile::encodeName(m_dir).constData(), S_IRWXU) != 0)
        secure_store_detail::failErrno(QStringLiteral("chmod ") + m_dir);
}

QCoro::Task<std::optional<QString>> FileSecureStore::read(QString key) {
    const QString path = pathOf(key);
    QFile f(path);
    if (!f.exists()) co_return std::nullopt;
    if (!f.open(QIODevice::ReadOnly))
        throw SecureStoreError(("read " + path + ": " + f.errorString()).toStdString(), false);
    co_return QString::fromUtf8(f.readAll());
}

QCoro::Task<> FileSecureStore::write(QString key, QString value) {
    ensureDirectory();
    const QString path = pathOf(key);
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + ".tmp";
    ::unlink(temp.constData());
    // Created 0600 from the start, so the text is never readable by others.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) secure_store_detail::failErrno(QStringLiteral("open ") + path);
    const bool ok = secure_store_detail::writeAll(fd, value.toUtf8()) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(temp.constData());
        errno = savedErrno;
        secure_store_detail::failErrno(QStringLiteral("write ") + path);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int e = errno;
        ::unlink(temp.constData());
        errno = e;
        secure_store_detail::failErrno(QStringLiteral("rename ") + path);
    }
    co_return;
}

QCoro::Task<> FileSecureStore::remove(QString key) {
    const QByteArray target = QFile::encodeName(pathOf(key));
    if (::unlink(target.constData()) != 0 && errno != ENOENT)
        secure_store_detail::failErrno(QStringLiteral("remove ") + pathOf(key));
    co_return;
}

// ---- keychain ----

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    auto outcome = co_await secure_store_detail::runJob(job);
    if (outcome->error == QKeychain::EntryNotFound) co_return std::nullopt;
    if (outcome->error != QKeychain::NoError) secure_store_detail::throwKeychain(*outcome, "read");
    co_return std::move(outcome->text);
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    auto outcome = co_await secure_store_detail::runJob(job);
    if (outcome->error != QKeychain::NoError) secure_store_detail::throwKeychain(*outcome, "write");
}

QCoro::Task<> KeychainSecureStore::remove(QString key) {
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    auto outcome = co_await secure_store_detail::runJob(job);
    if (outcome->error != QKeychain::NoError && outcome->error != QKeychain::EntryNotFound)
        secure_store_detail::throwKeychain(*outcome, "delete");
}

// ---- fallback ----

FallbackSecureStore::FallbackSecureStore(std::shared_ptr<SecureKeyStorage> primary,
                                         std::shared_ptr<SecureKeyStorage> fallback)
    : m_primary(std::move(primary)), m_fallback(std::move(fallback)) {}

namespace secure_store_detail {
// Runs op on the primary unless it has been given up. A primary that has never
// answered and reports no usable backend makes the fallback answer this call and
// every later one; once it has answered, its errors are the caller's.
template <typename T>
QCoro::Task<T> viaPrimary(std::shared_ptr<FallbackState> state, std::shared_ptr<SecureKeyStorage> primary,
                          std::shared_ptr<SecureKeyStorage> fallback,
                          std::function<QCoro::Task<T>(SecureKeyStorage&)> op) {
    if (!state->useFallback) {
        bool switchNow = false;
        try {
            T out = co_await op(*primary);
            state->primaryAnswered = true;
            co_return out;
        } catch (const SecureStoreError& e) {
            if (!e.unavailable() || state->primaryAnswered) throw;
            qInfo() << "secure storage: no keyring answers (" << e.what() << "), using private files";
            switchNow = true;
        }
        if (switchNow) state->useFallback = true;
    }
    co_return co_await op(*fallback);
}
}  // namespace secure_store_detail

QCoro::Task<std::optional<QString>> FallbackSecureStore::read(QString key) {
    auto flag = m_state;
    std::function<QCoro::Task<std::optional<QString>>(SecureKeyStorage&)> op = [key](SecureKeyStorage& s) {
        return s.read(key);
    };
    co_return co_await secure_store_detail::viaPrimary<std::optional<QString>>(flag, m_primary, m_fallback, op);
}

QCoro::Task<> FallbackSecureStore::write(QString key, QString value) {
    auto flag = m_state;
    std::function<QCoro::Task<bool>(SecureKeyStorage&)> op = [key, value](SecureKeyStorage& s) -> QCoro::Task<bool> {
        co_await s.write(key, value);
        co_return true;
    };
    co_await secure_store_detail::viaPrimary<bool>(flag, m_primary, m_fallback, op);
}

QCoro::Task<> FallbackSecureStore::remove(QString key) {
    auto flag = m_state;
    std::function<QCoro::Task<bool>(SecureKeyStorage&)> op = [key](SecureKeyStorage& s) -> QCoro::Task<bool> {
        co_await s.remove(key);
        co_return true;
    };
    co_await secure_store_detail::viaPrimary<bool>(flag, m_primary, m_fallback, op);
}

std::shared_ptr<SecureKeyStorage> createSecureStore(const QString& service, const QString& fileDirectory) {
    QString dir = fileDirectory;
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/secure");
    return std::make_shared<FallbackSecureStore>(std::make_shared<KeychainSecureStore>(service),
                                                 std::make_shared<FileSecureStore>(dir));
}

}  // namespace zk
