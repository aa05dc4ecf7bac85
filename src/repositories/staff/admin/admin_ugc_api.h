// The one client of the UGC moderators' calls below "/admin/ugc/". Reads post
// silently and throw AdminUgcError; writes go through the staff step-up and
// never throw: they answer their outcome.
#pragma once

#include "core/net/base_repository.h"
#include "core/util/load_fail.h"
#include "core/write_outcome.h"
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
    // The staff step-up (stepUpWrite).
    using StepUp = std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)>;

    // The decisions go through stepUp; evidence and takedowns, whose panes say
    // themselves that no answer came back, through paneStepUp.
    AdminUgcApi(HttpProvider* provider, StepUp stepUp, StepUp paneStepUp)
        : BaseRepository(provider), m_stepUp(std::move(stepUp)), m_paneStepUp(std::move(paneStepUp)) {}

    QCoro::Task<QList<AdminUgcType>> types();
    QCoro::Task<AdminUgcQueuePage> queue(QString cursor, int form, bool sample, int type);
    QCoro::Task<AdminUgcItem> post(QString postid);
    QCoro::Task<AdminUgcJob> emergencyJob(QString jobid);

    // Done with the reply's value map; refused with no step-up.
    QCoro::Task<WriteOutcome<Json>> judge(UgcPost post, QString action, bool misleading, QString reason);
    QCoro::Task<WriteOutcome<Json>> feature(UgcPost post, bool on);
    QCoro::Task<WriteOutcome<Json>> pin(UgcPost post, bool on);

    QCoro::Task<WriteOutcome<Json>> evidence(QString postid);
    QCoro::Task<WriteOutcome<Json>> emergency(Json body);

    // The judgement's body: the post, "action", "misleading" only when set, "reason" only when given.
    static Json judgeBody(const UgcPost& post, const QString& action, bool misleading, const QString& reason);

private:
    QCoro::Task<Json> read(QString path, Json body);
    static QCoro::Task<WriteOutcome<Json>> write(StepUp stepUp, QString path, Json body);

    StepUp m_stepUp;
    StepUp m_paneStepUp;
};

}  // namespace zk
