// Client side of the native video transcoder. This host has no native
// transcoder, so defaultVideoTranscoder() answers "unimplemented"; the output
// naming, the argument checks and the sweep of stale "vtx_" files are real.
#pragma once

#include "core/json.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

enum class TranscodeStatus { ok, failed, cancelled, interrupted };
QString transcodeStatusName(TranscodeStatus s);

struct TranscodeResult {
    TranscodeStatus status = TranscodeStatus::ok;
    std::optional<QString> code;
    std::optional<QString> detail;  // scrubbed, for diagnostics only
    bool operator==(const TranscodeResult&) const = default;
    QString toString() const;
};

struct TranscodeAvailability {
    bool available = false;
    QString reason;
    bool operator==(const TranscodeAvailability&) const = default;
    QString toString() const;
};

struct TranscodeSpec {
    int videoBitrate = 0;  // bits per second, 100,000..50,000,000
    int maxLongEdge = 0;   // pixels, 16..1920
    int maxFps = 30;
    int audioBitrate = 128000;
    int audioBitrateMono = 64000;
    int keyframeSec = 2;
    bool allowMain = false;
    // The transcode request as it is sent to the native side, keys in a fixed order.
    Json toMap() const;
};

// A code from the known set, or "unknown".
QString knownTranscodeCode(const QString& code);
// Codes after which the output file is left alone.
bool transcodeKeepsOutput(const QString& code);

// A started transcode job.
class TranscodeJob : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString jobId() const = 0;
    // The result once the job has ended.
    virtual std::optional<TranscodeResult> result() const = 0;
    virtual void cancel() = 0;
    // Completes once with the job's result.
    QCoro::Task<TranscodeResult> done();

Q_SIGNALS:
    void progress(double value);  // 0..1, never decreasing
    void finished(const zk::TranscodeResult& result);
};

// A job that never ran: already finished, no progress, cancel does nothing.
class FinishedTranscodeJob : public TranscodeJob {
    Q_OBJECT
public:
    FinishedTranscodeJob(QString jobId, TranscodeResult result, QObject* parent = nullptr)
        : TranscodeJob(parent), m_jobId(std::move(jobId)), m_result(std::move(result)) {}
    QString jobId() const override { return m_jobId; }
    std::optional<TranscodeResult> result() const override { return m_result; }
    void cancel() override {}

private:
    QString m_jobId;
    TranscodeResult m_result;
};

class VideoTranscoder {
public:
    virtual ~VideoTranscoder() = default;
    virtual QCoro::Task<TranscodeAvailability> probe() = 0;
    virtual std::shared_ptr<TranscodeJob> start(const QString& sourcePath, const QString& outputPath,
                                                const TranscodeSpec& spec) = 0;
};

class UnavailableVideoTranscoder : public VideoTranscoder {
public:
    explicit UnavailableVideoTranscoder(QString reason) : m_reason(std::move(reason)) {}
    QCoro::Task<TranscodeAvailability> probe() override;
    std::shared_ptr<TranscodeJob> start(const QString& sourcePath, const QString& outputPath,
                                        const TranscodeSpec& spec) override;

private:
    QString m_reason;
};

// The transcoder of this host: none, reason "unimplemented".
std::unique_ptr<VideoTranscoder> defaultVideoTranscoder();

// ms + "-" + process-wide sequence + "-" + random hex.
QString newTranscodeJobId();
// tempDir + "/vtx_" + ms + "_" + two random hex numbers + ".mp4".
QString newTranscodeOutputPath(const QString& tempDir);
QString transcodeBaseName(const QString& path);
bool transcodeArgsOk(const QString& sourcePath, const QString& outputPath);
// Whether the transcode request and its paths pass the checks of a start.
bool transcodeStartOk(const QString& sourcePath, const QString& outputPath, const TranscodeSpec& spec);
// Deletes the file only when its name begins with "vtx_"; errors are ignored.
void deleteTranscodeOutput(const QString& path);
// Removes "vtx_" regular files older than an hour directly inside tempDir;
// gives how many were removed. Never fails.
int sweepTranscodeTemp(const QString& tempDir, qint64 nowMs = -1);

}  // namespace zk
