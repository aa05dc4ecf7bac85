// What the block editor needs of its neighbours: stored-file uploads, the
// platform's pickers, image codec and dialogs, and the video preparation that
// probes, transcodes and checks a picked video. Their owners register the
// implementations in the registry; tests and the gallery install fakes.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

using UploadProgress = std::function<void(double)>;

class BlockUploads {
public:
    virtual ~BlockUploads() = default;
    // The stored file key, or none when the upload gave no record.
    virtual QCoro::Task<std::optional<QString>> upload(QByteArray bytes, QString contentType, QString name,
                                                      QString sort, UploadProgress progress) = 0;
    // An upload bound to scope (for example a store); allowPlain lets the server
    // keep it unsealed when it allows that.
    virtual QCoro::Task<std::optional<QString>> uploadScoped(bool allowPlain, QByteArray bytes, QString contentType,
                                                            QMap<QString, QString> scope, QString name, QString sort,
                                                            UploadProgress progress) = 0;
};

struct PickImageOptions {
    bool multiple = false;
    int quality = 85;
    int maxWidth = 2048;
    int maxHeight = 2048;
    qint64 maxBytes = 0;
};

// A picked video on disk.
struct PickedVideo {
    QString path;
    QString name;
};

struct PickedVideoMeta {
    int width = 0;
    int height = 0;
    int seconds = 0;
};

class BlockMediaPlatform {
public:
    virtual ~BlockMediaPlatform() = default;
    // JPEG bytes of the picked images in the picker's order; empty when cancelled.
    virtual QCoro::Task<QList<QByteArray>> pickImages(PickImageOptions options) = 0;
    virtual QCoro::Task<std::optional<PickedVideo>> pickVideo() = 0;
    // Recompresses to JPEG at quality, not below the minimum size; may throw.
    virtual QCoro::Task<QByteArray> compressJpeg(QByteArray bytes, int quality, int minWidth, int minHeight) = 0;
    // The size from the image header; invalid when it cannot be decoded.
    virtual QSize imageSize(const QByteArray& bytes) = 0;
    virtual QCoro::Task<std::optional<PickedVideoMeta>> videoMeta(QString path) = 0;
    // A JPEG frame of the video, or none.
    virtual QCoro::Task<std::optional<QByteArray>> videoPoster(QString path) = 0;
    // A confirmation dialog; true when the user confirmed.
    virtual QCoro::Task<bool> confirm(QString title, QString body, QString confirmText) = 0;
    // The whole file; none when it cannot be read.
    virtual QCoro::Task<std::optional<QByteArray>> readFile(QString path) = 0;
};

enum class VideoScene { im, news, shop, ugc };

// Where a video goes and what it may be there: the upload cap and the
// containers (lower-case extensions) sent without transcoding.
struct VideoLimits {
    VideoScene scene = VideoScene::ugc;
    qint64 maxBytes = 0;
    QStringList containers;

    static constexpr qint64 kImMaxBytes = 52428800;     // the "video" file sort
    static constexpr qint64 kShopMaxBytes = 104857600;  // the "shop_priv" file sort
    static VideoLimits im() { return {VideoScene::im, kImMaxBytes, {"mp4", "mov", "m4v"}}; }
    static VideoLimits ugc(qint64 maxBytes) { return {VideoScene::ugc, maxBytes, {"mp4", "mov"}}; }
    static VideoLimits shop() { return {VideoScene::shop, kShopMaxBytes, {"mp4", "mov"}}; }
    // The news settings' video cap and types.
    static VideoLimits news(qint64 maxBytes, const QStringList& types) {
        QStringList lower;
        for (const QString& t : types) lower << t.toLower();
        return {VideoScene::news, maxBytes, lower};
    }
};

enum class VideoPrepStage { probing, transcoding, verifying, uploading };

// The translation key of a stage's label.
QString videoPrepStageKey(VideoPrepStage stage);

struct VideoPrepProgress {
    VideoPrepStage stage = VideoPrepStage::probing;
    double fraction = 0;
    int attempt = 1;  // the transcode round, 1 or 2
};

// The file to upload. A transcode output is a temporary file of ours: release
// deletes it. Release runs once, however many paths reach it.
class PreparedVideo {
public:
    struct Info {
        QString path;
        qint64 size = 0;
        QString container;
        QString contentType;
        int seconds = 0;
        int width = 0;
        int height = 0;
        bool transcoded = false;
    };
    explicit PreparedVideo(Info info, std::function<void()> onRelease = {});
    PreparedVideo(const PreparedVideo&) = delete;
    PreparedVideo& operator=(const PreparedVideo&) = delete;
    ~PreparedVideo();

    const Info& info() const { return m_info; }
    bool released() const { return m_released; }
    void release();

private:
    Info m_info;
    std::function<void()> m_onRelease;
    bool m_released = false;
};
using PreparedVideoPtr = std::shared_ptr<PreparedVideo>;

enum class PrepareKind { ready, blocked, tooLong, failed, interrupted, cancelled };

struct PrepareOutcome {
    PrepareKind kind = PrepareKind::failed;
    PreparedVideoPtr video;  // with ready only
    // blocked: "cannotTranscode", "hdr", "tooLarge" or "unavailable";
    // failed: the reason code ("source_unreadable", "busy", a transcoder code, ...).
    QString reason;
    qint64 size = 0;  // the cap: with blocked "tooLarge" and with tooLong
    qint64 sourceBytes = 0;  // with tooLong: the picked file's size
    QString detail{};          // with failed: the error's type name or the transcoder's message
    bool retryable = false;  // with failed: only "busy"
};

// One preparation. The service completes it once; cancel stops the work and
// makes the outcome "cancelled". A ready video that arrives after the outcome
// was settled (cancelled, or completed twice) is released here.
class VideoPrepareTask : public QObject {
    Q_OBJECT
public:
    explicit VideoPrepareTask(std::function<void()> stopWork = {}, QObject* parent = nullptr);
    ~VideoPrepareTask() override;

    const std::optional<PrepareOutcome>& outcome() const { return m_outcome; }
    void complete(PrepareOutcome outcome);
    void cancel();
    bool cancelled() const { return m_cancelled; }

Q_SIGNALS:
    void finished();

private:
    std::function<void()> m_stopWork;
    std::optional<PrepareOutcome> m_outcome;
    bool m_cancelled = false;
};

// Waits for the task's outcome, keeping the task alive meanwhile.
QCoro::Task<PrepareOutcome> awaitOutcome(std::shared_ptr<VideoPrepareTask> task);

class VideoPrepare {
public:
    virtual ~VideoPrepare() = default;
    // Starts at once; progress reports stage and fraction 0..1.
    virtual std::shared_ptr<VideoPrepareTask> start(PickedVideo file, VideoLimits limits,
                                                    std::function<void(VideoPrepProgress)> progress) = 0;
    // The translated message for a refused, failed or interrupted preparation, or none.
    virtual std::optional<QString> message(const PrepareOutcome& outcome, VideoScene scene) = 0;
};

}  // namespace zk
