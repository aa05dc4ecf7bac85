// The one client of the UGC moderators' calls below "/admin/ugc/". Reads post
// silently and throw AdminUgcError; writes go through the staff step-up and
// never throw: they answer what happened.
#pragma once

#include "core/net/base_repository.h"
#include "core/util/load_fail.h"
#include "models/staff/admin/admin_ugc_records.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

// A refused read: the server's key ("" when the transport failed) and message.
class AdminUgcError : public std::runtime_error, public FailKeyed {
public:
    AdminUgcError(QString key, QString message)
        : std::runtime_error(("AdminUgcError(" + key + ")").toStdString()),
          m_key(std::move(key)),
          m_message(std::move(message)) {}

    QString key() const override { return m_key; }
    const QString& message() const { return m_message; }

private:
    QString m_key;
    QString m_message;
};

class AdminUgcApi : public BaseRepository {
public:
    // The staff step-up runner: the accepted reply's value map, or none (onFail
    // told why, or nothing was decided). onBeforeSubmit runs right before the
    // dialog re-posts its last step; a write that hands one (evidence and
    // takedowns) shows an answer that never came itself.
    using StepUp = std::function<QCoro::Task<std::optional<Json>>(
        QString path, Json body, std::function<void(const Result&)> onFail, std::function<void()> onBeforeSubmit)>;

    AdminUgcApi(HttpProvider* provider, StepUp stepUp) : BaseRepository(provider), m_stepUp(std::move(stepUp)) {}

    QCoro::Task<QList<AdminUgcType>> types();
    QCoro::Task<AdminUgcQueuePage> queue(QString cursor, int form, bool sample, int type);
    QCoro::Task<AdminUgcItem> post(QString postid);
    QCoro::Task<AdminUgcJob> emergencyJob(QString jobid);

    // "" done, a failure key ("ugc.action_failed" for a keyless one), none: nothing decided.
    QCoro::Task<std::optional<QString>> judge(UgcPost post, QString action, bool misleading, QString reason);
    QCoro::Task<std::optional<QString>> feature(UgcPost post, bool on);
    QCoro::Task<std::optional<QString>> pin(UgcPost post, bool on);

    QCoro::Task<AdminUgcStepResult> evidence(QString postid);
    QCoro::Task<AdminUgcStepResult> emergency(Json body);

    // The judgement's body: the post, "action", "misleading" only when set, "reason" only when given.
    static Json judgeBody(const UgcPost& post, const QString& action, bool misleading, const QString& reason);

private:
    QCoro::Task<Json> read(QString path, Json body);
    QCoro::Task<std::optional<QString>> write(QString path, Json body);
    QCoro::Task<AdminUgcStepResult> writeValue(QString path, Json body);

    StepUp m_stepUp;
};

}  // namespace zk
