#include "platform/media/video_transcoder.h"
#include <utility>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>

namespace zk {

namespace video_transcoder_detail {

quint32 secureBelowIntMax() {
    // QRandomGenerator::system() draws from the operating system's secure source.
    return QRandomGenerator::system()->bounded(2147483647u);
}

}  // namespace video_transcoder_detail

QString transcodeStatusName(TranscodeStatus s) {
    switch (s) {
    case TranscodeStatus::ok: return QStringLiteral("ok");
    case TranscodeStatus::failed: return QStringLiteral("failed");
    case TranscodeStatus::cancelled: return QStringLiteral("cancelled");
    case TranscodeStatus::interrupted: return QStringLiteral("interrupted");
    }
    return {};
}

QString TranscodeResult::toString() const {
    QString s = QStringLiteral("TranscodeResult(") + transcodeStatusName(status);
    if (code) s += QStringLiteral(", ") + *code;
    if (detail) s += QStringLiteral(", ") + *detail;
    return s + QLatin1Char(')');
}

QString TranscodeAvailability::toString() const {
    return available ? QStringLiteral("TranscodeAvailability(yes)")
                     : QStringLiteral("TranscodeAvailability(no: ") + reason + QLatin1Char(')');
}

Json TranscodeSpec::toMap() const {
    Json m = Json::object();
    m["video"] = "h264";
    m["profile"] = "high";
    m["allowMain"] = allowMain;
    m["audio"] = "aac";
    m["container"] = "mp4";
    m["color"] = "bt709";
    m["maxLongEdge"] = maxLongEdge;
    m["maxFps"] = maxFps;
    m["videoBitrate"] = videoBitrate;
    m["audioBitrate"] = audioBitrate;
    m["audioBitrateMono"] = audioBitrateMono;
    m["keyframeSec"] = keyframeSec;
    return m;
}

QString knownTranscodeCode(const QString& code) {
    static const QStringList kKnown = {"unimplemented", "unavailable",   "busy",     "bad_args",
                                       "unsupported_source", "hdr_unsupported", "encode_failed", "no_space",
                                       "io_error",      "internal"};
    return kKnown.contains(code) ? code : QStringLiteral("unknown");
}

bool transcodeKeepsOutput(const QString& code) {
    return code == "bad_args" || code == "busy" || code == "unimplemented" || code == "unavailable";
}

QCoro::Task<TranscodeResult> TranscodeJob::done() {
    if (auto r = result()) co_return std::move(*r);
    co_return co_await qCoro(this, &TranscodeJob::finished);
}

QCoro::Task<TranscodeAvailability> UnavailableVideoTranscoder::probe() {
    co_return TranscodeAvailability{false, m_reason};
}

std::shared_ptr<TranscodeJob> UnavailableVideoTranscoder::start(const QString&, const QString&, const TranscodeSpec&) {
    return std::make_shared<FinishedTranscodeJob>(
        newTranscodeJobId(), TranscodeResult{TranscodeStatus::failed, QStringLiteral("unimplemented"), std::nullopt});
}

std::unique_ptr<VideoTranscoder> defaultVideoTranscoder() {
    // No native transcoder on Linux; the video preparation handles "unimplemented".
    return std::make_unique<UnavailableVideoTranscoder>(QStringLiteral("unimplemented"));
}

QString newTranscodeJobId() {
    static std::atomic<qint64> seq{0};
    const qint64 n = ++seq;
    return QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('-') + QString::number(n) +
           QLatin1Char('-') + QString::number(video_transcoder_detail::secureBelowIntMax(), 16);
}

QString newTranscodeOutputPath(const QString& tempDir) {
    using video_transcoder_detail::secureBelowIntMax;
    return tempDir + QStringLiteral("/vtx_") + QString::number(QDateTime::currentMSecsSinceEpoch()) +
           QLatin1Char('_') + QString::number(secureBelowIntMax(), 16) + QString::number(secureBelowIntMax(), 16) +
           QStringLiteral(".mp4");
}

QString transcodeBaseName(const QString& path) {
    const auto cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

bool transcodeArgsOk(const QString& sourcePath, const QString& outputPath) {
    return !sourcePath.isEmpty() && !outputPath.isEmpty() && sourcePath != outputPath &&
           transcodeBaseName(outputPath).startsWith(QStringLiteral("vtx_"));
}

bool transcodeStartOk(const QString& sourcePath, const QString& outputPath, const TranscodeSpec& spec) {
    return spec.videoBitrate >= 100000 && spec.videoBitrate <= 50000000 && spec.maxLongEdge >= 16 &&
           spec.maxLongEdge <= 1920 && transcodeArgsOk(sourcePath, outputPath);
}

void deleteTranscodeOutput(const QString& path) {
    if (!transcodeBaseName(path).startsWith(QStringLiteral("vtx_"))) return;
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) QFile::remove(path);  // errors ignored
}

int sweepTranscodeTemp(const QString& tempDir, qint64 nowMs) {
    if (nowMs < 0) nowMs = QDateTime::currentMSecsSinceEpoch();
    int removed = 0;
    try {
        const QDir dir(tempDir);
        if (tempDir.isEmpty() || !dir.exists()) return 0;
        const auto entries =
            dir.entryInfoList({QStringLiteral("vtx_*")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& e : entries) {
            if (e.isSymLink() || !e.isFile()) continue;  // regular files only, links are not followed
            const qint64 modified = e.lastModified().toMSecsSinceEpoch();
            if (nowMs - modified <= 3600 * 1000) continue;
            if (QFile::remove(e.absoluteFilePath())) ++removed;
        }
    } catch (...) {
    }
    return removed;
}

}  // namespace zk
