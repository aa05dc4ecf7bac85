// The balance circuit breaker's client: the silent read of the snapshot and
// the writes ("/admin/balance/breaker/set") through the staff step-up. A read
// that fails throws SysBreakerError; a malformed snapshot throws the reader's
// SysBreakerFormatError. A write never throws: it answers its outcome.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/util/load_fail.h"
#include "core/write_outcome.h"
#include "models/staff/admin/sys_breaker_records.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

class SysBreakerError : public std::runtime_error, public FailKeyed {
public:
    explicit SysBreakerError(Result result)
        : std::runtime_error(("SysBreakerError(" + result.key() + ")").toStdString()), m_result(std::move(result)) {}

    QString key() const override { return m_result.key(); }
    const Result& result() const { return m_result; }
    // The server's message, else the translation of "msg_load_failed".
    QString text() const;

private:
    Result m_result;
};

// The text of a read's failure for the user.
QString sysBreakerErrorText(const std::exception& error);

class SysBreakerApi {
public:
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    // The staff step-up (stepUpWrite) with the "verify." keys that end its dialog as refusals.
    using StepUp = std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body, QStringList failKeys)>;

    SysBreakerApi(Post post, StepUp stepUp) : m_post(std::move(post)), m_stepUp(std::move(stepUp)) {}

    static QString getPath() { return QStringLiteral("/admin/balance/breaker/get"); }
    static QString setPath() { return QStringLiteral("/admin/balance/breaker/set"); }

    QCoro::Task<BreakerSnapshot> get();
    // reason is trimmed here.
    QCoro::Task<WriteOutcome<Json>> set(QString scope, QString action, QString reason);
    // Records an action taken earlier; atSeconds: whole epoch seconds.
    QCoro::Task<WriteOutcome<Json>> backfill(QString scope, QString action, QString reason, qint64 atSeconds);

    static Json setBody(const QString& scope, const QString& action, const QString& reason);
    static Json backfillBody(const QString& scope, const QString& action, const QString& reason, qint64 atSeconds);

private:
    QCoro::Task<WriteOutcome<Json>> write(Json body);

    Post m_post;
    StepUp m_stepUp;
};

}  // namespace zk
