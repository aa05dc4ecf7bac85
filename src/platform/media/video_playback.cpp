/*
 * Prepares video for playing or parsing. For playing, bytes are written to a private temporary
 * file by a worker, the file is checked, and a player from the factory is opened on it; the
 * resulting PlayableVideo owns the player and the duty to release the file. Its dispose() must let
 * go of the player before the file. For parsing, a file is opened as a source with seek and read.
 * Helper coroutines take their arguments by value, because their callers may end first.
 */
#include "platform/media/video_playback.h"

#include "core/async_util.h"
#include "platform/files/app_temp_files.h"
#include "platform/files/file_system_error.h"
#include "platform/files/private_file.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <sys/stat.h>

namespace zk {

namespace video_playback_detail {

const QStringList& playableExts() {
    static const QStringList kExts = {"mp4", "mov", "m4v", "3gp", "3g2"};
    return kExts;
}

// Takes the part after the last dot, in lower case: "Clip.MP4" gives "mp4", a bare "mp4" gives
// itself, and "clip." gives none.
std::optional<QString> normExt(const QString& name) {
    QString n = name.trimmed().toLower();
    const auto dot = n.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) n = n.mid(dot + 1);
    if (n.isEmpty()) return std::nullopt;
    return n;
}

// Uses lstat so that a symbolic link is seen as a link and refused. The mask includes the setuid,
// setgid and sticky bits, so the mode must be exactly 0600.
bool stillPrivateFile(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return S_ISREG(st.st_mode) && (st.st_mode & 07777) == 0600;
}

// Runs apart from dispose(), which may stop waiting for it. The shared pointers keep the player,
// signal and flag alive until it ends; an exception from the player counts as finished.
QCoro::Task<> disposePlayer(std::shared_ptr<VideoPlayer> player, std::shared_ptr<FlightSignal> signal,
                            std::shared_ptr<bool> finished) {
    try {
        if (player) co_await player->dispose();
    } catch (...) {
    }
    *finished = true;
    // The flag is set before the signal, so a caller that wasn't yet waiting can still see that
    // the work is over.
    Q_EMIT signal->done();
}

// Free coroutines: a closure that starts them may be gone before they end.
QCoro::Task<> releaseWith(QPointer<AppTempFiles> temp, QString path) {
    // With the temp file owner gone there is nobody to release to, and the task simply ends.
    if (temp) co_await temp->releaseAppTemp(path);
}

QCoro::Task<> releasePath(std::function<QCoro::Task<>(QString)> release, QString path) {
    if (release) co_await release(path);
}

// Owns the open file. Reads move its one file position, and the length is the one measured at
// opening, so later growth doesn't show.
class FileVideoSource : public VideoSource {
public:
    FileVideoSource(std::unique_ptr<QFile> file, QString path, qint64 length)
        : m_file(std::move(file)), m_path(std::move(path)), m_length(length) {}
    QString path() const override { return m_path; }
    qint64 length() const override { return m_length; }
    QByteArray readAt(qint64 offset, qint64 len) override {
        if (m_closed || !m_file->seek(offset)) throw FileSystemError("read failed", m_path);
        const QByteArray out = m_file->read(len);
        // An empty read can mean the end of the file or a failure; the file's error state tells
        // them apart. A result shorter than len is passed on as it is.
        if (out.isNull() && m_file->error() != QFile::NoError) throw FileSystemError("read failed", m_path);
        return out;
    }
    QCoro::Task<> close() override {
        if (m_closed) co_return;
        m_closed = true;
        m_file->close();
    }

private:
    std::unique_ptr<QFile> m_file;
    QString m_path;
    qint64 m_length;
    bool m_closed = false;
};

}  // namespace video_playback_detail

// Ignores case but not parameters: "video/mp4; codecs=x" finds nothing, so callers cut at the
// semicolon first, as playableVideoExt does.
std::optional<QString> videoExtOfMime(const QString& mime) {
    static const QMap<QString, QString> kMap = {
        {"video/mp4", "mp4"},        {"video/quicktime", "mov"},    {"video/x-m4v", "m4v"},
        {"video/3gpp", "3gp"},       {"video/3gpp2", "3g2"},        {"video/webm", "webm"},
        {"video/x-matroska", "mkv"}, {"video/x-msvideo", "avi"},    {"video/avi", "avi"}};
    const auto it = kMap.find(mime.toLower());
    if (it == kMap.end()) return std::nullopt;
    return *it;
}

// Expects a lower-case extension without a dot; "MOV" would fall through to "video/mp4".
QString videoMimeOfExt(const QString& ext) {
    static const QMap<QString, QString> kMap = {
        {"mov", "video/quicktime"}, {"m4v", "video/x-m4v"},  {"3gp", "video/3gpp"},      {"3g2", "video/3gpp2"},
        {"webm", "video/webm"},     {"mkv", "video/x-matroska"}, {"avi", "video/x-msvideo"}};
    return kMap.value(ext, QStringLiteral("video/mp4"));
}

QString playableVideoExt(const QByteArray& bytes, const QString& name, const QString& mimeType) {
    using namespace video_playback_detail;
    // Ordered by trust: the content itself, then the name, then the declared type. When the bytes
    // tell nothing, "a.mkv" with "video/quicktime" gives "mov", because mkv isn't in the playable
    // list.
    const std::optional<QString> candidates[] = {
        sniffVideoExt(bytes.left(64)), normExt(name),
        videoExtOfMime(mimeType.section(QLatin1Char(';'), 0, 0).trimmed())};
    for (const auto& c : candidates)
        if (c && playableExts().contains(*c)) return *c;
    return QStringLiteral("mp4");
}

VideoPlayerFactory qtVideoPlayerFactory() {
    return [](const QString& path) -> std::unique_ptr<VideoPlayer> {
        // Looked up when a player is made, so creating the factory doesn't load the backend.
        MediaBackend* backend = mediaBackend();
        if (!backend) throw std::runtime_error("no video backend");
        return backend->openPlayer(path);
    };
}

PlayableVideo::PlayableVideo(std::shared_ptr<VideoPlayer> player, std::function<QCoro::Task<>()> release,
                             QObject* parent)
    : QObject(parent), m_player(std::move(player)), m_release(std::move(release)),
      m_disposed(std::make_unique<FlightSignal>()) {}

PlayableVideo::~PlayableVideo() = default;

// The first call does the work, calls during it wait for m_disposed, and later ones return at
// once. This object may be destroyed during a wait, so the working path uses local copies and
// checks guard before it touches members again.
QCoro::Task<> PlayableVideo::dispose() {
    if (m_disposeState == DisposeState::done) co_return;
    if (m_disposeState == DisposeState::running) {
        co_await qCoro(m_disposed.get(), &FlightSignal::done);
        co_return;
    }
    // Set before the first suspension, so a second call can't start another disposal.
    m_disposeState = DisposeState::running;
    QPointer guard = this;
    auto signal = std::make_shared<FlightSignal>();
    auto finished = std::make_shared<bool>(false);
    auto release = m_release;
    video_playback_detail::disposePlayer(m_player, signal, finished);
    // If the player finished at once, the signal has already fired and waiting would cost the full
    // 5 seconds. After a timeout the release goes ahead while disposePlayer still holds the
    // player.
    if (!*finished) co_await qCoro(signal.get(), &FlightSignal::done, std::chrono::seconds(5));
    try {
        if (release) co_await release();
    } catch (...) {
    }
    if (!guard) co_return;
    m_disposeState = DisposeState::done;
    Q_EMIT m_disposed->done();
}

// The closures hold a guarded pointer: once the owner is gone, asking for a directory throws,
// while releasing and retrying do nothing.
VideoTempHost appTempVideoHost(AppTempFiles* temp) {
    QPointer<AppTempFiles> guard = temp;
    VideoTempHost host;
    host.ensureDir = [guard]() -> QString {
        if (!guard) throw FileSystemError(QStringLiteral("no temporary directory"), QString());
        return guard->ensureTempDir();
    };
    host.release = [guard](QString path) -> QCoro::Task<> {
        return video_playback_detail::releaseWith(guard, std::move(path));
    };
    host.retryPendingDeletes = [guard] {
        if (guard) guard->retryPendingAppTempDeletes();
    };
    return host;
}

QCoro::Task<std::unique_ptr<PlayableVideo>> openVideoBytesIo(QByteArray bytes, QString name, QString mimeType,
                                                             VideoTempHost temp, VideoPlayerFactory factory) {
    using namespace video_playback_detail;
    if (temp.retryPendingDeletes) temp.retryPendingDeletes();  // earlier failed deletions get another try
    const QString ext = playableVideoExt(bytes, name, mimeType);
    // Time plus 32 random bits keeps apart files made in the same millisecond, as in
    // "imv_1000_ff.mp4".
    const QString path = temp.ensureDir() + QStringLiteral("/imv_") +
                         QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('_') +
                         QString::number(QRandomGenerator::system()->generate(), 16) + QLatin1Char('.') + ext;
    const int fd = createPrivateFile(path);
    // The worker's future is made before the await: g++ 12 destroys lambda
    // temporaries inside a co_await expression twice.
    QFuture<std::exception_ptr> write = QtConcurrent::run([fd, bytes, path]() -> std::exception_ptr {
        // The error travels back as a value, so the cleanup and the rethrow happen in the
        // coroutine.
        try {
            writeAllAndCloseFdSync(fd, bytes, path);
            return {};
        } catch (...) {
            return std::current_exception();
        }
    });
    if (std::exception_ptr writeError = co_await write) {
        // Removes a partly written file, since no PlayableVideo exists yet to release it.
        QFile::remove(path);
        std::rethrow_exception(writeError);
    }
    // The write went through the descriptor, but the player opens by path, so the path is checked
    // again. Whatever is there now is left in place, as it may not be the file made above.
    if (!stillPrivateFile(path)) throw FileSystemError(QStringLiteral("临时文件在写入期间被删或被替换"), path);
    std::shared_ptr<VideoPlayer> player;
    std::exception_ptr playerError;
    try {
        player = factory(path);
        // A null player becomes an exception, so both kinds of failure share the cleanup below.
        if (!player) throw FileSystemError("no video player", path);
    } catch (...) {
        playerError = std::current_exception();
    }
    if (playerError) {
        QFile::remove(path);
        std::rethrow_exception(playerError);
    }
    auto releaseOne = temp.release;
    std::function<QCoro::Task<>()> release = [releaseOne, path]() -> QCoro::Task<> {
        return video_playback_detail::releasePath(releaseOne, path);
    };
    co_return std::make_unique<PlayableVideo>(std::move(player), std::move(release));
}

// The file stays owned by the local pointer until the source takes it, so a throw on the way
// closes it.
QCoro::Task<std::unique_ptr<VideoSource>> openVideoSourceImpl(QString path) {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("open failed: ") + file->errorString(), path);
    const qint64 length = file->size();
    if (length < 0) {
        file->close();
        throw FileSystemError("length failed", path);
    }
    co_return std::make_unique<video_playback_detail::FileVideoSource>(std::move(file), path, length);
}

}  // namespace zk
