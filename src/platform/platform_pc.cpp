/*
 * Forwards the app's requests to the desktop host's facilities, mostly as coroutines whose slow
 * file and image work runs on workers. Since a call may still be suspended when the object is
 * destroyed, such calls keep what they need in their own frame: a shared pointer, a copy, or a
 * QPointer tested after the wait. Parts the host may lack are handed in from outside, so picking
 * needs setFilePickerHooks first and scanning needs setCameraFactory; without them those calls
 * throw. Video questions answer with an empty optional instead when a file cannot be read or
 * decoded.
 */
#include "platform/platform_pc.h"
#include <utility>

#include "core/keep_captures.h"
#include "core/worker_task.h"
#include "platform/files/file_stream_io.h"
#include "platform/files/file_system_error.h"
#include "platform/files/off_main_io.h"
#include "platform/host_facts.h"
#include "platform/image/image_convert.h"
#include "platform/image/qr_image_decoder.h"
#include "platform/media/mp4_meta.h"
#include "platform/media/video_playback.h"
#include "platform/media/video_poster.h"
#include "platform/oauth/external_launchers.h"

#include <QFile>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <QPointer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSysInfo>

namespace zk {

namespace platform_pc_detail {
// Runs on a worker, hence the path by value. An image that will not load and one without a code
// both give an empty string, which analyzeBarcodesImage takes as its cue to try the other decoder.
QString scanImageFile(QString path) {
    QImage image;
    if (!image.load(path)) return {};
    for (const QString& text : decodeScanFrame(image, true)) {
        if (!text.isEmpty()) return text;
    }
    return {};
}

// Reads until a read returns 0 instead of relying on a size reported beforehand. A file of 150000
// bytes arrives as 65536, 65536 and 18928 bytes, then a read of 0 ends the loop.
QByteArray readWholeFile(QString path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileSystemError(QStringLiteral("open failed: ") + file.errorString(), path);
    QByteArray out;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        // A failure midway throws, so a caller never takes the part read so far for the whole
        // file.
        if (n < 0) throw FileSystemError(QStringLiteral("read failed: ") + file.errorString(), path);
        if (n == 0) break;
        out.append(chunk.constData(), n);
    }
    return out;
}
}  // namespace platform_pc_detail

// An absent clock or device query is replaced by the system's here, while an absent deriver or key
// storage stays empty and is tested where it is used. The database is not opened until initDb.
PlatformPC::PlatformPC(Ports ports, QObject* parent)
    : QObject(parent),
      m_db(std::move(ports.databasesDir), ports.time.clock ? *ports.time.clock : Clock::system()),
      m_deviceQuery(ports.deviceQuery ? std::move(ports.deviceQuery) : DeviceQuery(queryLinuxDevice)),
      m_deriveDeviceId(std::move(ports.deviceIdDeriver)),
      m_secureStorage(std::move(ports.secureStorage)) {
    m_hostName = hostPlatformName();
    // The push calls use m_push without a null test, so it has to be set before the constructor
    // ends.
    m_push = desktopPush(this);
    installDesktopVideoPlayer();
}

PlatformPC::~PlatformPC() = default;

// Returns at once when the database is already open. A failure to open comes out of the await, and
// m_db is then left as it was.
QCoro::Task<> PlatformPC::initDb() {
    if (m_db.isOpen()) co_return;
    // A first start creates the file and its schema: some ten syncs to the
    // disk, which wait on a worker while the splash goes on drawing.
    QPointer<PlatformPC> guard(this);
    // The job takes a copy of the directory, so the worker never reaches into this object.
    auto job = [dir = m_db.directory()] { return SqliteLocalDatabase::openPrepared(dir); };
    auto future = startOnWorker(std::move(job));
    SqliteDb db = co_await awaitWorker(std::move(future));
    // The object may have been destroyed during the wait; the opened database is then dropped with
    // this frame.
    if (guard) m_db.adopt(std::move(db));
}

QCoro::Task<DeviceInfo> PlatformPC::getDeviceInfo() {
    // The first caller runs the one fetch; later callers wait for it. Only the
    // shared record is touched after a suspension.
    auto fetch = m_deviceFetch;
    if (!fetch) {
        // The record is stored in the member before the first suspension. A second caller arriving
        // during the fetch thus finds it with done still false and waits, instead of starting
        // another fetch.
        fetch = m_deviceFetch = std::make_shared<DeviceFetch>();
        fetch->info = co_await fetchDeviceInfo();
        // Set before the signal goes out: a caller that comes after the emit sees done and goes
        // straight to the copy, where it would otherwise wait for a signal that has already
        // passed.
        fetch->done = true;
        Q_EMIT fetch->signal.done();
    } else if (!fetch->done) {
        co_await qCoro(&fetch->signal, &FlightSignal::done);
    }
    DeviceInfo copy = fetch->info;
    co_return copy;
}

// Works in two stages: the host's facts with a default for each blank one, then the derived id.
// Neither a failing query nor a failing deriver throws to the caller, so getDeviceInfo keeps the
// fallback description for the object's lifetime too.
QCoro::Task<DeviceInfo> PlatformPC::fetchDeviceInfo() {
    DeviceInfo info;
    info.deviceType = 3;
    try {
        const HostDeviceFacts facts = m_deviceQuery ? m_deviceQuery() : queryLinuxDevice();
        info.osName = QString::fromLatin1("Linux");
        info.model = facts.model.isEmpty() ? QString::fromLatin1("unknown") : facts.model;
        info.deviceName = facts.computerName.isEmpty() ? QString::fromLatin1("unknown") : facts.computerName;
        info.osVersion = facts.osRelease.isEmpty() ? QString::fromLatin1("0.0.0") : facts.osRelease;
        info.deviceId = facts.guid;
    } catch (...) {
        info.osName = QString::fromLatin1("Unknown");
        info.model = QString::fromLatin1("unknown");
        info.deviceName = QString::fromLatin1("unknown");
        info.osVersion = QString::fromLatin1("0.0.0");
        info.deviceId.clear();
    }
    // Moves the GUID out of info, so the path that skips the derivation returns an empty id.
    const QString guid = std::exchange(info.deviceId, QString());
    // The raw machine id never leaves the host: without the deriver the id stays empty.
    if (!guid.isEmpty() && m_deriveDeviceId) {
        // Copied into the frame because the object, and its member with it, may go away while the
        // derivation is suspended.
        auto derive = m_deriveDeviceId;
        QString id;
        try {
            id = co_await derive(guid);
        } catch (...) {
            id.clear();  // never retried: the description goes out without an id
        }
        info = info.copyWith(id);
    }
    co_return info;
}

// Returns the stored key, or makes one of 32 random bytes as 44 Base64 characters. A new key is
// handed out only after the write has finished, so a write that throws lets no unsaved key be
// used.
QCoro::Task<QString> PlatformPC::getOrCreateDeviceKey() {
    auto storage = m_secureStorage;
    if (!storage) throw std::runtime_error("secure key storage unavailable");
    const auto stored = co_await storage->read(QString::fromLatin1("_dk"));
    // An empty stored value counts as no key and is replaced.
    if (stored && !stored->isEmpty()) co_return std::move(*stored);
    QByteArray bytes(32, Qt::Uninitialized);
    // The count is in 32-bit words: 8 times 4 bytes fills the 32-byte buffer exactly, so the two
    // sizes must change together.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 8);
    const QString key = QString::fromLatin1(bytes.toBase64());
    bytes.fill('\0');
    co_await storage->write(QString::fromLatin1("_dk"), key);
    co_return key;
}

QCoro::Task<bool> PlatformPC::openExternalUrl(const QString& url) {
    co_return co_await ExternalBrowserLauncher::openExternalUrl(url);
}

bool PlatformPC::allowsExternal(const QString& url) { return ExternalBrowserLauncher::allowsExternal(url); }

QCoro::Task<> PlatformPC::downloadGoogleAuthenticator(const QString& macDownloadLink) {
    co_await GoogleAuthenticatorLauncher::downloadGoogleAuthenticator(macDownloadLink);
}

QCoro::Task<QByteArray> PlatformPC::compressImage(QVariantMap options) {
    // No native compressor on this host: the background transcoder does the work.
    co_return co_await compressImageOnWorker(std::move(options));
}

QCoro::Task<QString> PlatformPC::saveFile(QByteArray bytes, QString fileName) {
    co_return co_await saveBytesNoOverwrite(saveDir(), std::move(bytes), std::move(fileName));
}

QCoro::Task<SaveImageResult> PlatformPC::saveImage(QByteArray bytes, QString fileName) {
    QPointer<PlatformPC> self = this;
    // The writer may be called after the object has gone, so it holds a QPointer and throws in
    // that case. A coroutine lambda reads its captures from the lambda object, which therefore has
    // to outlive each suspended call.
    SaveFileWriter writer = keepCaptures([self](QByteArray b, QString name) -> QCoro::Task<QString> {
        if (!self) throw std::runtime_error("platform gone");
        co_return co_await self->saveFile(std::move(b), std::move(name));
    });
    co_return co_await saveToFolder(std::move(writer), std::move(bytes), std::move(fileName));
}

QCoro::Task<QString> PlatformPC::analyzeBarcodesImage(QString path) {
    // The barcode pass (QR and Code 128) runs on a worker with its own copy of the path.
    const QString found = co_await QtConcurrent::run(&platform_pc_detail::scanImageFile, path);
    // Only a non-empty text ends the search; otherwise the QR decoder reads the file again and its
    // answer is final.
    if (!found.isEmpty()) co_return found;
    co_return co_await decodeQrImageFile(path);
}

QCoro::Task<QString> PlatformPC::saveStream(ByteChunkSource next, QString fileName) {
    co_return co_await saveStreamTo(saveDir(), std::move(next), std::move(fileName));
}

QCoro::Task<QByteArray> PlatformPC::readPickedFileBytes(PickedFile file) {
    std::function<QByteArray()> read = [path = file.path] { return platform_pc_detail::readWholeFile(path); };
    co_return co_await runOffMain(std::move(read));
}

// Replaces all hooks together. A pick already under way goes on with the host it started with, and
// a null host makes later picks throw again.
void PlatformPC::setFilePickerHooks(std::shared_ptr<FilePickerHost> host, FilePicker::Translate translate,
                                    FilePicker::Notify notifyFailure) {
    m_pickerHost = std::move(host);
    m_translate = std::move(translate);
    m_notifyFailure = std::move(notifyFailure);
}

QCoro::Task<QList<PickedFileData>> PlatformPC::pickFiles(PickFileType type, PickOptions opts) {
    auto host = m_pickerHost;  // the frame keeps the host alive for the whole pick
    if (!host) throw PlatformPickError(QStringLiteral("unavailable"), QStringLiteral("no file picker"));
    // The picker gets a bare host pointer, so it relies on the local above, which is declared
    // first and so destroyed last.
    FilePicker picker(host.get(), &compressImageOnWorker, m_translate, m_notifyFailure);
    co_return co_await picker.pickFiles(type, std::move(opts));
}

QCoro::Task<QList<PickedFile>> PlatformPC::pickPaths(PickFileType type, bool multiple) {
    auto host = m_pickerHost;  // the frame keeps the host alive for the whole pick
    if (!host) throw PlatformPickError(QStringLiteral("unavailable"), QStringLiteral("no file picker"));
    auto picking = host->pick(type, {}, multiple);
    QList<PickedFile> files = co_await picking;
    // Holds the host to a single choice: if it answers three files when one was asked for, the
    // first is kept. An empty list passes through unchanged.
    if (!multiple && files.size() > 1) files = files.mid(0, 1);
    co_return files;
}

QCoro::Task<std::optional<ConvertedImage>> PlatformPC::convertImageForUpload(QByteArray bytes, QString ext, int height,
                                                                             int quality, int width, bool forceJpeg,
                                                                             bool keepGif, bool onlyIfNeeded) {
    // No host is given or checked for, since the bytes are already at hand and nothing is picked.
    FilePicker picker(nullptr, &compressImageOnWorker, m_translate, m_notifyFailure);
    co_return co_await picker.convertImageForUpload(std::move(bytes), std::move(ext), height, quality, width, forceJpeg,
                                                    keepGif, onlyIfNeeded);
}

void PlatformPC::notifyImageConvertFail(const QString& message) {
    if (m_notifyFailure) m_notifyFailure(message);
}

QCoro::Task<std::optional<QByteArray>> PlatformPC::videoPoster(QString path) {
    // Without a video backend the player is not even made.
    if (!supportsVideoPlayback()) co_return std::nullopt;
    // The media backend is loaded by the first poster asked for.
    if (!m_frameGrabber) m_frameGrabber = qtVideoFrameGrabber();
    auto grabber = m_frameGrabber;  // kept alive by this frame whatever happens to the object
    // A missing grabber is not remembered: the member stays null, so the next poster asks for one
    // again.
    if (!grabber) co_return std::nullopt;
    std::optional<QImage> frame;
    try {
        frame = co_await grabber->firstFrame(path);
    } catch (...) {
        frame.reset();
    }
    // A null image counts as a failed grab, so the encoder is never given an empty picture.
    if (!frame || frame->isNull()) co_return std::nullopt;
    std::function<std::optional<QByteArray>()> encode = [image = *frame] { return encodeVideoPoster(image); };
    try {
        co_return co_await runOffMain(std::move(encode));
    } catch (...) {
    }
    co_return std::nullopt;
}

// Opens the file, parses its header on a worker, closes it and only then looks at the result, so a
// parse that throws or finds nothing still reaches the close.
QCoro::Task<std::optional<VideoMeta>> PlatformPC::videoMeta(QString path) {
    std::shared_ptr<VideoSource> source;
    try {
        source = co_await openVideoSourceImpl(path);
    } catch (...) {
        co_return std::nullopt;
    }
    // The worker has the file to itself until it answers; the file is closed on every path.
    std::function<std::optional<Mp4Meta>()> parse = [source] {
        FileMp4Reader reader(*source, source->length());
        return readMp4Meta(reader);
    };
    std::optional<Mp4Meta> meta;
    try {
        meta = co_await runOffMain(std::move(parse));
    } catch (...) {
        meta.reset();
    }
    // An error on closing is swallowed, as the values already read stay valid.
    try {
        co_await source->close();
    } catch (...) {
    }
    if (!meta) co_return std::nullopt;
    co_return VideoMeta{meta->durationSec, meta->width, meta->height};
}

std::unique_ptr<ScanSource> PlatformPC::createScanSource(bool barcodes) {
    // Linux has no camera privacy page to send the user to: the settings step answers false.
    CameraScanSource::Settings settings = []() -> QCoro::Task<std::optional<bool>> { co_return false; };
    // Tested here so that a missing factory gives a telling error instead of the bad_function_call
    // of an empty std::function.
    if (!m_cameraFactory) throw std::runtime_error("no camera scanner on this host");
    return std::make_unique<CameraScanSource>(m_cameraFactory(barcodes), std::move(settings));
}

// The push subscriptions all work this way: start listening, then connect with context as
// receiver. The connection ends when context is destroyed, or sooner if the caller disconnects the
// returned handle.
QMetaObject::Connection PlatformPC::onPushForeground(QObject* context, std::function<void(const QVariantMap&)> fn) {
    m_push->listen();
    return connect(m_push, &ApnsChannelPush::pushForeground, context, std::move(fn));
}

QMetaObject::Connection PlatformPC::onPushOpened(QObject* context, std::function<void(const QVariantMap&)> fn) {
    m_push->listen();
    return connect(m_push, &ApnsChannelPush::pushOpened, context, std::move(fn));
}

QMetaObject::Connection PlatformPC::onPushTokenRefresh(QObject* context, std::function<void(const QString&)> fn) {
    m_push->listen();
    return connect(m_push, &ApnsChannelPush::tokenRefreshed, context, std::move(fn));
}

// Falls back to the documents folder only when no downloads location is known; it does not test
// whether the folder exists.
QString PlatformPC::saveDir() {
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : downloads;
}

// The backend flag starts true, so playback counts as available until
// setVideoBackendAvailable(false).
bool PlatformPC::supportsVideoPlayback() const {
    return hostSupportsVideoPlayback && m_videoBackend;
}

HostDeviceFacts queryLinuxDevice() {
    HostDeviceFacts facts;
    facts.guid = QString::fromLatin1(QSysInfo::machineUniqueId());
    QFile product(QStringLiteral("/sys/class/dmi/id/product_name"));
    // The sysfs text ends in a newline, which trimming removes. If the file cannot be opened the
    // model stays empty, and fetchDeviceInfo reports "unknown".
    if (product.open(QIODevice::ReadOnly)) facts.model = QString::fromUtf8(product.readAll()).trimmed();
    facts.computerName = QSysInfo::machineHostName();
    // Qt answers "unknown" for a system without a version; with kernel 6.1.0 the result is then
    // "6.1.0".
    facts.osRelease = QSysInfo::productVersion() == QLatin1String("unknown") ? QSysInfo::kernelVersion()
                                                                              : QSysInfo::productVersion();
    return facts;
}

// The parent owns the object; without one, the caller must delete it.
PlatformPC* newPlatform(PlatformPC::Ports ports, QObject* parent) { return new PlatformPC(std::move(ports), parent); }

}  // namespace zk
