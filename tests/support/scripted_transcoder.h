// A native side for the transcoder's method channel, scripted by the test: it
// answers "probe", runs "start" (answering at once or holding the job until the
// test ends it), sends progress events and answers "cancel" as told.
#pragma once

#include "core/platform_channel_error.h"
#include "core/waker.h"
#include "platform/channels/native_channel.h"
#include "platform/media/video_transcoder.h"

#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

namespace zk::test {

class ScriptedTranscoder {
public:
    // What "start" answers: a reply (a map with "status"), nothing to hold the
    // job until end(), or an error to throw.
    struct Answer {
        QVariant reply;
        std::optional<QString> errorCode;
        static Answer ok() { return {QVariantMap{{"status", "ok"}}, {}}; }
        static Answer failed(const QString& code, const QString& message = {}) {
            return {QVariantMap{{"status", "failed"}, {"code", code}, {"message", message}}, {}};
        }
        static Answer hold() { return {}; }
    };

    ScriptedTranscoder() {
        NativeChannel::registerNativeSide(ChannelVideoTranscoder::kChannel,
                                          [this](const QString& method, const QVariant& args) {
                                              return handle(method, args.toMap());
                                          });
    }
    ~ScriptedTranscoder() { NativeChannel::unregisterNativeSide(ChannelVideoTranscoder::kChannel); }

    // "probe": this reply, or this platform error code.
    QVariant probeReply = QVariantMap{{"available", true}};
    std::optional<QString> probeError;
    // "start": called with the arguments; the answer decides the job's end.
    std::function<Answer(const QVariantMap& args)> onStart = [](const QVariantMap&) { return Answer::ok(); };
    // "cancel": ends a held job as cancelled, unless told to ignore it or to fail.
    bool cancelEndsJob = true;
    bool cancelFails = false;

    QList<QVariantMap> starts;
    QList<QVariantMap> cancels;
    int probes = 0;
    bool holding() const { return m_holding; }

    // A progress event for the job that runs (or another id).
    void progress(const QVariant& value, std::optional<QString> jobId = std::nullopt) {
        const QString id = jobId.value_or(starts.isEmpty() ? QString() : starts.last().value("jobId").toString());
        NativeChannel::deliverFromNative(ChannelVideoTranscoder::kProgressChannel, QStringLiteral("event"),
                                         QVariantMap{{"jobId", id}, {"progress", value}});
    }
    // Ends the held job with this reply.
    void end(QVariant reply) {
        m_heldReply = std::move(reply);
        m_release.notify();
    }

private:
    static QVariant cancelledReply() { return QVariantMap{{"status", "cancelled"}}; }
    QCoro::Task<QVariant> handle(QString method, QVariantMap args) {
        if (method == QLatin1String("probe")) {
            ++probes;
            if (probeError) throw PlatformChannelError(*probeError, QStringLiteral("probe failed"));
            co_return std::as_const(probeReply);
        }
        if (method == QLatin1String("cancel")) {
            cancels.append(args);
            if (cancelFails) throw PlatformChannelError(QStringLiteral("internal"));
            if (cancelEndsJob && m_holding) end(cancelledReply());
            co_return QVariant();
        }
        starts.append(args);
        const Answer answer = onStart(args);
        if (answer.errorCode) throw PlatformChannelError(*answer.errorCode, QStringLiteral("start failed"));
        if (answer.reply.isValid()) co_return QVariant(answer.reply);
        m_holding = true;
        co_await m_release.next();
        m_holding = false;
        co_return std::as_const(m_heldReply);
    }

    Waker m_release;
    QVariant m_heldReply;
    bool m_holding = false;
};

}  // namespace zk::test
