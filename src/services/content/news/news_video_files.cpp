/*
 * Turns a video address into a file on disk that is either whole or absent. localFile() checks the
 * address, looks for a non-empty copy, and only then joins or starts a download. run() carries out
 * that download detached and writes through a PartFile, whose commit() gives the body its final
 * name. The two meet in a Flight: m_flights holds it by address while the download runs, and
 * waiters hold it by shared pointer, so an answer reaches them even when the service is destroyed
 * first.
 */
#include "services/content/news/news_video_files.h"

#include "core/async_util.h"
#include "core/uncaught_error.h"
#include "services/content/news/news_media_rules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorosignal.h>

namespace zk {

namespace news_video_files_detail {

// The download's part file next to where the copy goes; moved into place only
// once the whole body is in.
class PartFile : public MediaPartFile {
public:
    // A failed open is remembered instead of thrown: add() then drops its bytes and hasError()
    // tells run() not to commit.
    PartFile(QString partPath, QString finalPath) : m_file(partPath), m_final(std::move(finalPath)) {
        QFile::remove(partPath);
        m_failed = !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    // Without a commit the part file is deleted here, which covers a failed fetch as well as an
    // exception from commit().
    ~PartFile() override {
        if (m_file.isOpen()) m_file.close();
        if (!m_committed) QFile::remove(m_file.fileName());
    }
    void add(const QByteArray& bytes) override {
        if (m_failed) return;
        if (m_file.write(bytes) != bytes.size()) m_failed = true;
    }
    QCoro::Task<qint64> close() override {
        if (m_file.isOpen()) {
            if (!m_file.flush()) m_failed = true;
            m_file.close();
        }
        co_return QFileInfo(m_file.fileName()).size();
    }
    QCoro::Task<qint64> commit() override {
        // Closing comes before the check because the flush inside close() can still uncover a
        // write error.
        co_await close();
        if (m_failed) throw std::runtime_error("news video: part file write failed");
        // QFile::rename does not overwrite, so an existing file of the final name has to go first.
        QFile::remove(m_final);
        if (!QFile::rename(m_file.fileName(), m_final)) throw std::runtime_error("news video: part file not moved");
        m_committed = true;
        co_return QFileInfo(m_final).size();
    }
    QCoro::Task<> discard() override {
        if (m_file.isOpen()) m_file.close();
        QFile::remove(m_file.fileName());
        co_return;
    }
    QCoro::Task<QByteArray> readAll() override {
        QFile f(m_file.fileName());
        if (!f.open(QIODevice::ReadOnly)) co_return QByteArray();
        co_return f.readAll();
    }
    bool hasError() const override { return m_failed; }

private:
    QFile m_file;
    QString m_final;
    bool m_failed = false;
    bool m_committed = false;
};

}  // namespace news_video_files_detail

// The outer optional says whether the download has ended, the inner one whether it gave a file: an
// ended download without a file is a set result holding nullopt.
struct NewsVideoFiles::Flight {
    std::optional<std::optional<QString>> result;
    FlightSignal done;
};

NewsVideoFiles::NewsVideoFiles(QString dir, Fetch fetch, QObject* parent)
    : QObject(parent), m_dir(std::move(dir)), m_fetch(std::move(fetch)) {}

NewsVideoFiles::~NewsVideoFiles() {
    // Waiters of a download still running get none.
    for (const std::shared_ptr<Flight>& f : std::as_const(m_flights)) {
        if (f->result) continue;
        // The result is set before the signal because a resumed waiter reads it at once. It also
        // tells a run() that finishes later that the waiters have their answer.
        f->result = std::optional<QString>();
        Q_EMIT f->done.done();
    }
}

// The hash covers the whole address, query included, while the extension comes from the path
// alone: "/a/clip.MP4?x=1" gives "mp4". A dot before the last slash, as in "/v1.2/clip", is no
// extension. An extension outside newsVideoExts() is dropped and the name is the bare hash.
QString NewsVideoFiles::fileNameOf(const QString& url) {
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex();
    const QString path = QUrl(url).path();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot > slash ? path.mid(dot + 1).toLower() : QString();
    if (!newsVideoExts().contains(ext)) return QString::fromLatin1(hash);
    return QString::fromLatin1(hash) + QLatin1Char('.') + ext;
}

QString NewsVideoFiles::pathOf(const QString& url) const {
    return QDir(m_dir).filePath(fileNameOf(url));
}

QCoro::Task<std::optional<QString>> NewsVideoFiles::localFile(QString url, QString mediaBase, qint64 maxBytes) {
    // The address is checked before the disk, so a refused address gets none even when a copy of
    // it exists.
    if (newsVideoUrlProblem(url, mediaBase)) co_return std::nullopt;
    const QUrl parsed(url);
    if (parsed.scheme() != QLatin1String("https") && parsed.scheme() != QLatin1String("http")) co_return std::nullopt;
    const QString path = pathOf(url);
    const QFileInfo held(path);
    if (held.isFile() && held.size() > 0) co_return path;
    std::shared_ptr<Flight> flight = m_flights.value(url);
    if (!flight) {
        flight = std::make_shared<Flight>();
        // The flight is registered before run() starts, so that run() can remove it even if it
        // finishes without suspending. In that case the result is already set below and nothing
        // waits for a signal that has passed. Callers that join share the maxBytes of the call
        // that started the download.
        m_flights.insert(url, flight);
        ++m_downloads;
        runDetached(run(flight, url, maxBytes), QStringLiteral("news video download"));
    }
    if (!flight->result) co_await qCoro(&flight->done, &FlightSignal::done);
    co_return flight->result ? *flight->result : std::nullopt;
}

QCoro::Task<> NewsVideoFiles::run(std::shared_ptr<Flight> flight, QString url, qint64 maxBytes) {
    namespace d = news_video_files_detail;
    // The service may be destroyed during the fetch. After the co_await only the coroutine's own
    // values and this guarded pointer may be used.
    QPointer<NewsVideoFiles> self = this;
    std::optional<QString> out;
    const QString path = pathOf(url);
    if (QDir().mkpath(m_dir) && m_fetch) {
        auto part = std::make_unique<d::PartFile>(path + QStringLiteral(".part"), path);
        const FetchResult r = co_await m_fetch(url, DownloadCancel(), maxBytes, part.get());
        if (r.status == FetchStatus::ok && !part->hasError()) {
            try {
                co_await part->commit();
                out = path;
            } catch (const std::exception&) {
                // The part goes with its object; the player gets none.
            }
        }
    }
    if (self) {
        // Removed before the waiters wake, so a new call for this address looks at the disk or
        // starts afresh instead of joining an ended flight.
        self->m_flights.remove(url);
        if (out) self->trim(*out);
    }
    if (flight->result) co_return;
    flight->result = out;
    Q_EMIT flight->done.done();
}

void NewsVideoFiles::trim(const QString& keep) const {
    QStringList patterns;
    for (const QString& ext : newsVideoExts()) patterns << QStringLiteral("*.") + ext;
    // QDir::Time lists the newest first. The file just downloaded is skipped without being
    // counted, so with kKeep at 8 up to nine files stay and the ninth other one is the first to be
    // deleted. Running downloads are not matched, as "x.mp4.part" does not end in ".mp4".
    const QFileInfoList files = QDir(m_dir).entryInfoList(patterns, QDir::Files, QDir::Time);
    int kept = 0;
    for (const QFileInfo& f : files) {
        if (f.absoluteFilePath() == QFileInfo(keep).absoluteFilePath()) continue;
        if (++kept > kKeep) QFile::remove(f.absoluteFilePath());
    }
}

}  // namespace zk
