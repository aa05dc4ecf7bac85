// The client error reports' client: the list and detail reads (silent; a
// failure throws SysErrorLoadError, a malformed reply SysErrorFormatError)
// and the state write through the staff step-up, which never throws.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/util/load_fail.h"
#include "core/write_outcome.h"
#include "models/staff/admin/sys_error_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

class SysErrorLoadError : public std::runtime_error, public FailKeyed {
public:
    explicit SysErrorLoadError(Result result)
        : std::runtime_error(("SysErrorLoadError(" + result.key() + ")").toStdString()), m_result(std::move(result)) {}

    QString key() const override { return m_result.key(); }
    const Result& result() const { return m_result; }
    // The server's message, else the translation of "msg_load_failed".
    QString text() const;

private:
    Result m_result;
};

QString sysErrorText(const std::exception& error);

class SysErrorsApi {
public:
    using Post = std::function<QCoro::Task<Result>(QString path, Json body)>;
    // The staff step-up (stepUpWrite).
    using StepUp = std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)>;

    SysErrorsApi(Post post, StepUp stepUp) : m_post(std::move(post)), m_stepUp(std::move(stepUp)) {}

    QCoro::Task<SysErrorPage> list(QString cursor, SysErrorQuery filter, qint64 from, QString q, qint64 to);
    QCoro::Task<SysErrorDetail> detail(QString fingerprint, qint64 from, qint64 to);
    QCoro::Task<WriteOutcome<Json>> setState(QString fingerprint, int state, qint64 fixedBuild,
                                             QList<QPair<QString, qint64>> fixedBuilds, QString note);

private:
    QCoro::Task<Json> read(QString path, Json body);

    Post m_post;
    StepUp m_stepUp;
};

}  // namespace zk
